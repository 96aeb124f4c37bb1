#pragma once
// Multi-line text in a font with an escapement: the text is split into
// lines on the reference device context, and every line's anchor point is
// turned about an origin in the rectangle by the escapement angle.  The
// painter uses it for rotated fonts and for all text of metafile output.

#include <cstdint>

#include "platform/gdi/gdi.h"

// Flags: the lines' horizontal anchor, the rotation origin, shrinking.
inline constexpr uint32_t RF_ROTATED_ANCHOR_LEFT = 0x2;
inline constexpr uint32_t RF_ROTATED_ANCHOR_CENTER = 0x4;
inline constexpr uint32_t RF_ROTATED_ANCHOR_RIGHT = 0x8;
inline constexpr uint32_t RF_ROTATED_ORIGIN_CENTER = 0x40;
inline constexpr uint32_t RF_ROTATED_ORIGIN_LEFT = 0x80;
inline constexpr uint32_t RF_ROTATED_ORIGIN_RIGHT = 0x100;
inline constexpr uint32_t RF_ROTATED_ORIGIN_BOTTOM = 0x200;
inline constexpr uint32_t RF_ROTATED_ORIGIN_MIDDLE = 0x400;
inline constexpr uint32_t RF_ROTATED_ORIGIN_TOP = 0x800;
inline constexpr uint32_t RF_ROTATED_SHRINK = 0x1000;  // shrink the font until the lines fit

// Draws `text` (the font of `font` selected in `dc`, measured on
// `reference`) and answers the line capacity: the larger of the line feeds
// plus one and the lines of the font's height that the rectangle holds; 1
// for an empty text.
int32_t paintDrawRotatedText(HDC dc, const WCHAR* text, const RECT* rect, const LOGFONTW* font,
    uint32_t flags, HDC reference);
