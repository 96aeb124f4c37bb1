// The layout of a graph's boxes from its size, title, legend and axes,
// and the bar geometry.

#include "graph/axis.h"
#include "graph/data_points.h"
#include "graph/graph_layout.h"
#include "graph/graph_types.h"
#include "graph/hidden_report.h"
#include "graph/series.h"
#include "tests/graph/graph_fixture.h"

namespace {

// Checks where bgrPrepareLayout puts a graph's boxes and how wide bars come out, using plain
// numbers and relations between boxes. The fixture starts each test with a 400 by 300 graph of
// type 6 whose empty part expressions are filled. A test then adds series and points, or changes
// the title, type or legend side, and prepares the layout. Only after that does it read the box
// table, margins and fonts, because the layout step writes them into the same graph. The bar tests
// skip that step and call the geometry functions with a pixel length.
class Layout : public OneGraph {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the lines below already work on graph_.
        OneGraph::SetUp();
        bgrFillEmptyPartExpressions(graph_);
        bgrApplyGraphType(graph_, 6, 0);
        size(400, 300);
    }
    // Changes only the stored size. Margins, fonts and boxes follow when bgrPrepareLayout runs, so
    // call this before it.
    void size(int32_t w, int32_t h)
    {
        graph_->width = w;
        graph_->height = h;
    }
    // The result of adding the series goes straight to bgrSeriesAt as the series number, which
    // gives tests a pointer ready for bgrSeriesSetPoint.
    BGRSeries* add(const char16_t* name)
    {
        return bgrSeriesAt(graph_, bgrAddSeriesByName(graph_, name, 0));
    }
    // Returns a reference into the graph, not a copy, so a table held across another
    // bgrPrepareLayout shows the new boxes.
    const BGRBoxTable& boxes() const { return graph_->boxes; }
};

TEST_F(Layout, SizesFollowTheGraph)
{
    ASSERT_EQ(bgrPrepareLayout(graph_), 0);
    // Both margins are 8% of their side: 400 * 0.08 = 32 and 300 * 0.08 = 24.
    EXPECT_EQ(graph_->marginX, 32);
    EXPECT_EQ(graph_->marginY, 24);
    EXPECT_EQ(graph_->parts[kBgrPartSeriesValues]->font.lfHeight, 15);
    EXPECT_EQ(graph_->parts[kBgrPartTitle]->font.lfHeight, 22);
    EXPECT_EQ(bgrGetAxis(graph_, kBgrValuesAxis)->majorTic, 4);
    EXPECT_EQ(bgrGetAxis(graph_, kBgrValuesAxis)->minorTic, 2);
}

TEST_F(Layout, WithoutLegendThePlotRegionSpansTheWidth)
{
    bgrSeriesSetPoint(add(u"s"), 0, u"A", 10);
    ASSERT_EQ(bgrPrepareLayout(graph_), 0);
    const int32_t MX = graph_->marginX;
    // The plot region keeps a third of the margin on each side, in whole pixels: 32 / 3 = 10,
    // leaving 400 - 20 = 380. The title keeps the full margin, leaving 400 - 64 = 336.
    EXPECT_EQ(boxes().x[kBgrBoxPlotRegion], MX / 3);
    EXPECT_EQ(boxes().w[kBgrBoxPlotRegion], 400 - 2 * (MX / 3));
    EXPECT_EQ(boxes().x[kBgrBoxTitle], MX);
    EXPECT_EQ(boxes().w[kBgrBoxTitle], 400 - 2 * MX);
    // Title above, label bands beside and below the plot area.
    const BGRBoxTable& b = boxes();
    EXPECT_LT(b.y[kBgrBoxTitle] + b.h[kBgrBoxTitle], b.y[kBgrBoxPlot]);
    // The label bands touch the plot area exactly. A gap or an overlap of one pixel fails here,
    // while the title only has to end above the plot.
    EXPECT_EQ(b.y[kBgrBoxHorzLabels], b.y[kBgrBoxPlot] + b.h[kBgrBoxPlot]);
    EXPECT_EQ(b.x[kBgrBoxVertLabels] + b.w[kBgrBoxVertLabels], b.x[kBgrBoxPlot]);
    EXPECT_GT(b.h[kBgrBoxHorzLabels], 0);
    EXPECT_GT(b.w[kBgrBoxVertLabels], 0);
    EXPECT_EQ(graph_->plotCentreX, b.x[kBgrBoxPlot] + b.w[kBgrBoxPlot] / 2);
    EXPECT_EQ(graph_->plotSize, std::min(b.w[kBgrBoxPlot], b.h[kBgrBoxPlot]));
    EXPECT_EQ(b.w[kBgrBoxLegend], 0);
}

TEST_F(Layout, LegendsTakeTheirSide)
{
    bgrSeriesSetPoint(add(u"North"), 0, u"A", 10);
    bgrSeriesSetPoint(add(u"South"), 0, u"A", 20);
    // One row for each legend side; the flags pick which of the four checks below applies.
    struct Case {
        int32_t placement;
        bool left;
        bool right;
        bool top;
        bool bottom;
    };
    for (const Case& c : {Case{1, true, false, false, false}, Case{2, false, true, false, false},
             Case{3, false, false, true, false}, Case{4, false, false, false, true}}) {
        SCOPED_TRACE(c.placement);
        graph_->legendPlacement = c.placement;
        ASSERT_EQ(bgrPrepareLayout(graph_), 0);
        const BGRBoxTable& b = boxes();
        // The legend must have a real extent first; otherwise an empty box could satisfy the side
        // checks.
        EXPECT_GT(b.w[kBgrBoxLegend], 0);
        EXPECT_GT(b.h[kBgrBoxLegend], 0);
        if (c.left) {
            // The legend may touch the plot region but not reach into it, hence the comparisons
            // that allow equality.
            EXPECT_LE(b.x[kBgrBoxLegend] + b.w[kBgrBoxLegend], b.x[kBgrBoxPlotRegion]);
        }
        if (c.right) {
            EXPECT_GE(b.x[kBgrBoxLegend], b.x[kBgrBoxPlotRegion] + b.w[kBgrBoxPlotRegion]);
        }
        if (c.top) {
            EXPECT_LE(b.y[kBgrBoxLegend] + b.h[kBgrBoxLegend], b.y[kBgrBoxPlotRegion]);
        }
        if (c.bottom) {
            EXPECT_GE(b.y[kBgrBoxLegend], b.y[kBgrBoxPlotRegion] + b.h[kBgrBoxPlotRegion]);
        }
    }
    // Sides run from 1 to 4, so 5 makes the whole layout fail with -1.
    graph_->legendPlacement = 5;
    EXPECT_EQ(bgrPrepareLayout(graph_), -1);
}

TEST_F(Layout, WideTitlesShrinkTheirFont)
{
    bgrSetTitleText(graph_, u"A title much too wide for a graph of this small width");
    ASSERT_EQ(bgrPrepareLayout(graph_), 0);
    // A 300 pixel high graph normally gets a title height of 22. This text does not fit the
    // title's width, so the height must come out smaller, yet no lower than 4.
    const int32_t fitted = graph_->parts[kBgrPartTitle]->font.lfHeight;
    EXPECT_LT(fitted, 22);
    EXPECT_GE(fitted, 4);
}

TEST_F(Layout, NoRoomForThePlotAnswers1001)
{
    bgrSetTitleText(graph_, u"Sales");
    // One size is too narrow and the other too low, so a lack of room in either direction alone
    // must give kBgrNoRoom.
    for (auto [w, h] : {std::pair{12, 300}, std::pair{400, 14}}) {
        size(w, h);
        EXPECT_EQ(bgrPrepareLayout(graph_), kBgrNoRoom) << w << "x" << h;
    }
    // A pie is centred in its plot region.
    bgrApplyGraphType(graph_, 12, 1);
    // The size has to be restored, because the loop above left the graph only 14 pixels high.
    size(400, 300);
    EXPECT_EQ(bgrPrepareLayout(graph_), 0);
    EXPECT_EQ(graph_->plotCentreX,
        graph_->boxes.x[kBgrBoxPlotRegion] + graph_->boxes.w[kBgrBoxPlotRegion] / 2);
}

TEST_F(Layout, ThreeDGraphsBandTheSeriesAxisBesideThePlot)
{
    bgrApplyGraphType(graph_, 7, 0);
    for (const char16_t* name : {u"North", u"South"})
        bgrSeriesSetPoint(add(name), 0, u"A", 10);
    bgrSetAxisLabelText(graph_, kBgrSeriesAxis, u"Region");
    ASSERT_EQ(bgrPrepareLayout(graph_), 0);
    const BGRBoxTable& b = boxes();
    EXPECT_GT(b.w[kBgrBoxSeriesLabels], 0);
    // The series labels start where the category labels' width ends, measured from the left edge
    // of the category title, so the two bands lie side by side.
    EXPECT_EQ(b.x[kBgrBoxSeriesLabels], b.x[kBgrBoxHorzTitle] + b.w[kBgrBoxHorzLabels]);
    EXPECT_GT(b.w[kBgrBoxSeriesTitle], 0);
    EXPECT_EQ(b.h[kBgrBoxSeriesTitle], b.h[kBgrBoxVertTitle]);
    // With the depth of 1.0 that type 7 sets, the depth in pixels equals the width of the
    // horizontal label band. The inner depth is 2 pixels less.
    EXPECT_EQ(bgrDepthPixels(graph_), b.w[kBgrBoxHorzLabels]);
    EXPECT_EQ(bgrDepthPixelsInner(graph_), b.w[kBgrBoxHorzLabels] - 2);
}

TEST_F(Layout, BarGeometry)
{
    for (const char16_t* name : {u"a", u"b", u"c"}) {
        BGRSeries* s = add(name);
        for (const char16_t* c : {u"1", u"2", u"3", u"4", u"5"})
            bgrSeriesSetPoint(s, 0, c, 1);
    }
    graph_->overlap = 0.5;
    graph_->spacing = 1.0;
    // Five groups of three half-overlapped bars: a group is 1 + 2 * 0.5 = 2 bars wide, and six
    // gaps of one bar surround the groups. That makes 5 * 2 + 6 = 16 bar widths, and 600 / 16 =
    // 37.5.
    EXPECT_DOUBLE_EQ(bgrBarWidth(graph_, 600), 37.5);
    // The group is measured with the bar cut to whole pixels: 37 + 2 * 0.5 * 37 = 74. The gap then
    // shares out what is left: (600 - 370) / 6.
    EXPECT_DOUBLE_EQ(bgrBarGroupWidth(graph_, 600), 37 + 37);
    EXPECT_DOUBLE_EQ(bgrBarGroupGap(graph_, 600), (600 - 5 * 74.0) / 6);
    graph_->stacked = 1;
    // Stacked series share one bar per category, so 5 bars and 6 gaps make 11 widths.
    EXPECT_DOUBLE_EQ(bgrBarWidth(graph_, 600), 600.0 / 11);
    // Three series and four gaps of the same size make 7 parts, and 70 / 7 = 10.
    EXPECT_DOUBLE_EQ(bgrSeriesDepth(graph_, 70), 10);
    // A spacing of 1.0 doubles the length to 20.6, which is answered as the whole number 21.
    EXPECT_EQ(bgrWithSpacing(graph_, 10.3), 21);
    bgrClearGraphData(graph_, kBgrClearAll);
    // With the data cleared there is nothing to divide by, and -1 is the answer instead of a
    // width.
    EXPECT_EQ(bgrBarWidth(graph_, 600), -1);
    EXPECT_EQ(bgrSeriesDepth(graph_, 600), -1);
}

}  // namespace
