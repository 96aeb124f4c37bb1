// PNG pictures of bitmaps (and, through the window surfaces, of windows).

#include "platform/gdi/png_output.h"

#include <algorithm>
#include <cerrno>

#include "platform/base/error_codes.h"
#include "platform/gdi/bitmap.h"

namespace vx::gdi {

BOOL writeSurfacePng(cairo_surface_t* surface, const RECT& rect, const char* path)
{
    if (!surface || !path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
    // Clips the rectangle to the surface: {-5, 0, 20, 10} on a 16 by 16 surface becomes 16 by 10
    // pixels. If nothing remains, the call fails instead of writing an empty picture.
    int l = std::max<int>(0, rect.left), t = std::max<int>(0, rect.top);
    int r = std::min<int>(sw, rect.right), b = std::min<int>(sh, rect.bottom);
    if (r <= l || b <= t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CairoSurface copy(cairo_image_surface_create(CAIRO_FORMAT_RGB24, r - l, b - t));
    {
        // The inner block ends the context before the copy is written. Painting at (-l, -t) puts
        // the clipped corner at pixel (0, 0), and the RGB24 target leaves alpha out of the file.
        CairoContext cr(cairo_create(copy));
        cairo_set_source_surface(cr, surface, -l, -t);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    }
    // Cleared so that an old errno is not taken for the cause; if it is still 0 after a failure,
    // the general write fault is reported.
    errno = 0;
    cairo_status_t st = cairo_surface_write_to_png(copy, path);
    if (st != CAIRO_STATUS_SUCCESS) {
        SetLastError(errno ? osErrorFromErrno(errno) : ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

}  // namespace vx::gdi

using namespace vx::gdi;

BOOL WriteBitmapPng(HBITMAP bitmap, const char* path)
{
    Bitmap* b = findBitmap(bitmap);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    b->loadFromDib();
    return writeSurfacePng(b->surface, {0, 0, b->width, b->height}, path);
}
