// The screen renderer of a report: made when the report is set up without
// a window and when its report window is created; a report without window
// has nothing to repaint; a window that is gone leaves the system's error
// with the renderer until a call succeeds; the painter's text has its tabs
// expanded.

#include <gtest/gtest.h>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/window/report_window.h"
#include "export/export_registration.h"
#include "export/screen_renderer.h"
#include "platform/base/error_codes.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/window.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using namespace window_fixture;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kMarkerX = 10;
constexpr int kHeight = 200;

class ScreenRenderer : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        rfRegisterExport();
    }
    static RFScreenRenderer* rendererOf(RFReportRecord* r)
    {
        return r ? dynamic_cast<RFScreenRenderer*>(r->renderer) : nullptr;
    }
    static bool needsPaint(HWND w)
    {
        RECT rect{};
        return GetUpdateRect(w, &rect, FALSE) != FALSE;
    }
};

TEST_F(ScreenRenderer, AReportWithoutWindowHasNothingToRepaint)
{
    RFReportRecord* r = compile(markedReport(3));
    ASSERT_NE(r, nullptr);
    RFWindowlessSetup setup{r, nullptr};
    ASSERT_TRUE(rfPrepareWindowless(&setup));
    RFScreenRenderer* renderer = rendererOf(r);
    ASSERT_NE(renderer, nullptr);
    // Even a window handed in stays as it was.
    HWND other = open(markedReport(1));
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(needsPaint(other));
    EXPECT_EQ(renderer->invalidate(other, nullptr, TRUE), 1);
    EXPECT_FALSE(needsPaint(other));
    EXPECT_EQ(renderer->update(nullptr), 1);
    EXPECT_EQ(renderer->LastError(), 0u);
    // A second set-up gives the report a renderer of its own again.
    ASSERT_TRUE(rfPrepareWindowless(&setup));
    EXPECT_NE(rendererOf(r), nullptr);
    rfDestroyReport(r);
}

TEST_F(ScreenRenderer, TheWindowsRendererRepaintsItAndKeepsTheErrorOfAGoneWindow)
{
    HWND w = open(markedReport(3), WS_VSCROLL, 300, kHeight);
    ASSERT_NE(w, nullptr);
    RFScreenRenderer* renderer = rendererOf(rfReportOfWindow(w));
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(runsOf(w, kMarkerX, kRed, kHeight).size(), 3u);
    // Painted over, then invalidated and updated through the renderer: the
    // rows come back without a message pumped.
    {
        HDC dc = GetDC(w);
        RECT all{0, 0, 300, kHeight};
        const vx::gdi::GdiObject<HBRUSH> white(CreateSolidBrush(RGB(255, 255, 255)));
        FillRect(dc, &all, white);
        ReleaseDC(w, dc);
    }
    ASSERT_TRUE(runsOf(w, kMarkerX, kRed, kHeight).empty());
    RECT rows{0, 40, 300, kHeight};
    EXPECT_EQ(renderer->invalidate(w, &rows, TRUE), 1);
    EXPECT_TRUE(needsPaint(w));
    EXPECT_EQ(renderer->update(w), 1);
    EXPECT_FALSE(needsPaint(w));
    EXPECT_EQ(runsOf(w, kMarkerX, kRed, kHeight).size(), 3u);

    HWND gone = open(markedReport(1));
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(renderer->invalidate(gone, nullptr, TRUE), 0);
    EXPECT_EQ(renderer->LastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(renderer->update(gone), 0);
    EXPECT_EQ(renderer->LastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(renderer->update(w), 1);
    EXPECT_EQ(renderer->LastError(), 0u);
}

TEST_F(ScreenRenderer, TextExpandsItsTabsAndDrawsTheCountGiven)
{
    HWND w = open(markedReport(1));
    ASSERT_NE(w, nullptr);
    RFScreenRenderer* renderer = rendererOf(rfReportOfWindow(w));
    ASSERT_NE(renderer, nullptr);
    HDC dc = GetDC(w);
    auto width = [&](const char16_t* text, int32_t count) {
        RECT rect{0, 0, 0, 0};
        EXPECT_GT(renderer->drawText(dc, text, count, &rect, DT_SINGLELINE | DT_CALCRECT), 0);
        return rect.right - rect.left;
    };
    // A tab takes room of its own, though the caller asked for no
    // expansion.
    EXPECT_GT(width(u"a\tb", -1), width(u"ab", -1));
    // A count draws that many characters of a longer text.
    EXPECT_EQ(width(u"ab", 1), width(u"a", -1));
    EXPECT_EQ(renderer->LastError(), 0u);
    ReleaseDC(w, dc);
}

}  // namespace
