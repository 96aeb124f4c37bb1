#pragma once
// Writing part of a surface as a PNG file.

#include <cairo.h>

#include "platform/base/types.h"

namespace vx::gdi {

// Writes the pixels of rect (surface coordinates, clipped to the surface) as
// an RGB PNG file.  FALSE with the last error set on failure.
BOOL writeSurfacePng(cairo_surface_t* surface, const RECT& rect, const char* path);

}  // namespace vx::gdi
