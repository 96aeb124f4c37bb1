#pragma once
// Raster operations: the binary operations of pens (ROP2) and the ternary
// operations of block transfers (ROP3) applied to pixels, and drawing through
// a coverage mask for the operations that cairo has no operator for.

#include <functional>

#include <cairo.h>

#include "platform/gdi/device_context.h"

namespace vx::gdi {

// Pixels are cairo RGB24 words (0x00RRGGBB); the top byte is ignored.
uint32_t applyRop2(int rop, uint32_t pen, uint32_t dst);
uint32_t applyRop3(BYTE code, uint32_t pattern, uint32_t source, uint32_t dst);
inline BYTE rop3Code(DWORD rop) { return static_cast<BYTE>((rop >> 16) & 0xFF); }
inline bool rop3UsesSource(BYTE code) { return (((code >> 2) ^ code) & 0x33) != 0; }
inline bool rop3UsesPattern(BYTE code) { return (((code >> 4) ^ code) & 0x0F) != 0; }

uint32_t pixelOf(COLORREF c);
COLORREF colorOf(uint32_t pixel);

// Draws with the DC: the step gets a cairo context in device coordinates
// clipped to the DC.  With the copy-pen operation it draws into the target
// directly; with another pen operation it draws into a mask whose inked
// pixels are then combined with the target by the operation.
BOOL drawWithRop2(HDC dc, const std::function<void(cairo_t*, DeviceContext&)>& step);

// Calls visit(x, y, pixel) for every pixel of the device rectangle (device
// coordinates) that the DC's clip lets through; the visitor may change it.
void forEachVisiblePixel(DeviceContext& d, const RECT& deviceRect,
    const std::function<void(int x, int y, uint32_t& pixel)>& visit);

}  // namespace vx::gdi
