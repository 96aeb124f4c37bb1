// What changes a report window's rows through the control interface is
// drawn before the call returns, and so is what waits to be painted when a
// Modify ends: the report's screen renderer invalidates the window and
// updates it, with no message pumped.

#include <functional>
#include <vector>

#include "engine/api/row_functions.h"
#include "platform/gdi/gdi_owners.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using namespace window_fixture;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kMarkerX = 10;
constexpr int kHeight = 200;

TEST_F(ReportWindowTest, AChangeIsDrawnBeforeTheCallReturns)
{
    struct Case {
        const char* what;
        std::function<void(HWND)> change;
    } cases[] = {
        {"a filter",
            [](HWND w) {
                rfSetFilter(w, u"n > 0");
                EXPECT_EQ(rfFilter(w), 1);
            }},
        {"a reset", [](HWND w) { EXPECT_EQ(rfReset(w), 1); }},
        {"a row inserted", [](HWND w) { EXPECT_EQ(rfInsertRow(w, 0), 4); }},
        {"a row deleted", [](HWND w) { EXPECT_EQ(rfDeleteRow(w, 1), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = open(markedReport(3), WS_VSCROLL, 300, kHeight);
        ASSERT_NE(w, nullptr);
        const std::vector<int> before = runsOf(w, kMarkerX, kRed, kHeight);
        c.change(w);
        const std::vector<int> drawn = runsOf(w, kMarkerX, kRed, kHeight);
        pump();
        EXPECT_NE(drawn, before);
        EXPECT_EQ(drawn, runsOf(w, kMarkerX, kRed, kHeight));
        DestroyWindow(w);
    }
}

// A Modify paints what is waiting to be painted before it returns.
TEST_F(ReportWindowTest, AModifyPaintsWhatWaitsToBePainted)
{
    HWND w = open(markedReport(3), WS_VSCROLL, 300, kHeight);
    ASSERT_NE(w, nullptr);
    const std::vector<int> rows = runsOf(w, kMarkerX, kRed, kHeight);
    ASSERT_EQ(rows.size(), 3u);
    {
        HDC dc = GetDC(w);
        RECT all{0, 0, 300, kHeight};
        const vx::gdi::GdiObject<HBRUSH> white(CreateSolidBrush(RGB(255, 255, 255)));
        FillRect(dc, &all, white);
        ReleaseDC(w, dc);
    }
    InvalidateRect(w, nullptr, TRUE);
    WCHAR* error = rfModifyWindow(w, u"reportflow.message.title='Sales'");
    EXPECT_EQ(error, nullptr);
    rfFreeReportText(w, error);
    EXPECT_EQ(runsOf(w, kMarkerX, kRed, kHeight), rows);
    // A hidden window is left to paint when it is shown.
    ShowWindow(w, SW_HIDE);
    InvalidateRect(w, nullptr, TRUE);
    error = rfModifyWindow(w, u"reportflow.message.title='Stock'");
    rfFreeReportText(w, error);
    RECT waiting{};
    EXPECT_TRUE(GetUpdateRect(w, &waiting, FALSE));
}

}  // namespace
