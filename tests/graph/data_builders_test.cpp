// The builders that place a graph's data and the shapes they draw as: bars
// and columns where the axis mapping puts them (side by side, stacked,
// solid), areas with their slivers and invisible hit lines, lines broken
// at null points and by style, scatter points, pie slices at their angles
// and in their colours, and the hit tests that report element, series and
// point.

#include <cmath>
#include <string>
#include <vector>

#include "graph/axis.h"
#include "graph/axis_bounds.h"
#include "graph/axis_mapping.h"
#include "graph/axis_scale.h"
#include "graph/data_elements.h"
#include "graph/data_points.h"
#include "graph/graph_build.h"
#include "graph/graph_color.h"
#include "graph/graph_interface.h"
#include "graph/graph_layout.h"
#include "graph/graph_types.h"
#include "graph/graph_value.h"
#include "graph/pie_builders.h"
#include "graph/plot_terms.h"
#include "graph/series.h"
#include "graph/shapes.h"
#include "platform/gdi/gdi_owners.h"
#include "tests/graph/builders_fixture.h"

namespace {

using namespace builders_fixture;

// Checks the geometry of drawn data in two layers. Plain tests call the shape helpers with fixed
// points and numbers. The Builders tests set a graph type, fill series and paint into the
// fixture's bitmap, then compare the elements of that build with positions worked out from the
// plot terms and the values axis, and often probe a pixel and a hit test at the same spot.
// Elements belong to the last paint, so a changed setting shows only after painting again.
TEST(Shapes, SegmentsAreHitWithinTwoPixels)
{
    struct Case {
        POINT point;
        POINT a;
        POINT b;
        bool hit;
    };
    // The last two points both lie in the diagonal's bounding box, so the distance must decide:
    // (50,51) is about 0.7 pixels from the line and (50,60) about 7.
    const Case cases[] = {
        {{50, 102}, {0, 100}, {100, 100}, true},   // 2 beside a horizontal line
        {{50, 103}, {0, 100}, {100, 100}, false},  // 3 beside
        {{-2, 100}, {0, 100}, {100, 100}, true},   // 2 past its end
        {{-3, 100}, {0, 100}, {100, 100}, false},
        {{12, 50}, {10, 0}, {10, 100}, true},  // anywhere in a vertical line's grown box
        {{13, 50}, {10, 0}, {10, 100}, false},
        {{50, 51}, {0, 0}, {100, 100}, true},  // beside a diagonal
        {{50, 60}, {0, 0}, {100, 100}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bgrSegmentHit(c.point, c.a, c.b), c.hit) << c.point.x << "," << c.point.y;
}

TEST(Shapes, PolygonsHitByTheWindingRule)
{
    const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    EXPECT_TRUE(bgrPolygonHit({5, 5}, square, 5));
    EXPECT_FALSE(bgrPolygonHit({15, 5}, square, 5));
    // A star drawn in one stroke: its centre is wound twice, still inside.
    const POINT star[] = {{50, 0}, {80, 100}, {0, 35}, {100, 35}, {20, 100}};
    // A rule that alternates between inside and outside at each crossing would leave the centre
    // out.
    EXPECT_TRUE(bgrPolygonHit({50, 50}, star, 5));
    // This point is outside the star but within its bounding box.
    EXPECT_FALSE(bgrPolygonHit({2, 2}, star, 5));
}

TEST(Shapes, LineWidthsKeepTheirInchesOnTheTarget)
{
    constexpr uint32_t kWidthTwo = 2u << 8;
    // The width sits above the low style byte. 2 pixels at 96 dots per inch are 2 * 600 / 96 =
    // 12.5 at 600, cut to 12.
    EXPECT_EQ(bgrScaleLineStyle(kWidthTwo | 0, 600, 96), (12u << 8) | 0);
    EXPECT_EQ(bgrScaleLineStyle(kWidthTwo | 2, 96, 96), kWidthTwo | 2);
    // These style codes come back with their width unscaled, although the resolutions differ.
    for (uint32_t kept : {5u, 88u, 99u})
        EXPECT_EQ(bgrScaleLineStyle(kWidthTwo | kept, 600, 96), kWidthTwo | kept) << kept;
}

TEST(Shapes, SliceOutlinesTakeAPointPerFivePixelsOfArc)
{
    // At radius 100 this angle spans an arc of 157.08 pixels, which at 5 pixels a step makes 31
    // whole steps.
    const double quarter = 1.5708;
    // 31 steps: the start, 29 between, the end, the centre and the start.
    EXPECT_EQ(bgrSliceOutline(0, 0, 100, 0, quarter).size(), 33u);
    // The arc is 40 * 0.01 = 0.4 pixels long, too short for a single step, so there is no outline
    // at all.
    EXPECT_TRUE(bgrSliceOutline(0, 0, 40, 0, 0.01).empty());
    // One step: the end, the centre, the start.
    const std::vector<POINT> one = bgrSliceOutline(50, 50, 5, 1.570796, 1.570796 + 1);
    ASSERT_EQ(one.size(), 3u);
    // The middle one of the three points is the centre.
    EXPECT_EQ(one[1].x, 50);
    // The top of the circle lies straight above the centre (the radius
    // less a half, truncated).
    const POINT top = bgrCirclePoint(50, 50, 10, 1.570796);
    EXPECT_EQ(top.x, 50);
    // 10 - 0.5 = 9.5 is cut to 9, and with y growing downwards the top is at 50 - 9 = 41.
    EXPECT_EQ(top.y, 41);
}

TEST(WholeNumbers, RoundAsTheGraphAlwaysHasAtAnySize)
{
    struct Case {
        double number;
        const char16_t* text;
    };
    // The results are those of adding a half and cutting towards zero: 2.5 becomes 3, -2.5 becomes
    // -2, and -0.7 becomes -0.2 and then 0 without a minus sign. 3e9 is beyond 32 bits and -1e20
    // beyond 64, so the text cannot come from such an integer. NAN reads as 0.
    const Case cases[] = {
        {2.5, u"3"},
        {-2.5, u"-2"},
        {-0.7, u"0"},
        {3e9, u"3000000000"},
        {-1e20, u"-100000000000000000000"},
        {NAN, u"0"},
    };
    for (const Case& c : cases) {
        WCHAR buffer[64] = {};
        bgrWholeNumberText(buffer, 64, c.number);
        EXPECT_EQ(std::u16string(buffer), c.text) << c.number;
    }
    // The buffer takes three digits and the terminator. Filling it with x first means that a
    // missing terminator would show in the comparison.
    WCHAR small[4] = {u'x', u'x', u'x', u'x'};
    bgrWholeNumberText(small, 4, 1e300);
    EXPECT_EQ(std::u16string(small), u"100");
}

TEST_F(Builders, ColumnsStandWhereTheValuesAxisPutsThem)
{
    series(u"East", {20, 45, 80});
    // A fixed range keeps the expected pixels from depending on how the axis would scale itself to
    // the values.
    bgrSetAxisRange(graph_, kBgrValuesAxis, 0, 100);
    paint();
    const BGRPlotTerms p = bgrPlotTerms(graph_);
    const std::vector<BGRBarElement*> bars = elements<BGRBarElement>();
    ASSERT_EQ(bars.size(), 3u);
    // Pitch, gap and width come from the layout functions, so the test fixes how they combine into
    // positions and not their pixel values.
    const double step = bgrBarPitch(graph_, p.width);
    const double offset = bgrBarGroupGap(graph_, p.width);
    const auto d = static_cast<int32_t>(bgrBarWidth(graph_, p.width));
    const double numbers[] = {20, 45, 80};
    for (int32_t i = 0; i < 3; ++i) {
        const BGRBarElement* bar = bars[i];
        EXPECT_EQ(bar->pointNumber, i + 1);
        EXPECT_EQ(bar->seriesNumber, 1);
        // The half is added to the whole sum before it is cut, so the fractions of the pitch do
        // not build up from column to column.
        EXPECT_EQ(bar->x, static_cast<int32_t>(p.left + offset + i * step + 0.5));
        EXPECT_EQ(bar->width, d);
        // The bottom is passed as the start and the top as the end, because values grow upwards
        // while y grows downwards.
        EXPECT_EQ(bar->y, bgrAxisNumberToPixel(values(), p.bottom(), p.top, numbers[i]));
        EXPECT_EQ(bar->y + bar->height, p.bottom());
        const int32_t cx = bar->x + bar->width / 2;
        const int32_t cy = bar->y + bar->height / 2;
        EXPECT_EQ(pixel(cx, cy), kFirstColour) << i;
        // The vector holds the return value, the part, the series and the point, in that order.
        EXPECT_EQ(hit(cx, cy), (std::vector<int32_t>{0, kBgrHitPoint, 1, i + 1}));
    }
    // Just above the shortest column lies the plot's background.
    EXPECT_NE(pixel(bars[0]->x + d / 2, bars[0]->y - 3), kFirstColour);
}

TEST_F(Builders, ASecondSeriesShiftsByTheOverlap)
{
    series(u"East", {20, 45});
    series(u"West", {30, 60});
    bgrSetOverlapPercent(graph_, 50);
    paint();
    std::vector<BGRBarElement*> bars = elements<BGRBarElement>();
    ASSERT_EQ(bars.size(), 4u);
    // Series 2 first (points 1, 2), then series 1.
    const int32_t d = bars[0]->width;
    EXPECT_EQ(bars[0]->seriesNumber, 2);
    // Elements 0 and 2 are point 1 of series 2 and of series 1. An overlap of 50 percent moves the
    // second by half a column, rounded up: 13 pixels for a width of 25.
    EXPECT_EQ(bars[0]->x - bars[2]->x, static_cast<int32_t>(std::ceil(0.5 * d)));
    // Two pixels inside the lower right corner is a strip that the column of series 1 does not
    // reach, so the order of painting does not matter.
    EXPECT_EQ(pixel(bars[0]->x + d - 2, bars[0]->y + bars[0]->height - 2), kSecondColour);
}

TEST_F(Builders, BarsRunAlongWithTheFirstCategoryAtTheBottom)
{
    bgrSetGraphType(graph_, 1);
    series(u"East", {20, 45, 80});
    bgrSetAxisRange(graph_, kBgrValuesAxis, 0, 100);
    paint();
    const BGRPlotTerms p = bgrPlotTerms(graph_);
    const std::vector<BGRBarElement*> bars = elements<BGRBarElement>();
    ASSERT_EQ(bars.size(), 3u);
    const BGRBarElement* first = bars[0];
    EXPECT_EQ(first->pointNumber, 1);
    // A larger y is lower on the page, so the first category is at the bottom.
    EXPECT_GT(first->y, bars[2]->y);
    EXPECT_EQ(first->x, p.left);
    // The values axis now runs from left to right, so the mapping takes the plot's sides instead
    // of its bottom and top.
    EXPECT_EQ(first->x + first->width, bgrAxisNumberToPixel(values(), p.left, p.right(), 20));
    EXPECT_EQ(pixel(first->x + first->width / 2, first->y + first->height / 2), kFirstColour);
}

TEST_F(Builders, StackedColumnsPileUpAndHangBelowTheOrigin)
{
    bgrSetGraphType(graph_, 9);
    series(u"A", {3});
    series(u"B", {-2});
    series(u"C", {5});
    series(u"D", {0});
    bgrSetAxisRange(graph_, kBgrValuesAxis, -10, 10);
    paint();
    const BGRPlotTerms p = bgrPlotTerms(graph_);
    const std::vector<BGRBarElement*> bars = elements<BGRBarElement>();
    ASSERT_EQ(bars.size(), 3u);  // the 0 makes none
    // With a range of -10 to 10 the stack starts at the pixel of value 0, halfway up, and not at
    // the plot's bottom.
    const int32_t origin = bgrAxisNumberToPixel(values(), p.bottom(), p.top, 0);
    EXPECT_EQ(bars[0]->seriesNumber, 1);
    EXPECT_EQ(bars[0]->y + bars[0]->height, origin);
    EXPECT_EQ(bars[0]->y, bgrAxisNumberToPixel(values(), p.bottom(), p.top, 3));
    EXPECT_EQ(bars[1]->seriesNumber, 2);
    // Negative values pile up on their own: B hangs from the origin down to -2 and takes nothing
    // off the positive stack.
    EXPECT_EQ(bars[1]->y, origin);
    EXPECT_EQ(bars[1]->y + bars[1]->height, bgrAxisNumberToPixel(values(), p.bottom(), p.top, -2));
    EXPECT_EQ(bars[2]->seriesNumber, 3);
    // C stands on top of A, so it reaches from 3 to 3 + 5 = 8.
    EXPECT_EQ(bars[2]->y + bars[2]->height, bars[0]->y);
    EXPECT_EQ(bars[2]->y, bgrAxisNumberToPixel(values(), p.bottom(), p.top, 8));
    const int32_t cx = bars[0]->x + bars[0]->width / 2;
    EXPECT_EQ(pixel(cx, bars[2]->y + bars[2]->height / 2), kThirdColour);
    EXPECT_EQ(pixel(cx, bars[1]->y + bars[1]->height / 2), kSecondColour);
}

TEST_F(Builders, SolidColumnsGetATopAndAShadedSide)
{
    bgrSetGraphType(graph_, 8);
    bgrSetOverlapPercent(graph_, 50);
    series(u"East", {40});
    paint();
    const std::vector<BGRBarElement*> bars = elements<BGRBarElement>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_TRUE(bars[0]->solid);
    int32_t shapes = 0;
    int32_t shaded = 0;
    // Shapes of one element are chained through elementNext. The cast in the loop holds only as
    // long as a solid column is made of nothing but BGRPolyShape objects.
    for (BGRShape* s = bars[0]->shapes; s; s = s->elementNext) {
        ++shapes;
        shaded += static_cast<BGRPolyShape*>(s)->selector == kBgrShadeColour ? 1 : 0;
    }
    EXPECT_EQ(shapes, 3);
    EXPECT_EQ(shaded, 1);
    const BGRBarElement* b = bars[0];
    // The depth runs at 45 degrees, so its share in x and in y is the root of half its square, and
    // m is half of that share. A depth of 20 gives 14 and then m = 7.
    const int32_t m = static_cast<int32_t>(std::sqrt(b->depth * b->depth * 0.5)) / 2;
    ASSERT_GT(m, 2);
    // The probe lies just right of the front face, on the side. The shade halves the red of the
    // series, 0xFF to 0x7F.
    EXPECT_EQ(pixel(b->x + b->width + m / 2, b->y + b->height / 2), 0x00007F);
}

TEST_F(Builders, AnIsolatedAreaPointIsASliverAndClicksReportPoints)
{
    bgrSetGraphType(graph_, 0);
    // Point 2 has a null point on either side and so no neighbour to span an area with, while
    // points 4 and 5 make an ordinary piece.
    series(u"East", {NAN, 50, NAN, 20, 60});
    bgrSetAxisRange(graph_, kBgrValuesAxis, 0, 100);
    paint();
    const std::vector<BGRAreaElement*> areas = elements<BGRAreaElement>();
    // The sliver of point 2 and the piece between points 4 and 5.
    ASSERT_EQ(areas.size(), 2u);
    const RECT sliver = bgrPointsBounds(areas[0]->points.data(), 5);
    EXPECT_EQ(sliver.right - sliver.left, 2);
    const RECT piece = bgrPointsBounds(areas[1]->points.data(), 5);
    // The probe is midway between the two categories and close to the base line, where the area is
    // filled because both values are above 0.
    EXPECT_EQ(pixel((piece.left + piece.right) / 2, piece.bottom - 3), kFirstColour);
    // Between categories a click belongs to the series, and the point is reported as 0.
    EXPECT_EQ(hit((piece.left + piece.right) / 2, piece.bottom - 3),
        (std::vector<int32_t>{0, kBgrHitSeries, 1, 0}));
    // On the category of point 5 the invisible line reports the point.
    EXPECT_EQ(hit(piece.right, piece.bottom - 3), (std::vector<int32_t>{0, kBgrHitPoint, 1, 5}));
}

TEST_F(Builders, LinesBreakAtNullPointsAndAtChangesOfStyle)
{
    bgrSetGraphType(graph_, 11);
    const int32_t s = series(u"East", {10, 20, NAN, 40, 50});
    // Each call paints first, because the elements still show the settings of the previous build.
    auto polylines = [&] {
        paint();
        return elements<BGRPolylineElement>().size();
    };
    // The null point 3 leaves the pieces 1-2 and 4-5.
    EXPECT_EQ(polylines(), 2u);
    bgrSetPlotNullData(graph_, 1);
    EXPECT_EQ(polylines(), 1u);
    // Alternating styles: one polyline per segment.
    bgrSetPointLineStyle(graph_, s, 4, 2);
    // Point 4 alone has another style, which splits the joined line into the run before it, its
    // own segment and the run after it.
    EXPECT_EQ(polylines(), 3u);
    const std::vector<BGRPolylineElement*> lines = elements<BGRPolylineElement>();
    const POINT a = lines.back()->points[0];
    const POINT b = lines.back()->points[1];
    // The middle of a segment is away from both of its points, so the hit reports the series.
    EXPECT_EQ(hit((a.x + b.x) / 2, (a.y + b.y) / 2)[1], kBgrHitSeries);
}

TEST_F(Builders, ScatterPointsJoinOnlyInADrawnStyle)
{
    bgrSetGraphType(graph_, 13);
    const int32_t s = bgrAddSeries(graph_, u"Trial", 0);
    for (int32_t i = 1; i <= 3; ++i)
        bgrInsertDataPointXY(graph_, s, 0, i * 10.0, i * 20.0, 2);
    // Style 0 is solid and 5 draws nothing. Points 1 and 2 are joined, while point 3, with its own
    // style 5, gets no line to it, which leaves one joining line.
    bgrSetSeriesLineStyle(graph_, s, 0);
    bgrSetPointLineStyle(graph_, s, 3, 5);
    paint();
    EXPECT_EQ(
        elements<BGRLineElement>().size() -
            [&] {
                // Axis lines are line elements too. They are told apart by hitsNear being false
                // and taken off the total.
                size_t axis = 0;
                for (BGRLineElement* l : elements<BGRLineElement>())
                    axis += l->hitsNear ? 0 : 1;
                return axis;
            }(),
        1u);
}

TEST_F(Builders, PieSlicesFollowClockwiseFromTheTopInTheirNumbersColours)
{
    bgrSetGraphType(graph_, 12);
    series(u"Share", {1, 1, 2});
    paint();
    const std::vector<BGRPieSliceElement*> slices = elements<BGRPieSliceElement>();
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_NEAR(slices[0]->startAngle, 1.570796, 1e-9);
    // The total is 4, so the slices take a quarter, a quarter and a half of the circle. The angle
    // grows from the top in the clockwise direction: the slice from a half to one pi lies up and
    // right, so x runs against the cosine.
    EXPECT_NEAR(slices[0]->endAngle, 1.570796 + 6.283184 / 4, 1e-9);
    EXPECT_NEAR(slices[2]->endAngle - slices[2]->startAngle, 6.283184 / 2, 1e-9);
    const int32_t cx = graph_->plotCentreX;
    const int32_t cy = graph_->plotCentreY;
    // Half the radius keeps the probes well inside the slices, away from edges and outlines.
    const int32_t r = slices[0]->radius / 2;
    struct Probe {
        int32_t dx;
        int32_t dy;
        COLORREF colour;
        int32_t point;
    };
    // Up and right the first quarter, down and right the second, left the
    // half.
    const Probe probes[] = {{r / 2, -r / 2, bgrPaletteColor(1), 1},
        {r / 2, r / 2, bgrPaletteColor(2), 2}, {-r * 3 / 4, 0, bgrPaletteColor(3), 3}};
    // Colour and hit must agree at each spot. The slices take the palette colour of their point
    // number, although they belong to one series.
    for (const Probe& probe : probes) {
        EXPECT_EQ(pixel(cx + probe.dx, cy + probe.dy), probe.colour) << probe.point;
        EXPECT_EQ(hit(cx + probe.dx, cy + probe.dy),
            (std::vector<int32_t>{0, kBgrHitPoint, 1, probe.point}));
    }
}

TEST_F(Builders, AnExplodedSliceMovesOutAndThePieShrinksToFit)
{
    bgrSetGraphType(graph_, 12);
    series(u"Share", {1, 1});
    paint();
    // The radius before any slice is moved is kept for the comparison below.
    const int32_t whole = elements<BGRPieSliceElement>()[0]->radius;
    bgrSetPointSliceOffset(graph_, 1, 1, 20);
    paint();
    const std::vector<BGRPieSliceElement*> slices = elements<BGRPieSliceElement>();
    ASSERT_EQ(slices.size(), 2u);
    double radius = 0;
    bgrPieRadius(graph_, graph_->plotSize / 2, &radius);
    const int32_t r0 = graph_->plotSize / 2;
    // The pie shrinks so that the moved slice still fits: the radius becomes r0 / 1.2, and for r0
    // = 120 that is 100, plus an offset of 20 percent, which is 120 again.
    EXPECT_NEAR(radius, static_cast<double>(r0) * r0 / (r0 + r0 * 0.2), 1e-9);
    EXPECT_LT(slices[0]->radius, whole);
    // The first slice's middle points right: its centre moves right.
    EXPECT_EQ(slices[0]->cx - graph_->plotCentreX,
        -static_cast<int32_t>(0.2 * slices[0]->radius * std::cos(1.570796 + 6.283184 / 4)));
    // A slice without an offset of its own stays at the plot's centre.
    EXPECT_EQ(slices[1]->cx, graph_->plotCentreX);
}

TEST_F(Builders, ASeriesOfNothingPositiveDrawsNoSlices)
{
    bgrSetGraphType(graph_, 12);
    // Zero, negative and null values leave no positive total to divide the circle by. Painting
    // must still succeed, which paint() asserts.
    series(u"Share", {0, -3, NAN});
    paint();
    EXPECT_TRUE(elements<BGRPieSliceElement>().empty());
}

}  // namespace

namespace {

using namespace builders_fixture;

TEST_F(Builders, SortedSeriesTakeTheColoursOfTheirNewNumbers)
{
    struct Case {
        int32_t order;
        const char16_t* names[3];
    };
    const Case cases[] = {{1, {u"a", u"b", u"c"}}, {2, {u"c", u"b", u"a"}}};
    for (const Case& c : cases) {
        // The graph is emptied before the order changes, so each case sorts only the names it adds
        // itself.
        bgrClearGraphData(graph_, kBgrClearAll);
        bgrSetSeriesSort(graph_, c.order);
        for (const char16_t* name : {u"b", u"a", u"c"})
            bgrAddSeries(graph_, name, 0);
        // Numbers follow the sorted place and not the order of adding: b is added first but is
        // number 2 in both orders, and its colour follows that number.
        for (int32_t s = 1; s <= 3; ++s) {
            BGRSeries* series = bgrSeriesAt(graph_, s);
            EXPECT_EQ(std::u16string(series->name.text), c.names[s - 1]) << c.order;
            EXPECT_EQ(bgrSeriesFillColor(series), bgrPaletteColor(s)) << c.order << " " << s;
        }
        // Removing the first moves the others down a number and a colour.
        bgrDeleteSeries(graph_, 1);
        EXPECT_EQ(bgrSeriesFillColor(bgrSeriesAt(graph_, 1)), bgrPaletteColor(1));
        // After the removal the last name has moved from number 3 to 2. Adding it again returns
        // that number and creates no series.
        EXPECT_EQ(bgrAddSeries(graph_, c.names[2], 0), 2);  // an existing name
        EXPECT_EQ(bgrSeriesCount(graph_), 2);
    }
}

}  // namespace

namespace {

using namespace builders_fixture;

TEST_F(Builders, OnlyTheLabelsDrawnTakeRoom)
{
    const int32_t s = bgrAddSeries(graph_, u"East", 0);
    bgrSetDataPoint(graph_, s, 0, 1, u"a");
    bgrSetDataPoint(graph_, s, 0, 2, u"a label far wider than the others");
    bgrSetDataPoint(graph_, s, 0, 3, u"b");
    // Painting builds the graph first, so the axis has its labels before they are measured.
    paint();
    BGRAxis* categories = graph_->axes[kBgrCategoryAxis];
    auto widest = [&](int16_t every) {
        bgrSetAxisDisplayEveryNLabels(graph_, kBgrCategoryAxis, every);
        int32_t w = 0;
        int32_t h = 0;
        bgrAxisMeasureLabels(categories, memory_.get(), &w, &h);
        return w;
    };
    // An interval of 0 measures with the long label of category 2 included.
    const int32_t all = widest(0);
    // With every second label the first and third remain, and the long one between them no longer
    // counts.
    const int32_t everyOther = widest(2);
    EXPECT_GT(everyOther, 0);
    // The factor of 4 demands a clear difference, whatever font the widths are measured in.
    EXPECT_LT(everyOther * 4, all);
}

}  // namespace

namespace {

using namespace builders_fixture;

TEST_F(Builders, OverlayLinesOfAColumnGraphPassThroughTheSlotMiddles)
{
    series(u"East", {20, 40, 60});
    const int32_t overlay = series(u"Target", {30, 50, 70});
    bgrSetSeriesOverlay(graph_, overlay, 1);
    paint();
    const std::vector<BGRBarElement*> bars = elements<BGRBarElement>();
    ASSERT_EQ(bars.size(), 3u);  // the overlay makes no columns
    const std::vector<BGRPolylineElement*> lines = elements<BGRPolylineElement>();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->points.size(), 3u);
    const BGRPlotTerms p = bgrPlotTerms(graph_);
    const double step = bgrBarPitch(graph_, p.width);
    // The sum of gap and pitch is cut to a whole number before it is halved, so the order matters:
    // a gap of 10 and a pitch of 111.7 give 121 and then 60.
    const int32_t first = p.left + static_cast<int32_t>(bgrBarGroupGap(graph_, p.width) + step) / 2;
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(lines[0]->points[i].x, first + static_cast<int32_t>(i * step + 0.5)) << i;
    EXPECT_EQ(lines[0]->seriesNumber, overlay);
    // One polyline joins the points of the series, so it carries the mark for a whole series
    // instead of a point number.
    EXPECT_EQ(lines[0]->pointNumber, kBgrWholeSeries);
}

TEST_F(Builders, TheLastLinePointDropsNoLineOntoASecondaryLine)
{
    bgrSetGraphType(graph_, 11);
    series(u"East", {20, 40, 60});
    bgrSetAxisDropLines(graph_, kBgrCategoryAxis, 0);
    auto drops = [&] {
        paint();
        int32_t n = 0;
        // A drop line is a vertical line element with hitsNear set, which leaves out the axis
        // lines.
        for (BGRLineElement* l : elements<BGRLineElement>())
            n += l->hitsNear && l->from.x == l->to.x ? 1 : 0;
        return n;
    };
    // Points 2 and 3 drop to the axis (the first never does).
    EXPECT_EQ(drops(), 2);
    bgrSetAxisSecondaryLine(graph_, kBgrCategoryAxis, 0);
    // The secondary line stands where point 3 would drop, so only the line of point 2 is left.
    EXPECT_EQ(drops(), 1);
}

}  // namespace
