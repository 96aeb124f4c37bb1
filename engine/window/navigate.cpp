// Moving the current row and column: the navigation codes, the keyboard
// table, and the scroll that brings the new current item into view.

#include <algorithm>

#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/host_events.h"
#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/window_messages.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "engine/model/report_object.h"
#include "engine/window/report_window.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_geometry.h"
#include "engine/window/view_service.h"
#include "engine/window/window_hooks.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"

namespace {

// The columns the user can tab to, in tab order: entries 1 to tabCount.
int32_t tabCount(const RFReportRecord* report)
{
    const RFTableRecord* table = report->table;
    if (!table || !table->tabOrder)
        return 0;
    // Keeps the index of the last tab stop, not a count of stops. Entries with tab orders 10, 0,
    // 30, 0 give 3, so the second entry stays within the range.
    int32_t n = 0;
    for (int32_t i = 1; i <= table->tabEntries; ++i)
        if (rfColumnRecord(table->tabOrder[i])->tabOrder != RF_NO_TAB_STOP &&
            rfColumnRecord(table->tabOrder[i])->tabOrder != 0)
            n = i;
    return n;
}

int32_t columnAt(const RFReportRecord* report, int32_t index)
{
    // Has no guard: the table must exist and the index must lie from 1 to tabEntries.
    return rfColumnRecord(report->table->tabOrder[index])->id;
}

int32_t indexOf(const RFReportRecord* report, int32_t column, int32_t count)
{
    if (!report->table || !report->table->tabOrder)
        return 0;
    // The index found is 1-based, which leaves 0 free to mean that the column is not among the
    // first `count` entries.
    for (int32_t i = 1; i <= count; ++i)
        if (columnAt(report, i) == column)
            return i;
    return 0;
}

// Whether the column at a tab index takes the focus in a row: not
// protected and visible there.
bool takesFocus(RFReportRecord* report, int32_t index, int32_t row)
{
    RFObjectRecord* control = report->table->tabOrder[index];
    RFColumnRecord* c = rfColumnRecord(control);
    // Must stand before the two evaluations: both properties can be expressions whose value
    // differs from row to row.
    RFEvaluationRowScope at(report, row);
    // Without an expression the column is visible and unprotected. Otherwise a visible value of 0
    // hides it and a nonzero protect value locks it.
    const bool hidden = control->visible && rfCellEvalLong(report, control->visible) == 0;
    const bool locked = c->protect && rfCellEvalLong(report, c->protect) != 0;
    return !hidden && !locked;
}

}  // namespace

// Works out the target row and tab index in locals, passes over columns that take no focus, and
// only then moves and scrolls. It answers 1 when the move cannot be made. Outside the preview, 0
// otherwise, which includes codes from 13 up and an RF_NAV_COLUMN target that cannot be entered.
int32_t RFReportView::Navigate(int32_t code, int32_t argument)
{
    RFReportRecord* r = Record();
    if (InPreview())
        return PreviewNavigate(code, argument);
    const int32_t rows = rfRowCount(r);
    // Codes from 13 up have a meaning only for PreviewNavigate, so the preview test has to come
    // first. An empty report answers 1 here, before the clamp below would get an upper bound of
    // -1.
    if (code >= 13 || rows == 0)
        return code >= 13 ? 0 : 1;
    // Rows can stand side by side, so a move by one line is a move by this many rows.
    const int32_t perLine = std::max(r->rowsPerDetail, 1);
    const int32_t columns = tabCount(r);
    const int32_t oldRow = std::clamp(r->focus.row, 0, rows - 1);
    const int32_t oldColumn = r->focus.column;
    int32_t row = oldRow;
    // A current column outside the tab range counts as the first entry. With no tab stops the
    // index is 0, and only the row moves.
    int32_t index = columns > 0 ? std::max(indexOf(r, oldColumn, columns), 1) : 0;
    int32_t direction = 0;  // the way a column that takes no focus is passed over
    const RFOutputState* output = r->output;
    const int32_t rowHeight = std::max(rfDetailRowPixels(r), 1);
    // Whole rows that fit, at least one line: an area of 400 with rows of 18 and two rows per line
    // gives 22 * 2 = 44.
    const int32_t page = std::max(output ? output->detailAreaHeight / rowHeight : 1, 1) * perLine;
    switch (code) {
    case RF_NAV_UP:
        row -= perLine;
        break;
    case RF_NAV_DOWN:
        row += perLine;
        break;
    case RF_NAV_PREVIOUS_COLUMN:
        direction = -1;
        // Before the first column the move wraps to the last column of the line above. With no tab
        // stops each step wraps, so it moves a whole line.
        if (--index < 1) {
            index = columns;
            row -= perLine;
        }
        break;
    case RF_NAV_NEXT_COLUMN:
        direction = 1;
        if (++index > columns) {
            index = columns > 0 ? 1 : 0;
            row += perLine;
        }
        break;
    case RF_NAV_FIRST_COLUMN:
        index = columns > 0 ? 1 : 0;
        // The direction points inward from the edge, so a locked first column leads to the next
        // one after it.
        direction = 1;
        break;
    case RF_NAV_FIRST:
        row = 0;
        index = columns > 0 ? 1 : 0;
        direction = 1;
        break;
    case RF_NAV_LAST_COLUMN:
        index = columns;
        direction = -1;
        break;
    case RF_NAV_LAST:
        row = rows - 1;
        index = columns;
        direction = -1;
        break;
    case RF_NAV_PAGE_UP:
        // Paging stops at the first or last row, while the line moves may leave the range and are
        // then refused below.
        row = std::max(row - page, 0);
        break;
    case RF_NAV_PAGE_DOWN:
        row = std::min(row + page, rows - 1);
        break;
    case RF_NAV_ROW:
        // The argument is 1-based. On lines of several rows the place across is kept: with 3 per
        // line, argument 8 and old row 5, row 7 becomes 7 - 1 + 2 = 8. That can pass the end,
        // hence the second limit.
        row = std::clamp(argument - 1, 0, rows - 1);
        if (perLine > 1)
            row = row - row % perLine + oldRow % perLine;
        row = std::min(row, rows - 1);
        break;
    case RF_NAV_COLUMN:
        // A column asked for by id is not replaced by a neighbour: if it is missing or takes no
        // focus, nothing moves.
        index = indexOf(r, argument, columns);
        if (index == 0 || !takesFocus(r, index, row))
            return 0;
        break;
    default:
        return 1;
    }
    // Tested before takesFocus evaluates anything, which needs an existing row.
    if (row < 0 || row >= rows)
        return 1;
    // A column that takes no focus is passed over in the move's way,
    // wrapping to the neighbouring line.
    if (index > 0 && direction != 0) {
        // The guard ends the search when column after column refuses the focus: with 3 columns it
        // gives up after nine steps. Nothing but locals has changed by then.
        for (int32_t guard = 0; !takesFocus(r, index, row); ++guard) {
            if (guard > columns * 2 + 2)
                return 1;
            index += direction;
            if (index < 1 || index > columns) {
                // Stepping left of entry 1 goes to the last column of the line above; stepping
                // past the last goes to entry 1 of the line below.
                index = index < 1 ? columns : 1;
                row += direction * perLine;
                if (row < 0 || row >= rows)
                    return 1;
            }
        }
    }
    const int32_t column = index > 0 ? columnAt(r, index) : 0;
    const int32_t oldFirst = output ? output->firstVisibleRow : -1;
    // No move is requested when neither row nor column changes. If rfWindowMoveTo refuses, the
    // view is not scrolled either.
    if (row != oldRow || (column != 0 && column != oldColumn)) {
        if (!rfWindowMoveTo(r, row, column))
            return 1;
    }
    // Also runs when the current item stayed the same, so a current row that was scrolled away
    // comes back into view.
    MakeVisible(row, column, oldFirst);
    return 0;
}

// Finds the smallest scroll that shows the row and, for a column above 0, the column too, then
// stores the new positions and moves the picture.
void RFReportView::MakeVisible(int32_t row, int32_t column, int32_t oldFirst)
{
    (void)oldFirst;
    RFReportRecord* r = Record();
    RFReportflowCtrl* control = Control();
    RFOutputState* output = r->output;
    if (!control || !output || !r->window)
        return;
    const int32_t area = output->detailAreaHeight;
    const int32_t top = rfRowTop(r, row);
    const int32_t bottom = rfRowBottom(r, row);
    int32_t offset = r->vScrollPosition;
    // A row above the view, or one taller than it, is put at the top; a row below is put at the
    // bottom. With an area of 400 and offset 100, a row from 490 to 510 gives offset 110.
    if (top < offset || bottom - top > area)
        offset = top;
    else if (bottom > offset + area)
        offset = bottom - area;
    // The inner maximum keeps the upper bound from falling below 0, as clamp needs ordered bounds.
    offset = std::clamp(offset, 0, std::max(r->vScrollMaximum, 0));
    int32_t dx = 0;
    if (column > 0) {
        const int32_t pane = 0;
        // Searches all tab entries, not just the range tabCount gives.
        const int32_t index = indexOf(r, column, r->table ? r->table->tabEntries : 0);
        if (RFObjectRecord* control = index > 0 ? r->table->tabOrder[index] : nullptr) {
            const int32_t x = report_->GobX(control);
            const int32_t width = report_->GobWidth(control);
            const int32_t page = Control()->View().pageWidth[pane];
            int32_t h = r->hScrollPosition[pane];
            if (x < h)
                h = x;
            else if (x + width > h + page && page > 0)
                h = std::min(x, x + width - page);
            h = std::clamp(h, 0, std::max(r->hScrollMaximum[pane], 0));
            // The distance has to be taken before the stored position is overwritten; the same
            // goes for dy below.
            dx = h - r->hScrollPosition[pane];
            r->hScrollPosition[pane] = h;
        }
    }
    const int32_t dy = offset - r->vScrollPosition;
    r->vScrollPosition = offset;
    if (dx != 0 || dy != 0)
        ScrollBy(-dx, -dy, 0);
    LayoutScrollBars(0);
    // Repaints even when nothing scrolled, since the current row or column may have changed.
    rfInvalidateReport(r, nullptr, FALSE);
}

// Translates a scroll message into a navigation code. The result of Navigate is dropped; the
// caller gets the first visible row after the move, and a refused move shows only as an unchanged
// answer.
int32_t RFReportView::ScrollCommand(int32_t msg, int32_t argument)
{
    RFReportRecord* r = Record();
    // A nested report does not navigate; it only reports its position.
    if (r->stateB & RF_B_NESTED)
        return FirstVisibleRow();
    int32_t code = 0;
    switch (msg) {
    case RF_MSG_SCROLL_TO_ROW:
        code = RF_NAV_ROW;
        break;
    case RF_MSG_NEXT_ROW:
        code = RF_NAV_DOWN;
        break;
    case RF_MSG_PREVIOUS_ROW:
        code = RF_NAV_UP;
        break;
    case RF_MSG_NEXT_PAGE:
        code = RF_NAV_PAGE_DOWN;
        break;
    case RF_MSG_PREVIOUS_PAGE:
        code = RF_NAV_PAGE_UP;
        break;
    case RF_MSG_FIRST_ROW:
        code = RF_NAV_FIRST;
        break;
    case RF_MSG_FIRST_COLUMN:
        code = RF_NAV_FIRST_COLUMN;
        break;
    case RF_MSG_LAST_ROW:
        code = RF_NAV_LAST;
        break;
    case RF_MSG_LAST_COLUMN:
        code = RF_NAV_LAST_COLUMN;
        break;
    case RF_MSG_GO_TO_COLUMN:
        code = RF_NAV_COLUMN;
        break;
    default:
        return FirstVisibleRow();
    }
    Navigate(code, argument);
    return FirstVisibleRow();
}

int32_t RFReportView::ScrollToRow(int32_t row) { return ScrollCommand(1315, row); }

// Maps a key to a move or a scroll and raises events when the move is refused at an edge. The
// answer is not uniform: some keys pass on the result of Navigate, others answer 1 whatever
// happened.
int32_t RFReportView::KeyNavigate(WPARAM key, LPARAM lParam, bool shift, bool ctrl, bool alt)
{
    (void)lParam;
    RFReportRecord* r = Record();
    const bool ctrlAlone = ctrl && !shift && !alt;
    const bool highlights = (r->windowStyle & RF_WS_HIGHLIGHT) != 0;
    // Raised only in a window with the highlight style, and only if the row differs from the one
    // noted before the move.
    auto rowEvent = [&](int32_t before) {
        if (highlights && r->focus.row != before)
            rfWindowEvent(r, RF_EVENT_ROW_SELECTION, {});
    };
    const int32_t before = r->focus.row;
    switch (static_cast<int>(key)) {
    case VK_TAB: {
        const bool back = shift && !ctrl && !alt;
        // A successful Tab answers 0. The row count matters when Navigate answers 0 without any
        // rows, as the preview's own navigation might; the tab-out event is then still raised.
        if (Navigate(back ? RF_NAV_PREVIOUS_COLUMN : RF_NAV_NEXT_COLUMN, 0) == 0 &&
            rfRowCount(r) > 0)
            return 0;
        rfWindowEvent(r, back ? RF_EVENT_BACK_TAB_OUT : RF_EVENT_TAB_OUT, {});
        return 1;
    }
    case VK_RETURN:
        // Enter moves like the down arrow and Shift+Enter like the up arrow, but neither raises
        // the row selection event.
        if (shift && !ctrl && !alt) {
            if (Navigate(RF_NAV_UP, 0))
                rfWindowEvent(r, RF_EVENT_PAST_TOP, {});
        } else if (Navigate(RF_NAV_DOWN, 0)) {
            rfWindowEvent(r, RF_EVENT_PAST_END, {});
        }
        return 1;
    case VK_PRIOR:
        // Code 17, like 18 below, acts only in the preview; elsewhere Navigate answers 0 and
        // nothing moves.
        return ctrlAlone ? Navigate(17, 0) : Navigate(RF_NAV_PAGE_UP, 0);
    case VK_NEXT:
        return ctrlAlone ? Navigate(18, 0) : Navigate(RF_NAV_PAGE_DOWN, 0);
    case VK_END:
        // With the highlight style the whole row is the unit, so End goes to the last row even
        // without Ctrl. Home mirrors this.
        Navigate(ctrlAlone || highlights ? RF_NAV_LAST : RF_NAV_LAST_COLUMN, 0);
        if (!ctrlAlone)
            rowEvent(before);
        return 1;
    case VK_HOME:
        Navigate(ctrlAlone || highlights ? RF_NAV_FIRST : RF_NAV_FIRST_COLUMN, 0);
        if (!ctrlAlone)
            rowEvent(before);
        return 1;
    case VK_LEFT:
    case VK_RIGHT:
        if (alt && !shift && !ctrl)
            return Navigate(key == VK_LEFT ? 15 : 16, 0);
        // A plain left or right arrow scrolls the view by a step and leaves the current column
        // alone.
        HScroll(nullptr, 0, key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT);
        return 1;
    case VK_UP:
    case VK_DOWN: {
        if (alt && !shift && !ctrl)
            return Navigate(key == VK_UP ? 13 : 14, 0);
        const bool up = key == VK_UP;
        // At the first or last line Navigate refuses the step, and the host hears of it through
        // the past-top or past-end event.
        if (Navigate(up ? RF_NAV_UP : RF_NAV_DOWN, 0))
            rfWindowEvent(r, up ? RF_EVENT_PAST_TOP : RF_EVENT_PAST_END, {});
        rowEvent(before);
        return 1;
    }
    default:
        // Zero for a key that has no meaning here.
        return 0;
    }
}
