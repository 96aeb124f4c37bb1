// Border codes 0 to 9: the space each takes and what each draws, at zoom
// 100, zoomed and while printing.

#include "engine/base/control_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/paint/accent_helper.h"
#include "engine/paint/paint_context.h"
#include "platform/display/system_metrics.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

class AccentHelper : public MemoryDc {
protected:
    void SetUp() override
    {
        MemoryDc::SetUp();
        report.logPixelsX = report.logPixelsY = 96;
        report.output = &output;
        context = rfPaintContextFor(dc);
    }
    void draw(int32_t code, const RECT& rect, const RECT* exclude = nullptr,
        const RFObjectRecord* control = nullptr)
    {
        RFPaintAccentHelper(&report).DrawBorder(&context, control, rect, code, exclude);
    }

    RFReportRecord report{};
    RFOutputState output{};
    RFPaintContext context{};
    const COLORREF h = GetSysColor(COLOR_BTNHIGHLIGHT), l = GetSysColor(COLOR_3DLIGHT);
    const COLORREF s = GetSysColor(COLOR_BTNSHADOW), d = GetSysColor(COLOR_3DDKSHADOW);
};

TEST_F(AccentHelper, InsetsAndOuterRectangles)
{
    const int32_t frame = std::min(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    struct Case {
        int32_t code;
        RECT insets;
    } cases[] = {
        {0, {0, 0, 0, 0}},
        {1, {1, 1, 4, 4}},
        {2, {1, 1, 1, 1}},
        {3, {frame, frame, frame, frame}},
        {4, {0, 0, 0, 1}},
        {5, {2, 2, 2, 2}},
        {6, {2, 2, 2, 2}},
        {7, {2, 2, 2, 2}},
        {8, {2, 2, 2, 2}},
        {9, {0, 0, 0, 0}},
        {-1, {0, 0, 0, 0}},
    };
    RFPaintAccentHelper accent(&report);
    for (const Case& c : cases) {
        RECT in;
        accent.BorderInsets(c.code, &in);
        EXPECT_EQ(in.left, c.insets.left) << c.code;
        EXPECT_EQ(in.top, c.insets.top) << c.code;
        EXPECT_EQ(in.right, c.insets.right) << c.code;
        EXPECT_EQ(in.bottom, c.insets.bottom) << c.code;
        RECT outer;
        accent.OuterRect(c.code, RECT{10, 20, 30, 40}, &outer);
        EXPECT_EQ(outer.left, 10 - c.insets.left) << c.code;
        EXPECT_EQ(outer.top, 20 - c.insets.left) << c.code;
        EXPECT_EQ(outer.right, 30 + c.insets.right) << c.code;
        EXPECT_EQ(outer.bottom, 40 + c.insets.bottom) << c.code;
    }
    // Every edge stays within 16 bits.
    RECT far;
    accent.OuterRect(2, RECT{-40000, 0, 40000, 10}, &far);
    EXPECT_EQ(far.left, -32768);
    EXPECT_EQ(far.right, 32767);
    // A pair scales with the zoom; a product of 1 or less counts as 1.
    report.zoom = 200;
    int32_t pair[2] = {8, 0};
    accent.BorderInsets(5, &far, pair);
    EXPECT_EQ(far.left, 4);
    EXPECT_EQ(pair[0], 16);
    EXPECT_EQ(pair[1], 1);
}

TEST_F(AccentHelper, ThreeDimensionalEdgesAreRingsOfTwoColours)
{
    draw(5, RECT{20, 20, 60, 50});
    // Outer ring S at top-left and H at bottom-right, inner ring D and L.
    EXPECT_EQ(GetPixel(dc, 18, 30), s);
    EXPECT_EQ(GetPixel(dc, 19, 30), d);
    EXPECT_EQ(GetPixel(dc, 30, 18), s);
    EXPECT_EQ(GetPixel(dc, 61, 30), h);
    EXPECT_EQ(GetPixel(dc, 60, 30), l);
    EXPECT_EQ(GetPixel(dc, 30, 51), h);
    EXPECT_EQ(GetPixel(dc, 30, 50), l);
    EXPECT_EQ(inked(RECT{20, 20, 60, 50}), 0);  // the inside is left alone
    EXPECT_EQ(inked(RECT{0, 0, 200, 17}) + inked(RECT{0, 53, 200, 120}), 0);
}

TEST_F(AccentHelper, ZoomedEdgesAreGradients)
{
    report.zoom = 200;
    draw(6, RECT{40, 40, 100, 80});
    // Four rings, each its own colour, from L outside to H inside at top-left.
    EXPECT_EQ(GetPixel(dc, 36, 60), l);
    EXPECT_EQ(GetPixel(dc, 39, 60), h);
    EXPECT_NE(GetPixel(dc, 37, 60), GetPixel(dc, 38, 60));
    EXPECT_EQ(GetPixel(dc, 103, 60), d);
    EXPECT_EQ(GetPixel(dc, 100, 60), s);
}

TEST_F(AccentHelper, PrintingThickensTheRings)
{
    report.stateA |= RF_A_PRINTING;
    output.printerDpiX = output.printerDpiY = 600;  // scale 6.25: steps of 3 pixels
    draw(7, RECT{60, 40, 120, 100});
    RECT in;
    RFPaintAccentHelper(&report).BorderInsets(7, &in);
    ASSERT_EQ(in.left, 12);
    // The outermost ring is 3 pixels of H, then the next colour starts.
    EXPECT_EQ(GetPixel(dc, 48, 70), h);
    EXPECT_EQ(GetPixel(dc, 50, 70), h);
    EXPECT_NE(GetPixel(dc, 51, 70), h);
}

TEST_F(AccentHelper, BoxShadowUnderlineAndNothing)
{
    draw(1, RECT{20, 20, 60, 50});
    EXPECT_EQ(count(RECT{19, 19, 61, 20}, kBlack), 42);  // the frame's top
    EXPECT_EQ(GetPixel(dc, 60, 30), kBlack);             // its right edge
    // A 3-pixel shadow offset by 3 pixels right and below.
    EXPECT_EQ(count(RECT{61, 22, 64, 51}, s), 3 * 29);
    EXPECT_EQ(count(RECT{22, 51, 64, 54}, s), 42 * 3);
    EXPECT_EQ(GetPixel(dc, 61, 21), kWhite);
    draw(4, RECT{100, 20, 140, 30});
    EXPECT_EQ(count(RECT{100, 30, 140, 31}, kBlack), 40);
    EXPECT_EQ(inked(RECT{95, 0, 200, 30}) + inked(RECT{95, 31, 200, 120}), 0);
    draw(9, RECT{100, 60, 140, 90});
    draw(3, RECT{100, 60, 100, 90});  // an empty rectangle
    EXPECT_EQ(inked(RECT{95, 55, 200, 120}), 0);
}

TEST_F(AccentHelper, TheCaptionGapStaysOpen)
{
    const RECT gap{30, 15, 50, 25};
    draw(2, RECT{20, 20, 80, 60}, &gap);
    EXPECT_EQ(count(RECT{30, 19, 50, 20}, kBlack), 0);
    EXPECT_EQ(count(RECT{20, 19, 30, 20}, kBlack), 10);
    EXPECT_EQ(count(RECT{50, 19, 80, 20}, kBlack), 30);
    // A group box's etched edge keeps the gap too.
    RFObjectRecord box{};
    box.type = RF_GOB_GROUPBOX;
    const RECT caption{130, 10, 150, 25};
    draw(5, RECT{120, 20, 180, 60}, &caption, &box);
    EXPECT_EQ(GetPixel(dc, 140, 18), kWhite);
    EXPECT_EQ(GetPixel(dc, 125, 18), s);
    EXPECT_EQ(GetPixel(dc, 118, 40), s);  // shadow outside, highlight inside
    EXPECT_EQ(GetPixel(dc, 180, 40), s);  // and the reverse at the bottom right
}

}  // namespace
