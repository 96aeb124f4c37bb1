// Current cell, row selection and row finding.

#include "engine/api/current_cell.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/api/control_results.h"
#include "engine/api/host_notify.h"
#include "engine/api/interface_state.h"
#include "engine/base/column_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/dependencies.h"
#include "engine/data/accept_text.h"
#include "engine/data/focus_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "engine/expr/value_text.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/model/tab_order.h"
#include "engine/paint/picture_drawing.h"
#include "engine/pictures/picture.h"
#include "engine/window/report_window.h"
#include "engine/window/row_indicator.h"
#include "engine/window/window_utilities.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

// A row's trailer holds an array of layout entries, and the table's layoutSlot picks the one to
// use. The selected flag lives in that entry, so a row without a trailer, without layouts or with
// too few slots reads as not selected and cannot be selected.
RFLayoutEntry* layoutOf(const RFTableRecord* table, RFRowRecord* row)
{
    RFRowTrailer* trailer = row ? row->trailer : nullptr;
    const int16_t slot = table->layoutSlot;
    if (!trailer || !trailer->layouts || slot < 0 || slot >= trailer->slots)
        return nullptr;
    return trailer->layouts[slot];
}

bool selected(const RFTableRecord* table, RFRowRecord* row)
{
    const RFLayoutEntry* entry = layoutOf(table, row);
    return entry && (entry->flag & RF_LAYOUT_SELECTED);
}

}  // namespace

int32_t rfCtlFindRow(RFInterfaceState* state, const WCHAR* expression, int32_t start, int32_t end)
{
    RFReportRecord* report = state->record;
    if (!expression)
        return RF_CTL_UNUSABLE;
    // Compiling is skipped when the text equals the kept one. Otherwise the kept pair is replaced
    // only after both the compile and the copy have succeeded, so a failed call leaves the former
    // expression and its text together and usable.
    if (!state->findText || std::u16string_view(state->findText) != expression) {
        RFValueCell* cell = rfExprCompileOrWarn(report, expression, RF_KIND_ANY, 1);
        if (!cell)
            return RF_CTL_UNUSABLE;
        WCHAR* text = osStrDup(report->context, expression, nullptr);
        if (!text) {
            // The new cell is not yet held by the state, so it has to be freed here or it would
            // leak.
            rfExprFree(report->context, cell);
            return RF_CTL_BAD_ROW;
        }
        if (state->findExpression)
            rfExprFree(report->context, state->findExpression);
        if (state->findText)
            memFree(report->context, state->findText);
        state->findExpression = cell;
        state->findText = text;
    }
    const int32_t rows = rfRowCount(report);
    if (rows == 0)
        return 0;
    // Both ends are clamped before the direction is chosen. With 10 rows, 0 to 99 searches 1 up to
    // 10, and 99 to 1 searches 10 down to 1. Clamping needs at least one row, hence the return for
    // an empty report above.
    start = std::clamp(start, 1, rows);
    end = std::clamp(end, 1, rows);
    const int32_t step = start <= end ? 1 : -1;
    RFEvaluationRowScope at(report);
    int32_t found = 0;
    // The end is tested after the row has been evaluated, so the end row is searched too, and
    // equal ends still test one row.
    for (int32_t row = start;; row += step) {
        at.Set(row - 1);
        const RFCellValue value = rfEvalCellValue(report, state->findExpression);
        // Only a boolean true is a match; a value of another kind, such as a non-zero number, is
        // passed over.
        if (value.kind == RF_KIND_BOOLEAN && value.boolean == 1) {
            found = row;
            break;
        }
        if (row == end)
            break;
    }
    return found;
}

// Walks the group breaks row by row. A row or level below 1 counts as 1, and a row beyond the last
// one skips the loop and answers 0.
int32_t rfCtlFindGroupChange(RFReportRecord* report, int32_t row, int32_t level)
{
    const int32_t rows = rfRowCount(report);
    row = std::max(row, 1);
    level = std::max(level, 1);
    if (!report->groups)
        return 0;
    for (int32_t r = row; r <= rows; ++r) {
        const RFGroupBreakRecord* mark = rfGroupBreakOfRow(report, r - 1);
        // rfGroupLevelOf counts from 0 and the argument from 1. With level 2, a break that begins
        // at group 0 or 1 matches (1 <= 2, 2 <= 2), while one at group 2 does not (3 <= 2 fails).
        if (mark && mark->beginning && rfGroupLevelOf(report, mark->beginning) + 1 <= level)
            return r;
    }
    return 0;
}

// Without groups this returns at once and the aggregates are not refreshed either. Otherwise the
// order matters: the layout needs the rebuilt groups, and the scroll bars follow from the new
// layout.
int32_t rfCtlRecalcGroups(RFReportRecord* report)
{
    if (!report->groups)
        return 0;
    rfAggrRefreshAll(report);
    rfGroupsRebuild(report);
    rfLayoutReport(report, nullptr, 0);
    if (RFViewService* view = report->object ? report->object->ViewService() : nullptr)
        view->LayoutScrollBars(0);
    if (report->window) {
        // Back to the top: the groups' rows may have moved anywhere.
        SendMessageW(report->window, WM_VSCROLL, SB_TOP, 0);
        rfRepaintReport(report, TRUE);
    }
    return 0;
}

int32_t rfCtlGetCurrentItemText(RFInterfaceState* state, WCHAR* text, int32_t length)
{
    RFReportRecord* report = state->record;
    if (rfRowCount(report) == 0 || report->focus.row < 0 || report->focus.column == 0)
        return RF_CTL_WRONG_STATE;
    // The text is asked for through an edit state made up for the focused cell, with an empty text
    // of its own, so no edit field has to be open.
    RFItemEditState edit{report->focus.column, report->focus.row, u"", false, {nullptr, 0, true}};
    WCHAR* shown = rfGetCurrentItemText(report, edit);
    if (!shown)
        return RF_CTL_NO_VALUE;
    // Copied into a local string so that the context's memory can be freed once, ahead of the
    // different returns below.
    const std::u16string value(shown);
    memFree(report->context, shown);
    // The length leaves out the closing zero, so a caller needs room for one more character. A
    // text of 5 characters with length 4 gives 3 characters and the zero, and the answer is 0 all
    // the same: a cut is not reported.
    if (!text)
        return static_cast<int32_t>(value.size());
    if (length < 1)
        return RF_CTL_UNUSABLE;
    const size_t n = std::min(value.size(), static_cast<size_t>(length - 1));
    std::copy_n(value.data(), n, text);
    text[n] = 0;
    return 0;
}

int32_t rfCtlSetCurrentItemText(RFInterfaceState* state, const WCHAR* text)
{
    RFReportRecord* report = state->record;
    RFEditService* edit = report->object ? report->object->EditService() : nullptr;
    if (rfRowCount(report) == 0 || report->focus.row < 0 || report->focus.column == 0 ||
        (report->stateB & RF_B_NESTED) || report->processing == RF_PROCESSING_CROSSTAB || !edit)
        return RF_CTL_WRONG_STATE;
    // A null text empties the field; a refusal by the edit service is answered like a missing
    // cell.
    return edit->SetFieldText(text ? text : u"") ? 0 : RF_CTL_WRONG_STATE;
}

int32_t rfCtlGetRowColumn(RFInterfaceState* state, int32_t* row, int32_t* column)
{
    if (!row || !column)
        return RF_CTL_UNUSABLE;
    // 0 stands for no current row. The caller's two values are written only past this test, so
    // they keep their contents on failure.
    const int32_t current = rfFocusRowNumber(state->record);
    if (current == 0)
        return RF_CTL_WRONG_STATE;
    *row = current;
    *column = state->record->focus.column;
    return 0;
}

int32_t rfCtlGetCurrentColumn(RFInterfaceState* state)
{
    const RFFocusState& focus = state->record->focus;
    return rfRowCount(state->record) > 0 && focus.row >= 0 ? focus.column : 0;
}

// Rows count from 0 here, and a negative or too large one is left out of the highlighting, so -1
// can stand for no row. A nested report is skipped except while it is switching query mode. The
// column stays as it is.
void rfCtlSetCurrentRow(RFInterfaceState* state, int32_t newRow, int32_t oldRow, bool notify)
{
    RFReportRecord* report = state->record;
    if ((report->stateB & RF_B_NESTED) && !(report->stateA & RF_A_QUERY_SWITCHING))
        return;
    const bool highlight = (report->windowStyle & RF_WS_HIGHLIGHT) != 0;
    // With the highlight style the selection follows the current row: the old row loses it and the
    // new one gets it. rfCtlSelectRow counts from 1, hence the + 1.
    if (highlight) {
        if (oldRow >= 0 && oldRow < rfRowCount(report))
            rfCtlSelectRow(report, oldRow + 1, false);
        if (newRow >= 0 && newRow < rfRowCount(report))
            rfCtlSelectRow(report, newRow + 1, true);
    }
    rfRedrawRowIndicator(report, oldRow);
    rfSetFocusCell(report, newRow, report->focus.column, 0);
    rfRedrawRowIndicator(report, newRow);
    // Controls that show currentRow() change in every row.
    const RFDepLists* deps = report->window ? rfDepLists(report) : nullptr;
    // Redrawing the old and the new row is not enough when a control depends on the current row
    // number, so the whole report is invalidated.
    if (deps && deps->rowNumber)
        rfInvalidateReport(report, nullptr, TRUE);
    if (notify)
        rfNotifyRowFocus(state);
    if (highlight && report->window && rfInterfaceState(report) == state)
        rfUpdateReport(report);
}

// With tab stops and a named column, the target is found through the tab entry on the row's line,
// and the current row becomes that line's first row. In the other cases the column and the row are
// set directly. Row and column are checked before an event is sent.
int32_t rfCtlSetRowColumn(RFInterfaceState* state, int32_t row, int32_t column)
{
    RFReportRecord* report = state->record;
    if (report->processing == RF_PROCESSING_CROSSTAB || (report->stateB & RF_B_NESTED))
        return RF_CTL_WRONG_STATE;
    if (row < 1 || row > rfRowCount(report))
        return RF_CTL_BAD_ROW;
    RFTableRecord* table = report->table;
    const int32_t oldRow = report->focus.row;
    if (table->tabCount > 0 && column != 0) {
        if (!rfTableColumn(table, column))
            return RF_CTL_BAD_COLUMN;
        // The row moves to the first row of its line; the entry stands in
        // the row's place in it.
        int32_t first = 0;
        int32_t index = 0;
        if (!rfNupEntryOf(report, row - 1, column, &first, &index))
            return RF_CTL_NO_ENTRY;
        RFObjectRecord* entry = table->tabOrder[index];
        if (rfColumnRecord(entry)->tabOrder == RF_NO_TAB_STOP || entry->band != report->detail)
            return RF_CTL_NO_ENTRY;
        // The distance of the wanted row from the first row of its line. For row 5 on a line whose
        // first index is 3, it is 5 - 1 - 3 = 1, the second place.
        const int32_t place = row - 1 - first;
        // When the line is already current no event is sent and only the column and the place
        // change.
        if (first != oldRow && !rfNotifyRowChanging(state, oldRow, first))
            return 0;
        if (first != oldRow)
            rfCtlSetCurrentRow(state, first, oldRow, true);
        // The events run host code, which may destroy the report. Unless the record still answers
        // to the same state, the focus must not be touched.
        if (rfInterfaceState(report) != state)
            return 0;
        // The row is read again instead of using first, so a row the host made current during the
        // event is kept.
        rfSetFocusCell(report, report->focus.row, column, place);
        if (report->window) {
            rfRepaintReport(report, FALSE);
        }
        return 0;
    }
    // Without tab stops the column is the host's to name (a report without
    // a window has none).
    if (column != 0) {
        if (!rfTableColumn(table, column))
            return RF_CTL_BAD_COLUMN;
        rfSetFocusCell(report, report->focus.row, column, report->focus.nup);
    }
    // Naming the row that is already current sends no event. With column 0 only the row moves,
    // since rfCtlSetCurrentRow keeps the focused column.
    if (row - 1 != oldRow && rfNotifyRowChanging(state, oldRow, row - 1))
        rfCtlSetCurrentRow(state, row - 1, oldRow, true);
    return 0;
}

int32_t rfCtlSetTabOrder(
    RFInterfaceState* state, int32_t column, int32_t order, RFObjectRecord* control)
{
    RFReportRecord* report = state->record;
    if (order < 0 || (report->stateB & RF_B_NESTED))
        return RF_CTL_UNUSABLE;
    RFTableRecord* table = report->table;
    RFColumnDef* def = table ? rfTableColumn(table, column) : nullptr;
    if (report->processing == RF_PROCESSING_CROSSTAB || !def)
        return RF_CTL_BAD_COLUMN;
    if (!def->controls)
        return RF_CTL_BAD_ROW;
    RFObjectRecord* entry = nullptr;
    // Tab entries are indexed from 1. Without a given control the first entry of the column is
    // taken; the scan stops as soon as one is found.
    for (int32_t i = 1; table->tabOrder && i <= table->tabEntries && !entry; ++i) {
        RFObjectRecord* o = table->tabOrder[i];
        if (rfColumnRecord(o)->id == column && (!control || o == control))
            entry = o;
    }
    if (!entry || entry->band != report->detail)
        return RF_CTL_BAD_COLUMN;
    RFColumnRecord* c = rfColumnRecord(entry);
    const int16_t previous = c->tabOrder;
    // 0 and everything from RF_NO_TAB_STOP upwards become RF_NO_TAB_STOP, which also keeps the
    // value within 16 bits.
    const auto next =
        static_cast<int16_t>(order == 0 || order >= RF_NO_TAB_STOP ? RF_NO_TAB_STOP : order);
    if (next != previous) {
        const bool wasStop = previous != RF_NO_TAB_STOP;
        const bool isStop = next != RF_NO_TAB_STOP;
        // The order must be stored before the list is built again, since the sorting reads it. The
        // entry and table counts used afterwards are those of the new list.
        c->tabOrder = next;
        rfBuildTabOrder(report);
        // Stops sort first: the first entry is the first remaining stop.
        const int32_t first = table->tabCount > 0 ? rfColumnRecord(table->tabOrder[1])->id : 0;
        const RFFocusState& focus = report->focus;
        // The focus moves in three cases: no stop is left, the focused column has just lost its
        // stop, or no column was current though there are rows. Changing the focused column from
        // 10 to 30 is none of these, so the focus stays.
        if (first == 0)
            rfSetFocusCell(report, focus.row, 0, focus.nup);
        else if ((focus.column == column && wasStop && !isStop) ||
            (focus.column == 0 && rfRowCount(report) > 0))
            rfSetFocusCell(report, focus.row, first, focus.nup);
        if (wasStop != isStop && report->window)
            rfInvalidateReport(report, nullptr, FALSE);
    }
    // The no-stop value is turned back into 0, so the answer can be passed in again as the order
    // to restore.
    return previous == RF_NO_TAB_STOP ? 0 : previous;
}

int32_t rfCtlSelectRow(RFReportRecord* report, int32_t row, bool select)
{
    const int32_t rows = rfRowCount(report);
    if (row < 0 || row > rows)
        return RF_CTL_BAD_ROW;
    RFTableRecord* table = report->table;
    // Row 0 becomes the range 1 to the row count. In an empty report that is 1 to 0, so the loop
    // does not run and the answer is still 0. A row without a layout entry is passed over without
    // an error.
    const int32_t first = row == 0 ? 1 : row;
    const int32_t last = row == 0 ? rows : row;
    for (int32_t r = first; r <= last; ++r) {
        if (RFLayoutEntry* entry = layoutOf(table, table->primary->Row(r - 1))) {
            if (select)
                entry->flag |= RF_LAYOUT_SELECTED;
            else
                entry->flag &= static_cast<uint8_t>(~RF_LAYOUT_SELECTED);
        }
    }
    if (report->window)
        rfInvalidateReport(report, nullptr, TRUE);
    return 0;
}

// Row 0 is refused here, unlike in rfCtlSelectRow, where it means all rows.
int32_t rfCtlIsRowSelected(RFReportRecord* report, int32_t row)
{
    if (row < 1 || row > rfRowCount(report))
        return RF_CTL_BAD_ROW;
    return selected(report->table, report->table->primary->Row(row - 1)) ? 1 : 0;
}

int32_t rfCtlNextSelectedRowInBuffer(RFReportRecord* report, int32_t row, int32_t buffer)
{
    if (report->stateA & RF_A_QUERYMODE)
        return RF_CTL_UNUSABLE;
    RFDataBuffer* rows = tblBufferByNumber(report->table, buffer);
    // A valid code whose buffer does not exist counts as an empty buffer; another code is an
    // error.
    if (!rows)
        return buffer >= 0 && buffer <= 2 ? 0 : RF_CTL_UNUSABLE;
    // The search starts after the given row, so passing each answer back walks the selection. With
    // rows 2 and 5 selected, 0 gives 2, 2 gives 5 and 5 gives 0.
    for (int32_t r = std::max(row, 0) + 1; r <= rows->Count(); ++r)
        if (selected(report->table, rows->Row(r - 1)))
            return r;
    return 0;
}

int32_t rfCtlModifiedCount(RFReportRecord* report)
{
    int32_t count = 0;
    // The casts give both list entries one type. A missing buffer is a null entry, which the inner
    // loop's condition skips. Rows in the delete buffer are not part of this count.
    for (RFDataBuffer* rows :
        {static_cast<RFDataBuffer*>(report->table ? report->table->primary : nullptr),
            static_cast<RFDataBuffer*>(report->table ? report->table->filterBuffer : nullptr)}) {
        for (int32_t r = 0; rows && r < rows->Count(); ++r) {
            const RFRowRecord* row = rows->Row(r);
            if (row && row->trailer && (row->trailer->status & RF_ROW_MODIFIED))
                ++count;
        }
    }
    return count;
}

int32_t rfCtlDeletedCount(RFReportRecord* report)
{
    const RFTableRecord* table = report->table;
    return table && table->deleteBuffer ? table->deleteBuffer->Count() : 0;
}

namespace {

// The bitmap of a picture the report names (its libraries first); null
// when it is none or no bitmap.
HBITMAP pictureBitmap(RFReportRecord* report, const WCHAR* name)
{
    RFPictureDrawing* pictures = rfPictureDrawing();
    if (!pictures)
        return nullptr;
    OsPicture* picture = nullptr;
    {
        // The inner block releases the device context as soon as the picture is loaded. For a
        // report without a window, GetDC takes the null handle and gives the screen's context.
        const vx::gdi::WindowDc dc(GetDC(report->window));
        picture = pictures->Load({report, dc, name, 0, 0, 0, 0, 0, 0});
    }
    if (!picture)
        return nullptr;
    // Releasing the handle first takes it out of the picture, so freeing the picture leaves the
    // bitmap alive, and the caller now holds it.
    HBITMAP bitmap = picture->bitmap.release();
    pictures->Free(picture);
    return bitmap;
}

}  // namespace

int32_t rfCtlSetRowIndicator(
    RFInterfaceState* state, int32_t kind, int32_t anchor, const WCHAR* picture)
{
    RFReportRecord* report = state->record;
    if (report->stateB & RF_B_NESTED)
        return RF_CTL_UNUSABLE;
    // A picture of its own is named, never taken from the kind's number.
    if (kind < 0 || kind > RF_INDICATOR_PICTURE ||
        (kind == RF_INDICATOR_PICTURE && (!picture || !*picture)))
        return RF_CTL_UNUSABLE;
    WCHAR* name = nullptr;
    if (kind == RF_INDICATOR_PICTURE) {
        // The name is copied before anything of the state changes: when memory runs out, the
        // former indicator stays complete.
        name = osStrDup(report->context, picture, nullptr);
        if (!name)
            return RF_CTL_BAD_ROW;
    }
    if (state->indicatorPicture)
        memFree(report->context, state->indicatorPicture);
    state->indicatorPicture = name;
    state->indicatorKind = kind;
    state->indicatorAnchor = anchor;
    // The kinds without a picture get no bitmap. A named picture that cannot be loaded also gives
    // null, yet its kind and name are kept and the answer is still 1.
    HBITMAP bitmap = kind == RF_INDICATOR_ARROW ? rfBuiltInRowIndicator()
        : name                                  ? pictureBitmap(report, name)
                                                : nullptr;
    // The painter forgets the old bitmap before it goes.
    rfShowRowIndicator(report, kind, bitmap);
    vx::gdi::dropHeld(state->indicatorBitmap);
    state->indicatorBitmap = bitmap;
    if (report->window)
        rfInvalidateReport(report, nullptr, TRUE);
    return 1;
}
