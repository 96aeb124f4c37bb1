#include "platform/window/system_classes.h"

#include "platform/window/window_manager.h"

namespace vx::window {

void registerSystemClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
}

}  // namespace vx::window
