// Title elements, outlines and hit tests: which element or axis lies under
// a point of a laid-out graph.

#include "graph/axis.h"
#include "graph/data_points.h"
#include "graph/graph_layout.h"
#include "graph/graph_types.h"
#include "graph/hidden_report.h"
#include "graph/series.h"
#include "graph/title_elements.h"
#include "platform/gdi/gdi_owners.h"
#include "tests/graph/graph_fixture.h"

namespace {

// A bar of a series' point, hit inside its rectangle.
class BarShape : public BGRShape {
public:
    BarShape(BGRPlace place, BGRElement* element, RECT r) : BGRShape(place, element), r(r) { }
    void draw(HDC, HDC, BGRDCState*) override { }
    int32_t kind() const override { return 2; }
    // The left and top edges count as inside, the right and bottom ones do not. The bar of the
    // test below, {100, 100, 120, 150}, is hit from x 100 to 119 and y 100 to 149.
    bool hitTest(POINT p) const override
    {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    }
    RECT r;
};

class Bar : public BGRDataElement {
public:
    Bar(BGRPlace place, BGRDrawContext* context, BGRSeries* series, int32_t point, RECT r)
        : BGRDataElement(place, context, series, 60, series, point), r(r)
    {
    }
    // The constructor makes no shape, so a bar has to run this once before a hit test can find it.
    void buildShapes(bool) override { bgrInsertFlat(drawContext, bgrNew<BarShape>(this, this, r)); }
    int32_t kind() const override { return 60; }
    RECT r;
};

class HitTests : public OneGraph {
protected:
    void layOut(int32_t type)
    {
        bgrFillEmptyPartExpressions(graph_);
        bgrApplyGraphType(graph_, type, 0);
        graph_->width = 400;
        graph_->height = 300;
        for (const char16_t* name : {u"a", u"b"}) {
            BGRSeries* s = bgrSeriesAt(graph_, bgrAddSeriesByName(graph_, name, 0));
            for (const char16_t* c : {u"p", u"q", u"r", u"s"})
                bgrSeriesSetPoint(s, 0, c, 5);
        }
        // ASSERT_EQ can only stand in a function returning void, which is why layOut hands back no
        // result.
        ASSERT_EQ(bgrPrepareLayout(graph_), 0);
    }
    POINT centre(int32_t box) const
    {
        const BGRBoxTable& b = graph_->boxes;
        return POINT{b.x[box] + b.w[box] / 2, b.y[box] + b.h[box] / 2};
    }
    // All three outputs start at values of no hit, so a point that hits nothing answers 0. The
    // series and the point are dropped here; tests that need them call bgrHitTestGraph themselves.
    int32_t codeAt(POINT p)
    {
        int32_t code = 0;
        int32_t s = -1;
        int32_t n = -1;
        bgrHitTestGraph(graph_, p, &code, &s, &n);
        return code;
    }
};

TEST_F(HitTests, LabelBandsHitTheirAxes)
{
    struct Case {
        int32_t type;
        int32_t below;
        int32_t beside;
    };
    // Type 6 has its categories under the plot and its values beside it; type 1 swaps the two, so
    // each label band must answer the other axis.
    for (const Case& c : {Case{6, kBgrCodeCategoryAxis, kBgrCodeValuesAxis},
             Case{1, kBgrCodeValuesAxis, kBgrCodeCategoryAxis}}) {
        SCOPED_TRACE(c.type);
        layOut(c.type);
        EXPECT_EQ(codeAt(centre(kBgrBoxHorzLabels)), c.below);
        EXPECT_EQ(codeAt(centre(kBgrBoxVertLabels)), c.beside);
        // layOut fills the series but makes no Bar, so the middle of the plot belongs to neither
        // axis.
        EXPECT_EQ(codeAt(centre(kBgrBoxPlot)), 0);
    }
}

TEST_F(HitTests, APieHasNoAxes)
{
    layOut(12);
    int32_t code = 0;
    EXPECT_EQ(bgrHitTestAxes(graph_, 1, graph_->height - 2, &code), 0);
    EXPECT_EQ(code, 0);
}

TEST_F(HitTests, DataElementsAnswerTheirSeriesAndPoint)
{
    layOut(6);
    // The index 2 used here and the point 4 given to the bar are the numbers the hit test has to
    // hand back.
    BGRSeries* second = bgrSeriesAt(graph_, 2);
    auto* bar = bgrNew<Bar>(graph_, graph_->drawContext, second, 4, RECT{100, 100, 120, 150});
    bar->buildShapes(false);
    // The outputs start at 0, so 60, 2 and 4 can only come from the call.
    int32_t code = 0;
    int32_t s = 0;
    int32_t p = 0;
    EXPECT_EQ(bgrHitTestGraph(graph_, POINT{110, 120}, &code, &s, &p), 0);
    EXPECT_EQ(code, 60);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(p, 4);
}

TEST_F(HitTests, TitlesBecomeElementsThatAreHit)
{
    bgrSetTitleText(graph_, u"Revenue");
    layOut(6);
    ASSERT_EQ(bgrMakeTitleElement(graph_), 0);
    ASSERT_EQ(bgrMakeHorzAxisTitle(graph_), 0);
    EXPECT_EQ(codeAt(centre(kBgrBoxTitle)), kBgrCodeTitle);
    int32_t code = 0;
    EXPECT_EQ(bgrHitTestCode(graph_, centre(kBgrBoxTitle), &code), 0);
    EXPECT_EQ(code, kBgrCodeTitle);
    // A title made again replaces the first.
    ASSERT_EQ(bgrMakeTitleElement(graph_), 0);
    int32_t titles = 0;
    // The walk adds 1 for an element with the title's code and 0 for others; a first title left in
    // the list would make the sum 2.
    for (BGRElement* e = graph_->drawnElements; e; e = e->ownerNext)
        titles += e->code == kBgrCodeTitle;
    EXPECT_EQ(titles, 1);
}

TEST_F(HitTests, OutlinesAndInversion)
{
    layOut(6);
    POINT outline[kBgrOutlinePoints] = {};
    ASSERT_EQ(bgrElementOutline(graph_, kBgrBoxTitle, 3, 4, outline), 0);
    const BGRBoxTable& b = graph_->boxes;
    // The expected corners read box 0, so they hold only while kBgrBoxTitle is 0. The offsets 3
    // and 4 shift the outline in x and y, and its fifth point repeats the first to close it.
    EXPECT_EQ(outline[0].x, b.x[0] + 3);
    EXPECT_EQ(outline[2].y, b.y[0] + b.h[0] + 4);
    EXPECT_EQ(outline[4].x, outline[0].x);
    EXPECT_EQ(outline[4].y, outline[0].y);
    EXPECT_EQ(bgrElementOutline(graph_, 10, 0, 0, outline), -1);
    // A memory context made from null is compatible with the screen, so inverting needs no window.
    // Only the return codes are checked, not the pixels.
    vx::gdi::MemoryDc memory(CreateCompatibleDC(nullptr));
    HDC dc = memory.get();
    EXPECT_EQ(bgrInvertElement(graph_, dc, 0, 0, kBgrCodeInvertNothing), 0);
    EXPECT_EQ(bgrInvertElement(graph_, dc, 0, 0, 3), -1);
    EXPECT_EQ(bgrInvertElement(graph_, dc, 0, 0, kBgrCodeCategoryAxis), 0);
}

}  // namespace
