// The report window on a real message queue: creation and the window-less
// path, the trap around every message, the private messages, painting,
// scroll bars and keyboard navigation with the events they raise.

#include <filesystem>
#include <thread>

#include "engine/api/report_libraries.h"
#include "engine/base/output_state.h"
#include "engine/base/report_window_link.h"
#include "engine/import/import_args.h"
#include "engine/library/object_library.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_service.h"
#include "platform/window/input.h"
#include "platform/window/scroll_bar.h"
#include "tests/engine/window/report_window_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

using window_fixture::host;
using window_fixture::markedReport;
using window_fixture::ReportWindowTest;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

RFReportRecord* recordOf(HWND w) { return rfReportOfWindow(w); }

TEST_F(ReportWindowTest, CreationPaintsTheReportIntoTheWindowPicture)
{
    HWND w = open(markedReport(20));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = recordOf(w);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->window, w);
    EXPECT_EQ(r->windowStyle & RF_WS_DATA_ONLY, 0u);
    EXPECT_EQ(at(w, 10, 10), kBlue);
    // Rows of 20 pixels from one pixel below the 40-pixel header.
    const std::vector<int> rows = runsOf(w, 10, kRed, 120);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], 46);
    EXPECT_EQ(rows[1], 66);
    EXPECT_EQ(SendMessageW(w, 1320, 0, 0), 20) << "rows of the primary buffer";
    EXPECT_EQ(SendMessageW(w, 1358, 0, 0), 1) << "columns";
}

TEST_F(ReportWindowTest, AWindowWithoutReportAnswersMinMaxAndDefaults)
{
    HWND w = CreateWindowExW(
        0, RF_REPORT_CLASS, nullptr, WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rfReportOfWindow(w), nullptr);
    MINMAXINFO info{};
    EXPECT_EQ(SendMessageW(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.ptMaxTrackSize.x, 32767);
    EXPECT_EQ(info.ptMaxTrackSize.y, 32767);
    EXPECT_EQ(SendMessageW(w, 1320, 0, 0), 0) << "no report: the default answers";
    EXPECT_EQ(
        rfCreateWindow(nullptr, nullptr, WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr),
        nullptr);
    DestroyWindow(w);
}

TEST_F(ReportWindowTest, AWindowTextNamesAReportInAnObjectLibrary)
{
    ScratchDirectory dir("vx-report-window");
    const std::u16string library = dir.wide("reports.vxl");
    ASSERT_EQ(libCreate(library.c_str(), nullptr), 0);
    RFReportRecord* saved = compile(markedReport(4));
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(rfSaveLibrary(saved, library.c_str(), u"marks.rfo"), 1);
    auto window = [&](const std::u16string& name, DWORD style, RFReportRecord* record) {
        return CreateWindowExW(0, RF_REPORT_CLASS, name.c_str(), WS_CHILD | WS_VISIBLE | style, 0,
            0, 300, 200, parent, nullptr, nullptr, record);
    };
    // No record: the window text names the report.
    HWND w = window(library + u"(marks)", 0, nullptr);
    ASSERT_NE(w, nullptr);
    pump();
    ASSERT_NE(rfReportOfWindow(w), nullptr);
    EXPECT_EQ(SendMessageW(w, 1358, 0, 0), 1) << "columns";
    EXPECT_EQ(at(w, 10, 10), kBlue);
    // Style 0x80: the name wins over the record given.
    HWND named = window(library + u"(marks)", RF_WS_FROM_LIBRARY, saved);
    ASSERT_NE(rfReportOfWindow(named), nullptr);
    EXPECT_NE(rfReportOfWindow(named), saved);
    // "rfo" stands for the module's own library.
    std::filesystem::copy_file(dir.native("reports.vxl"), dir.native("vxrfo110.dll"));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    HWND own = window(u"rfo(marks)", 0, nullptr);
    std::filesystem::current_path(before);
    EXPECT_NE(rfReportOfWindow(own), nullptr);
    // A name that loads nothing leaves a window without report.
    for (const std::u16string& name : {library + u"(missing)", library, std::u16string(u"")}) {
        HWND none = window(name, 0, nullptr);
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(rfReportOfWindow(none), nullptr);
        EXPECT_EQ(SendMessageW(none, 1320, 0, 0), 0);
        DestroyWindow(none);
    }
    rfDestroyReport(saved);
}

TEST_F(ReportWindowTest, ADataOnlyReportIsMadeReadyWithoutAWindow)
{
    RFReportRecord* r = compile(markedReport(3));
    ASSERT_NE(r, nullptr);
    const bool previous = rfSetAlwaysWindowed(false);
    EXPECT_EQ(rfCreateWindow(nullptr, nullptr, WS_CHILD | RF_WS_DATA_ONLY, 0, 0, 100, 100, parent,
                  nullptr, nullptr, r),
        nullptr);
    rfSetAlwaysWindowed(previous);
    EXPECT_TRUE(r->reportFlags & RF_REPORT_WINDOWLESS);
    EXPECT_EQ(r->windowStyle & RF_WS_DATA_ONLY, RF_WS_DATA_ONLY);
    EXPECT_EQ(rfReportRecordOf(nullptr), nullptr);
    rfFreeReport(r);
}

TEST_F(ReportWindowTest, ADataOnlyWindowIgnoresInputButServesPrivateMessages)
{
    HWND w = open(markedReport(5), RF_WS_DATA_ONLY);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(SendMessageW(w, WM_GETDLGCODE, 0, 0), 0) << "DefWindowProcW answers";
    EXPECT_EQ(SendMessageW(w, 1320, 0, 0), 5);
}

TEST_F(ReportWindowTest, PrivateMessagesOfTheDispatcher)
{
    HWND w = open(markedReport(30));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(SendMessageW(w, WM_GETDLGCODE, 0, 0), 7);
    EXPECT_EQ(SendMessageW(w, 1304, 0, 0), 0);
    EXPECT_EQ(SendMessageW(w, 1362, 0, 0), 0);
    EXPECT_EQ(SendMessageW(w, 1331, 0, 0), 0) << "DefWindowProcW";
    EXPECT_EQ(SendMessageW(w, 1306, 0, 0), -1) << "retrieve brings no rows";
    EXPECT_EQ(SendMessageW(w, 1365, 0, 0), 0);
    EXPECT_EQ(SendMessageW(w, 1322, 0, 0), 0);
    // Scrolling to a row moves the current row there and brings it into view.
    const LRESULT first = SendMessageW(w, 1315, 0, 25);
    EXPECT_EQ(SendMessageW(w, 1313, 0, 0), 25);
    EXPECT_GT(first, 1);
    EXPECT_LE(first, 25);
    EXPECT_EQ(SendMessageW(w, 1324, 0, 0), 1) << "first row: the view at the top";
    EXPECT_EQ(SendMessageW(w, 1313, 0, 0), 1);
    SendMessageW(w, 1326, 0, 0);
    EXPECT_EQ(SendMessageW(w, 1313, 0, 0), 30);
    WCHAR name[8] = {u'x', 0};
    EXPECT_EQ(SendMessageW(w, 1364, 8, reinterpret_cast<LPARAM>(name)), 0) << "no button pressed";
    EXPECT_EQ(name[0], u'x');
}

// Message 1328 imports rows into the window's report (here a given text;
// lines 2 and 3 of it), and through the secondary dispatch too; a crosstab
// refuses with -13.
TEST_F(ReportWindowTest, MessageImportsRowsIntoTheReport)
{
    HWND w = open(markedReport(2));
    ASSERT_NE(w, nullptr);
    const RFImportArgs args{u"1\n2\n3\n4\n", RF_IMPORT_TEXT | RF_IMPORT_TAB, 2, 3, 1, 0, 1};
    EXPECT_EQ(SendMessageW(w, 1328, 0, reinterpret_cast<LPARAM>(&args)), 2);
    EXPECT_EQ(SendMessageW(w, 1320, 0, 0), 4);
    RFReportRecord* r = recordOf(w);
    EXPECT_EQ(r->control->SecondaryDispatch(1328, 0, reinterpret_cast<LPARAM>(&args)), 2);
    EXPECT_EQ(SendMessageW(w, 1320, 0, 0), 6);
    r->processing = RF_PROCESSING_CROSSTAB;
    EXPECT_EQ(SendMessageW(w, 1328, 0, reinterpret_cast<LPARAM>(&args)), -13);
    r->processing = 0;
    EXPECT_EQ(SendMessageW(w, 1320, 0, 0), 6);
}

TEST_F(ReportWindowTest, ScrollBarsKeepTheRangeOfTenThousand)
{
    // 30 rows of 20 pixels under a 40-pixel header in 200 pixels: a
    // detail area of 140 (7 whole rows).
    HWND w = open(markedReport(30));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = recordOf(w);
    int low = -1, high = -1;
    GetScrollRange(w, SB_VERT, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 10000);
    EXPECT_EQ(r->output->detailAreaHeight % 20, 0);
    const int32_t range = r->vScrollMaximum;
    EXPECT_EQ(range, 30 * 20 - r->output->detailAreaHeight);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(w, SB_VERT, &info);
    const int32_t area = r->output->detailAreaHeight;
    EXPECT_EQ(static_cast<int32_t>(info.nPage), area * 10000 / (area + range));
    EXPECT_EQ(info.nPos, 0);
    // The report is narrower than the view: no horizontal scrolling.
    GetScrollRange(w, SB_HORZ, &low, &high);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(r->hScrollMaximum[0], 0);

    // A line down moves one row; the thumb follows.
    SendMessageW(w, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(r->vScrollPosition, 20);
    GetScrollInfo(w, SB_VERT, &info);
    EXPECT_GT(info.nPos, 0);
    // Without live scrolling the tracked thumb moves nothing.
    SendMessageW(w, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5000), 0);
    EXPECT_EQ(r->vScrollPosition, 20);
    SendMessageW(w, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10000 - info.nPage), 0);
    EXPECT_EQ(r->vScrollPosition, range);
    SendMessageW(w, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(r->vScrollPosition, 0);
    SendMessageW(w, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(r->vScrollPosition, range);
    SendMessageW(w, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(r->vScrollPosition, range) << "clamped to the range";
    // The pixels moved: the first red marker now shows row 23's.
    pump();
    const std::vector<int> rows = runsOf(w, 10, kRed, 200);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], 46);
}

TEST_F(ReportWindowTest, ScrolledPixelsMatchAFullRepaint)
{
    HWND w = open(markedReport(40));
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 5; ++i)
        SendMessageW(w, WM_VSCROLL, SB_LINEDOWN, 0);
    const std::vector<int> scrolled = runsOf(w, 10, kRed, 200);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(runsOf(w, 10, kRed, 200), scrolled);
    EXPECT_EQ(at(w, 10, 10), kBlue) << "the header stays";
}

TEST_F(ReportWindowTest, LiveScrollingFollowsTheTrackedThumb)
{
    HWND w = open(markedReport(30), WS_VSCROLL | RF_WS_LIVE_SCROLL);
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = recordOf(w);
    SendMessageW(w, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 4000), 0);
    EXPECT_GT(r->vScrollPosition, 0);
    EXPECT_EQ(r->vScrollPosition % 20, 0) << "snapped to a row's top";
}

TEST_F(ReportWindowTest, KeysMoveTheCurrentRowWithTheirEvents)
{
    HWND w = open(markedReport(30));
    ASSERT_NE(w, nullptr);
    SendMessageW(w, 1315, 0, 1);
    host().events.clear();
    SendMessageW(w, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessageW(w, 1313, 0, 0), 2);
    // The key event first, then the row change asked and the new row told.
    EXPECT_EQ(host().events, (std::vector<int32_t>{2326, 2050, 2048}));
    SendMessageW(w, WM_KEYDOWN, VK_NEXT, 0);
    const LRESULT paged = SendMessageW(w, 1313, 0, 0);
    EXPECT_GT(paged, 2);
    SendMessageW(w, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SendMessageW(w, 1313, 0, 0), paged - 1);
    // At the top: the row stays and the host hears of it.
    SendMessageW(w, 1324, 0, 0);
    host().events.clear();
    SendMessageW(w, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SendMessageW(w, 1313, 0, 0), 1);
    EXPECT_EQ(host().events, (std::vector<int32_t>{2326, 2306}));
    // A host that refuses the row change keeps the row.
    host().answer = [](int32_t code, HWND) { return code == 2050 ? 1 : 0; };
    SendMessageW(w, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessageW(w, 1313, 0, 0), 1);
    // A host that takes the key keeps the report from seeing it.
    host().answer = [](int32_t code, HWND) { return code == 2326 ? 1 : 0; };
    EXPECT_EQ(SendMessageW(w, WM_KEYDOWN, VK_DOWN, 0), 1);
    EXPECT_EQ(SendMessageW(w, 1313, 0, 0), 1);
}

TEST_F(ReportWindowTest, AHostThatDestroysTheReportDuringAnEventGetsMinusOne)
{
    HWND w = open(markedReport(10));
    ASSERT_NE(w, nullptr);
    host().answer = [](int32_t code, HWND from) {
        if (code == 2326)
            DestroyWindow(from);
        return 0;
    };
    EXPECT_EQ(SendMessageW(w, WM_KEYDOWN, VK_DOWN, 0), -1);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(ReportWindowTest, AWindowDestroyedAfterItsReportWasFreed)
{
    // The host frees the report first: the window then names no report,
    // and its destruction touches nothing of the record.
    HWND w = open(markedReport(10));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    ASSERT_NE(r, nullptr);
    rfFreeReport(r);
    EXPECT_EQ(rfFromWindow(w), nullptr);
    EXPECT_EQ(SendMessageW(w, 1313, 0, 0), 0);
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
}

// Destroys its window when the thread's objects go.
struct WindowCloser {
    HWND window = nullptr;
    ~WindowCloser()
    {
        if (window)
            DestroyWindow(window);
    }
};

TEST_F(ReportWindowTest, AWindowDestroyedAsItsThreadEnds)
{
    // A host object that goes with its thread, after the thread's own
    // objects of the window manager went, destroys the report window (as a
    // static object does at the program's exit).
    RFReportRecord* r = compile(markedReport(10));
    ASSERT_NE(r, nullptr);
    bool shown = false;
    std::thread([&] {
        thread_local WindowCloser closer;
        WindowCloser& made = closer;  // made before the window manager's objects
        made.window = CreateWindowExW(0, u"STATIC", u"host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
            nullptr, nullptr, nullptr, nullptr);
        HWND w = rfCreateWindow(nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 300, 200,
            made.window, nullptr, nullptr, r);
        shown = w != nullptr && SendMessageW(w, 1313, 0, 0) == 1;
    }).join();
    EXPECT_TRUE(shown);
}

TEST_F(ReportWindowTest, NestedMessagesLeaveTheOuterTrapInForce)
{
    HWND w = open(markedReport(10));
    ASSERT_NE(w, nullptr);
    // The key event's handler sends the report a message of its own; the
    // report dies in a later event of the same key.
    host().answer = [](int32_t code, HWND from) {
        if (code == 2326) {
            EXPECT_EQ(SendMessageW(from, 1320, 0, 0), 10);
        }
        if (code == 2050)
            DestroyWindow(from);
        return 0;
    };
    EXPECT_EQ(SendMessageW(w, WM_KEYDOWN, VK_DOWN, 0), -1);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(ReportWindowTest, FocusEventsAndNoLossToTheReportsOwnChildren)
{
    HWND w = open(markedReport(3));
    ASSERT_NE(w, nullptr);
    host().events.clear();
    SetFocus(w);
    EXPECT_EQ(host().events, (std::vector<int32_t>{2310}));
    HWND child =
        CreateWindowExW(0, u"STATIC", nullptr, WS_CHILD, 0, 0, 5, 5, w, nullptr, nullptr, nullptr);
    host().events.clear();
    SetFocus(child);
    SetFocus(w);
    EXPECT_TRUE(host().events.empty()) << "the focus stayed within the report";
    SetFocus(parent);
    EXPECT_EQ(host().events, (std::vector<int32_t>{2309}));
}

TEST_F(ReportWindowTest, ResizingSendsItsEventAndRelaysTheBands)
{
    HWND w = open(markedReport(30));
    ASSERT_NE(w, nullptr);
    host().events.clear();
    MoveWindow(w, 0, 0, 300, 300, TRUE);
    pump();
    EXPECT_NE(std::find(host().events.begin(), host().events.end(), 2320), host().events.end());
    RFReportRecord* r = recordOf(w);
    EXPECT_EQ(r->vScrollMaximum, 30 * 20 - r->output->detailAreaHeight);
    // A width of 0 paints nothing but the background.
    MoveWindow(w, 0, 0, 0, 300, TRUE);
    pump();
    EXPECT_EQ(r->output->clientWidth, 0);
}

}  // namespace
