#pragma once
// Regions: sets of pixels kept as cairo regions (bands of rectangles), and
// the helpers that clipping and drawing share.

#include <cstdint>

#include "platform/gdi/gdi_object.h"

namespace vx::gdi {

// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int regionKind(const cairo_region_t* r);
// A coordinate from a file kept within a quarter of the int range, so that
// sums and differences of two of them never overflow.
int clampCoordinate(int64_t v);
// A rectangle with its corners put in order.
cairo_rectangle_int_t normalRect(int left, int top, int right, int bottom);
// Combines `other` into `target` by a CombineRgn mode (RGN_COPY leaves
// target as it is).
void combineInto(cairo_region_t* target, const cairo_region_t* other, int mode);
// A region object holding r.
HRGN newRegion(CairoRegion r);
// The pixels of polygons filled with ALTERNATE or WINDING: a pixel is inside
// when its centre is.
CairoRegion polygonRegion(
    const POINT* const* polygons, const int* counts, int polygonCount, int fillMode);
// The pixels of the ellipse inscribed in a rectangle.
CairoRegion ellipseRegion(int left, int top, int right, int bottom);

}  // namespace vx::gdi
