// The brush and pen an element is drawn with: chosen from its display
// attributes by fill kind and pattern, selected for the shape and put back
// after it.

#include <optional>

#include "graph/fill_selection.h"
#include "graph/graph.h"
#include "platform/gdi/gdi_owners.h"
#include "tests/graph/graph_fixture.h"

namespace {

// The tests select brushes and pens into a memory DC with a 20 by 20 bitmap and compare the DC's
// current objects, background colour and mode with the colours set on the graph's display
// attributes. A BGRDCState carries what was replaced from the select call to the matching restore
// call. The three colours differ, so a handle or a pixel shows which one was used.
class FillSelection : public OneGraph {
protected:
    void SetUp() override
    {
        OneGraph::SetUp();
        screen_.reset(GetDC(nullptr));
        dc_.reset(CreateCompatibleDC(screen_));
        bitmap_.reset(CreateCompatibleBitmap(screen_, 20, 20));
        held_.emplace(dc_, bitmap_.get());
        BGRDisp* d = graph_->disp;
        bgrDispSetFirstColor(d, 0x0000FF);
        bgrDispSetSecondColor(d, 0x00FF00);
        bgrDispSetThirdColor(d, 0xFF0000);
    }
    void TearDown() override
    {
        // The bitmap is let go from the DC before the members that own the two are destroyed.
        held_.reset();
        OneGraph::TearDown();
    }
    vx::gdi::ScreenDc screen_;
    vx::gdi::MemoryDc dc_;
    vx::gdi::GdiObject<HBITMAP> bitmap_;
    std::optional<vx::gdi::Selection> held_;
};

TEST_F(FillSelection, KindsAndPatternsChooseBrushAndBackground)
{
    struct Case {
        int32_t kind;
        int32_t pattern;
        int brushSpec;        // 0 first, 1 second, 2 third
        COLORREF background;  // the device's background colour while selected
    };
    const COLORREF before = 0x777777;
    // Without a pattern the kind's own colour gives the brush and the background colour stays.
    // With pattern 3 the brush comes from the second colour, and the kind's colour becomes the
    // background behind it.
    const Case cases[] = {
        {kBgrFillFirst, 0, 0, before},
        {kBgrFillFirst, 3, 1, 0x0000FF},
        {kBgrFillSecond, 0, 1, before},
        {kBgrFillSecond, 3, 1, 0x00FF00},
        {kBgrFillThird, 0, 2, before},
        {kBgrFillThird, 3, 1, 0xFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.pattern);
        BGRDisp* d = graph_->disp;
        bgrDispSetPattern(d, c.pattern);
        SetBkColor(dc_, before);
        // TRANSPARENT differs from the OPAQUE that the selection sets, so both the change and its
        // undoing show.
        SetBkMode(dc_, TRANSPARENT);
        const HGDIOBJ old = GetCurrentObject(dc_, OBJ_BRUSH);
        BGRDCState state;
        ASSERT_EQ(bgrSelectFillAndPen(graph_, dc_, dc_, &state, c.kind, nullptr), 0);
        BGRColorSpec* specs[] = {&d->first, &d->second, &d->third};
        // Comparing handles works because a colour spec hands out the same brush again for the
        // same request.
        EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), bgrColorBrush(specs[c.brushSpec]));
        EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), bgrColorPen(&d->second, PS_SOLID, false));
        EXPECT_EQ(GetBkColor(dc_), c.background);
        EXPECT_EQ(GetBkMode(dc_), OPAQUE);
        bgrRestoreFillAndPen(dc_, &state);
        EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), old);
        EXPECT_EQ(GetBkColor(dc_), before);
        EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
    }
    BGRDCState state;
    EXPECT_EQ(bgrSelectFill(graph_, dc_, dc_, &state, 3, nullptr), -1);
    EXPECT_EQ(bgrSelectPen(graph_, dc_, dc_, &state, 3, PS_SOLID, nullptr), -1);
}

TEST_F(FillSelection, PensAndFramedFills)
{
    BGRDCState state;
    SetBkMode(dc_, OPAQUE);
    ASSERT_EQ(bgrSelectPen(graph_, dc_, dc_, &state, kBgrFillThird, 0x0100u | PS_DOT, nullptr), 0);
    EXPECT_EQ(
        GetCurrentObject(dc_, OBJ_PEN), bgrColorPen(&graph_->disp->third, 0x0100u | PS_DOT, false));
    // A pen selected alone makes the background transparent, whereas selecting fill and pen
    // together ends with it opaque.
    EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
    bgrRestorePen(dc_, &state);
    EXPECT_EQ(GetBkMode(dc_), OPAQUE);

    bgrDispSetPattern(graph_->disp, 0);
    bgrFillFrameAt0(graph_->disp, dc_, 20, 20, true);
    EXPECT_EQ(GetPixel(dc_, 0, 0), 0x0000FFu);    // the frame in the first colour
    EXPECT_EQ(GetPixel(dc_, 10, 10), 0x00FF00u);  // the fill in the second
    bgrFillFrame(graph_->disp, dc_, 5, 5, 10, 10, false);
    // With no frame the corner pixel already has the fill colour; a frame would leave 0x0000FF
    // there.
    EXPECT_EQ(GetPixel(dc_, 5, 5), 0x00FF00u);
}

}  // namespace
