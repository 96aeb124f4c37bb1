#include "resources/bitmap_resources.h"

namespace vx::resources {

const BitmapResource* findBitmap(std::string_view module, uint32_t id)
{
    for (const BitmapResource& r : bitmapResources())
        if ((module.empty() || module == r.module) && r.id == id)
            return &r;
    return nullptr;
}

}  // namespace vx::resources
