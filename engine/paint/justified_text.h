#pragma once
// Multi-line text that DrawText does not lay out: broken into lines at
// blanks and hard line breaks, each line aligned left, right, centred or
// justified (the spare width spread over the line's blanks), optionally at a
// fixed line spacing of 1.2 times the font height, clipped to the rectangle
// and the band's clip region.  The controls' autosizing measures with it.

#include <cstdint>

#include "platform/gdi/gdi.h"

// Flags (the text output's own values).
inline constexpr uint32_t RF_JUSTIFY_CENTER = 0x1;
inline constexpr uint32_t RF_JUSTIFY_RIGHT = 0x2;
inline constexpr uint32_t RF_JUSTIFY_NO_BOTTOM = 0x100;  // no bottom limit
inline constexpr uint32_t RF_JUSTIFY_FIXED_SPACING = 0x200;
inline constexpr uint32_t RF_JUSTIFY_MEASURE = 0x400;  // no output, no bottom limit
inline constexpr uint32_t RF_JUSTIFY_JUSTIFY = 0x1000;

// Draws `count` characters of `text` (to its terminating zero when count is
// negative or the zero comes first) in the rectangle; answers the height
// used (the bottom of the last line minus rect.top).  With a clip region
// the output is clipped to the rectangle within it and the region is
// selected again afterwards.
int32_t paintDrawJustifiedText(
    HDC dc, const WCHAR* text, int32_t count, const RECT* rect, uint32_t flags, HRGN clip);
