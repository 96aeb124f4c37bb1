// Lines, shapes, rectangle fills and single pixels.  Shapes are drawn in
// device pixels without antialiasing: a one-pixel pen runs through pixel
// centres, a fill covers the pixels whose centres are inside.

#include <cmath>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/metafile_dc.h"
#include "platform/gdi/pen_brush.h"
#include "platform/gdi/raster_op.h"
#include "platform/gdi/region.h"

using namespace vx::gdi;

namespace {

// Strokes the current path with the pen; dashed pens fill their gaps with the
// background colour when the background mode is opaque.
void strokeWithPen(cairo_t* cr, const DeviceContext& d)
{
    // The path is not part of cairo's saved state and outlives a stroke that never happens. It is
    // dropped here, or it would join the next shape drawn on this context.
    if (!setPenStroke(cr, d)) {
        cairo_new_path(cr);
        return;
    }
    const Pen* p = currentPen(d);
    // The range covers the dashed and dotted styles. Solid, null and inside-frame pens fall
    // outside it and get a single stroke.
    bool styled = p && p->style >= PS_DASH && p->style <= PS_DASHDOTDOT;
    if (styled && d.state.bkMode == OPAQUE) {
        // The gaps are painted first, as an undashed stroke in the background colour with the
        // pen's own width. The restore brings back the pen's dashes and source but does not touch
        // the path, which the preserving stroke has kept for the real stroke below.
        cairo_save(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        setSourceColor(cr, resolveColor(d.state, d.state.bkColor));
        cairo_stroke_preserve(cr);
        cairo_restore(cr);
    }
    cairo_stroke(cr);
}

// Fills the current path with the selected brush. With preserve set the path survives, filled or
// not, so that a pen stroke can follow on the same outline. Without it the path is gone on return,
// even when there is no brush to fill with.
void fillWithBrush(cairo_t* cr, const DeviceContext& d, bool preserve)
{
    if (setBrushSource(cr, d, d.state.brush)) {
        // The rule decides what happens where outlines overlap: even-odd leaves an area enclosed
        // twice unfilled, while winding fills it if both outlines run the same way round.
        cairo_set_fill_rule(cr,
            d.state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        if (preserve)
            cairo_fill_preserve(cr);
        else
            cairo_fill(cr);
    } else if (!preserve) {
        cairo_new_path(cr);
    }
}

// A null pen counts as no pen, since shapes are sized differently when no outline will cover their
// edge.
bool hasPen(const DeviceContext& d)
{
    const Pen* p = currentPen(d);
    return p && p->style != PS_NULL;
}

// The device box of a shape, corners in order.
struct Box {
    // Doubles rather than ints, because the pen's centre line lies on half pixels.
    double l, t, r, b;
};

// The corners are mapped first and put in order afterwards, since a mapping with a flipped axis
// can swap them in device space.
Box deviceBox(const DeviceContext& d, int left, int top, int right, int bottom)
{
    RECT r = toDeviceRect(d.state, {left, top, right, bottom});
    cairo_rectangle_int_t n = normalRect(r.left, r.top, r.right, r.bottom);
    return {static_cast<double>(n.x), static_cast<double>(n.y), static_cast<double>(n.x + n.width),
        static_cast<double>(n.y + n.height)};
}

// The box through which the pen's centre line runs: half a pixel inside for a
// thin pen, half the pen inside for an inside-frame pen.
Box penBox(const DeviceContext& d, Box b)
{
    const Pen* p = currentPen(d);
    // A box from 10 to 20 gives a centre line from 10.5 to 19.5, so a one-pixel pen covers pixels
    // 10 to 19. An inside-frame pen 4 pixels wide runs from 12 to 18 and its stroke reaches
    // exactly 10 and 20. Wide pens of other styles keep the half pixel and so spread beyond the
    // box.
    double inset = 0.5;
    if (p && p->style == PS_INSIDEFRAME)
        inset = penDeviceWidth(d) / 2.0;
    return {b.l + inset, b.t + inset, b.r - inset, b.b - inset};
}

void ellipsePath(cairo_t* cr, const Box& b)
{
    // A box with no width or height adds nothing to the path. It must be turned away before the
    // scaling below, because a zero scale puts the cairo context into a lasting error state.
    double rx = (b.r - b.l) / 2, ry = (b.b - b.t) / 2;
    if (rx <= 0 || ry <= 0)
        return;
    // The ellipse is a unit circle under a scaled matrix. Points are transformed as they enter the
    // path, so the matrix can be restored before stroking; otherwise the pen width would be
    // stretched by the radii.
    cairo_save(cr);
    cairo_translate(cr, b.l + rx, b.t + ry);
    cairo_scale(cr, rx, ry);
    // Starts a fresh figure, so that no line is drawn from an earlier current point to the start
    // of the arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Draws the closed shape made by path(box): filled with the brush, then
// outlined with the pen.  Without a pen the fill is one pixel smaller on the
// right and bottom, as the outline would have covered them.
BOOL closedShape(HDC dc, int left, int top, int right, int bottom,
    const std::function<void(cairo_t*, const Box&)>& path)
{
    return drawWithRop2(dc, [&](cairo_t* cr, DeviceContext& d) {
        Box b = deviceBox(d, left, top, right, bottom);
        if (hasPen(d)) {
            // Fill and outline share one path along the pen's centre line. The fill comes first
            // and keeps the path, then the stroke covers the fill's edge.
            Box pb = penBox(d, b);
            path(cr, pb);
            fillWithBrush(cr, d, true);
            strokeWithPen(cr, d);
        } else {
            // A box from 10 to 20 is filled from 10 to 19, which covers pixels 10 to 18.
            Box fb{b.l, b.t, b.r - 1, b.b - 1};
            path(cr, fb);
            fillWithBrush(cr, d, false);
        }
    });
}

// Gives the angle of a point as seen from the box's centre, after dividing each axis by its
// radius. That matches the angles of a unit circle scaled to the ellipse. In a 20 by 10 box the
// corner (20, 10) becomes (1, 1) and yields 45 degrees, not the 27 or so of the unscaled
// direction.
double angleOn(const Box& b, double x, double y)
{
    double cx = (b.l + b.r) / 2, cy = (b.t + b.b) / 2;
    double rx = (b.r - b.l) / 2, ry = (b.b - b.t) / 2;
    if (rx <= 0 || ry <= 0)
        return 0;
    return std::atan2((y - cy) / ry, (x - cx) / rx);
}

enum class ArcKind { Arc, Pie, Chord };

BOOL arcShape(
    HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, ArcKind kind)
{
    // A metafile DC gets the logical coordinates as they were passed; mapping to device pixels
    // belongs to the drawing branch below.
    if (DeviceContext* d = findDc(dc); d && d->recorder) {
        const MetaShape shape = kind == ArcKind::Arc ? MetaShape::Arc
            : kind == ArcKind::Pie                   ? MetaShape::Pie
                                                     : MetaShape::Chord;
        d->recorder->shape(*d, shape, {left, top, right, bottom}, {xs, ys}, {xe, ye});
        return TRUE;
    }
    return drawWithRop2(dc, [&](cairo_t* cr, DeviceContext& d) {
        Box b = deviceBox(d, left, top, right, bottom);
        Box pb = penBox(d, b);
        POINT s = toDevice(d.state, {xs, ys});
        POINT e = toDevice(d.state, {xe, ye});
        // The angles are taken on the full box, while the arc itself runs on the inset pen box.
        // The half pixel aims at the centre of the pixel that each end point names.
        double a0 = angleOn(b, s.x + 0.5, s.y + 0.5), a1 = angleOn(b, e.x + 0.5, e.y + 0.5);
        double rx = (pb.r - pb.l) / 2, ry = (pb.b - pb.t) / 2;
        if (rx <= 0 || ry <= 0)
            return;
        double cx = pb.l + rx, cy = pb.t + ry;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        // Arcs run counter-clockwise on the screen: decreasing angles with y down.
        if (kind == ArcKind::Pie)
            cairo_move_to(cr, 0, 0);
        // The end angle has to lie below the start angle for a decreasing sweep. From 0 to 90
        // degrees the end becomes -270, three quarters of a turn. Equal angles give a whole turn,
        // so identical end points draw the full ellipse.
        if (a1 >= a0)
            a1 -= 2 * M_PI;
        cairo_arc_negative(cr, 0, 0, 1, a0, a1);
        // Closing a pie runs back to the centre where its path began, and closing a chord joins
        // the arc's two ends directly. A plain arc stays open and is not filled.
        if (kind != ArcKind::Arc)
            cairo_close_path(cr);
        // Undoes the scaling before the fill and the stroke, so that neither the brush nor the pen
        // width is stretched.
        cairo_restore(cr);
        if (kind != ArcKind::Arc)
            fillWithBrush(cr, d, true);
        strokeWithPen(cr, d);
    });
}

// Common path for lines and polygons: n figures, the k-th having counts[k] logical points at
// polys[k]. Callers must pass closed when n exceeds 1, because the recording branch then writes a
// poly-polygon without looking at the flag.
BOOL polyPath(HDC dc, const POINT* const* polys, const int* counts, int n, bool closed)
{
    if (DeviceContext* d = findDc(dc); d && d->recorder) {
        if (n == 1) {
            d->recorder->polyline(*d, polys[0], static_cast<size_t>(counts[0]), closed);
        } else {
            std::vector<POINT> all;
            for (int k = 0; k < n; ++k)
                all.insert(all.end(), polys[k], polys[k] + counts[k]);
            d->recorder->polyPolygon(*d, all.data(), counts, n);
        }
        return TRUE;
    }
    return drawWithRop2(dc, [&](cairo_t* cr, DeviceContext& d) {
        // The figures are gathered in one path before filling, so that the polygon fill mode acts
        // across polygons: with ALTERNATE, one inside another cuts a hole.
        for (int k = 0; k < n; ++k) {
            for (int i = 0; i < counts[k]; ++i) {
                POINT p = toDevice(d.state, polys[k][i]);
                if (i == 0)
                    cairo_move_to(cr, p.x + 0.5, p.y + 0.5);
                else
                    cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
            }
            if (closed)
                cairo_close_path(cr);
        }
        if (closed)
            fillWithBrush(cr, d, true);
        strokeWithPen(cr, d);
    });
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return FALSE;
    if (previous)
        *previous = d->state.position;
    // The position is kept in logical units, so a later change of the mapping moves the device
    // point it stands for.
    d->state.position = {x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* position)
{
    DeviceContext* d = findDc(dc);
    if (!d || !position)
        return FALSE;
    *position = d->state.position;
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return FALSE;
    POINT pts[2] = {d->state.position, {x, y}};
    const POINT* list = pts;
    int count = 2;
    BOOL ok = polyPath(dc, &list, &count, 1, false);
    // The position moves on whatever polyPath returned.
    d->state.position = {x, y};
    return ok;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    return polyPath(dc, &points, &count, 1, false);
}

BOOL PolylineTo(HDC dc, const POINT* points, DWORD count)
{
    DeviceContext* d = findDc(dc);
    // An empty list is refused because the last point is read below to become the new position.
    if (!d || !points || count == 0)
        return FALSE;
    // The current position goes in front as the starting point, so even a single point gives a
    // line.
    std::vector<POINT> all{d->state.position};
    all.insert(all.end(), points, points + count);
    const POINT* list = all.data();
    int n = static_cast<int>(all.size());
    BOOL ok = polyPath(dc, &list, &n, 1, false);
    d->state.position = points[count - 1];
    return ok;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    return polyPath(dc, &points, &count, 1, true);
}

BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons)
{
    if (!points || !counts || polygons <= 0)
        return FALSE;
    std::vector<const POINT*> starts;
    std::vector<int> sizes;
    const POINT* p = points;
    for (int i = 0; i < polygons; ++i) {
        // The counts are checked while the list is built, before anything is drawn, so one bad
        // count rejects the whole call. Counts of 3 and 4 give starts at points 0 and 3.
        if (counts[i] < 2)
            return FALSE;
        starts.push_back(p);
        sizes.push_back(counts[i]);
        p += counts[i];
    }
    return polyPath(dc, starts.data(), sizes.data(), polygons, true);
}

namespace {

// Records the shape when the DC is a metafile DC.
bool recordedShape(HDC dc, MetaShape kind, int left, int top, int right, int bottom)
{
    // An unknown handle also gives false, which sends the caller on to the drawing path with it.
    DeviceContext* d = findDc(dc);
    if (!d || !d->recorder)
        return false;
    d->recorder->shape(*d, kind, {left, top, right, bottom}, {}, {});
    return true;
}

}  // namespace

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (recordedShape(dc, MetaShape::Rectangle, left, top, right, bottom))
        return TRUE;
    return closedShape(dc, left, top, right, bottom,
        [](cairo_t* cr, const Box& b) { cairo_rectangle(cr, b.l, b.t, b.r - b.l, b.b - b.t); });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    if (recordedShape(dc, MetaShape::Ellipse, left, top, right, bottom))
        return TRUE;
    return closedShape(dc, left, top, right, bottom, ellipsePath);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return FALSE;
    if (d->recorder) {
        d->recorder->roundRect(*d, {left, top, right, bottom}, width, height);
        return TRUE;
    }
    // width and height are the full axes of the corner ellipse in logical units; halving gives the
    // radii. The sign of a flipped axis is dropped.
    double rx = std::fabs(width * scaleX(d->state)) / 2,
           ry = std::fabs(height * scaleY(d->state)) / 2;
    return closedShape(dc, left, top, right, bottom, [&](cairo_t* cr, const Box& b) {
        // Radii stop at half the box. Corners 20 wide on a box of 9 shrink from a radius of 10 to
        // 4.5, and the ends become full half ellipses.
        double x = std::min(rx, (b.r - b.l) / 2), y = std::min(ry, (b.b - b.t) / 2);
        // Square corners need their own path, because the corner arcs cannot be scaled by zero.
        if (x <= 0 || y <= 0) {
            cairo_rectangle(cr, b.l, b.t, b.r - b.l, b.b - b.t);
            return;
        }
        auto corner = [&](double cx, double cy, double a0) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, x, y);
            cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
            cairo_restore(cr);
        };
        cairo_new_sub_path(cr);
        // The corners go clockwise on the screen from the top right. Cairo joins each arc to the
        // end of the previous one with a straight line, and these lines are the sides, so the
        // order of the calls matters.
        corner(b.r - x, b.t + y, -M_PI / 2);
        corner(b.r - x, b.b - y, 0);
        corner(b.l + x, b.b - y, M_PI / 2);
        corner(b.l + x, b.t + y, M_PI);
        cairo_close_path(cr);
    });
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}

BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}

BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

// FillRect and FrameRect use the brush alone (no pen, no pen operation).
int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* d = findDc(dc);
    if (!d || !rect)
        return FALSE;
    // A system colour index plus one stands for that colour's brush.
    auto value = reinterpret_cast<uintptr_t>(brush);
    // Value 1 means colour index 0. Zero is left out, so a null brush goes unchanged to the lookup
    // below.
    if (value >= 1 && value <= COLOR_MENUBAR + 1)
        brush = GetSysColorBrush(static_cast<int>(value) - 1);
    if (!findBrush(brush)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (d->recorder) {
        d->recorder->fillRect(*d, *rect, brush);
        return TRUE;
    }
    // Having nothing visible to draw on counts as success; FALSE is kept for bad arguments.
    cairo_t* cr = d->begin();
    if (!cr)
        return TRUE;
    RECT r = toDeviceRect(d->state, *rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    cairo_save(cr);
    if (setBrushSource(cr, *d, brush)) {  // over: a transparent hatch leaves its gaps
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    d->end();
    return TRUE;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!rect)
        return FALSE;
    // The sides are one logical unit thick, so a mapping of two pixels to the unit gives a
    // two-pixel frame.
    RECT sides[4] = {{rect->left, rect->top, rect->right, rect->top + 1},
        {rect->left, rect->bottom - 1, rect->right, rect->bottom},
        {rect->left, rect->top, rect->left + 1, rect->bottom},
        {rect->right - 1, rect->top, rect->right, rect->bottom}};
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return TRUE;
    for (const RECT& s : sides)
        if (!FillRect(dc, &s, brush))
            return FALSE;
    return TRUE;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    DeviceContext* d = findDc(dc);
    if (!d || !rect)
        return FALSE;
    // The context is not used for drawing here; begin tells whether anything can be drawn, and the
    // pixels are then changed directly.
    if (!d->begin())
        return TRUE;
    // Flips the colour bits and forces alpha to opaque: 0xFF102030 becomes 0xFFEFDFCF, and a
    // second call brings it back.
    forEachVisiblePixel(
        *d, toDeviceRect(d->state, *rect), [](int, int, uint32_t& px) { px = ~px | 0xFF000000u; });
    d->end();
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    DeviceContext* d = findDc(dc);
    if (!d || !rect)
        return FALSE;
    if (!d->begin())
        return TRUE;
    RECT r = toDeviceRect(d->state, *rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    // A dotted frame, every other pixel inverted, so a second call removes it.
    forEachVisiblePixel(*d, r, [&](int x, int y, uint32_t& px) {
        // Edges are tested against the whole rectangle, not its visible part, so clipping does not
        // make a new edge appear where the frame is cut off.
        bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
        // The pattern hangs on device coordinates, not on the rectangle's corner: (4, 4) and (6,
        // 4) are inverted, (5, 4) is not. Frames that share an edge therefore agree on its dots.
        if (edge && ((x + y) & 1) == 0)
            px = (px ^ 0xFFFFFF) | 0xFF000000u;
    });
    d->end();
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    DeviceContext* d = findDc(dc);
    if (!d || !d->surface)
        return CLR_INVALID;
    if (!d->begin())
        return CLR_INVALID;
    POINT p = toDevice(d->state, {x, y});
    // This value stands if the pixel is not visible, as the callback then never runs.
    COLORREF result = CLR_INVALID;
    forEachVisiblePixel(
        *d, {p.x, p.y, p.x + 1, p.y + 1}, [&](int, int, uint32_t& px) { result = colorOf(px); });
    return result;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    DeviceContext* d = findDc(dc);
    if (d && d->recorder) {
        d->recorder->pixel(*d, x, y, color);
        // Nothing is drawn that could be read back, so the resolved colour is the answer.
        return resolveColor(d->state, color);
    }
    if (!d || !d->surface)
        return CLR_INVALID;
    if (!d->begin())
        return CLR_INVALID;
    POINT p = toDevice(d->state, {x, y});
    COLORREF c = resolveColor(d->state, color);
    COLORREF result = CLR_INVALID;
    forEachVisiblePixel(*d, {p.x, p.y, p.x + 1, p.y + 1}, [&](int, int, uint32_t& px) {
        px = pixelOf(c);
        // Set inside the callback, so a pixel outside the visible area reports CLR_INVALID, which
        // SetPixelV turns into FALSE.
        result = c;
    });
    d->end();
    return result;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color)
{
    return SetPixel(dc, x, y, color) != CLR_INVALID;
}

BOOL PaintRgn(HDC dc, HRGN region)
{
    DeviceContext* d = findDc(dc);
    return d ? FillRgn(dc, region, d->state.brush) : FALSE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    Region* r = findRegion(region);
    DeviceContext* d = findDc(dc);
    if (!r || !d)
        return FALSE;
    // The region is filled one rectangle at a time through FillRect, which treats the coordinates
    // as logical and also does the recording on a metafile DC. An empty region succeeds without
    // the brush being looked at.
    int n = cairo_region_num_rectangles(r->region);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t rc;
        cairo_region_get_rectangle(r->region, i, &rc);
        RECT lr{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height};
        if (!FillRect(dc, &lr, brush))
            return FALSE;
    }
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height)
{
    Region* r = findRegion(region);
    if (!r || width < 0 || height < 0)
        return FALSE;
    // The frame is the region minus the region shrunk by width and height:
    // the pixels whose neighbours that far away are not all inside.
    CairoRegion inner(cairo_region_copy(r->region));
    // The offsets are -width, 0 and +width, and likewise for height. For a 10 by 10 square with
    // width 2 and height 1, the shifted copies have 2 to 8 across and 1 to 9 down in common,
    // leaving sides two thick and a top and bottom one thick. With both zero the inner region
    // equals the whole and the frame is empty.
    for (int dx = -width; dx <= width; dx += width ? width : 1) {
        for (int dy = -height; dy <= height; dy += height ? height : 1) {
            CairoRegion moved(cairo_region_copy(r->region));
            cairo_region_translate(moved, dx, dy);
            cairo_region_intersect(inner, moved);
            if (height == 0)
                break;
        }
        if (width == 0)
            break;
    }
    CairoRegion frame(cairo_region_copy(r->region));
    cairo_region_subtract(frame, inner);
    // FillRgn takes a handle, so the frame gets a temporary one, deleted once the result is
    // stored.
    HRGN f = newRegion(std::move(frame));
    BOOL ok = FillRgn(dc, f, brush);
    DeleteObject(f);
    return ok;
}

BOOL InvertRgn(HDC dc, HRGN region)
{
    Region* r = findRegion(region);
    if (!r || !findDc(dc))
        return FALSE;
    // The rectangles of a cairo region do not overlap. Inversion relies on that, since a pixel
    // visited twice would get its old colour back.
    int n = cairo_region_num_rectangles(r->region);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t rc;
        cairo_region_get_rectangle(r->region, i, &rc);
        RECT lr{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height};
        InvertRect(dc, &lr);
    }
    return TRUE;
}
