/*
 * Turns graph colour values into plain RGB and picks series colours and monochrome fill patterns.
 * The flags of a value are tested in a fixed order to find a system colour index, which is looked
 * up afresh on each call. The pattern choice resolves the colour first and then searches the
 * palette for it.
 */
#include "graph/graph_color.h"

#include <iterator>

#include "platform/display/system_metrics.h"

namespace {

constexpr uint32_t kIndexMask = 0xFFFFu;
constexpr uint32_t kHighByte = 0xFF000000u;

constexpr uint32_t kPalette[] = {
    0x808080,  // grey
    0x0000FF,  // red
    0x00FF00,  // green
    0xFF0000,  // blue
    0x00FFFF,  // yellow
    0xFFFF00,  // cyan
    0xFF00FF,  // magenta
    0x000080,  // dark red
    0x008000,  // dark green
    0x800000,  // dark blue
    0x008080,  // olive
    0x808000,  // teal
    0x800080,  // purple
    0xC000C0,  // violet
};
constexpr int32_t kPaletteSize = static_cast<int32_t>(std::size(kPalette));

// The hatch search looks at the palette indexes 0 to 15.
constexpr int32_t kHatchSearch = 16;
constexpr int32_t kHatchStyles = 6;

int systemIndexOf(uint32_t value)
{
    if (value & kBgrSysBackground)
        return COLOR_BACKGROUND;
    if (value & kBgrSysWindowText)
        return COLOR_WINDOWTEXT;
    if (value & kBgrSysAppWorkspace)
        return COLOR_APPWORKSPACE;
    if (value & kBgrSysWindow)
        return COLOR_WINDOW;
    if (value & kBgrSysButtonFace)
        return COLOR_BTNFACE;
    if (value & kBgrSysIndexed)
        return static_cast<int>(value & kIndexMask);
    return -1;
}

}  // namespace

uint32_t bgrResolveColor(uint32_t value)
{
    if (value & kBgrTransparent)
        return value;
    const int index = systemIndexOf(value);
    if (index < 0)
        return value;
    return (value & kHighByte) | (GetSysColor(index) & kBgrRgbMask);
}

uint32_t bgrPaletteColor(int32_t index)
{
    // The remainder keeps the index's sign: 15 gives entry 1 (red), 14 gives entry 0, and -1 stays
    // negative.
    const int32_t n = index % kPaletteSize;
    return n < 0 ? kBgrBlack : kPalette[n];
}

int32_t bgrHatchForColor(uint32_t value)
{
    const uint32_t rgb = bgrResolveColor(value) & kBgrRgbMask;
    for (int32_t i = 0; i < kHatchSearch; ++i) {
        // The first match wins: blue is entry 3 and gets 3 % 6 + 1 = 4.
        if (rgb == bgrPaletteColor(i))
            return i % kHatchStyles + 1;
    }
    // Outside the palette the lowest bit of red picks pattern 1 or 2.
    return static_cast<int32_t>(rgb & 1u) + 1;
}
