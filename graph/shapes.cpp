/*
 * Draws polygons and polylines on a device context and tells whether a click lands on them. A
 * shape's bounding box is worked out from its points when it is made, so that hit tests can turn
 * down distant clicks cheaply. Drawing selects the pen, or fill and pen, makes one GDI call and
 * restores the context; if the selection fails, nothing is drawn or restored. Neighbouring
 * polygons of like style in the draw list are merged into a single call.
 */
#include "graph/shapes.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "graph/draw_caches.h"
#include "graph/fill_selection.h"
#include "graph/plot_elements.h"
#include "platform/gdi/gdi_owners.h"

namespace {

constexpr int32_t kPolygonShapeKind = 3;
constexpr int32_t kPolylineShapeKind = 2;
constexpr uint32_t kSeriesStyle = 88;
constexpr uint32_t kNoPenStyle = 99;
constexpr int32_t kSegmentPoints = 2;
constexpr int32_t kWidthBits = 16;

// Which side of the line through a and b the point lies: positive left.
int64_t side(POINT a, POINT b, POINT p)
{
    // The casts widen before the multiplication, so the products do not overflow 32 bits. With a
    // (0,0), b (0,10) and p (-5,5) the result is 0 * 5 - (-5) * 10 = 50.
    return static_cast<int64_t>(b.x - a.x) * (p.y - a.y) -
        static_cast<int64_t>(p.x - a.x) * (b.y - a.y);
}

bool inBounds(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

BGRDisp* dispOf(const BGRShape& shape)
{
    return static_cast<const BGRPlotElement*>(shape.element)->drawDisp();
}

// The screen's vertical resolution, asked once.
int32_t screenDpi()
{
    static const int32_t dpi = [] {
        vx::gdi::ScreenDc screen(GetDC(nullptr));
        return static_cast<int32_t>(GetDeviceCaps(screen.get(), LOGPIXELSY));
    }();
    return dpi;
}

bool hidden(const BGRShape& shape)
{
    return static_cast<const BGRPlotElement*>(shape.element)->hidden != 0;
}

}  // namespace

bool bgrSegmentHit(POINT point, POINT a, POINT b)
{
    if (point.x < std::min(a.x, b.x) - kBgrHitSlack || point.x > std::max(a.x, b.x) + kBgrHitSlack)
        return false;
    if (point.y < std::min(a.y, b.y) - kBgrHitSlack || point.y > std::max(a.y, b.y) + kBgrHitSlack)
        return false;
    // A vertical segment has no slope to divide by; the widened box above has already decided.
    if (a.x == b.x)
        return true;
    const double k = static_cast<double>(b.y - a.y) / (b.x - a.x);
    // The line's y at point.x minus point.y, so the distance is measured vertically. For a segment
    // from (0,0) to (10,10) the point (5,7) gives -2 and hits, while (5,8) gives -3 and misses.
    const double distance = b.y - k * b.x + k * point.x - point.y;
    return distance >= -kBgrHitSlack && distance <= kBgrHitSlack;
}

bool bgrPolygonHit(POINT point, const POINT* points, int32_t count)
{
    int32_t winding = 0;
    for (int32_t i = 0; i < count; ++i) {
        const POINT a = points[i];
        // The modulo closes the outline. If the first point is repeated at the end, the extra edge
        // has no height and counts for nothing.
        const POINT b = points[(i + 1) % count];
        // One end is tested with <= and the other with >, so a corner level with the point is not
        // counted twice. In the square (0,0), (10,0), (10,10), (0,10) the point (5,5) gets +1 from
        // the second edge alone.
        if (a.y <= point.y) {
            if (b.y > point.y && side(a, b, point) > 0)
                ++winding;
        } else if (b.y <= point.y && side(a, b, point) < 0) {
            --winding;
        }
    }
    return winding != 0;
}

RECT bgrPointsBounds(const POINT* points, int32_t count)
{
    if (count <= 0)
        return RECT{};
    RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int32_t i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    return r;
}

uint32_t bgrScaleLineStyle(uint32_t style, int32_t targetDpi, int32_t screenDpi)
{
    const uint32_t kind = style & kBgrPenStyleMask;
    if (kind == static_cast<uint32_t>(kBgrPenNone) || kind == kSeriesStyle || kind == kNoPenStyle ||
        screenDpi <= 0)
        return style;
    const auto width = static_cast<int16_t>(style >> kBgrPenWidthShift);
    // Width 2 on a 96 dpi screen becomes 2 * 600 / 96 = 12 on a 600 dpi target, cut down from
    // 12.5. The clamp below keeps a large result from wrapping when it is packed into 16 bits.
    const int64_t scaled = static_cast<int64_t>(width) * targetDpi / screenDpi;
    const auto kept = static_cast<uint16_t>(
        std::clamp<int64_t>(scaled, INT16_MIN, INT16_MAX) & ((1 << kWidthBits) - 1));
    return (static_cast<uint32_t>(kept) << kBgrPenWidthShift) | kind;
}

// The bounds read this->points because the parameter has been moved from by then; this relies on
// points being declared before bounds in the class.
BGRPolyShape::BGRPolyShape(BGRPlace place, BGRPlotElement* element, std::vector<POINT> points,
    int32_t selector, int32_t layer)
    : BGRShape(place, element), points(std::move(points)), selector(selector),
      bounds(bgrPointsBounds(this->points.data(), static_cast<int32_t>(this->points.size())))
{
    depth = layer;
}

void BGRPolygonShape::draw(HDC reference, HDC target, BGRDCState* state)
{
    if (hidden(*this) || points.empty())
        return;
    if (bgrSelectFillAndPen(element->owner, reference, target, state, selector, dispOf(*this)) < 0)
        return;
    Polygon(target, points.data(), static_cast<int>(points.size()));
    bgrRestoreFillAndPen(target, state);
}

// Gathers the polygons from entry on that can share one selection and returns the first entry not
// handled, or null at the end of the list. If the run is empty or has one member, draw handles the
// entry alone.
BGRListNode* BGRPolygonShape::drawFrom(
    BGRListNode* entry, HDC reference, HDC target, BGRDCState* state)
{
    BGRDisp* disp = dispOf(*this);
    std::vector<const BGRPolygonShape*> run;
    BGRListNode* n = entry;
    for (; n; n = n->next) {
        const BGRShape* next = static_cast<BGRDrawEntry*>(n)->shape;
        // The exact class is compared, since a derived class could draw in its own way.
        if (typeid(*next) != typeid(BGRPolygonShape))
            break;
        const auto* polygon = static_cast<const BGRPolygonShape*>(next);
        // Display blocks are compared by address, not by content. PolyPolygon needs at least two
        // points for each polygon, so a shorter one ends the run.
        if (hidden(*polygon) || polygon->points.size() < kSegmentPoints ||
            polygon->selector != selector || dispOf(*polygon) != disp)
            break;
        run.push_back(polygon);
    }
    if (run.size() <= 1) {
        draw(reference, target, state);
        return entry->next;
    }
    if (bgrSelectFillAndPen(element->owner, reference, target, state, selector, disp) >= 0) {
        std::vector<POINT> all;
        std::vector<INT> counts;
        for (const BGRPolygonShape* polygon : run) {
            // Points are laid end to end and the counts mark where each polygon stops: two bars of
            // 4 points give 8 points and the counts 4 and 4.
            all.insert(all.end(), polygon->points.begin(), polygon->points.end());
            counts.push_back(static_cast<INT>(polygon->points.size()));
        }
        PolyPolygon(target, all.data(), counts.data(), static_cast<int>(counts.size()));
        bgrRestoreFillAndPen(target, state);
    }
    return n;
}

int32_t BGRPolygonShape::kind() const { return kPolygonShapeKind; }

bool BGRPolygonShape::hitTest(POINT point) const
{
    return inBounds(bounds, point) &&
        bgrPolygonHit(point, points.data(), static_cast<int32_t>(points.size()));
}

void BGRPolylineShape::draw(HDC reference, HDC target, BGRDCState* state)
{
    if (hidden(*this) || points.size() < kSegmentPoints)
        return;
    const uint32_t style = bgrScaleLineStyle(
        static_cast<uint32_t>(selector), GetDeviceCaps(target, LOGPIXELSY), screenDpi());
    if (bgrSelectPen(
            element->owner, reference, target, state, kBgrFillFirst, style, dispOf(*this)) < 0)
        return;
    Polyline(target, points.data(), static_cast<int>(points.size()));
    bgrRestorePen(target, state);
}

int32_t BGRPolylineShape::kind() const { return kPolylineShapeKind; }

bool BGRPolylineShape::hitTest(POINT point) const
{
    const auto n = static_cast<int32_t>(points.size());
    if (n < kSegmentPoints)
        return false;
    // Two points enclose nothing, so the winding test would never accept them; nearness to the
    // segment decides alone.
    if (n == kSegmentPoints)
        return bgrSegmentHit(point, points[0], points[1]);
    if (!inBounds(bounds, point) || !bgrPolygonHit(point, points.data(), n))
        return false;
    for (int32_t i = 0; i + 1 < n; ++i)
        if (bgrSegmentHit(point, points[i], points[i + 1]))
            return true;
    return false;
}
