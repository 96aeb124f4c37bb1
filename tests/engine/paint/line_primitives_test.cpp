// Dotted guide lines and solid rules on a memory DC.

#include "engine/base/report_record.h"
#include "engine/paint/line_primitives.h"
#include "platform/display/system_metrics.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

class LinePrimitives : public MemoryDc {
protected:
    RFReportRecord report{};
    COLORREF window = GetSysColor(COLOR_WINDOW);
    COLORREF dot = window == RGB(0, 0, 0) ? RGB(255, 255, 255) : RGB(0, 0, 0);
};

TEST_F(LinePrimitives, DottedLinesAlternateAlongTheirDirectionOnly)
{
    rfDrawDottedLine(&report, dc, 10, 20, 30, 20);  // horizontal
    rfDrawDottedLine(&report, dc, 50, 10, 50, 30);  // vertical
    for (int i = 10; i < 29; ++i) {
        EXPECT_NE(GetPixel(dc, i, 20), GetPixel(dc, i + 1, 20)) << i;
        EXPECT_NE(GetPixel(dc, 50, i), GetPixel(dc, 50, i + 1)) << i;
    }
    EXPECT_EQ(count(RECT{10, 20, 30, 21}, dot), 10);
    EXPECT_EQ(count(RECT{50, 10, 51, 30}, dot), 10);
    EXPECT_EQ(inked(RECT{0, 0, 200, 120}), 20);  // one pixel wide, nothing beyond the ends
    // The DC's colours are left as they were.
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
}

TEST_F(LinePrimitives, PrintingDrawsASolidLine)
{
    report.stateA |= RF_A_PRINTING;
    rfDrawDottedLine(&report, dc, 30, 10, 10, 10);    // right to left
    EXPECT_EQ(count(RECT{12, 10, 29, 11}, dot), 17);  // unbroken between the ends
    EXPECT_EQ(inked(RECT{0, 11, 200, 120}), 0);
}

TEST_F(LinePrimitives, SolidLinesAndRules)
{
    rfDrawLine(&report, dc, 10, 5, 40, 5, RGB(255, 0, 0), false);
    EXPECT_EQ(count(RECT{10, 5, 40, 6}, RGB(255, 0, 0)), 30);
    // A rule is a black rectangle one pixel thick across the line's extent.
    rfDrawLine(&report, dc, 10, 50, 40, 50, RGB(255, 0, 0), true);
    rfDrawLine(&report, dc, 60, 50, 60, 90, RGB(255, 0, 0), true);
    EXPECT_EQ(count(RECT{10, 50, 40, 51}, RGB(0, 0, 0)), 30);
    EXPECT_EQ(count(RECT{60, 50, 61, 90}, RGB(0, 0, 0)), 40);
    EXPECT_EQ(inked(RECT{0, 40, 200, 120}), 70);
}

}  // namespace
