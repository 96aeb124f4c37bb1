// Placing dialogs on the work area.

#include "engine/pictures/window_placement.h"

#include "platform/display/system_metrics.h"
#include "platform/window/window.h"

void osCenterWindow(HWND window)
{
    RECT area{};
    // Without a work area the whole primary screen is used.
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT r{};
    if (!GetWindowRect(window, &r))
        return;
    const int width = r.right - r.left, height = r.bottom - r.top;
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    // In a work area 1000 high, a window of 800 lies (1000 - 800) / 2 = 100 below its top, and one
    // of 400 lies 333 - 100 = 233 below it.
    const int x = area.left + (areaWidth - width) / 2;
    // Large windows are centred; smaller ones sit in the upper third.
    const int y = height * 4 >= areaHeight * 3 ? area.top + (areaHeight - height) / 2
                                               : area.top + areaHeight / 3 - height / 4;
    // The zero sizes are ignored because of SWP_NOSIZE; the stacking order and the active window
    // stay as they are.
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
