// The grid's column headers in a report window: a drag on a header cell's
// right edge resizes its column (and moves the columns to its right), a
// drag by the middle moves it before another, with the host told of both;
// grid.lines and grid.columnmove turn them off; the grid lines are drawn.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/host_events.h"
#include "engine/grid/grid_service.h"
#include "engine/window/report_window_ctrl.h"
#include "platform/display/system_metrics.h"
#include "platform/window/cursor.h"
#include "platform/window/input.h"
#include "platform/window/scroll_bar.h"
#include "tests/engine/grid/grid_fixture.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using grid_fixture::Column;
using grid_fixture::gridReport;
using grid_fixture::plainGrid;
using window_fixture::describeWindow;
using window_fixture::host;
using window_fixture::ReportWindowTest;

// The header band's middle, in window pixels.
constexpr int kHeaderY = 12;

class GridHeaderTest : public ReportWindowTest {
protected:
    HWND openGrid(const std::u16string& source) { return open(source, WS_VSCROLL, 400, 200); }
    // Presses at x, moves through the steps and releases at the last.
    static void drag(HWND w, int x, std::initializer_list<int> steps)
    {
        SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, kHeaderY));
        int at = x;
        for (int step : steps) {
            SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(step, kHeaderY));
            at = step;
        }
        SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(at, kHeaderY));
        pump();
    }
    static std::string geometry(HWND w, const char16_t* request)
    {
        const std::u16string text = describeWindow(w, request);
        std::string answer(text.begin(), text.end());
        std::replace(answer.begin(), answer.end(), '\n', ' ');
        std::replace(answer.begin(), answer.end(), '\t', ',');
        return answer;
    }
    static bool saw(int32_t code)
    {
        const auto& e = host().events;
        return std::find(e.begin(), e.end(), code) != e.end();
    }
};

TEST_F(GridHeaderTest, DraggingAHeaderEdgeResizesItsColumn)
{
    struct Case {
        const char* what;
        int from;
        std::initializer_list<int> steps;
        std::string after;  // the order, then x and width of qty, qty_t and price
    };
    const Case cases[] = {
        // qty's right edge lies at 214: 36 pixels wider, price follows.
        {"wider", 214, {230, 250}, "1,2,3 154 96 154 96 252"},
        {"narrower", 214, {190}, "1,2,3 154 36 154 36 192"},
        // Left of its own x the column collapses onto item's right edge.
        {"collapsed", 214, {100}, "1,2,3 154 0 154 0 156"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = openGrid(plainGrid());
        ASSERT_NE(w, nullptr);
        host().events.clear();
        RFReportflowCtrl* control = rfControlOf(rfReportOfWindow(w));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->SetPointerShape(c.from, kHeaderY), LoadCursorW(nullptr, IDC_SIZEWE))
            << "the edge shows the resize shape";
        EXPECT_NE(control->SetPointerShape(c.from - 20, kHeaderY), LoadCursorW(nullptr, IDC_SIZEWE))
            << "inside the cell it does not";
        drag(w, c.from, c.steps);
        EXPECT_NE(GetCapture(), w);
        EXPECT_EQ(geometry(w,
                      u"reportflow.table.gridcolumns qty.x qty.width qty_t.x qty_t.width "
                      u"price.x"),
            c.after);
        EXPECT_TRUE(saw(RF_EVENT_SIZED));
        EXPECT_TRUE(saw(RF_EVENT_GRID_ARRANGED));
        EXPECT_EQ(describeWindow(w, u"reportflow.syntax.modified"), u"yes");
        DestroyWindow(w);
    }
}

TEST_F(GridHeaderTest, DraggingAHeaderMovesItsColumn)
{
    struct Case {
        int from;
        std::initializer_list<int> steps;
        std::string order;
    };
    const Case cases[] = {
        {256, {100, 20}, "3,1,2 84 2 236"},  // price before item
        {70, {300}, "2,3,1 146 64 2"},       // item behind the last column
        {180, {270}, "1,3,2 2 154 236"},     // qty into price's right half: after it
        {180, {230}, "1,2,3 2 216 154"},     // into price's left half: where it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        HWND w = openGrid(plainGrid());
        ASSERT_NE(w, nullptr);
        host().events.clear();
        drag(w, c.from, c.steps);
        EXPECT_EQ(geometry(w, u"reportflow.table.gridcolumns item.x price.x qty.x"), c.order);
        const bool moved = c.order.rfind("1,2,3", 0) != 0;
        EXPECT_EQ(saw(RF_EVENT_SIZED), moved);
        if (moved) {
            // The heading went with the column.
            EXPECT_EQ(describeWindow(w, u"price_t.x"), describeWindow(w, u"price.x"));
            EXPECT_EQ(describeWindow(w, u"item_t.x"), describeWindow(w, u"item.x"));
        }
        DestroyWindow(w);
    }
}

TEST_F(GridHeaderTest, AWiderColumnWidensTheScrollRange)
{
    // The 298 pixels of the grid overflow a 250-pixel window.
    HWND w = open(plainGrid(), WS_VSCROLL | WS_HSCROLL, 250, 200);
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    const int32_t before = r->hScrollMaximum[0];
    EXPECT_GT(before, 0);
    drag(w, 214, {245});
    EXPECT_EQ(geometry(w, u"qty.width price.x"), "91 247");
    EXPECT_EQ(r->hScrollMaximum[0], before + 31) << "the report reaches 31 pixels further";
}

TEST_F(GridHeaderTest, SettingsThatTurnTheHeaderDragsOff)
{
    struct Case {
        std::u16string settings;
        int from;
        std::initializer_list<int> steps;
    };
    const Case cases[] = {
        {u"grid.lines=1", 214, {250}},       // no grid lines: no resize
        {u"grid.lines=3", 256, {20}},        // lines only in print preview and printing
        {u"grid.columnmove=no", 256, {20}},  // no moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings.begin(), c.settings.end()));
        HWND w = openGrid(plainGrid(c.settings));
        ASSERT_NE(w, nullptr);
        host().events.clear();
        drag(w, c.from, c.steps);
        EXPECT_EQ(geometry(w, u"reportflow.table.gridcolumns qty.width price.x"), "1,2,3 60 216");
        EXPECT_FALSE(saw(RF_EVENT_SIZED));
        DestroyWindow(w);
    }
}

TEST_F(GridHeaderTest, TheBoundaryBeforeAHiddenColumnResizesTheHiddenOne)
{
    // qty has no width: its edge and item's coincide at 152.
    HWND w = openGrid(gridReport({{u"item", 2, 150}, {u"qty", 154, 0}, {u"price", 216, 80}}));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(geometry(w, u"item.width qty.x qty.width price.x"), "150 154 0 154");
    drag(w, 152, {190});
    EXPECT_EQ(geometry(w, u"item.width qty.width price.x"), "150 36 190");
}

TEST_F(GridHeaderTest, GridLinesUnderRowsAndBetweenColumns)
{
    // A detail band of the button face's colour takes the shadow colour.
    struct Case {
        std::u16string settings;
        bool drawn;
    };
    const Case cases[] = {{u"", true}, {u"grid.lines=1", false}};
    for (const Case& c : cases) {
        std::u16string source = plainGrid(c.settings);
        source.replace(source.find(u"detail(height=20)"), 17,
            u"detail(height=20 color=\"" + grid_fixture::number(GetSysColor(COLOR_BTNFACE)) +
                u"\")");
        HWND w = openGrid(source);
        ASSERT_NE(w, nullptr);
        UpdateWindow(w);
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        // The right edge of item (x 152) inside the first row, and the
        // bottom of the first row (y 24 + 20) under qty.
        EXPECT_EQ(at(w, 152, 34) == shadow, c.drawn);
        bool rowLine = false;
        for (int y = 36; y < 56; ++y)
            rowLine = rowLine || at(w, 180, y) == shadow;
        EXPECT_EQ(rowLine, c.drawn);
        DestroyWindow(w);
    }
}

TEST_F(GridHeaderTest, LinesScrollByWholeColumns)
{
    // Six columns of 36 pixels start at 0 (the first), 38, 76, 114, 152
    // and 190; a line step of 20 pixels reaches the next column's edge.
    std::u16string more;
    for (int i = 0; i < 3; ++i)
        more += u"compute(band=detail name=c" + grid_fixture::number(i) + u" x=\"" +
            grid_fixture::number(300 + 50 * i) +
            u"\" y=\"2\" width=\"36\" height=\"16\" expression=\"1\")\r\n";
    HWND w = open(gridReport({{u"item", 2, 36}, {u"qty", 40, 36}, {u"price", 80, 36}}, u"", more),
        WS_VSCROLL | WS_HSCROLL, 160, 200);
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    struct Step {
        WORD code;
        int32_t position;
    };
    const Step steps[] = {
        {SB_LINERIGHT, 38},
        {SB_LINERIGHT, 76},
        {SB_LINELEFT, 38},
        {SB_LINELEFT, 0},
    };
    for (const Step& s : steps) {
        SendMessageW(w, WM_HSCROLL, MAKEWPARAM(s.code, 0), 0);
        EXPECT_EQ(r->hScrollPosition[0], s.position) << "after code " << s.code;
    }
}

TEST_F(GridHeaderTest, PressingAHeaderSelectsItsColumn)
{
    // Each press moves a little inside the heading, so no column moves.
    struct Press {
        int x;
        int key;  // held during the press: 0, VK_SHIFT or VK_CONTROL
    };
    struct Case {
        const char* what;
        std::initializer_list<Press> presses;
        std::u16string selected;
    };
    const Case cases[] = {
        {"alone", {{70, 0}}, u"1/2/item"},
        {"another replaces it", {{70, 0}, {256, 0}}, u"1/2/price"},
        {"Ctrl adds", {{256, 0}, {70, VK_CONTROL}}, u"1/2/item/price"},
        // Shift takes the columns from the selected one to the pressed one.
        {"Shift spans", {{70, 0}, {256, VK_SHIFT}}, u"1/2/item/qty/price"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = openGrid(plainGrid());
        ASSERT_NE(w, nullptr);
        for (const Press& p : c.presses) {
            if (p.key)
                vx::window::setKeyState(p.key, true);
            drag(w, p.x, {p.x + 2});
            if (p.key)
                vx::window::setKeyState(p.key, false);
        }
        EXPECT_EQ(describeWindow(w, u"reportflow.selected"), c.selected);
        EXPECT_EQ(geometry(w, u"reportflow.table.gridcolumns"), "1,2,3");
        DestroyWindow(w);
    }
}

}  // namespace
