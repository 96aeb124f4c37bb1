// What a host changes of a report window through the control interface:
// its style word and scroll bars, fixed row heights, the row indicator, the
// redraw of a column, and what the window tells of its current column and
// the child reports behind its controls.

#include "engine/api/control_results.h"
#include "engine/base/column_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/import/drop_child_service.h"
#include "engine/window/item_redraw.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/row_indicator.h"
#include "engine/window/window_utilities.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/window.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::markedReport;
using window_fixture::ReportWindowTest;

// Opens small reports in a real window, changes one setting through the control interface and
// reads the effect back from scroll ranges, pixels, the update region or the record. Pixel checks
// need pump() first, because a change only marks areas for painting until the queue runs. Update
// region checks work the other way: ValidateRect clears what is pending, the call under test
// follows, and the region is read before anything paints. Rows count from 1 in the window
// functions and messages, but from 0 in the record and the helpers that take the record.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kRowTop = 41;  // below the 40-pixel header and its pixel

// A column control of 40 × 16 at x 60 in every row.
std::u16string columnReport(const std::u16string& attributes)
{
    return markedReport(10,
        u"column(band=detail id=1 x=\"60\" y=\"2\" width=\"40\" height=\"16\" name=n_col " +
            attributes + u")\r\n");
}

int verticalMaximum(HWND w)
{
    // A call that writes nothing leaves -1, which passes neither as a missing range (0) nor as a
    // present one (above 0).
    int low = -1, high = -1;
    GetScrollRange(w, SB_VERT, &low, &high);
    return high;
}

RECT updateRect(HWND w)
{
    RECT rect{};
    // FALSE leaves the background alone, and reading does not validate, so the area stays pending.
    // With nothing pending the rectangle is all zeros, which the tests recognise by a right edge
    // of 0.
    GetUpdateRect(w, &rect, FALSE);
    return rect;
}

TEST_F(ReportWindowTest, TheStyleWordDecidesTheScrollBars)
{
    HWND w = open(markedReport(30));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    ASSERT_GT(verticalMaximum(w), 0) << "30 rows of 20 pixels do not fit";
    // The starting style is kept so that each change can be undone with the same word and the
    // range seen to return.
    const uint32_t style = r->windowStyle;
    EXPECT_EQ(rfSetWindowFlags(w, style & ~WS_VSCROLL), 0);
    EXPECT_EQ(r->windowStyle, style & ~WS_VSCROLL);
    EXPECT_EQ(verticalMaximum(w), 0);
    EXPECT_EQ(rfSetWindowFlags(w, style), 0);
    EXPECT_GT(verticalMaximum(w), 0);
    // Split scrolling: child bars stand in for the window's own.
    RFViewState& view = rfControlOf(r)->View();
    EXPECT_EQ(rfSetWindowFlags(w, style | RF_WS_SPLIT), 0);
    EXPECT_NE(view.children[0], nullptr);
    EXPECT_NE(view.children[2], nullptr);
    // The window's own bar has no range while the child bars exist; it gets one again once the
    // split style is taken off.
    EXPECT_EQ(verticalMaximum(w), 0);
    EXPECT_EQ(rfSetWindowFlags(w, style), 0);
    EXPECT_EQ(view.children[0], nullptr);
    EXPECT_GT(verticalMaximum(w), 0);
}

TEST_F(ReportWindowTest, ARowWithAFixedHeightPushesTheNextRowsDown)
{
    HWND w = open(markedReport(10));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(runsOf(w, 10, kRed, 200)[1], 66);
    EXPECT_EQ(rfSetDetailHeight(w, 1, 1, 45), 0);
    pump();
    const std::vector<int> rows = runsOf(w, 10, kRed, 200);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], kRowTop + 5);
    EXPECT_EQ(rows[1], kRowTop + 45 + 5);
    // Row 1 now takes 45 pixels and row 2 still 20, so the third row starts 65 below the first and
    // its marker is at 41 + 65 + 5 = 111.
    EXPECT_EQ(rows[2], kRowTop + 65 + 5);
}

TEST_F(ReportWindowTest, TheRowIndicatorIsDrawnAtTheCurrentRow)
{
    HWND w = open(markedReport(10));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    // Inside the arrow, over the row's red marker.
    const int x = 3, y = kRowTop + 6;
    EXPECT_EQ(SendMessageW(w, 1345, RF_INDICATOR_NONE, 0), 1);
    pump();
    // With no indicator the marker's red shows at this point, so the black found there later can
    // only come from the arrow.
    EXPECT_EQ(at(w, x, y), kRed);
    EXPECT_EQ(SendMessageW(w, 1345, RF_INDICATOR_ARROW, 0), 1);
    pump();
    EXPECT_EQ(at(w, x, y), kBlack);
    EXPECT_EQ(at(w, x, y + 20), kRed) << "only the current row";
    // Moving the row draws the arrow's place in the old and the new row.
    ValidateRect(w, nullptr);
    EXPECT_EQ(rfSetRowColumn(w, 3, 0), 0);
    const RECT dirty = updateRect(w);
    EXPECT_LE(dirty.top, kRowTop);
    // The update rectangle encloses both places: the old one in row 1 from y 41 and the new one in
    // row 3, which starts at 41 + 40 = 81.
    EXPECT_GE(dirty.bottom, kRowTop + 40 + 10);
    EXPECT_LT(dirty.right, 50) << "the arrow's rectangles only";
    pump();
    EXPECT_EQ(at(w, x, y), kRed);
    EXPECT_EQ(at(w, x, y + 40), kBlack);
    // The focus rectangle's edges.
    EXPECT_EQ(SendMessageW(w, 1345, RF_INDICATOR_FOCUS_RECT, 0), 1);
    pump();
    ValidateRect(w, nullptr);
    // Index 2 is row 3, made current above. Its rectangle runs from 80, one pixel above the row's
    // top, to 101, where the row ends.
    rfRedrawRowIndicator(r, 2);
    const RECT edges = updateRect(w);
    EXPECT_EQ(edges.top, kRowTop + 40 - 1);
    EXPECT_EQ(edges.bottom, kRowTop + 60);
    // A picture that cannot be had draws as the focus rectangle does.
    EXPECT_EQ(
        SendMessageW(w, 1345, RF_INDICATOR_PICTURE, reinterpret_cast<LPARAM>(u"none.bmp")), 1);
    // A name that loads nothing is still accepted with 1, but a null name is refused. The code is
    // compared as a signed 16-bit value.
    EXPECT_EQ(
        static_cast<int16_t>(SendMessageW(w, 1345, RF_INDICATOR_PICTURE, 0)), RF_CTL_UNUSABLE);
}

TEST_F(ReportWindowTest, AColumnIsDrawnAgainInTheVisibleRows)
{
    HWND w = open(columnReport(u"tabsequence=10"));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    ValidateRect(w, nullptr);
    rfRedrawColumn(r, 1, false);
    const RECT dirty = updateRect(w);
    EXPECT_EQ(dirty.left, 60);
    EXPECT_EQ(dirty.right, 100);
    EXPECT_EQ(dirty.top, kRowTop + 2);
    ValidateRect(w, nullptr);
    EXPECT_EQ(rfSetNoRedraw(w, 1), 0);
    rfRedrawColumn(r, 1, false);
    EXPECT_EQ(updateRect(w).right, 0) << "redraw is off";
    // Redraw is on again before the next call, so only the unknown column can explain why nothing
    // is marked.
    EXPECT_EQ(rfSetNoRedraw(w, 0), 0);
    rfRedrawColumn(r, 2, true);
    EXPECT_EQ(updateRect(w).right, 0) << "no such column";
}

TEST_F(ReportWindowTest, TheCurrentColumnsEditLimitAndTheChildBehindAControl)
{
    HWND w = open(columnReport(u"tabsequence=10 edit.limit=12"));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    EXPECT_EQ(SendMessageW(w, 1314, 0, 0), 1);
    EXPECT_EQ(SendMessageW(w, 1353, 0, 0), 12);
    // The answer is the column's tabsequence from the source. After this message with 0 there is
    // no current column, so the limit of 12 has to be read before it.
    EXPECT_EQ(SendMessageW(w, 1330, 1, 0), 10);
    EXPECT_EQ(SendMessageW(w, 1353, 0, 0), 0) << "no current column";
    // A drop-down report's child and its window.
    EXPECT_EQ(SendMessageW(w, 1355, 0, reinterpret_cast<LPARAM>(u"N_COL")), 0);
    HWND childWindow = open(markedReport(2));
    ASSERT_NE(childWindow, nullptr);
    ASSERT_TRUE(rfSetDropDownChild(r, 1, rfReportOfWindow(childWindow), nullptr));
    // The source names the column n_col, so the lookup ignores case. An unknown name and a null
    // one both give 0.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(w, 1355, 0, reinterpret_cast<LPARAM>(u"N_COL"))),
        childWindow);
    EXPECT_EQ(SendMessageW(w, 1355, 0, reinterpret_cast<LPARAM>(u"other")), 0);
    EXPECT_EQ(SendMessageW(w, 1355, 0, 0), 0);
    // The child report belongs to its own window, so the link is removed before TearDown destroys
    // both windows.
    ASSERT_TRUE(rfSetDropDownChild(r, 1, nullptr, nullptr));
}

TEST_F(ReportWindowTest, SetRowColumnChecksTheColumnsTabEntry)
{
    HWND w = open(columnReport(u"tabsequence=0"));
    ASSERT_NE(w, nullptr);
    // Column 1 exists but has tabsequence 0; the call still succeeds and moves the row.
    EXPECT_EQ(rfSetRowColumn(w, 2, 1), 0) << "no column is a tab stop: only the row moves";
    int32_t row = 0, column = 0;
    EXPECT_EQ(rfGetRowColumn(w, &row, &column), 0);
    EXPECT_EQ(row, 2);
    HWND tabbed = open(columnReport(u"tabsequence=10"));
    ASSERT_NE(tabbed, nullptr);
    EXPECT_EQ(rfSetRowColumn(tabbed, 4, 1), 0);
    EXPECT_EQ(rfGetRowColumn(tabbed, &row, &column), 0);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(rfSetRowColumn(tabbed, 4, 2), RF_CTL_BAD_COLUMN);
    EXPECT_EQ(rfSetRowColumn(tabbed, 11, 1), RF_CTL_BAD_ROW);
}

// Ten rows, two to a line: column 1 shown in both places, each a tab stop.
std::u16string twoRowsPerLine()
{
    // Both controls show column 1, and row_in_detail picks the row within the line: on the second
    // line, left shows row 3 and right row 4.
    return markedReport(10,
        u"column(band=detail id=1 x=\"60\" y=\"2\" width=\"40\" height=\"16\" name=left "
        u"tabsequence=10 row_in_detail=1)\r\n"
        u"column(band=detail id=1 x=\"120\" y=\"2\" width=\"40\" height=\"16\" name=right "
        u"tabsequence=20 row_in_detail=2)\r\n",
        u"rows_per_detail=2");
}

TEST_F(ReportWindowTest, SetRowColumnOnSeveralRowsPerLineGoesToTheLinesFirstRow)
{
    HWND w = open(twoRowsPerLine());
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    ASSERT_EQ(r->rowsPerDetail, 2);
    int32_t row = 0, column = 0;
    for (int32_t asked : {4, 3, 1, 10}) {
        EXPECT_EQ(rfSetRowColumn(w, asked, 1), 0) << asked;
        EXPECT_EQ(rfGetRowColumn(w, &row, &column), 0);
        EXPECT_EQ(row, asked);
        EXPECT_EQ(column, 1);
        EXPECT_EQ(SendMessageW(w, 1313, 0, 0), asked);
        // The current row is the first row of the line.
        EXPECT_EQ(r->focus.row, (asked - 1) / 2 * 2) << asked;
    }
}

TEST_F(ReportWindowTest, NupTabEntriesMapToRowsAndBack)
{
    HWND w = open(twoRowsPerLine());
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    for (int32_t row : {0, 1, 6, 7}) {
        int32_t first = -1, entry = -1, shown = -1, column = -1;
        // The row's index becomes its line's first row and a tab entry: 7 gives first row 6 and
        // the entry of the right control. The second call has to lead back to 7.
        ASSERT_EQ(rfNupEntryOf(r, row, 1, &first, &entry), 1) << row;
        EXPECT_EQ(first, row / 2 * 2);
        ASSERT_EQ(rfNupRowColumn(r, first, entry, &shown, &column), 1);
        EXPECT_EQ(shown, row);
        EXPECT_EQ(column, 1);
    }
    int32_t a = -1, b = -1;
    EXPECT_EQ(rfNupEntryOf(r, 0, 9, &a, &b), 0);
    // Tab entries count from 1 to tabEntries, so 0 and one past the end are refused, as is the
    // unknown column 9 above.
    EXPECT_EQ(rfNupRowColumn(r, 0, 0, &a, &b), 0);
    EXPECT_EQ(rfNupRowColumn(r, 0, r->table->tabEntries + 1, &a, &b), 0);
    // The refused calls left the first output as it was.
    EXPECT_EQ(a, -1);
}

}  // namespace
