// Resolution of report colour values through the system colours.

#include "engine/expr/colors.h"

#include "platform/display/system_metrics.h"

namespace {

// The system colour indexes past the system's own, each a fixed colour.
constexpr uint32_t kIndexBlue = 128;
constexpr uint32_t kIndexRed = 129;
constexpr uint32_t kIndexPurple = 130;
constexpr uint32_t kIndexPurpleToo = 131;

}  // namespace

uint32_t rfColorToRGB(uint32_t color)
{
    // The flags are tested in this order and the first one set wins; the remaining bits are then
    // ignored.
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
        // For example, 0x08000081 gives index 129 and so returns 0x0000FF, red.
        const uint32_t index = color & 0xFFFF;
        if (index < 128)
            return GetSysColor(static_cast<int>(index));
        switch (index) {
        case kIndexBlue:
            // Blue sits in the high byte of the three because red is in the low one.
            return 0xFF0000;
        case kIndexRed:
            return 0x0000FF;
        case kIndexPurple:
        case kIndexPurpleToo:
            return 0x800080;
        default:
            // Indexes from 132 up give white.
            return 0xFFFFFF;
        }
    }
    // Drops the top byte, so unrecognised high bits do not reach the drawing code.
    return color & 0xFFFFFF;
}
