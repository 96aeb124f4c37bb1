// Resolution of report colour values through the system colours.

#include "engine/expr/colors.h"

#include "platform/display/system_metrics.h"

uint32_t rfColorToRGB(uint32_t color)
{
    if (color & RF_COLOR_WINDOW)
        return GetSysColor(COLOR_WINDOW);
    if (color & RF_COLOR_APPWORKSPACE)
        return GetSysColor(COLOR_APPWORKSPACE);
    if (color & RF_COLOR_WINDOW_ALT)
        return GetSysColor(COLOR_WINDOW);
    if (color & RF_COLOR_BUTTONFACE)
        return GetSysColor(COLOR_BTNFACE);
    if (color & RF_COLOR_WINDOWTEXT)
        return GetSysColor(COLOR_WINDOWTEXT);
    if (color & RF_COLOR_SYSTEM_INDEX) {
        const uint32_t index = color & 0xFFFF;
        if (index < 128)
            return GetSysColor(static_cast<int>(index));
        switch (index) {
        case 128:
            return 0xFF0000;  // blue
        case 129:
            return 0x0000FF;  // red
        case 130:
        case 131:
            return 0x800080;  // purple
        default:
            return 0xFFFFFF;
        }
    }
    return color & 0xFFFFFF;
}
