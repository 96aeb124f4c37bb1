// Regions: sets of pixels kept as cairo regions (bands of rectangles).

#include "platform/gdi/region.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/error_codes.h"

namespace vx::gdi {

int regionKind(const cairo_region_t* r)
{
    int n = cairo_region_num_rectangles(r);
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// With both ends within 2^29, the difference of two coordinates is at most 2^30, so the widths and
// heights computed from them fit in an int.
int clampCoordinate(int64_t v)
{
    constexpr int64_t kLimit = 1 << 29;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

// Orders the corners and turns them into a position and size; right and bottom are exclusive.
// normalRect(10, 5, 2, 8) gives x 2, y 5, width 8 and height 3.
cairo_rectangle_int_t normalRect(int left, int top, int right, int bottom)
{
    left = clampCoordinate(left);
    top = clampCoordinate(top);
    right = clampCoordinate(right);
    bottom = clampCoordinate(bottom);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return {left, top, right - left, bottom - top};
}

void combineInto(cairo_region_t* target, const cairo_region_t* other, int mode)
{
    switch (mode) {
    case RGN_AND:
        cairo_region_intersect(target, other);
        break;
    case RGN_OR:
        cairo_region_union(target, other);
        break;
    case RGN_XOR:
        cairo_region_xor(target, other);
        break;
    case RGN_DIFF:
        cairo_region_subtract(target, other);
        break;
    // RGN_COPY ends here: CombineRgn has already filled the target with a copy of the first
    // source.
    default:
        break;
    }
}

HRGN newRegion(CairoRegion r)
{
    auto o = std::make_unique<Region>();
    o->region = std::move(r);
    return handleOf<HRGN>(addObject(std::move(o)));
}

namespace {

// Adds the pixels from x0 up to but not including x1 on row y; an empty or reversed span adds
// nothing.
void addSpan(cairo_region_t* r, int x0, int x1, int y)
{
    if (x1 <= x0)
        return;
    cairo_rectangle_int_t rc{x0, y, x1 - x0, 1};
    cairo_region_union_rectangle(r, &rc);
}

}  // namespace

// Builds the region row by row: it collects where the edges cross the middle of each pixel row,
// sorts the crossings by x and adds the spans that the fill mode counts as inside. The polygons
// share one list of crossings, so overlapping or nested ones affect each other, and a polygon
// inside another can make a hole.
CairoRegion polygonRegion(
    const POINT* const* polygons, const int* counts, int polygonCount, int fillMode)
{
    CairoRegion r(cairo_region_create());
    // With no points at all, top stays above bottom and the row loop does not run, which leaves
    // the region empty.
    int top = INT32_MAX, bottom = INT32_MIN;
    for (int p = 0; p < polygonCount; ++p)
        for (int i = 0; i < counts[p]; ++i) {
            top = std::min(top, static_cast<int>(polygons[p][i].y));
            bottom = std::max(bottom, static_cast<int>(polygons[p][i].y));
        }
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> xs;
    for (int y = top; y < bottom; ++y) {
        // Vertices have whole y values, so a sample at half a pixel never hits one, and no
        // crossing is counted twice where two edges meet.
        double sy = y + 0.5;
        xs.clear();
        for (int p = 0; p < polygonCount; ++p) {
            int n = counts[p];
            for (int i = 0; i < n; ++i) {
                // The remainder joins the last point to the first, so the polygon need not be
                // closed by the caller.
                POINT a = polygons[p][i], b = polygons[p][(i + 1) % n];
                if (a.y == b.y)
                    continue;
                double y0 = a.y, y1 = b.y;
                int dir = y1 > y0 ? 1 : -1;
                if (sy < std::min(y0, y1) || sy >= std::max(y0, y1))
                    continue;
                // The edge from (0, 0) to (4, 8) on row 2 is sampled at 2.5 and crossed at x = 2.5
                // * 4 / 8 = 1.25.
                double x = a.x + (sy - y0) * (b.x - a.x) / (y1 - y0);
                xs.push_back({x, dir});
            }
        }
        std::sort(
            xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0, parity = 0;
        bool inside = false;
        double start = 0;
        for (const Crossing& c : xs) {
            winding += c.dir;
            parity ^= 1;
            // Winding mode stays inside until upward and downward edges balance; alternate mode
            // toggles at each crossing. Two nested squares drawn in the same direction are one
            // solid square in the first and a frame in the second.
            bool now = fillMode == WINDING ? winding != 0 : parity == 1;
            if (!inside && now)
                start = c.x;
            // A pixel belongs to the span when its centre does, with the right end excluded. A
            // span from 1.25 to 6.5 runs from ceil(0.75) = 1 to ceil(6.0) = 6, so pixels 1 to 5
            // are added.
            if (inside && !now)
                addSpan(r, static_cast<int>(std::ceil(start - 0.5)),
                    static_cast<int>(std::ceil(c.x - 0.5)), y);
            inside = now;
        }
    }
    return r;
}

// Computes the ellipse's half width at the middle of each row and rounds both ends. For a 4 by 4
// box, row 0 has dy -0.75 and a half width of about 1.32, so the span runs from 1 to 3; row 1
// fills all four pixels. A box without width or height gives an empty region.
CairoRegion ellipseRegion(int left, int top, int right, int bottom)
{
    CairoRegion r(cairo_region_create());
    cairo_rectangle_int_t b = normalRect(left, top, right, bottom);
    double rx = b.width / 2.0, ry = b.height / 2.0;
    if (rx <= 0 || ry <= 0)
        return r;
    double cx = b.x + rx, cy = b.y + ry;
    for (int y = b.y; y < b.y + b.height; ++y) {
        double dy = (y + 0.5 - cy) / ry;
        double q = 1 - dy * dy;
        if (q <= 0)
            continue;
        double half = rx * std::sqrt(q);
        addSpan(r, static_cast<int>(std::lround(cx - half)),
            static_cast<int>(std::lround(cx + half)), y);
    }
    return r;
}

}  // namespace vx::gdi

using namespace vx::gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    cairo_rectangle_int_t rc = normalRect(left, top, right, bottom);
    return newRegion(CairoRegion(cairo_region_create_rectangle(&rc)));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return newRegion(ellipseRegion(left, top, right, bottom));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 0 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Fewer than three points enclose no area; that is a valid empty region, not an error.
    if (count < 3)
        return newRegion(CairoRegion(cairo_region_create()));
    return newRegion(polygonRegion(&points, &count, 1, fillMode));
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    Region* r = findRegion(region);
    if (!r)
        return FALSE;
    cairo_rectangle_int_t rc = normalRect(left, top, right, bottom);
    // The contents are replaced behind the handle, which stays valid for its holders.
    r->region.reset(cairo_region_create_rectangle(&rc));
    return TRUE;
}

int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode)
{
    Region* d = findRegion(dest);
    Region* a = findRegion(source1);
    // A copy ignores the second source, so source2 may be null; using a again lets the checks
    // below pass.
    Region* b = mode == RGN_COPY ? a : findRegion(source2);
    if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // The result is built in a separate copy, so dest may be the same region as either source. For
    // RGN_DIFF the order matters: source2 is taken out of source1.
    CairoRegion result(cairo_region_copy(a->region));
    combineInto(result, b->region, mode);
    d->region = std::move(result);
    return regionKind(d->region);
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    Region* r = findRegion(region);
    if (!r)
        return ERROR;
    cairo_region_translate(r->region, dx, dy);
    return regionKind(r->region);
}

int GetRgnBox(HRGN region, RECT* box)
{
    Region* r = findRegion(region);
    if (!r || !box)
        return ERROR;
    cairo_rectangle_int_t e;
    cairo_region_get_extents(r->region, &e);
    *box = {e.x, e.y, e.x + e.width, e.y + e.height};
    return regionKind(r->region);
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    Region* ra = findRegion(a);
    Region* rb = findRegion(b);
    if (!ra || !rb)
        return ERROR;
    return cairo_region_equal(ra->region, rb->region) ? TRUE : FALSE;
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    Region* r = findRegion(region);
    return r && cairo_region_contains_point(r->region, x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    Region* r = findRegion(region);
    if (!r || !rect)
        return FALSE;
    cairo_rectangle_int_t rc = normalRect(rect->left, rect->top, rect->right, rect->bottom);
    // Partial overlap is enough; the rectangle does not have to lie wholly inside the region.
    return cairo_region_contains_rectangle(r->region, &rc) != CAIRO_REGION_OVERLAP_OUT ? TRUE
                                                                                       : FALSE;
}
