// Print preview in the report window: the page on its sheet over the
// button-face background, moving between pages by messages, scroll bar and
// keys, the page tip while the thumb is dragged, the margin guides dragged
// on the rulers, and label reports on their sheets.

#include <algorithm>
#include <string>

#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/layout/current_page.h"
#include "engine/window/view_geometry.h"
#include "engine/window/window_utilities.h"
#include "platform/display/system_metrics.h"
#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "platform/window/scroll_bar.h"
#include "tests/engine/window/report_window_fixture.h"
#include "tests/support/print_settings.h"

namespace {

using window_fixture::describeWindow;
using window_fixture::host;
using window_fixture::markedReport;
using window_fixture::ReportWindowTest;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

void modify(HWND w, const char16_t* statement)
{
    WCHAR* error = rfModifyWindow(w, statement);
    EXPECT_EQ(error, nullptr) << utf16ToUtf8(std::u16string_view(statement));
    rfFreeReportText(w, error);
}

class PreviewWindowTest : public ReportWindowTest {
protected:
    // The report in print preview in a window of 900 x 400 pixels: its
    // Letter sheet (816 x 1056 at 96 dpi) is wider than the window is
    // high.
    HWND preview(const std::u16string& source, const char16_t* statements = u"")
    {
        MoveWindow(parent, 0, 0, 1000, 600, TRUE);
        HWND w = open(source, WS_VSCROLL | WS_HSCROLL, 900, 400);
        if (!w)
            return nullptr;
        modify(w, (std::u16string(u"reportflow.print.preview=yes ") + statements).c_str());
        repaint(w);
        return w;
    }
    static void repaint(HWND w)
    {
        InvalidateRect(w, nullptr, FALSE);
        UpdateWindow(w);
        pump();
    }
    // The first x of each run of the colour along row y of the window.
    static std::vector<int> runsAcross(HWND w, int y, COLORREF c, int width)
    {
        std::vector<int> starts;
        HDC dc = GetDC(w);
        for (int x = 0; x < width; ++x)
            if (GetPixel(dc, x, y) == c && (x == 0 || GetPixel(dc, x - 1, y) != c))
                starts.push_back(x);
        ReleaseDC(w, dc);
        return starts;
    }
    static HWND tipOf(HWND w)
    {
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            WCHAR text[64] = {};
            GetWindowTextW(c, text, 64);
            if (std::u16string(text).starts_with(u"Page"))
                return c;
        }
        return nullptr;
    }

    PrintSettings settings_{"vx-preview-window"};
};

TEST_F(PreviewWindowTest, ThePageOnItsSheetAndMovingBetweenPages)
{
    // 200 rows of 20 pixels under a 40-pixel header: 45 rows on a page.
    HWND w = preview(markedReport(200, u"", u"print.margin.left=48 print.margin.top=96"));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    ASSERT_NE(r->print, nullptr);
    EXPECT_EQ(at(w, 870, 200), GetSysColor(COLOR_BTNFACE)) << "beside the sheet";
    EXPECT_EQ(at(w, 10, 10), kWhite) << "the sheet";
    // The header's rectangle and the first row's at the margins.
    EXPECT_EQ(runsAcross(w, 96 + 20, kRed, 900).size(), 0u) << "the header is blue";
    const std::vector<int> row = runsOf(w, 60, kRed, 400);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.front(), 96 + 41 + 5) << "one pixel below the header, as on the screen";
    EXPECT_EQ(rfCurrentPageNumber(r), 1);
    EXPECT_EQ(r->output->firstVisibleRow, 0);

    host().events.clear();
    SendMessageW(w, 1318, 0, 0);  // next page
    EXPECT_EQ(rfCurrentPageNumber(r), 2);
    const int32_t second = r->output->firstVisibleRow;
    EXPECT_GT(second, 0);
    EXPECT_EQ(std::count(host().events.begin(), host().events.end(), 2318), 1);
    repaint(w);
    EXPECT_EQ(runsOf(w, 60, kRed, 400).front(), 96 + 41 + 5) << "its first row on top";

    SendMessageW(w, 1326, 0, 0);  // last page
    const int32_t last = rfCurrentPageNumber(r);
    EXPECT_GE(last, 4);
    EXPECT_EQ(r->output->lastVisibleRow, 199);
    EXPECT_EQ(SendMessageW(w, WM_VSCROLL, SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(rfCurrentPageNumber(r), last) << "past the last page nothing moves";
    SendMessageW(w, 1324, 0, 0);  // first page
    EXPECT_EQ(rfCurrentPageNumber(r), 1);
    SendMessageW(w, 1315, 0, second + 1);  // the page of a row
    EXPECT_EQ(rfCurrentPageNumber(r), 2);
    SendMessageW(w, WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(rfCurrentPageNumber(r), 1);
}

TEST_F(PreviewWindowTest, LinesScrollWithinThePageThenToTheNext)
{
    HWND w = preview(markedReport(200));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    const int32_t sheetBottom = r->print->previewHeight - 1;
    // The page is 1056 high in a 400-pixel view: lines of 80 pixels, the
    // last one stopping at the page's bottom (656 down).
    int32_t steps = 0;
    while (rfCurrentPageNumber(r) == 1 && steps < 20) {
        SendMessageW(w, WM_VSCROLL, SB_LINEDOWN, 0);
        ++steps;
    }
    EXPECT_EQ(steps, 10) << "eight lines, the page's bottom, then the next page";
    SendMessageW(w, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(rfCurrentPageNumber(r), 1) << "back to the bottom of the first page";
    EXPECT_EQ(r->vScrollPosition - r->print->previewPageTop, 656);
    repaint(w);
    // The sheet's bottom edge is the view's last line.
    EXPECT_NE(at(w, 400, sheetBottom - 656), kWhite);
    EXPECT_EQ(at(w, 400, sheetBottom - 656 - 2), kWhite);
}

TEST_F(PreviewWindowTest, TheThumbShowsThePageUnderItUntilReleased)
{
    HWND w = preview(markedReport(200));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    const int32_t page = r->print->previewHeight;
    const int32_t range = r->vScrollMaximum;
    const int32_t thumb = rfThumbPage(std::min(page, 400), range);
    const int32_t position = rfThumbPosition(2 * page + 10, range, thumb);
    SendMessageW(w, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), 0);
    HWND tip = tipOf(w);
    ASSERT_NE(tip, nullptr);
    WCHAR text[32] = {};
    GetWindowTextW(tip, text, 32);
    EXPECT_EQ(std::u16string(text), u"Page: 3");
    EXPECT_EQ(rfCurrentPageNumber(r), 1) << "nothing moves while the thumb is dragged";
    SendMessageW(w, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
    EXPECT_EQ(tipOf(w), nullptr);
    EXPECT_EQ(rfCurrentPageNumber(r), 3);
}

TEST_F(PreviewWindowTest, DraggingAMarginGuideSetsTheMargin)
{
    HWND w = preview(markedReport(20, u"",
                         u"print.margin.left=48 print.margin.right=48 print.margin.top=96 "
                         u"print.margin.bottom=96"),
        u"reportflow.print.preview.rulers=yes");
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    const int32_t ruler = 18;
    ASSERT_EQ(r->print->marginLeft, ruler + 48);
    struct Case {
        int x;               // where the left guide is released
        const char16_t* to;  // the left margin then
    };
    const Case cases[] = {
        {ruler + 48 + 30, u"79"},  // 30 pixels to the right (the line's own pixel counts)
        {800, u"767"},             // past the right margin: the printable width less it, less 1
    };
    for (const Case& c : cases) {
        host().events.clear();
        const int from = r->print->marginLeft;
        SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 5));
        SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x - 10, 5));
        SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x, 5));
        SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(c.x, 5));
        EXPECT_EQ(describeWindow(w, u"reportflow.print.margin.left"), c.to) << c.x;
        EXPECT_EQ(std::count(host().events.begin(), host().events.end(), 2329), 1);
        pump();
    }
    // Inside the margins a press drags nothing.
    host().events.clear();
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 300));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(500, 300));
    EXPECT_EQ(describeWindow(w, u"reportflow.print.margin.left"), u"767");
    EXPECT_EQ(std::count(host().events.begin(), host().events.end(), 2329), 0);
}

TEST_F(PreviewWindowTest, AWideReportShowsItsPanelsSideBySide)
{
    // A second mark at x 1000: the report is 1050 wide and the page's
    // printable width 816 - 2 x 48 = 720, so each page has two panels.
    const std::u16string wide = markedReport(200,
        u"rectangle(band=detail x=\"1000\" y=\"5\" width=\"50\" height=\"10\" "
        u"brush.hatch=\"6\" brush.color=\"255\" pen.style=\"5\" pen.width=\"1\" "
        u"pen.color=\"0\")\r\n",
        u"print.margin.left=48 print.margin.right=48 print.margin.top=96");
    MoveWindow(parent, 0, 0, 1800, 600, TRUE);
    HWND w = open(wide, WS_VSCROLL | WS_HSCROLL, 1700, 400);
    ASSERT_NE(w, nullptr);
    modify(w, u"reportflow.print.preview=yes");
    repaint(w);
    RFReportRecord* r = rfReportOfWindow(w);
    ASSERT_EQ(r->print->previewWidth, 816);
    int32_t width = 0, page = 0;
    EXPECT_EQ(rfPagesAcross(r, &width, &page), 2);
    EXPECT_EQ(width, 1050);
    EXPECT_EQ(page, 720);
    // The first panel's mark on the first sheet, the second panel's (x 1000
    // is 280 into it) on the sheet beside it; the same rows on both.
    const int y = 96 + 41 + 5 + 2;
    EXPECT_EQ(runsAcross(w, y, kRed, 1700), (std::vector<int>{48, 816 + 48 + 280}));
    EXPECT_EQ(at(w, 816 + 400, 10), kWhite) << "the second sheet";
    EXPECT_EQ(at(w, 1650, 200), GetSysColor(COLOR_BTNFACE)) << "beside both sheets";
    // The next page shows its own rows on both sheets, and the vertical
    // range counts rows of pages (one page's two panels a row).
    const int32_t pages = r->output->printLastPage + 1;
    EXPECT_GE(pages, 4);
    EXPECT_EQ(r->vScrollMaximum, r->print->previewHeight * pages - r->output->clientHeight);
    SendMessageW(w, 1318, 0, 0);
    EXPECT_EQ(rfCurrentPageNumber(r), 2);
    repaint(w);
    EXPECT_EQ(runsAcross(w, y, kRed, 1700), (std::vector<int>{48, 816 + 48 + 280}));

    // In a narrower window the horizontal bar scrolls over both sheets.
    MoveWindow(w, 0, 0, 900, 400, TRUE);
    pump();
    EXPECT_EQ(r->hScrollMaximum[0], 2 * 816 - r->output->clientWidth);
    SendMessageW(w, WM_HSCROLL, SB_RIGHT, 0);
    repaint(w);
    const int32_t h = r->hScrollPosition[0];
    EXPECT_EQ(h, r->hScrollMaximum[0]);
    EXPECT_EQ(
        runsAcross(w, y, kRed, r->output->clientWidth), (std::vector<int>{816 + 48 + 280 - h}));
    EXPECT_EQ(r->output->pageOffsetX, 0) << "the view is restored after painting";
    EXPECT_EQ(r->hScrollPosition[0], h);
}

TEST_F(PreviewWindowTest, LabelsOnTheirSheet)
{
    // Labels 100 x 40, three across and two down; each label's red mark at
    // its top left.
    const std::u16string labels =
        u"release 11;\r\n"
        u"reportflow(units=1 processing=2 label.width=100 label.height=40 label.columns=3 "
        u"label.rows=2 label.columns.spacing=10 label.rows.spacing=5 print.margin.left=48 "
        u"print.margin.top=96)\r\n"
        u"header(height=0) summary(height=0) footer(height=0) detail(height=40)\r\n"
        u"table(column=(type=number name=n dbname=\"n\"))\r\n"
        u"rectangle(band=detail x=\"2\" y=\"2\" width=\"20\" height=\"10\" brush.hatch=\"6\" "
        u"brush.color=\"255\" pen.style=\"5\" pen.width=\"1\" pen.color=\"0\")\r\n"
        u"data(1,2,3,4,5)\r\n";
    MoveWindow(parent, 0, 0, 1000, 600, TRUE);
    HWND w = open(labels, WS_VSCROLL | WS_HSCROLL, 900, 400);
    ASSERT_NE(w, nullptr);
    repaint(w);
    RFReportRecord* r = rfReportOfWindow(w);
    EXPECT_TRUE(r->stateA & RF_A_PRINT_PREVIEW) << "labels are shown as printed";
    EXPECT_EQ(at(w, 870, 200), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(runsAcross(w, 96 + 5, kRed, 900), (std::vector<int>{50, 160, 270}));
    EXPECT_EQ(runsAcross(w, 96 + 45 + 5, kRed, 900), (std::vector<int>{50, 160}));
}

}  // namespace
