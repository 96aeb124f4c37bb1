// Cells selected by dragging the mouse over the report window: the ranges
// the drags make (as the "selected" attribute tells them), Shift and Ctrl,
// the highlight the painter gives selected cells, and the reports whose
// presses start no selection.

#include "platform/display/system_metrics.h"
#include "platform/window/input.h"
#include "runtime/memory/mem_context.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::ReportWindowTest;

class CellSelectionDragTest : public ReportWindowTest {
protected:
    void TearDown() override
    {
        vx::window::setKeyState(VK_SHIFT, false);
        vx::window::setKeyState(VK_CONTROL, false);
        ReportWindowTest::TearDown();
    }
    static std::u16string selected(HWND w)
    {
        RFReportRecord* r = rfReportOfWindow(w);
        WCHAR* text = Get_Describe(r, u"reportflow.selected");
        std::u16string answer = text ? text : u"<null>";
        if (text)
            memFree(r->context, text);
        return answer;
    }
    static void dragOver(HWND w, int fromX, int fromY, int toX, int toY)
    {
        SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, fromY));
        SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((fromX + toX) / 2, (fromY + toY) / 2));
        SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, toY));
        SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(toX, toY));
    }
    // Whether the cell around (x, y) is painted in the highlight colour.
    static bool highlighted(HWND w, int x, int y)
    {
        pump();
        return at(w, x, y) == GetSysColor(COLOR_HIGHLIGHT);
    }
};

// Four rows of 20 pixels under a 40-pixel header: columns a (x 10 to 60)
// and b (70 to 120) and the computed field c (130 to 180), none a tab stop
// unless `tab` makes a the first one.
std::u16string cellsReport(const std::u16string& settings = u"", const std::u16string& tab = u"")
{
    return u"release 11;\r\nreportflow(units=1 processing=0 " + settings +
        u")\r\nheader(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
        u"table(column=(type=char(10) name=a dbname=\"a\") "
        u"column=(type=number name=b dbname=\"b\"))\r\n"
        u"column(band=detail id=1 x=\"10\" y=\"1\" width=\"50\" height=\"18\" name=a " +
        tab +
        u")\r\n"
        u"column(band=detail id=2 x=\"70\" y=\"1\" width=\"50\" height=\"18\" name=b)\r\n"
        u"compute(band=detail x=\"130\" y=\"1\" width=\"50\" height=\"18\" expression=\"b * 2\" "
        u"name=c)\r\n"
        u"data(\"w\", 1, \"x\", 2, \"y\", 3, \"z\", 4,)\r\n";
}

TEST_F(CellSelectionDragTest, ADragSelectsTheCellsItsRectangleTouches)
{
    HWND w = open(cellsReport());
    ASSERT_NE(w, nullptr);
    // From row 1's a to row 2's b: both columns of both rows, not c.
    dragOver(w, 20, 45, 80, 65);
    EXPECT_EQ(selected(w), u"1/2/a/b");
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(highlighted(w, 35, 58));
    EXPECT_TRUE(highlighted(w, 95, 78));
    EXPECT_FALSE(highlighted(w, 155, 58));
    EXPECT_FALSE(highlighted(w, 35, 98)) << "row 3 lies outside the range";
    // Upwards and across every cell: the rows keep the order dragged.
    dragOver(w, 175, 105, 55, 65);
    EXPECT_EQ(selected(w), u"4/2/a/b/c");
    EXPECT_TRUE(highlighted(w, 155, 98));
    // A press and release on no cell drops the selection.
    dragOver(w, 250, 45, 250, 45);
    EXPECT_EQ(selected(w), u"");
    EXPECT_FALSE(highlighted(w, 35, 78));
}

TEST_F(CellSelectionDragTest, CtrlAddsARangeAndShiftExtendsTheLastOne)
{
    HWND w = open(cellsReport());
    ASSERT_NE(w, nullptr);
    dragOver(w, 20, 45, 20, 45);
    EXPECT_EQ(selected(w), u"1/1/a");
    vx::window::setKeyState(VK_CONTROL, true);
    dragOver(w, 140, 85, 140, 105);
    vx::window::setKeyState(VK_CONTROL, false);
    EXPECT_EQ(selected(w), u"1/1/a;3/4/c");
    EXPECT_TRUE(highlighted(w, 35, 58));
    EXPECT_TRUE(highlighted(w, 155, 98));
    // Shift carries the last range on to row 2's b from where it started.
    vx::window::setKeyState(VK_SHIFT, true);
    dragOver(w, 80, 65, 80, 65);
    vx::window::setKeyState(VK_SHIFT, false);
    EXPECT_EQ(selected(w), u"1/1/a;3/2/b/c");
    // A range over the same rows as another merges into it on release.
    vx::window::setKeyState(VK_CONTROL, true);
    dragOver(w, 20, 45, 20, 45);
    vx::window::setKeyState(VK_CONTROL, false);
    EXPECT_EQ(selected(w), u"1/1/a;3/2/b/c");
}

TEST_F(CellSelectionDragTest, PressesThatStartNoSelection)
{
    struct Case {
        const char* what;
        std::u16string source;
        DWORD style;
    } const cases[] = {
        {"rows picked whole (style 4)", cellsReport(), 0x4},
        {"never activated by a click (style 0x40)", cellsReport(), 0x40},
        {"a column that takes the focus", cellsReport(u"", u"tabsequence=1"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = open(c.source, WS_VSCROLL | WS_HSCROLL | c.style);
        ASSERT_NE(w, nullptr);
        dragOver(w, 20, 65, 80, 85);
        EXPECT_EQ(selected(w), u"");
        EXPECT_FALSE(highlighted(w, 35, 78));
        DestroyWindow(w);
    }
    // The focusable column became the current cell instead.
    HWND w = open(cellsReport(u"", u"tabsequence=1"));
    ASSERT_NE(w, nullptr);
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 65));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(20, 65));
    EXPECT_EQ(SendMessageW(w, 1313, 0, 0), 2);
    EXPECT_EQ(SendMessageW(w, 1314, 0, 0), 1);
}

}  // namespace
