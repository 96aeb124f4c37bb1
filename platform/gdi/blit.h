#pragma once
// Block transfers: source pixels (stretched, mirrored and converted between
// monochrome and colour) combined with the brush and the destination by a
// ternary raster operation.

#include <cairo.h>

#include "platform/gdi/device_context.h"

namespace vx::gdi {

struct BlitSource {
    cairo_surface_t* surface = nullptr;          // null: the operation uses no source
    double x = 0, y = 0, width = 0, height = 0;  // in surface pixels; negative sizes mirror
    bool mono = false;                           // a monochrome bitmap
    COLORREF background = 0xFFFFFF;  // colour to white when copying colour to monochrome
};

// Transfers onto the device rectangle (x, y, width, height; negative sizes
// mirror) of d.  Monochrome sources take the colours fore (black bits) and
// back (white bits); by default the DC's text and background colours.
BOOL blit(DeviceContext& d, int x, int y, int width, int height, const BlitSource& source,
    DWORD rop, const COLORREF* fore = nullptr, const COLORREF* back = nullptr);

// Whether the DC draws into a monochrome bitmap.
bool drawsMono(const DeviceContext& d);

}  // namespace vx::gdi
