#pragma once
// Turning pens and brushes into cairo sources and strokes.

#include <cairo.h>

#include "platform/gdi/device_context.h"

namespace vx::gdi {

// Sets the brush as the cairo source; false for a null brush (nothing to fill).
bool setBrushSource(cairo_t* cr, const DeviceContext& dc, HBRUSH brush);
// Sets the pen's colour, device width and line style up in cairo; false for
// a null pen.
bool setPenStroke(cairo_t* cr, const DeviceContext& dc);
// The selected pen (null when the handle went away).
const Pen* currentPen(const DeviceContext& dc);
// The selected pen's width in device pixels: 1 for a thin pen, else its
// width scaled by the mapping mode, at least 1.
int penDeviceWidth(const DeviceContext& dc);

}  // namespace vx::gdi
