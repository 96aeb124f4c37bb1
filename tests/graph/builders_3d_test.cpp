// The 3D projection and the 3D builders: the transform's scale and its
// perspective, series in depth rows (the first in front), boxes of six
// faces over eight shared corners drawn where the projection puts them and
// answering hit tests, and 3D lines whose isolated points keep a ribbon and
// whose points are clicked through invisible depth lines.

#include <set>

#include "graph/axis_bounds.h"
#include "graph/axis_mapping.h"
#include "graph/builders_3d.h"
#include "graph/data_points.h"
#include "graph/graph_color.h"
#include "graph/graph_layout.h"
#include "graph/pie_builders.h"
#include "graph/plot_terms.h"
#include "graph/projector.h"
#include "graph/solid_elements.h"
#include "tests/graph/builders_fixture.h"

namespace {

using namespace builders_fixture;

constexpr int32_t kColumn3D = 7;
constexpr int32_t kLine3D = 16;

TEST(Matrices, AProductMayLandInItsOperand)
{
    double m[4][4] = {{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    bgrMatrixProduct(&m[0][0], &m[0][0], &m[0][0], 4, 4, 4);
    EXPECT_EQ(m[0][0], 7);
    EXPECT_EQ(m[0][1], 10);
    EXPECT_EQ(m[1][0], 15);
    EXPECT_EQ(m[1][1], 22);
    const double row[4] = {1, 1, 0, 0};
    double out[4] = {};
    bgrMatrixProduct(row, &m[0][0], out, 1, 4, 4);
    EXPECT_EQ(out[0], 22);
    EXPECT_EQ(out[1], 32);
}

TEST_F(Builders, TheProjectionTurnsAboutTheCentreAndShrinksWithDepth)
{
    bgrSetGraphType(graph_, kColumn3D);
    bgrSetElevation(graph_, 0);
    bgrSetRotation(graph_, 0);
    series(u"East", {10, 20});
    paint();
    const BGRProjector* projector = graph_->drawContext->projector;
    ASSERT_NE(projector, nullptr);
    EXPECT_LE(projector->scale(), 0.8);
    const int32_t cx = graph_->plotCentreX;
    const int32_t cy = graph_->plotCentreY;
    const int32_t d = bgrProjectionDepth(graph_);
    // The box's centre stays where it is; farther points lie nearer it.
    const BGRProjected centre = projector->project(cx, cy, d / 2);
    EXPECT_NEAR(centre.x, cx, 1);
    EXPECT_NEAR(centre.y, cy, 1);
    const BGRProjected nearCorner = projector->project(cx + 100, cy - 80, 0);
    const BGRProjected farCorner = projector->project(cx + 100, cy - 80, d);
    EXPECT_GT(nearCorner.x, farCorner.x);
    EXPECT_LT(nearCorner.y, farCorner.y);
    EXPECT_LT(nearCorner.z, farCorner.z);
    // A pie never fits: its scale is 0.8.
    bgrSetGraphType(graph_, 14);
    paint();
    EXPECT_DOUBLE_EQ(graph_->drawContext->projector->scale(), 0.8);
}

TEST_F(Builders, ThreeDColumnsStandInDepthRowsWithTheFirstSeriesInFront)
{
    bgrSetGraphType(graph_, kColumn3D);
    series(u"East", {40, 60});
    series(u"West", {30, 50});
    paint();
    const std::vector<BGRBar3DElement*> bars = elements<BGRBar3DElement>();
    ASSERT_EQ(bars.size(), 4u);
    // Series 2 placed first, behind series 1, at the same x.
    EXPECT_EQ(bars[0]->seriesNumber, 2);
    EXPECT_EQ(bars[2]->seriesNumber, 1);
    EXPECT_GT(bars[0]->z, bars[2]->z);
    EXPECT_EQ(bars[0]->x, bars[2]->x);
    EXPECT_EQ(bars[0]->z - bars[2]->z,
        bgrDepthStep(
            graph_, bgrDepthRow(graph_, (bgrPlotTerms(graph_).axisLength - 2) * graph_->depth, 2)));
    // Six faces over eight corners, each corner shared by three faces.
    const BGRBar3DElement* front = bars[3];
    std::set<const BGRCorner*> used;
    int32_t faces = 0;
    for (BGRShape* s = front->shapes; s; s = s->elementNext) {
        ++faces;
        auto* face = static_cast<BGRShape3D*>(s);
        for (size_t i = 0; i + 1 < face->corners.size(); ++i)
            used.insert(face->corners[i]);
    }
    EXPECT_EQ(faces, 6);
    EXPECT_EQ(used.size(), 8u);
    // The front face of the first series' second column shows its colour
    // and answers for its point.
    const BGRShape3D* face = nullptr;
    for (BGRShape* s = front->shapes; s; s = s->elementNext)
        if (s->depth == front->layer)
            face = static_cast<BGRShape3D*>(s);
    ASSERT_NE(face, nullptr);
    const int32_t x = (face->bounds.left + face->bounds.right) / 2;
    const int32_t y = (face->bounds.top + face->bounds.bottom) / 2;
    EXPECT_EQ(pixel(x, y), kFirstColour);
    EXPECT_EQ(hit(x, y), (std::vector<int32_t>{0, kBgrHitPoint, 1, 2}));
}

TEST_F(Builders, TurnedColumnsAreMadeFromTheLastCategory)
{
    bgrSetGraphType(graph_, kColumn3D);
    series(u"East", {40, 60, 20});
    bgrSetRotation(graph_, 10);
    paint();
    const std::vector<BGRBar3DElement*> bars = elements<BGRBar3DElement>();
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0]->pointNumber, 3);
    EXPECT_GT(bars[0]->x, bars[2]->x);
    EXPECT_GT(bars[0]->layer, bars[2]->layer);
}

TEST_F(Builders, AnIsolatedThreeDLinePointKeepsARibbonAndEveryPointIsClickable)
{
    bgrSetGraphType(graph_, kLine3D);
    series(u"East", {30, NAN, 50, 60});
    paint();
    const std::vector<BGRRibbon3DElement*> ribbons = elements<BGRRibbon3DElement>();
    // The short ribbon of point 1 and the ribbon from point 3 to 4.
    ASSERT_EQ(ribbons.size(), 2u);
    EXPECT_EQ(ribbons[0]->pointNumber, 1);
    EXPECT_GT(ribbons[0]->to.x, ribbons[0]->from.x);
    EXPECT_EQ(ribbons[1]->pointNumber, kBgrWholeSeries);
    int32_t hidden = 0;
    for (BGRLine3DElement* line : elements<BGRLine3DElement>()) {
        if (!line->hidden)
            continue;
        ++hidden;
        auto* shape = static_cast<const BGRShape3D*>(line->shapes);
        ASSERT_NE(shape, nullptr);
        const POINT at = shape->projected[0];
        const std::vector<int32_t> answer = hit(at.x, at.y);
        EXPECT_EQ(answer[1], kBgrHitPoint);
        EXPECT_EQ(answer[3], line->pointNumber);
    }
    EXPECT_EQ(hidden, 3);
}

TEST_F(Builders, OverlaysOfThreeDBarsClimbTheCategorySlotsInFrontOfTheBars)
{
    bgrSetGraphType(graph_, 2);
    series(u"East", {40, 60, 20});
    const int32_t overlay = series(u"Target", {50, 55, 45});
    bgrSetSeriesOverlay(graph_, overlay, 1);
    paint();
    EXPECT_EQ(elements<BGRBar3DElement>().size(), 3u);  // the overlay makes no bars
    const std::vector<BGRRibbon3DElement*> ribbons = elements<BGRRibbon3DElement>();
    ASSERT_EQ(ribbons.size(), 2u);
    for (const BGRRibbon3DElement* r : ribbons) {
        EXPECT_EQ(r->seriesNumber, overlay);
        EXPECT_LT(r->to.y, r->from.y);                       // upward, from the bottom category
        EXPECT_LT(r->z, elements<BGRBar3DElement>()[0]->z);  // rows go on toward the front
    }
}

TEST_F(Builders, AThreeDAreaSplitsWhereItsValuesCrossTheBaseline)
{
    bgrSetGraphType(graph_, 15);
    series(u"East", {2, -2});
    bgrSetAxisRange(graph_, kBgrValuesAxis, -4, 4);
    paint();
    std::vector<BGRArea3DElement*> pieces;
    int32_t boxes = 0;
    for (BGRArea3DElement* a : elements<BGRArea3DElement>()) {
        if (a->hidden)
            ++boxes;
        else
            pieces.push_back(a);
    }
    EXPECT_EQ(boxes, 2);  // a click box per point
    ASSERT_EQ(pieces.size(), 2u);
    const BGRPlotTerms p = bgrPlotTerms(graph_);
    const int32_t c = bgrAxisNumberToPixel(values(), p.bottom() - 1, p.top + 1, 0);
    // Both meet on the baseline halfway between the points (the second, of
    // one point, widened a pixel to the left).
    const POINT end = pieces[0]->outline[pieces[0]->outline.size() - 2];
    const POINT start = pieces[1]->outline[0];
    EXPECT_EQ(end.y, c);
    EXPECT_EQ(start.y, c);
    EXPECT_EQ(end.x, start.x + 1);
    EXPECT_NEAR(end.x, p.left + p.axisLength / 2, 1);
    // Sides behind the front, one per edge; a side along an edge running
    // right to left takes the background colour.
    int32_t sides = 0;
    for (BGRShape* s = pieces[0]->shapes; s; s = s->elementNext)
        sides += s->depth == pieces[0]->layer + 1 ? 1 : 0;
    EXPECT_EQ(sides, static_cast<int32_t>(pieces[0]->outline.size()) - 1);
    EXPECT_EQ(bgrAreaSideSelector({10, 5}, {0, 5}, {0, 9}, {0, 5}), kBgrBackColour);
    EXPECT_EQ(bgrAreaSideSelector({0, 5}, {10, 2}, {0, 9}, {0, 5}), kBgrFaceColour);
    EXPECT_EQ(bgrAreaSideSelector({0, 5}, {10, 9}, {0, 9}, {0, 5}), kBgrShadeColour);
}

TEST_F(Builders, ThreeDSlicesHaveATopTwoCutSidesAndARimOfTriangles)
{
    bgrSetGraphType(graph_, 14);
    series(u"Share", {1, 3});
    paint();
    BGRPieSlice3DElement* slice = elements<BGRPieSlice3DElement>()[0];
    ASSERT_NE(slice, nullptr);
    struct Case {
        int32_t radius;
        double start;
        double end;
        int32_t segments;
        int32_t triangles;
    };
    // A quarter at radius 100: 31 steps, 29 of them between the ends and
    // one strip of two steps to the end: 30 strips.
    const Case cases[] = {
        {100, 1.570796, 1.570796 + 1.5708, 31, 60}, {0, 1.0, 2.0, 0, 0}, {50, 2.0, 2.0, 0, 0}};
    for (const Case& c : cases) {
        slice->radius = c.radius;
        slice->startAngle = c.start;
        slice->endAngle = c.end;
        slice->buildShapes(false);
        EXPECT_EQ(slice->segments, c.segments) << c.radius;
        EXPECT_EQ(slice->triangles, c.triangles) << c.radius;
        int32_t shapes = 0;
        for (BGRShape* s = slice->shapes; s; s = s->elementNext)
            ++shapes;
        EXPECT_EQ(shapes, c.triangles + 3) << c.radius;
    }
}

TEST_F(Builders, AThreeDPieAnswersForTheSliceUnderTheClick)
{
    bgrSetGraphType(graph_, 14);
    series(u"Share", {1, 3});
    paint();
    const std::vector<BGRPieSlice3DElement*> slices = elements<BGRPieSlice3DElement>();
    ASSERT_EQ(slices.size(), 2u);
    for (const BGRPieSlice3DElement* slice : slices) {
        // The top face is the shape in the slice's own layer.
        const BGRShape3D* top = nullptr;
        for (BGRShape* s = slice->shapes; s; s = s->elementNext)
            if (s->depth == slice->layer)
                top = static_cast<const BGRShape3D*>(s);
        ASSERT_NE(top, nullptr);
        // A third of the way from the centre to the rim point a quarter
        // along the arc, in projected coordinates (away from the label's
        // leader, which runs in along the middle angle).
        const POINT c = top->projected[0];
        const POINT rim = top->projected[top->projected.size() / 4 + 1];
        const POINT at{c.x + (rim.x - c.x) / 3, c.y + (rim.y - c.y) / 3};
        EXPECT_EQ(pixel(at.x, at.y), bgrPaletteColor(slice->pointNumber)) << slice->pointNumber;
        EXPECT_EQ(hit(at.x, at.y), (std::vector<int32_t>{0, kBgrHitPoint, 1, slice->pointNumber}));
    }
}

}  // namespace

namespace {

using namespace builders_fixture;

TEST_F(Builders, PieRingsAreOfEqualWidthFlatAndOfEqualAreaInDepth)
{
    struct Case {
        int32_t type;
        bool equalArea;
    };
    for (const Case c : {Case{12, false}, Case{14, true}}) {
        bgrClearGraphData(graph_, kBgrClearAll);
        bgrSetGraphType(graph_, c.type);
        for (const char16_t* name : {u"A", u"B", u"C"})
            series(name, {1, 2});
        paint();
        double radius = 0;
        bgrPieRadius(graph_, graph_->plotSize / 2, &radius);
        std::vector<int32_t> outer(4, 0);
        if (c.equalArea) {
            for (BGRPieSlice3DElement* s : elements<BGRPieSlice3DElement>())
                outer[s->seriesNumber] = s->radius;
        } else {
            for (BGRPieSliceElement* s : elements<BGRPieSliceElement>())
                outer[s->seriesNumber] = s->radius;
        }
        for (int32_t k = 1; k <= 3; ++k) {
            const double expected = c.equalArea ? radius * std::sqrt(k / 3.0) : radius * k / 3;
            EXPECT_EQ(outer[k], static_cast<int32_t>(expected + 0.5)) << c.type << " ring " << k;
        }
    }
}

}  // namespace
