// Rows and controls at points of a report window: a column's rectangle in a
// row, the row and column under a point, what the host asks about the
// pointer, and the column settings that change through the window.

#include "engine/api/control_results.h"
#include "engine/api/row_functions.h"
#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/output_state.h"
#include "engine/base/table_record.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/row_hit_tests.h"
#include "platform/display/system_metrics.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::markedReport;
using window_fixture::ReportWindowTest;

// A column control of 40 × 16 at x 60, 2 pixels down its 20-pixel row
// (rows start at y 41, below the 40-pixel header and its pixel).
std::u16string columnReport(const std::u16string& attributes = u"tabsequence=10")
{
    return markedReport(10,
        u"column(band=detail id=1 x=\"60\" y=\"2\" width=\"40\" height=\"16\" name=n_col " +
            attributes +
            u")\r\ntext(band=header x=\"60\" y=\"0\" width=\"40\" height=\"20\" "
            u"text=\"N\" name=n_t)\r\n");
}

constexpr int32_t kRowTop = 41;

std::u16string textOf(const WCHAR* text) { return std::u16string(text); }

TEST_F(ReportWindowTest, AColumnsRectangleInAVisibleRow)
{
    HWND w = open(columnReport());
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    RFObjectRecord* column = static_cast<RFObjectRecord*>(rfTableColumn(r->table, 1)->controls);
    ASSERT_NE(column, nullptr);
    RECT rect{};
    ASSERT_EQ(rfGetObjectRect(r, &rect, 2, column, 0), 1);
    EXPECT_EQ(rect.left, 60);
    EXPECT_EQ(rect.top, kRowTop + 40 + 2);
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(rect.bottom, kRowTop + 40 + 18);
    // Without a control: the row's rectangle.
    ASSERT_EQ(rfGetObjectRect(r, &rect, 2, nullptr, 0), 1);
    EXPECT_EQ(rect.top, kRowTop + 40);
    EXPECT_EQ(rect.bottom, kRowTop + 60);
    // A row below the view, a row past the end, a control of another kind.
    EXPECT_EQ(rfGetObjectRect(r, &rect, 9, column, 0), 0);
    EXPECT_EQ(rfGetObjectRect(r, &rect, 10, column, 0), 0);
    EXPECT_EQ(rfGetObjectRect(r, &rect, 2, r->detail->firstObject, 0), 0);
}

TEST_F(ReportWindowTest, TheRowAndColumnUnderAPoint)
{
    HWND w = open(columnReport());
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    const int32_t y = kRowTop + 2 * 20 + 8;
    RFObjectRecord* hit = nullptr;
    EXPECT_EQ(rfRowAtPoint(r, 70, y, &hit), 2);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(rfColumnRecord(hit)->id, 1);
    // The row and the column are kept as the ones under the pointer.
    EXPECT_EQ(SendMessageW(w, 1336, 0, 0), 3);
    EXPECT_EQ(SendMessageW(w, 1335, 0, 0), 1);
    EXPECT_EQ(rfRowAtPoint(r, 10, y, &hit), 2);
    EXPECT_EQ(hit, nullptr);
    EXPECT_EQ(SendMessageW(w, 1335, 0, 0), 0);
    EXPECT_EQ(rfRowAtPoint(r, 70, 10, &hit), -1) << "the header holds no row";

    int32_t row = -1, index = -1;
    EXPECT_EQ(rfColumnAtPoint(r, 70, y, &row, &index), 1);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(index, 0);
    // The entry found places the edit field on the column there.
    RECT edit{};
    ASSERT_EQ(rfGetEditRect(r, &edit, row, index, 1), 1);
    EXPECT_TRUE(edit.left <= 70 && 70 < edit.right && edit.top <= y && y < edit.bottom);
    EXPECT_EQ(rfColumnAtPoint(r, 10, y, &row, &index), 0) << "no column there";

    int32_t column = -1;
    EXPECT_EQ(rfHwndRowAtPoint(w, 70, y, &row, &column), 1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(rfHwndRowAtPoint(w, 70, 10, &row, &column), 0);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(rfHwndColumnAtPoint(w, 70, y), 1);
    EXPECT_EQ(rfHwndColumnAtPoint(nullptr, 70, y), RF_CTL_UNUSABLE);
}

TEST_F(ReportWindowTest, AColumnThatCannotTakeTheFocusIsNoClickTarget)
{
    const int32_t y = kRowTop + 20 + 8;
    int32_t row = -1, index = -1;
    HWND w = open(columnReport(u"tabsequence=0"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rfColumnAtPoint(rfReportOfWindow(w), 70, y, &row, &index), 0) << "no tab stop";
    // Protected: only the current cell answers.
    w = open(columnReport(u"tabsequence=10 protect=\"1\""));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    EXPECT_EQ(rfColumnAtPoint(r, 70, y, &row, &index), 0);
    ASSERT_EQ(rfSetRowColumn(w, 2, 1), 0);
    EXPECT_EQ(rfColumnAtPoint(r, 70, y, &row, &index), 1);
    EXPECT_EQ(row, 1);
}

TEST_F(ReportWindowTest, TheEditFieldsRectangle)
{
    HWND w = open(columnReport());
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    RECT rect{};
    ASSERT_EQ(rfGetEditRect(r, &rect, 2, 0, 1), 1);
    EXPECT_EQ(rect.left, 60);
    EXPECT_EQ(rect.top, kRowTop + 40 + 2);
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(rect.bottom, kRowTop + 40 + 18);
    // A row below the view answers only when the visible range is not asked.
    EXPECT_EQ(rfGetEditRect(r, &rect, 9, 0, 1), 0);
    ASSERT_EQ(rfGetEditRect(r, &rect, 9, 0, 0), 1);
    EXPECT_EQ(rect.top, kRowTop + 9 * 20 + 2);
    struct Case {
        int32_t row;
        int32_t index;
    } none[] = {{-1, 0}, {10, 0}, {2, -1}, {2, 1}};
    for (const Case& c : none)
        EXPECT_EQ(rfGetEditRect(r, &rect, c.row, c.index, 0), 0) << c.row << " " << c.index;

    // Hidden in the row: no field.
    w = open(columnReport(u"tabsequence=10 visible=\"0\""));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rfGetEditRect(rfReportOfWindow(w), &rect, 2, 0, 0), 0);
}

TEST_F(ReportWindowTest, ForegroundControlsCutTheEditField)
{
    // The column spans x 60 to 100; foreground texts lie over it.
    struct Case {
        const char16_t* foreground;
        LONG left;
        LONG right;  // 0: nothing remains
    } cases[] = {
        {u"", 60, 100}, {u"x=\"50\" y=\"0\" width=\"20\" height=\"400\"", 70, 100},
        {u"x=\"90\" y=\"0\" width=\"30\" height=\"400\"", 60, 90},
        {u"x=\"70\" y=\"0\" width=\"10\" height=\"400\"", 60, 70},
        {u"x=\"50\" y=\"0\" width=\"80\" height=\"400\"", 0, 0},
        {u"x=\"50\" y=\"0\" width=\"20\" height=\"400\" visible=\"0\"", 60, 100},
        {u"x=\"50\" y=\"0\" width=\"20\" height=\"20\"", 60, 100},  // above the rows
    };
    for (const Case& c : cases) {
        std::u16string more =
            u"column(band=detail id=1 x=\"60\" y=\"2\" width=\"40\" height=\"16\" "
            u"name=n_col tabsequence=10)\r\n";
        if (*c.foreground)
            more += u"text(band=foreground text=\"F\" " + std::u16string(c.foreground) + u")\r\n";
        HWND w = open(markedReport(10, more));
        ASSERT_NE(w, nullptr);
        RECT rect{};
        const int32_t found = rfGetEditRect(rfReportOfWindow(w), &rect, 2, 0, 1);
        const std::string what = utf16ToUtf8(std::u16string_view(c.foreground));
        EXPECT_EQ(found, c.right ? 1 : 0) << what;
        if (found && c.right) {
            EXPECT_EQ(rect.left, c.left) << what;
            EXPECT_EQ(rect.right, c.right) << what;
        }
        DestroyWindow(w);
    }
}

TEST_F(ReportWindowTest, TheEditFieldStaysInItsPane)
{
    HWND w = open(columnReport());
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    RFReportflowCtrl* window = r->control;
    ASSERT_NE(window, nullptr);
    const int32_t frame = GetSystemMetrics(SM_CXFRAME) * 5 / 4;
    r->hSplit = 80;
    RECT rect{};
    // The left pane ends at the split bar.
    window->Input().focusPane = 0;
    ASSERT_EQ(rfGetEditRect(r, &rect, 2, 0, 1), 1);
    EXPECT_EQ(rect.left, 60);
    EXPECT_EQ(rect.right, 80);
    // The right pane, scrolled so that the column starts left of the bar:
    // the field starts past the bar and ends at the view's edge.
    window->Input().focusPane = 1;
    r->hScrollPosition[1] = 60 + frame + 10;
    ASSERT_EQ(rfGetEditRect(r, &rect, 2, 0, 1), 1);
    EXPECT_EQ(rect.left, 80 + frame);
    EXPECT_EQ(rect.right, 110);
    // A field reaching past the view's edge ends there.
    r->hScrollPosition[1] = 0;
    r->hSplit = 200;
    const LONG view = r->output->clientWidth;
    ASSERT_LT(200 + frame + 60, view);
    ASSERT_GT(200 + frame + 100, view);
    ASSERT_EQ(rfGetEditRect(r, &rect, 2, 0, 1), 1);
    EXPECT_EQ(rect.left, 200 + frame + 60);
    EXPECT_EQ(rect.right, view);
    r->hSplit = 0;
}

TEST_F(ReportWindowTest, TheBandAndObjectUnderTheMousePointer)
{
    HWND w = open(columnReport());
    ASSERT_NE(w, nullptr);
    auto pointAt = [&](int x, int y) {
        POINT p{x, y};
        ClientToScreen(w, &p);
        SetCursorPos(p.x, p.y);
    };
    WCHAR text[32];
    pointAt(70, kRowTop + 3 * 20 + 8);
    EXPECT_EQ(rfBandAtPointer(w, text, 32), 1);
    EXPECT_EQ(textOf(text), u"detail\t4");
    EXPECT_EQ(rfObjectAtPointer(w, text, 32), 1);
    EXPECT_EQ(textOf(text), u"n_col\t4");
    EXPECT_EQ(rfObjectAtPointer(w, text, 4), 1) << "cut to the buffer";
    EXPECT_EQ(textOf(text), u"n_c");
    pointAt(70, 10);
    EXPECT_EQ(rfBandAtPointer(w, text, 32), 1);
    EXPECT_EQ(textOf(text).substr(0, 7), u"header\t");
    EXPECT_EQ(rfObjectAtPointer(w, text, 32), 1);
    EXPECT_EQ(textOf(text).substr(0, 4), u"n_t\t");
    pointAt(200, 10);
    EXPECT_EQ(rfObjectAtPointer(w, text, 32), 1);
    EXPECT_EQ(textOf(text), u"") << "nothing named there";
    EXPECT_EQ(rfBandAtPointer(w, nullptr, 32), RF_CTL_UNUSABLE);

    // A point moved into the column's frame in row 3.
    POINT p{75, kRowTop + 2 * 20 + 7};
    EXPECT_EQ(rfObjectPosition(w, u"N_COL", &p, 3), 0);
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(p.y, 5);
    EXPECT_EQ(rfObjectPosition(w, u"nothing", &p, 3), RF_CTL_NO_VALUE);
}

TEST_F(ReportWindowTest, ColumnFormatBorderAndTabOrderThroughTheWindow)
{
    HWND w = open(columnReport());
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    WCHAR text[64];
    // A quote in the format stays in the format.
    EXPECT_EQ(rfSetColumnFormat(w, 1, u"#,##0.00' x=\"1"), 0);
    ASSERT_EQ(rfGetColumnFormat(w, 1, text, 64), 0);
    EXPECT_EQ(textOf(text), u"#,##0.00' x=\"1");
    EXPECT_EQ(rfSetColumnFormat(w, 2, u"0"), RF_CTL_BAD_COLUMN);

    EXPECT_EQ(SendMessageW(w, 1344, 1, 5), 0);
    EXPECT_EQ(SendMessageW(w, 1343, 1, 0), 5);
    EXPECT_EQ(static_cast<int16_t>(SendMessageW(w, 1344, 1, 7)), RF_CTL_UNUSABLE);
    EXPECT_EQ(static_cast<int16_t>(SendMessageW(w, 1344, 2, 1)), RF_CTL_BAD_COLUMN);
    EXPECT_EQ(SendMessageW(w, 1343, 1, 0), 5);

    // Tab order: the previous order comes back; 0 takes the column out.
    ASSERT_EQ(rfSetRowColumn(w, 1, 1), 0);
    EXPECT_EQ(SendMessageW(w, 1330, 1, 25), 10);
    EXPECT_EQ(rfColumnRecord(r->table->tabOrder[1])->tabOrder, 25);
    EXPECT_EQ(SendMessageW(w, 1330, 1, 0), 25);
    EXPECT_EQ(r->table->tabCount, 0);
    EXPECT_EQ(SendMessageW(w, 1314, 0, 0), 0) << "no tab stop left: no current column";
    EXPECT_EQ(SendMessageW(w, 1330, 1, 5), 0);
    EXPECT_EQ(SendMessageW(w, 1314, 0, 0), 1) << "the focus comes back to the only stop";
    EXPECT_EQ(static_cast<int32_t>(SendMessageW(w, 1330, 1, -1)), RF_CTL_UNUSABLE);
    EXPECT_EQ(static_cast<int32_t>(SendMessageW(w, 1330, 3, 1)), RF_CTL_BAD_COLUMN);
}

// Labels 100 x 40, two across and two down, 10 apart across and 5 down,
// filled across first or down first; each shows its row's column n.
std::u16string labelReport(bool topDown)
{
    return std::u16string(u"release 11;\r\n"
                          u"reportflow(units=1 processing=2 label.width=100 label.height=40 "
                          u"label.columns=2 label.rows=2 label.columns.spacing=10 "
                          u"label.rows.spacing=5 print.margin.left=48 print.margin.top=96 "
                          u"label.topdown=") +
        (topDown ? u"yes" : u"no") +
        u")\r\nheader(height=0) summary(height=0) footer(height=0) detail(height=40)\r\n"
        u"table(column=(type=number name=n dbname=\"n\"))\r\n"
        u"column(band=detail id=1 x=\"2\" y=\"2\" width=\"40\" height=\"16\" name=n_col)\r\n"
        u"data(1,2,3)\r\n";
}

TEST_F(ReportWindowTest, ALabelsRectangleAndTheLabelUnderAPoint)
{
    // Where rows 1 and 2 lie from row 0's label, across first and down first.
    struct Case {
        bool topDown;
        POINT second;
        POINT third;
    } cases[] = {{false, {110, 0}, {0, 45}}, {true, {0, 45}, {110, 0}}};
    MoveWindow(parent, 0, 0, 1000, 600, TRUE);
    for (const Case& c : cases) {
        HWND w = open(labelReport(c.topDown), WS_VSCROLL | WS_HSCROLL, 900, 400);
        ASSERT_NE(w, nullptr);
        RFReportRecord* r = rfReportOfWindow(w);
        RECT first{};
        ASSERT_EQ(rfGetLabelRect(r, &first, 0), 1);
        EXPECT_EQ(first.right - first.left, 100);
        EXPECT_EQ(first.bottom - first.top, 40);
        const POINT offsets[] = {{0, 0}, c.second, c.third};
        for (int32_t row = 0; row < 3; ++row) {
            RECT rect{};
            ASSERT_EQ(rfGetLabelRect(r, &rect, row), 1) << row;
            EXPECT_EQ(rect.left, first.left + offsets[row].x) << row;
            EXPECT_EQ(rect.top, first.top + offsets[row].y) << row;
            // The row's own copy of the column lies in its label.
            RFObjectRecord* hit = nullptr;
            EXPECT_EQ(rfRowAtPoint(r, rect.left + 5, rect.top + 5, &hit), row) << row;
            ASSERT_NE(hit, nullptr) << row;
            EXPECT_EQ(rfColumnRecord(hit)->id, 1);
            EXPECT_EQ(rfRowAtPoint(r, rect.left + 80, rect.top + 30, &hit), row) << "no control";
            EXPECT_EQ(hit, nullptr);
        }
        RECT none{};
        EXPECT_EQ(rfGetLabelRect(r, &none, 3), 0) << "no fourth row";
        EXPECT_EQ(rfRowAtPoint(r, first.left + 105, first.top + 10), -1) << "between labels";
        EXPECT_EQ(rfRowAtPoint(r, first.left + 150, first.top + 60), -1) << "the empty label";
        DestroyWindow(w);
    }
}

TEST_F(ReportWindowTest, AChangedItemIsDrawnAgainInEveryReportSharingTheRows)
{
    HWND primary = open(columnReport());
    HWND secondary = open(columnReport());
    HWND other = open(columnReport());
    ASSERT_TRUE(primary && secondary && other);
    ASSERT_EQ(rfShareData(primary, secondary), 0);
    pump();
    RECT dirty{};
    ASSERT_FALSE(GetUpdateRect(secondary, &dirty, FALSE));
    // Through the secondary's handle, the item changes in the primary's rows:
    // both draw the column's control in the second row again.
    const double value = 42.0;
    ASSERT_EQ(rfSetItemNumber(secondary, 2, 1, &value), 0);
    for (HWND w : {primary, secondary}) {
        ASSERT_TRUE(GetUpdateRect(w, &dirty, FALSE));
        EXPECT_EQ(dirty.left, 60);
        EXPECT_EQ(dirty.top, kRowTop + 20 + 2);
        EXPECT_EQ(dirty.right, 100);
        EXPECT_EQ(dirty.bottom, kRowTop + 20 + 18);
    }
    EXPECT_FALSE(GetUpdateRect(other, &dirty, FALSE)) << "a report that shares nothing";
    pump();
    // Redraw off in the secondary: only the primary is drawn again.
    ASSERT_EQ(rfSetNoRedraw(secondary, 1), 0);
    ASSERT_EQ(rfSetItemNumber(primary, 3, 1, &value), 0);
    EXPECT_TRUE(GetUpdateRect(primary, &dirty, FALSE));
    EXPECT_FALSE(GetUpdateRect(secondary, &dirty, FALSE));
}

}  // namespace
