// Dragging in the report window: a row's height, a control's handles and
// the actions of button controls with the events around them.

#include <algorithm>

#include "engine/base/output_state.h"
#include "engine/base/row_record.h"
#include "engine/data/row_positions.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_geometry.h"
#include "platform/window/cursor.h"
#include "platform/window/input.h"
#include "runtime/memory/mem_context.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::host;
using window_fixture::markedReport;
using window_fixture::ReportWindowTest;

constexpr COLORREF kRed = RGB(255, 0, 0);

class ReportWindowDragTest : public ReportWindowTest {
protected:
    static std::u16string describe(HWND w, const std::u16string& request)
    {
        RFReportRecord* r = rfReportOfWindow(w);
        WCHAR* text = Get_Describe(r, request.c_str());
        std::u16string answer = text ? text : u"<null>";
        if (text)
            memFree(r->context, text);
        return answer;
    }
    static void press(HWND w, int x, int y)
    {
        SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    }
    static void drag(HWND w, int x, int y)
    {
        SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    }
    static void release(HWND w, int x, int y)
    {
        SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    static bool saw(int32_t code)
    {
        const auto& e = host().events;
        return std::find(e.begin(), e.end(), code) != e.end();
    }
};

// Rows of 20 pixels start at y = 41; a computed field in the detail band
// keeps its bottom margin once rows have heights of their own.
const std::u16string kComputed =
    u"compute(band=detail name=c x=\"100\" y=\"2\" width=\"30\" height=\"12\" "
    u"expression=\"1\" format=\"[general]\")\r\n";

TEST_F(ReportWindowDragTest, DraggingARowBorderChangesThatRowsHeight)
{
    HWND w = open(markedReport(6, kComputed, u"row.resize=1"));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    EXPECT_EQ(window_fixture::ReportWindowTest::runsOf(w, 10, kRed, 120)[1], 66);
    // The bottom border of row 1 (report y 20, window y 61) within the frame.
    SetCursor(nullptr);
    press(w, 200, 60);
    EXPECT_EQ(GetCapture(), w);
    drag(w, 200, 65);
    drag(w, 200, 70);
    release(w, 200, 70);
    EXPECT_NE(GetCapture(), w);
    EXPECT_EQ(rfRowBottom(r, 0) - rfRowTop(r, 0), 30) << "grew by the 10 pixels dragged";
    EXPECT_EQ(rfRowBottom(r, 1) - rfRowTop(r, 1), 20) << "the next row keeps its height";
    pump();
    const std::vector<int> rows = runsOf(w, 10, kRed, 140);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], 46);
    EXPECT_EQ(rows[1], 76) << "the second row moved down";
    // The first resize gave the computed field a height that keeps its
    // bottom margin (20 - 2 - 12 = 6); a second resize leaves it.
    const std::u16string height = describe(w, u"c.height");
    EXPECT_NE(height.find(u"rowheight()-(6)"), std::u16string::npos)
        << std::string(height.begin(), height.end());
    press(w, 200, 90);
    drag(w, 200, 100);
    release(w, 200, 100);
    EXPECT_EQ(describe(w, u"c.height"), height);
}

TEST_F(ReportWindowDragTest, ARowCannotBeDraggedAboveItsTop)
{
    HWND w = open(markedReport(6, u"", u"row.resize=1"));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    press(w, 200, 60);
    drag(w, 200, 30);
    release(w, 200, 30);
    EXPECT_EQ(rfRowBottom(r, 0) - rfRowTop(r, 0), 20);
    // Without row resizing the border is no handle.
    HWND fixed = open(markedReport(6));
    press(fixed, 200, 60);
    EXPECT_NE(rfControlOf(rfReportOfWindow(fixed))->Input().dragKind, RF_DRAG_ROW_HEIGHT);
    drag(fixed, 200, 70);
    release(fixed, 200, 70);
    EXPECT_EQ(rfRowBottom(rfReportOfWindow(fixed), 0), 20);
}

// A header control of 60 by 40 at (100, 0) that can be moved and resized.
const std::u16string kBox =
    u"rectangle(band=header name=box x=\"100\" y=\"0\" width=\"60\" height=\"40\" resizeable=1 "
    u"moveable=1 brush.hatch=\"6\" brush.color=\"65280\" pen.style=\"5\" pen.width=\"1\" "
    u"pen.color=\"0\")\r\n";

TEST_F(ReportWindowDragTest, HandlesMoveTheirEdgesAndTheReleaseTellsTheHost)
{
    struct Case {
        const char* what;
        int fromX, fromY, toX, toY;
        const char16_t* expected;  // x, y, width, height
    } const cases[] = {
        {"left edge 10 right", 97, 20, 107, 20, u"110\n0\n50\n40"},
        {"right edge 15 right", 162, 20, 177, 25, u"100\n0\n75\n40"},
        {"inside: the box moves", 130, 20, 140, 24, u"110\n4\n60\n40"},
        {"bottom-right corner", 162, 38, 152, 30, u"100\n0\n50\n32"},
        {"no movement", 97, 20, 97, 20, u"100\n0\n60\n40"},
        {"left edge past the right", 97, 20, 170, 20, u"100\n0\n60\n40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = open(markedReport(3, kBox));
        ASSERT_NE(w, nullptr);
        host().events.clear();
        press(w, c.fromX, c.fromY);
        EXPECT_EQ(GetCapture(), w);
        drag(w, c.toX, c.toY);
        release(w, c.toX, c.toY);
        EXPECT_EQ(describe(w, u"box.x box.y box.width box.height"), c.expected);
        EXPECT_TRUE(saw(2357)) << "sized, whatever moved";
        DestroyWindow(w);
    }
}

// A button in each detail row; its action comes from the source.
std::u16string buttonReport(const char16_t* action, const char16_t* more = u"")
{
    return markedReport(30,
        u"button(band=detail name=b x=\"100\" y=\"2\" width=\"60\" height=\"16\" text=\"&Go\" "
        u"action=\"" +
            std::u16string(action) + u"\" " + more + u")\r\n");
}

TEST_F(ReportWindowDragTest, AButtonsActionRunsBetweenItsEvents)
{
    struct Case {
        const char16_t* action;
        int32_t firstRowAfter;  // from 1
        intptr_t reported;      // the action result told with 2356
    } const cases[] = {
        {u"4", 2, 2},    // next page: row 8 current, rows 2 to 8 shown
        {u"7", 24, 24},  // last page
        {u"6", 1, 1},    // first page
        {u"10", 1, -2},  // delete: the report cannot update
        {u"11", 1, -2},  // append: likewise
        {u"1", 1, -1},   // retrieve brings no rows: nothing committed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.action, c.action + std::char_traits<char16_t>::length(c.action)));
        HWND w = open(buttonReport(c.action));
        ASSERT_NE(w, nullptr);
        intptr_t told = 12345;
        host().events.clear();
        host().answer = [&](int32_t code, HWND from) {
            if (code == 2356)
                told = rfGetEventArgs(from, nullptr)[1];
            return 0;
        };
        if (c.action == std::u16string(u"6"))
            SendMessageW(w, 1326, 0, 0);
        // Row 1's button: press and release on it.
        press(w, 110, 50);
        release(w, 110, 50);
        const auto& e = host().events;
        const auto before = std::find(e.begin(), e.end(), 2355);
        const auto after = std::find(e.begin(), e.end(), 2356);
        ASSERT_NE(before, e.end());
        ASSERT_NE(after, e.end());
        EXPECT_LT(before, after);
        EXPECT_EQ(told, c.reported);
        EXPECT_EQ(rfReportOfWindow(w)->output->firstVisibleRow + 1, c.firstRowAfter);
        host().answer = nullptr;
        DestroyWindow(w);
    }
}

TEST_F(ReportWindowDragTest, AButtonRunsNothingWhenRefusedOrLeft)
{
    HWND w = open(buttonReport(u"4"));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    // The host refuses the click: no action and no after-event.
    host().answer = [](int32_t code, HWND) { return code == 2355 ? 1 : 0; };
    press(w, 110, 50);
    release(w, 110, 50);
    EXPECT_EQ(r->output->firstVisibleRow, 0);
    EXPECT_TRUE(saw(2355));
    EXPECT_FALSE(saw(2356));
    // Pressed, moved off and released elsewhere: nothing runs.
    host() = window_fixture::Host{};
    press(w, 110, 50);
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 50));
    release(w, 250, 50);
    EXPECT_FALSE(saw(2355));
    EXPECT_EQ(r->output->firstVisibleRow, 0);
    // Pressed in one row, released on the next row's button: nothing runs.
    press(w, 110, 50);
    release(w, 110, 70);
    EXPECT_FALSE(saw(2355));
    // Its accelerator runs it from the keyboard.
    SendMessageW(w, WM_SYSCHAR, u'g', 0);
    EXPECT_TRUE(saw(2355));
    EXPECT_TRUE(saw(2356));
    EXPECT_GT(r->output->firstVisibleRow, 0);
}

TEST_F(ReportWindowDragTest, AButtonThatSuppressesEventsActsSilently)
{
    HWND w = open(buttonReport(u"4", u"suppresseventprocessing=yes"));
    ASSERT_NE(w, nullptr);
    host().events.clear();
    press(w, 110, 50);
    release(w, 110, 50);
    EXPECT_FALSE(saw(2355));
    EXPECT_FALSE(saw(2356));
    EXPECT_GT(rfReportOfWindow(w)->output->firstVisibleRow, 0);
}

}  // namespace
