/*
 * Turns the geometry stored in the data elements into polygon and polyline shapes, and computes
 * the circle points and outlines that pie slices need. Each buildShapes opens a ShapeBuild, which
 * deletes the element's old shapes, takes the new ones through add, and redraws at the end of the
 * scope if drawNow was set. The shapes derive from the stored fields alone, so they can be built
 * again after a field changes.
 */
#include "graph/data_elements.h"

#include <cmath>
#include <utility>

#include "graph/shapes.h"

namespace {

constexpr double kPixelsPerStep = 0.2;  // one outline step per five pixels of arc
constexpr double kHalf = 0.5;
constexpr double kHalfSquare = 0.5;  // the faces' slant: depth / square root of 2

// Replaces the element's shapes by new ones, drawing them at once when
// asked.
class ShapeBuild {
public:
    ShapeBuild(BGRPlotElement* element, bool drawNow) : element_(element), drawNow_(drawNow)
    {
        bgrDeleteSubShapes(element);
    }
    ~ShapeBuild()
    {
        // Runs on each way out of buildShapes, early returns included, and so after the last add;
        // an element left without shapes is not redrawn.
        if (drawNow_ && element_->shapes)
            bgrRedrawElement(element_);
    }
    ShapeBuild(const ShapeBuild&) = delete;
    ShapeBuild& operator=(const ShapeBuild&) = delete;

    template <class Shape>
    void add(std::vector<POINT> points, int32_t selector, int32_t layer)
    {
        bgrNew<Shape>(element_, element_, std::move(points), selector, layer);
    }

private:
    BGRPlotElement* element_;
    bool drawNow_;
};

// kBgrNoDepth is a marker, so adding a step to it would turn it into an ordinary layer.
int32_t above(int32_t layer, int32_t step) { return layer == kBgrNoDepth ? layer : layer + step; }

}  // namespace

void bgrSetDataHit(BGRPlotElement* element, const BGRDataHit& hit, BGRDisp* disp)
{
    element->code = hit.hitClass;
    element->subclass = hit.subclass;
    element->seriesNumber = hit.series;
    element->pointNumber = hit.point;
    element->sourceDisp = disp;
}

POINT bgrCirclePoint(int32_t cx, int32_t cy, double r, double a)
{
    // The cast cuts toward zero: with r = 100, angle 0 gives cx - 99 (from 99.5) and angle pi
    // gives cx + 100 (from -100.5).
    return POINT{cx - static_cast<int32_t>(r * std::cos(a) - kHalf),
        cy - static_cast<int32_t>(r * std::sin(a) - kHalf)};
}

std::vector<POINT> bgrSliceOutline(int32_t cx, int32_t cy, int32_t r, double a0, double a1)
{
    // With r = 100 and one radian, k = 20 and the outline has 22 points; an arc under 2.5 pixels
    // gives k = 0 and no outline.
    const auto k = static_cast<int32_t>(std::fabs(a1 - a0) * r * kPixelsPerStep + kHalf);
    std::vector<POINT> out;
    if (k < 1)
        return out;
    out.reserve(static_cast<size_t>(k) + 2);
    if (k > 1)
        out.push_back(bgrCirclePoint(cx, cy, r, a0));
    for (int32_t j = 1; j <= k - 2; ++j)
        out.push_back(bgrCirclePoint(cx, cy, r, a0 + j * (a1 - a0) / k));
    out.push_back(bgrCirclePoint(cx, cy, r, a1));
    out.push_back(POINT{cx, cy});
    out.push_back(bgrCirclePoint(cx, cy, r, a0));
    return out;
}

BGRBarElement::BGRBarElement(BGRPlace place, BGRDispObject* owner, int32_t x, int32_t y,
    int32_t width, int32_t height, int32_t depth, bool solid, bool column, int32_t layer)
    : BGRPlotElement(place, owner, kBgrHitPoint, layer), x(x), y(y), width(width), height(height),
      depth(depth), solid(solid), column(column)
{
}

void BGRBarElement::buildShapes(bool drawNow)
{
    ShapeBuild build(this, drawNow);
    const int32_t w = width;
    const int32_t h = height;
    build.add<BGRPolygonShape>(
        {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}}, kBgrFaceColour, layer);
    if (!solid)
        return;
    // A depth of 20 gives sqrt(200) = 14.1, cut to 14 and halved to a slant of 7 pixels both
    // across and up.
    const int32_t m = static_cast<int32_t>(std::sqrt(depth * depth * kHalfSquare)) / 2;
    build.add<BGRPolygonShape>({{x, y}, {x + m, y - m}, {x + w + m, y - m}, {x + w, y}, {x, y}},
        kBgrFaceColour, above(layer, column ? 2 : 1));
    build.add<BGRPolygonShape>(
        {{x + w, y}, {x + w + m, y - m}, {x + w + m, y + h - m}, {x + w, y + h}, {x + w, y}},
        kBgrShadeColour, above(layer, column ? 1 : 2));
}

// endAngle comes before startAngle here, while bgrSliceOutline takes the start first; both are
// doubles, so the compiler won't notice a swap.
BGRPieSliceElement::BGRPieSliceElement(BGRPlace place, BGRDispObject* owner, int32_t cx, int32_t cy,
    int32_t radius, double endAngle, double startAngle, int32_t layer)
    : BGRPlotElement(place, owner, kBgrHitPoint, layer), cx(cx), cy(cy), radius(radius),
      endAngle(endAngle), startAngle(startAngle)
{
}

void BGRPieSliceElement::buildShapes(bool drawNow)
{
    ShapeBuild build(this, drawNow);
    std::vector<POINT> outline = bgrSliceOutline(cx, cy, radius, startAngle, endAngle);
    if (!outline.empty())
        build.add<BGRPolygonShape>(std::move(outline), kBgrFaceColour, layer);
}

BGRAreaElement::BGRAreaElement(BGRPlace place, BGRDispObject* owner, std::vector<POINT> points,
    int32_t selector, int32_t layer)
    : BGRPlotElement(place, owner, kBgrHitSeries, layer), points(std::move(points)),
      selector(selector)
{
}

void BGRAreaElement::buildShapes(bool drawNow)
{
    ShapeBuild build(this, drawNow);
    // Passes a copy of points, since add consumes its vector and the member must survive for the
    // next build.
    build.add<BGRPolygonShape>(points, selector, layer);
}

BGRPolylineElement::BGRPolylineElement(
    BGRPlace place, BGRDispObject* owner, std::vector<POINT> points, uint32_t style, int32_t layer)
    : BGRPlotElement(place, owner, kBgrHitSeries, layer), points(std::move(points)), style(style)
{
}

void BGRPolylineElement::buildShapes(bool drawNow)
{
    ShapeBuild build(this, drawNow);
    build.add<BGRPolylineShape>(points, static_cast<int32_t>(style), layer);
}
