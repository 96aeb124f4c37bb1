#pragma once
// Turning pens and brushes into cairo sources and strokes.

#include <cairo.h>

#include "platform/gdi/device_context.h"

namespace vx::gdi {

// Sets the brush as the cairo source; false for a null brush (nothing to fill).
bool setBrushSource(cairo_t* cr, const DeviceContext& dc, HBRUSH brush);
// The pen's colour and device width, and sets up cairo's line style for it;
// false for a null pen.
bool setPenStroke(cairo_t* cr, const DeviceContext& dc, int* deviceWidth);
// The selected pen (null when the handle went away).
const Pen* currentPen(const DeviceContext& dc);

}  // namespace vx::gdi
