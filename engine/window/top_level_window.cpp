/*
 * Climbs with GetParent, which answers a popup's owner, so without stopAtPopup the climb goes on
 * past a popup into its owner's chain.
 */
#include "engine/window/top_level_window.h"

#include "platform/window/window.h"

HWND rfTopLevelWindow(HWND window, bool stopAtPopup)
{
    while (window) {
        if (stopAtPopup && (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_POPUP))
            return window;
        HWND parent = GetParent(window);
        if (!parent)
            return window;
        window = parent;
    }
    return nullptr;
}
