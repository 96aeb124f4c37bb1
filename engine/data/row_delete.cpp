/*
 * Deletion runs in two layers: the inner one takes the record out of its buffer and either keeps
 * or frees it, the outer one wraps that step for the primary buffer with the work on focus,
 * totals, layout and window. The focus is settled while the old row numbers still hold. Totals,
 * groups and positions are brought up to date after the array has closed up, since they must see
 * only the remaining rows.
 */
#include "engine/data/row_delete.h"

#include <algorithm>

#include "engine/base/band_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/dot_rows.h"
#include "engine/data/focus_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/expr/grouping_calls.h"

namespace {

// Rows whose places the layout pass decides, not the detail height alone.
bool placedByLayout(RFReportRecord* report)
{
    return report->groups || (report->detail && report->detail->autosize) ||
        (report->stateB & (RF_B_OWN_ROW_HEIGHTS | RF_B_HAS_NESTED)) || report->tree ||
        (report->table->filterBuffer && report->table->filterBuffer->expression);
}

// Called after the removal, so `from` is the row that followed the deleted one. Rows without a
// layout entry in this table's slot are skipped.
void moveUp(RFReportRecord* report, int32_t from, int32_t height)
{
    RFTableRecord* table = report->table;
    const int16_t slot = table->layoutSlot;
    for (int32_t r = from; r < table->primary->Count(); ++r) {
        RFRowTrailer* t = table->primary->Row(r)->trailer;
        if (t->layouts && slot < t->slots && t->layouts[slot])
            t->layouts[slot]->y -= height;
    }
}

}  // namespace

int32_t tblRemoveRow(RFReportRecord* report, int32_t row, int32_t buffer)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (buffer != RF_BUFFER_PRIMARY && buffer != RF_BUFFER_FILTER)
        return -5;
    RFDataBuffer* from = tblBufferByNumber(table, buffer);
    if (!from || !from->HasRow(row))
        return -5;
    RFRowRecord* record = from->Row(row - 1);
    // RemoveAt only closes the gap, so the record must first find an owner in the delete buffer or
    // be freed.
    if (!(record->trailer->status & RF_ROW_NEW) && table->updateTable) {
        if (!table->deleteBuffer)
            table->deleteBuffer = tblNewDeleteBuffer(table, tblRowOwner(report));
        if (!table->deleteBuffer)
            return -5;
        table->deleteBuffer->Push(record);
    } else {
        rfDotFreeRow(report, record);
    }
    from->RemoveAt(row - 1);
    return 0;
}

int32_t tblDeleteRow(RFReportRecord* report, int32_t row, int32_t buffer)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table)
        return -1;
    if (buffer != RF_BUFFER_PRIMARY)
        return tblRemoveRow(report, row, buffer);
    const RFReportPort& port = rfPortOf(report);
    ++report->dataChanges;
    RFDataBuffer* primary = table->primary;
    const int32_t count = primary ? primary->Count() : 0;
    const int32_t focused = report->focus.row;
    // Focus rows count from 0 and `row` from 1; a focus of -1 gives 0 here and fails the range
    // check below.
    if (row == 0)
        row = focused + 1;
    if (count == 0 || row < 1 || row > count)
        return -1;
    const int32_t index = row - 1;
    primary->Row(index)->trailer->status |= RF_ROW_DELETED;
    table->flags |= RF_TABLE_ROWS_CHANGED;

    // The focus stays on a row that remains.
    const int32_t column = report->focus.column;
    bool announce = false;
    if (count == 1) {
        port.placeEdit(report, -1, -1, focused);
    } else if (index == count - 1 && index == focused) {
        port.placeEdit(report, index - 1, 0, focused);
    } else if (index == focused) {
        // The next row takes over this index, so the focus number stays right but its record
        // changes; the announcement waits until that row is in place.
        announce = true;
    } else if (index < focused) {
        // With the focus on 3 and index 1 deleted, focus 2 is the same record once the rows close
        // up.
        rfSetFocusCell(report, focused - 1, focused > 0 ? column : 0, 0);
    }
    const int32_t firstVisible = report->output ? report->output->firstVisibleRow : index;
    const int32_t height = rfDetailHeightPixels(report);
    tblRemoveRow(report, row, RF_BUFFER_PRIMARY);
    if (table->sharePeers)
        tblShareBuffers(report);
    rfGroupingCalls().recalcAll(report);
    rfGroupingCalls().recalcPage(report);
    if (placedByLayout(report)) {
        if (report->groups)
            rfGroupingCalls().rebuildGroups(report);
        port.layout(report);
    } else {
        moveUp(report, index, height);
    }
    port.visibleRows(report);
    if (report->focus.row >= primary->Count())
        rfSetFocusCell(report, RF_NO_ROW, 0, 0);
    else if (announce)
        port.focusChanged(report);
    // Rows above the deleted one keep their places: index 7 with first visible row 3 passes 3,
    // index 2 passes 2.
    port.redraw(report, std::min(index, std::max(firstVisible, 0)));
    return 1;
}
