// Raster operations on pixels and drawing through coverage masks.

#include "platform/gdi/raster_op.h"

#include <algorithm>

namespace vx::gdi {

// A COLORREF has red in its lowest byte, a cairo pixel has blue there, so the two outer channels
// swap places: RGB(255, 0, 0) is 0x000000FF and becomes 0xFFFF0000. The top byte is set to full
// alpha, so the value also works in ARGB32 tiles.
uint32_t pixelOf(COLORREF c)
{
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) |
        (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

COLORREF colorOf(uint32_t p)
{
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

uint32_t applyRop2(int rop, uint32_t pen, uint32_t dst)
{
    // rop - 1 is the truth table: bit (2 * pen + dst) gives the result bit.
    unsigned table = static_cast<unsigned>(rop - 1) & 0xF;
    uint32_t r = 0;
    // Each term selects the bit positions with one pen and target combination. R2_COPYPEN is 13,
    // so the table is 12: the last two terms join to pen & ~dst | pen & dst, which is the pen
    // itself.
    if (table & 1)
        r |= ~pen & ~dst;
    if (table & 2)
        r |= ~pen & dst;
    if (table & 4)
        r |= pen & ~dst;
    if (table & 8)
        r |= pen & dst;
    return 0xFF000000u | (r & 0xFFFFFF);
}

uint32_t applyRop3(BYTE code, uint32_t p, uint32_t s, uint32_t d)
{
    // Bit (4 * pattern + 2 * source + dest) of the code gives the result bit.
    uint32_t r = 0;
    // All 32 bit positions are handled at once for each of the eight input combinations. SRCCOPY
    // has code 0xCC, bits 2, 3, 6 and 7: exactly the combinations with a source bit of 1, so the
    // result equals the source.
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1 << i)))
            continue;
        uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        r |= term;
    }
    return 0xFF000000u | (r & 0xFFFFFF);
}

void forEachVisiblePixel(DeviceContext& d, const RECT& rect,
    const std::function<void(int x, int y, uint32_t& pixel)>& visit)
{
    // Only pictures have pixels: a document page (a printer's) has none to
    // combine with.
    if (!d.surface || cairo_surface_get_type(d.surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    CairoRegion clip = d.effectiveClip();
    // Swapped corners are accepted: the smaller one becomes the start and the size is made
    // positive.
    cairo_rectangle_int_t r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
        std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top)};
    cairo_region_intersect_rectangle(clip, &r);
    // Pending cairo drawing must reach the memory before it is read here, and the mark at the end
    // tells cairo about the direct changes.
    cairo_surface_flush(d.surface);
    BYTE* data = cairo_image_surface_get_data(d.surface);
    int stride = cairo_image_surface_get_stride(d.surface);
    int n = cairo_region_num_rectangles(clip);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t rc;
        cairo_region_get_rectangle(clip, i, &rc);
        for (int y = rc.y; y < rc.y + rc.height; ++y) {
            // The clip and the visitor use device coordinates; the DC's origin is added just to
            // find the pixel in the surface.
            auto* row = reinterpret_cast<uint32_t*>(data + (y + d.origin.y) * stride);
            for (int x = rc.x; x < rc.x + rc.width; ++x)
                visit(x, y, row[x + d.origin.x]);
        }
    }
    cairo_surface_mark_dirty(d.surface);
}

BOOL drawWithRop2(HDC dc, const std::function<void(cairo_t*, DeviceContext&)>& step)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return FALSE;
    cairo_t* cr = d->begin();
    if (!cr)
        return TRUE;  // nothing visible
    int rop = d->state.rop2;
    if (rop == R2_NOP)
        return TRUE;
    if (rop == R2_COPYPEN) {
        // Saving and restoring keeps the step's changes to source, dashes or path settings out of
        // later drawing.
        cairo_save(cr);
        step(cr, *d);
        cairo_restore(cr);
        d->end();
        return TRUE;
    }
    // Draw the step into a mask the size of the visible part, then combine.
    cairo_rectangle_int_t e;
    cairo_region_get_extents(d->effectiveClip(), &e);
    CairoSurface mask(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width, e.height));
    {
        CairoContext mcr(cairo_create(mask));
        // Without antialiasing a mask pixel is either inked or empty. Partly covered pixels would
        // hold colours scaled by their alpha, and the operation would combine those wrong values.
        cairo_set_antialias(mcr, CAIRO_ANTIALIAS_NONE);
        // Mask pixel (0, 0) stands for device point (e.x, e.y), so the step can draw in its usual
        // coordinates; the lookup below subtracts the same offset.
        cairo_translate(mcr, -e.x, -e.y);
        step(mcr, *d);
    }
    cairo_surface_flush(mask);
    const BYTE* mdata = cairo_image_surface_get_data(mask);
    int mstride = cairo_image_surface_get_stride(mask);
    forEachVisiblePixel(
        *d, {e.x, e.y, e.x + e.width, e.y + e.height}, [&](int x, int y, uint32_t& px) {
            uint32_t m = reinterpret_cast<const uint32_t*>(mdata + (y - e.y) * mstride)[x - e.x];
            // Alpha decides whether the step touched the pixel. The colour could not, since black
            // ink has colour bits 0 just like an empty pixel.
            if ((m >> 24) == 0)
                return;
            px = applyRop2(rop, m, px);
        });
    d->end();
    return TRUE;
}

}  // namespace vx::gdi
