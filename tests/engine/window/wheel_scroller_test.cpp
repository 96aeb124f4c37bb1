// The mouse wheel of the report window: whole notches scroll lines (the
// part of a notch is kept for the next message), clicks and keys forget
// that part, and Ctrl with the wheel zooms.

#include "engine/base/output_state.h"
#include "platform/window/messages.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::describeWindow;
using window_fixture::markedReport;
using window_fixture::ReportWindowTest;

LRESULT wheel(HWND w, int delta, WPARAM keys = 0)
{
    return SendMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)), 0);
}

TEST_F(ReportWindowTest, WholeWheelNotchesScrollTheSystemsLinesPerNotch)
{
    // 30 rows of 20 pixels, 7 in view: three lines (the system's) per notch.
    HWND w = open(markedReport(30));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    EXPECT_EQ(wheel(w, -60), 0);
    EXPECT_EQ(r->output->firstVisibleRow, 0) << "half a notch waits";
    wheel(w, -60);
    EXPECT_EQ(r->output->firstVisibleRow, 3);
    wheel(w, -240);
    EXPECT_EQ(r->output->firstVisibleRow, 9);
    // A click forgets the half notch.
    wheel(w, 60);
    SendMessageW(w, WM_LBUTTONDOWN, 0, MAKELPARAM(250, 150));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(250, 150));
    wheel(w, 60);
    EXPECT_EQ(r->output->firstVisibleRow, 9);
    wheel(w, 60);
    EXPECT_EQ(r->output->firstVisibleRow, 6);
}

TEST_F(ReportWindowTest, CtrlWithTheWheelZoomsByTenPerMessage)
{
    HWND w = open(markedReport(30));
    ASSERT_NE(w, nullptr);
    wheel(w, 10, MK_CONTROL);
    EXPECT_EQ(describeWindow(w, u"reportflow.zoom"), u"110");
    wheel(w, -360, MK_CONTROL);
    wheel(w, -1, MK_CONTROL);
    EXPECT_EQ(describeWindow(w, u"reportflow.zoom"), u"90");
    EXPECT_EQ(rfReportOfWindow(w)->output->firstVisibleRow, 0) << "zoom does not scroll";
    // In print preview the preview's zoom changes.
    WCHAR* error =
        rfModifyWindow(w, u"reportflow.print.preview=yes reportflow.print.preview.zoom=50");
    ASSERT_EQ(error, nullptr);
    wheel(w, 120, MK_CONTROL);
    EXPECT_EQ(describeWindow(w, u"reportflow.print.preview.zoom"), u"60");
    EXPECT_EQ(describeWindow(w, u"reportflow.zoom"), u"90");
}

}  // namespace
