// Pens and brushes: creation, and their cairo form when drawing.

#include "platform/gdi/pen_brush.h"

#include <cmath>
#include <cstring>

#include "platform/base/error_codes.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/raster_op.h"

using namespace vx::gdi;

// Keeps just the line style from the style bits; end cap and join flags are dropped, since
// setPenStroke picks caps and joins from the width.
HPEN CreatePen(int style, int width, COLORREF color)
{
    int kind = style & PS_STYLE_MASK;
    if (kind > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Wide pens draw only solid lines.
    if (width > 1 && kind != PS_NULL && kind != PS_INSIDEFRAME)
        kind = PS_SOLID;
    auto p = std::make_unique<Pen>();
    p->style = static_cast<UINT>(kind);
    // Width 0 is kept as it is; penDeviceWidth later turns it into one device pixel.
    p->width = width < 0 ? 0 : width;
    p->color = color;
    return handleOf<HPEN>(addObject(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The width of a LOGPEN is a POINT of which x alone counts.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto b = std::make_unique<Brush>();
    b->style = BS_SOLID;
    b->color = color;
    return handleOf<HBRUSH>(addObject(std::move(b)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto b = std::make_unique<Brush>();
    b->style = BS_HATCHED;
    b->color = color;
    b->hatch = hatch;
    return handleOf<HBRUSH>(addObject(std::move(b)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    Bitmap* bm = findBitmap(bitmap);
    if (!bm) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto b = std::make_unique<Brush>();
    b->style = BS_PATTERN;
    // Remembered because a monochrome pattern has no colours of its own: setBrushSource colours it
    // from the DC at each use, so one brush can look different in two DCs.
    b->patternMono = bm->bitsPixel == 1;
    // The brush keeps its own copy: the bitmap may be deleted afterwards.
    b->pattern = copyOfBitmap(*bm);
    return handleOf<HBRUSH>(addObject(std::move(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (brush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
        // This is the shared stock object, so no new brush is created for the caller.
        return handleOf<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
        // For this style lbHatch carries a bitmap handle, not a hatch number.
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

namespace vx::gdi {

namespace {

// Tells whether a pixel of the 8 by 8 hatch cell is inked. Rows count downwards, so x == y falls
// to the right, while x + y == 7 rises from (0, 7) to (7, 0). The cell repeats without a seam,
// which joins the diagonals of neighbouring cells.
bool hatchPixel(int hatch, int x, int y)
{
    switch (hatch) {
    case HS_HORIZONTAL:
        return y == 7;
    case HS_VERTICAL:
        return x == 7;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x + y == 7;
    case HS_CROSS:
        return x == 7 || y == 7;
    default:
        return x == y || x + y == 7;  // HS_DIAGCROSS
    }
}

// Tiles the surface over the plane with one tile corner at the brush origin. The matrix leads from
// drawing coordinates to tile coordinates, hence the minus signs: with an origin of (3, 0),
// drawing x 3 reads tile column 0. Nearest filtering keeps the tile's pixels unblended. Cairo
// holds its own references to the pattern and the surface, so the callers' local tiles may go out
// of scope afterwards.
void setPatternSource(cairo_t* cr, cairo_surface_t* s, POINT brushOrg)
{
    CairoPattern p(cairo_pattern_create_for_surface(s));
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, -brushOrg.x, -brushOrg.y);
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(cr, p);
}

}  // namespace

// Solid brushes become a plain colour; hatched and monochrome ones are painted into a fresh tile
// on each call, because their look depends on the DC's current colours and background mode.
// Coloured patterns use the stored surface directly. A false result leaves the cairo source as it
// was, so the caller must not fill.
bool setBrushSource(cairo_t* cr, const DeviceContext& dc, HBRUSH brush)
{
    const Brush* b = findBrush(brush);
    if (!b || b->style == BS_NULL)
        return false;
    const DcState& s = dc.state;
    if (b->style == BS_SOLID) {
        // The stock DC_BRUSH has no fixed colour: it takes the one set in the DC.
        COLORREF c = (b->stock && brush == GetStockObject(DC_BRUSH)) ? s.dcBrushColor : b->color;
        setSourceColor(cr, resolveColor(s, c));
        return true;
    }
    if (b->style == BS_HATCHED) {
        CairoSurface tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
        uint32_t ink = pixelOf(resolveColor(s, b->color));
        // In transparent mode the gaps are pixel value 0, whose alpha is 0, so the target shows
        // through. This is why the tile is ARGB32; pixelOf gives the ink full alpha.
        uint32_t paper = s.bkMode == OPAQUE ? pixelOf(resolveColor(s, s.bkColor)) : 0;
        auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tile));
        // Cairo gives the stride in bytes, while data is indexed in 4-byte pixels.
        int stride = cairo_image_surface_get_stride(tile) / 4;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                data[y * stride + x] = hatchPixel(b->hatch, x, y) ? ink : paper;
        // Cairo must be told that the pixels were changed behind its back before it uses the tile.
        cairo_surface_mark_dirty(tile);
        setPatternSource(cr, tile, s.brushOrg);
        return true;
    }
    if (!b->pattern)
        return false;
    if (!b->patternMono) {
        setPatternSource(cr, b->pattern, s.brushOrg);
        return true;
    }
    // Monochrome pattern: black bits in the text colour, white in the background colour.
    int w = cairo_image_surface_get_width(b->pattern),
        h = cairo_image_surface_get_height(b->pattern);
    CairoSurface tile(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    cairo_surface_flush(b->pattern);
    const BYTE* src = cairo_image_surface_get_data(b->pattern);
    int srcStride = cairo_image_surface_get_stride(b->pattern);
    auto* dst = cairo_image_surface_get_data(tile);
    int dstStride = cairo_image_surface_get_stride(tile);
    uint32_t fg = pixelOf(resolveColor(s, s.textColor)), bg = pixelOf(resolveColor(s, s.bkColor));
    for (int y = 0; y < h; ++y) {
        // The test below masks off the top byte, which carries no colour, so 0xFF000000 still
        // counts as black.
        auto* in = reinterpret_cast<const uint32_t*>(src + y * srcStride);
        auto* out = reinterpret_cast<uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < w; ++x)
            out[x] = (in[x] & 0xFFFFFF) ? bg : fg;
    }
    cairo_surface_mark_dirty(tile);
    setPatternSource(cr, tile, s.brushOrg);
    return true;
}

const Pen* currentPen(const DeviceContext& dc) { return findPen(dc.state.pen); }

int penDeviceWidth(const DeviceContext& dc)
{
    const Pen* p = currentPen(dc);
    // Thin pens are not scaled and stay one pixel wide under any mapping.
    if (!p || p->width <= 1)
        return 1;
    // The scale is negative when an axis is mirrored, hence the absolute value. Width 3 at scale
    // 0.5 gives 1.5, rounded to 2; at scale 0.1 it rounds to 0 and is raised to 1.
    int w = static_cast<int>(std::lround(p->width * std::fabs(scaleX(dc.state))));
    return w < 1 ? 1 : w;
}

// Prepares the source and stroke settings but draws nothing; the caller adds the path and strokes
// it. On false the context is unchanged.
bool setPenStroke(cairo_t* cr, const DeviceContext& dc)
{
    const Pen* p = currentPen(dc);
    if (!p || p->style == PS_NULL)
        return false;
    const DcState& s = dc.state;
    int w = penDeviceWidth(dc);
    COLORREF c = (p->stock && dc.state.pen == GetStockObject(DC_PEN)) ? s.dcPenColor : p->color;
    setSourceColor(cr, resolveColor(s, c));
    cairo_set_line_width(cr, w);
    // Round ends and joins suit wide lines; on a one-pixel line a round cap would reach beyond the
    // end points.
    cairo_set_line_cap(cr, w > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, w > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    static const double dash[] = {18, 6};
    static const double dot[] = {3, 3};
    // The lengths alternate between drawn and skipped: 9 on, 6 off, 3 on, 6 off. CreatePen turns
    // wide dashed pens solid, so these lengths are meant for one-pixel lines and are not scaled by
    // the width.
    static const double dashDot[] = {9, 6, 3, 6};
    static const double dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (p->style) {
    case PS_DASH:
        cairo_set_dash(cr, dash, 2, 0);
        break;
    case PS_DOT:
        cairo_set_dash(cr, dot, 2, 0);
        break;
    case PS_DASHDOT:
        cairo_set_dash(cr, dashDot, 4, 0);
        break;
    case PS_DASHDOTDOT:
        cairo_set_dash(cr, dashDotDot, 6, 0);
        break;
    default:
        // Solid and inside-frame pens clear the dashes explicitly, as the context may still hold
        // those of an earlier pen.
        cairo_set_dash(cr, nullptr, 0, 0);
        break;
    }
    return true;
}

}  // namespace vx::gdi
