/*
 * Turns bars, ribbons, areas, pie slices and lines with depth into flat faces. An element's
 * buildShapes drops the old faces, fills in its corners and makes BGRShape3D objects that point at
 * those corners, so neighbouring faces can share them. The corners must therefore stay in place in
 * memory while faces exist. prepare projects them to the screen and has to run before draw and
 * hitTest, which work on the projected points.
 */
#include "graph/solid_elements.h"

#include <cmath>
#include <utility>

#include "graph/data_elements.h"
#include "graph/fill_selection.h"
#include "graph/shapes.h"

namespace {

constexpr int32_t kFilledKind = 3;
constexpr int32_t kLineKind = 2;
constexpr int32_t kLinePoints = 2;
constexpr double kPixelsPerArcStep = 0.2;  // one rim strip per five pixels of arc
constexpr double kRound = 0.5;
// The layers above a slice's top face: its cut sides, then its rim.
constexpr int32_t kSideLayerStep = 1;
constexpr int32_t kRimLayerStep = 2;

// The faces of a bar: corner numbers (0-based P1 to P8), colour selector
// and layer above the bar's.
struct Face {
    int32_t corners[4];
    int32_t selector;
    int32_t layerStep;
};
// Corners 0 to 3 lie at z0 and 4 to 7 at z1, with corner c + 4 having the x and y of corner c. The
// numbers run round the face, so that joining them in order gives its outline.
constexpr Face kFaces[] = {
    {{0, 1, 2, 3}, kBgrFaceColour, 0},   // front, at z0
    {{4, 5, 6, 7}, kBgrShadeColour, 5},  // back, at z1
    {{0, 1, 5, 4}, kBgrFaceColour, 3},   // the side at x0
    {{3, 2, 6, 7}, kBgrShadeColour, 2},  // the side at x1
    {{1, 2, 6, 5}, kBgrFaceColour, 1},   // the side at y1 (a column's top)
    {{0, 3, 7, 4}, kBgrBackColour, 4},   // the side at y0
};

// kBgrNoDepth is a marker rather than a layer, so it must pass through unshifted.
int32_t above(int32_t layer, int32_t step) { return layer == kBgrNoDepth ? layer : layer + step; }

const BGRProjector* projectorOf(const BGRShape& shape)
{
    return shape.element->drawContext->projector;
}

// Replaces the element's shapes, drawing them at once when asked.
void rebuild(BGRPlotElement* element, bool drawNow)
{
    if (drawNow && element->shapes)
        bgrRedrawElement(element);
}

}  // namespace

// The corners belong to the element; the shape keeps pointers to them. The selector is a colour
// for a filled face and a pen style word for a line.
BGRShape3D::BGRShape3D(BGRPlace place, BGRPlotElement* element, std::vector<BGRCorner*> corners,
    int32_t selector, int32_t layer, bool filled)
    : BGRShape(place, element), corners(std::move(corners)), selector(selector), filled(filled)
{
    depth = layer;
}

void BGRShape3D::prepare()
{
    const BGRProjector* projector = projectorOf(*this);
    projected.clear();
    for (BGRCorner* c : corners) {
        // A fixed corner is taken as being in screen pixels already, and so are all corners when
        // there is no projector.
        c->at = projector && !c->fixed ? projector->project(c->x, c->y, c->z)
                                       : BGRProjected{c->x, c->y, c->z};
        projected.push_back(POINT{c->at.x, c->at.y});
    }
    bounds = bgrPointsBounds(projected.data(), static_cast<int32_t>(projected.size()));
}

void BGRShape3D::draw(HDC reference, HDC target, BGRDCState* state)
{
    const auto* owner = static_cast<const BGRPlotElement*>(element);
    if (owner->hidden || projected.size() < kLinePoints)
        return;
    if (filled) {
        if (bgrSelectFillAndPen(
                element->owner, reference, target, state, selector, owner->drawDisp()) < 0)
            return;
        Polygon(target, projected.data(), static_cast<int>(projected.size()));
        bgrRestoreFillAndPen(target, state);
        return;
    }
    if (bgrSelectPen(element->owner, reference, target, state, kBgrFillFirst,
            static_cast<uint32_t>(selector), owner->drawDisp()) < 0)
        return;
    Polyline(target, projected.data(), static_cast<int>(projected.size()));
    bgrRestorePen(target, state);
}

int32_t BGRShape3D::kind() const { return filled ? kFilledKind : kLineKind; }

bool BGRShape3D::hitTest(POINT point) const
{
    const auto n = static_cast<int32_t>(projected.size());
    // The bounding box is not asked for a line: a level line's box has no height and would cut off
    // the slack that bgrSegmentHit allows.
    if (!filled)
        return n == kLinePoints && bgrSegmentHit(point, projected[0], projected[1]);
    return point.x >= bounds.left && point.x <= bounds.right && point.y >= bounds.top &&
        point.y <= bounds.bottom && bgrPolygonHit(point, projected.data(), n);
}

BGRBar3DElement::BGRBar3DElement(BGRPlace place, BGRDispObject* owner, int32_t x, int32_t y,
    int32_t z, int32_t width, int32_t height, int32_t depth, int32_t layer)
    : BGRPlotElement(place, owner, kBgrHitPoint, layer), x(x), y(y), z(z), width(width),
      height(height), depth(depth)
{
}

void BGRBar3DElement::buildShapes(bool drawNow)
{
    // The old faces point into corners, so they go before the corners are overwritten.
    bgrDeleteSubShapes(this);
    const int32_t x0 = x;
    const int32_t x1 = x + width;
    const int32_t y0 = y;
    // Screen y grows downward, so the height is subtracted. With x 10, y 100, width 20 and height
    // 40 the bar spans x 10 to 30 and y 100 to 60.
    const int32_t y1 = y - height;
    const int32_t z0 = z;
    const int32_t z1 = z + depth;
    const int32_t xs[] = {x0, x0, x1, x1};
    const int32_t ys[] = {y0, y1, y1, y0};
    for (int32_t i = 0; i < 4; ++i) {
        corners[i] = {xs[i], ys[i], z0, {}};
        corners[i + 4] = {xs[i], ys[i], z1, {}};
    }
    for (const Face& f : kFaces) {
        std::vector<BGRCorner*> around;
        for (int32_t c : f.corners)
            around.push_back(&corners[c]);
        around.push_back(&corners[f.corners[0]]);
        bgrNew<BGRShape3D>(
            this, this, std::move(around), f.selector, above(layer, f.layerStep), true);
    }
    rebuild(this, drawNow);
}

BGRRibbon3DElement::BGRRibbon3DElement(BGRPlace place, BGRDispObject* owner, POINT from, POINT to,
    int32_t z, int32_t thickness, int32_t layer)
    : BGRPlotElement(place, owner, kBgrHitSeries, layer), from(from), to(to), z(z),
      thickness(thickness)
{
}

void BGRRibbon3DElement::buildShapes(bool drawNow)
{
    bgrDeleteSubShapes(this);
    corners = {BGRCorner{from.x, from.y, z, {}}, BGRCorner{from.x, from.y, z + thickness, {}},
        BGRCorner{to.x, to.y, z + thickness, {}}, BGRCorner{to.x, to.y, z, {}}};
    // A ribbon that falls on the screen, say from y 20 to y 50, takes the shade colour; a level or
    // climbing one takes the face colour.
    const int32_t selector = from.y < to.y ? kBgrShadeColour : kBgrFaceColour;
    bgrNew<BGRShape3D>(this, this,
        std::vector<BGRCorner*>{&corners[0], &corners[1], &corners[2], &corners[3], &corners[0]},
        selector, layer, true);
    rebuild(this, drawNow);
}

// Picks the colour of one side of an area by its direction on the screen, where a smaller y is
// higher. Stretches that run to the left take the back colour. The others are compared with the
// first stretch: if that climbs from y 50 to 30, a later fall from 30 to 60 is shaded and a climb
// from 60 to 40 gets the face colour. A level stretch gets the face colour too, and a level first
// stretch counts as not falling.
int32_t bgrAreaSideSelector(POINT from, POINT to, POINT firstFrom, POINT firstTo)
{
    if (to.x < from.x)
        return kBgrBackColour;
    const bool climbs = to.y < from.y;
    const bool falls = to.y > from.y;
    const bool firstFalls = firstTo.y > firstFrom.y;
    if ((climbs && firstFalls) || (falls && !firstFalls))
        return kBgrShadeColour;
    return kBgrFaceColour;
}

BGRArea3DElement::BGRArea3DElement(BGRPlace place, BGRDispObject* owner, std::vector<POINT> outline,
    int32_t z, int32_t thickness, int32_t layer)
    : BGRPlotElement(place, owner, kBgrHitSeries, layer), outline(std::move(outline)), z(z),
      thickness(thickness)
{
}

void BGRArea3DElement::buildShapes(bool drawNow)
{
    bgrDeleteSubShapes(this);
    const size_t n = outline.size();
    // The colour rule below reads outline[0] and outline[1], so a shorter outline gets no faces,
    // though the old ones are already gone.
    if (n < kLinePoints)
        return;
    corners.clear();
    // Corners at z take places 0 to n - 1 and those at z + thickness n to 2n - 1. Pointers are
    // taken after both loops, when the vector no longer grows.
    corners.reserve(2 * n);
    for (const POINT& p : outline)
        corners.push_back({p.x, p.y, z, {}});
    for (const POINT& p : outline)
        corners.push_back({p.x, p.y, z + thickness, {}});
    // With n = 4 and i = 1 the side uses corners 1, 2, 6, 5 and 1 again. The loop stops before the
    // last point, so last and first are joined by a side only if the outline repeats its first
    // point.
    for (size_t i = 0; i + 1 < n; ++i) {
        const int32_t selector =
            bgrAreaSideSelector(outline[i], outline[i + 1], outline[0], outline[1]);
        bgrNew<BGRShape3D>(this, this,
            std::vector<BGRCorner*>{
                &corners[i], &corners[i + 1], &corners[n + i + 1], &corners[n + i], &corners[i]},
            selector, above(layer, kSideLayerStep), true);
    }
    std::vector<BGRCorner*> front;
    for (size_t i = 0; i < n; ++i)
        front.push_back(&corners[i]);
    bgrNew<BGRShape3D>(this, this, std::move(front), kBgrFaceColour, layer, true);
    rebuild(this, drawNow);
}

BGRPieSlice3DElement::BGRPieSlice3DElement(BGRPlace place, BGRDispObject* owner, int32_t cx,
    int32_t cy, int32_t z, int32_t thickness, int32_t radius, double startAngle, double endAngle,
    int32_t layer)
    : BGRPlotElement(place, owner, kBgrHitPoint, layer), cx(cx), cy(cy), z(z), thickness(thickness),
      radius(radius), startAngle(startAngle), endAngle(endAngle)
{
}

void BGRPieSlice3DElement::buildShapes(bool drawNow)
{
    bgrDeleteSubShapes(this);
    // The rim and the sides take the shade colour as background.
    BGRDisp* disp = drawDisp();
    // The colour is changed in the private block, with copyDisp called first if the slice does not
    // draw with one yet, so that elements sharing the block keep their colours.
    if (disp && (disp == privateDisp || copyDisp(disp)) && privateDisp)
        bgrDispSetSecondColor(privateDisp, bgrDispThirdColor(privateDisp));
    const double a0 = startAngle;
    const double a1 = endAngle;
    // Arc length times 0.2, rounded to the nearest whole number: a span of 1.5 at radius 100 is
    // 150 pixels, and 30.5 is cut to 30.
    segments = static_cast<int32_t>(std::fabs(a0 - a1) * radius * kPixelsPerArcStep + kRound);
    // A very thin slice can round to 0 segments. The test avoids dividing by zero, and the rim
    // loop below then makes nothing while the cut sides and the top face are still built.
    const double step = segments > 0 ? (a0 - a1) / segments : 0;
    std::vector<double> angles{a0};
    for (int32_t j = 1; j <= segments - 2; ++j)
        angles.push_back(a0 - j * step);
    // The end angle itself is stored instead of being reached by steps, so rounding cannot move
    // the last rim point off the cut side.
    angles.push_back(a1);
    // Stable addresses: every corner is made before any face points at it.
    corners.clear();
    corners.reserve(2 + 2 * angles.size());
    corners.push_back({cx, cy, z, {}});
    corners.push_back({cx, cy, z + thickness, {}});
    for (double a : angles) {
        const POINT p = bgrCirclePoint(cx, cy, radius, a);
        corners.push_back({p.x, p.y, z, {}});
        corners.push_back({p.x, p.y, z + thickness, {}});
    }
    BGRCorner* c0 = &corners[0];
    BGRCorner* c1 = &corners[1];
    // Two centre corners come first, then a pair for each angle: front(1) is corner 4 and back(1)
    // is corner 5.
    auto front = [&](size_t i) { return &corners[2 + 2 * i]; };
    auto back = [&](size_t i) { return &corners[3 + 2 * i]; };
    const size_t last = angles.size() - 1;
    // The rim: a strip of two triangles between each rim point and the
    // next.
    triangles = 0;
    for (size_t i = 1; segments > 0 && i <= last; ++i) {
        bgrNew<BGRShape3D>(this, this,
            std::vector<BGRCorner*>{front(i - 1), back(i - 1), front(i), front(i - 1)},
            kBgrBackColour, above(layer, kRimLayerStep), true);
        bgrNew<BGRShape3D>(this, this,
            std::vector<BGRCorner*>{back(i - 1), back(i), front(i), back(i - 1)}, kBgrBackColour,
            above(layer, kRimLayerStep), true);
        triangles += 2;
    }
    // The two cut sides join the centre edge, c0 to c1, with the first and the last rim edge.
    bgrNew<BGRShape3D>(this, this, std::vector<BGRCorner*>{c0, front(0), back(0), c1, c0},
        kBgrShadeColour, above(layer, kSideLayerStep), true);
    bgrNew<BGRShape3D>(this, this, std::vector<BGRCorner*>{c0, front(last), back(last), c1, c0},
        kBgrShadeColour, above(layer, kSideLayerStep), true);
    std::vector<BGRCorner*> top{c0};
    for (size_t i = 0; i <= last; ++i)
        top.push_back(front(i));
    top.push_back(c0);
    bgrNew<BGRShape3D>(this, this, std::move(top), kBgrFaceColour, layer, true);
    rebuild(this, drawNow);
}

// The start is marked fixed, so prepare leaves it at its screen position, while the end is
// projected unless it was passed in as fixed too.
BGRLeader3DElement::BGRLeader3DElement(
    BGRPlace place, BGRDispObject* owner, POINT start, BGRCorner end, int32_t layer)
    : BGRLine3DElement(place, owner, BGRCorner{start.x, start.y, 0, {}, true}, end, 0, layer)
{
}

BGRLine3DElement::BGRLine3DElement(BGRPlace place, BGRDispObject* owner, BGRCorner from,
    BGRCorner to, uint32_t style, int32_t layer)
    : BGRPlotElement(place, owner, kBgrHitPoint, layer), corners{from, to}, style(style)
{
}

void BGRLine3DElement::buildShapes(bool drawNow)
{
    bgrDeleteSubShapes(this);
    // The style word travels in the shape's selector, and draw casts it back to unsigned. Passing
    // false for filled makes draw use a pen and Polyline instead of a filled polygon.
    bgrNew<BGRShape3D>(this, this, std::vector<BGRCorner*>{&corners[0], &corners[1]},
        static_cast<int32_t>(style), layer, false);
    rebuild(this, drawNow);
}
