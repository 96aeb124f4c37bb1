/*
 * Inserts a row in two steps: it is appended with its initial values, then moved in front of the
 * wanted row. For the primary buffer outside rich text, the aggregates, the focus, the layout and
 * the visible range are then brought up to date, in that order, before the redraw. Other buffers
 * and rich text stop once the row is in place.
 */
#include "engine/data/row_insert.h"

#include "engine/base/band_record.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/focus_cell.h"
#include "engine/data/row_append.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/expr/grouping_calls.h"

namespace {

bool richText(const RFReportRecord* report)
{
    return report->processing == RF_PROCESSING_RICH_TEXT;
}

bool nestedChild(const RFReportRecord* report)
{
    return (report->stateB & RF_B_NESTED) != 0 || (report->reportFlags & RF_REPORT_CHILD) != 0;
}

// Rows that do not simply follow each other at the detail height: the
// layout pass places them.
bool needsLayout(RFReportRecord* report, int32_t index)
{
    if (report->detail && report->detail->autosize)
        return true;
    if ((report->stateB & RF_B_OWN_ROW_HEIGHTS) || report->groups || report->tree)
        return true;
    RFDataBuffer* primary = report->table->primary;
    // A layout entry on a page other than 0 on either side of the new row also calls for the
    // layout pass.
    for (int32_t r : {index - 1, index + 1}) {
        RFRowRecord* row = primary->Row(r);
        const int16_t slot = report->table->layoutSlot;
        if (row && row->trailer->layouts && slot < row->trailer->slots &&
            row->trailer->layouts[slot] && row->trailer->layouts[slot]->page != 0)
            return true;
    }
    return false;
}

}  // namespace

int32_t tblInsertRowAt(RFReportRecord* report, int32_t row, int32_t buffer, int32_t yDelta)
{
    // A missing buffer counts as 0 rows here, and the buffer is looked up again after the append.
    // With 5 rows, `row` 3 moves the new row from index 5 to before the third row, while `row` 0
    // or 6 leaves it at the end.
    RFDataBuffer* target = tblBufferByNumber(report->table, buffer);
    const int32_t before = target ? target->Count() : 0;
    const int32_t index = tblAppendRowWithInitialValues(report, buffer);
    if (index < 0)
        return -1;
    target = tblBufferByNumber(report->table, buffer);
    if (row > 0 && row <= before && target->Count() > 1)
        return target->InsertAt(row, target->Row(index), yDelta);
    return index;
}

int32_t tblInsertRow(RFReportRecord* report, int32_t row, int32_t buffer, int32_t keepFocus)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table)
        return -1;
    const RFReportPort& port = rfPortOf(report);
    const bool primary = buffer == RF_BUFFER_PRIMARY;
    int32_t current = -1;
    int32_t yDelta = 0;
    if (primary) {
        current = report->focus.row;
        if (row > 0)
            ++report->dataChanges;
        if (!richText(report)) {
            yDelta = rfDetailHeightPixels(report);
            port.acceptText(report);
        }
    }
    if (!table->report)
        table->report = report;
    const int32_t index = tblInsertRowAt(report, row, buffer, yDelta);
    if (index < 0)
        return -1;
    if (!primary || richText(report))
        return index + 1;

    rfGroupingCalls().recalcAll(report);
    rfGroupingCalls().recalcPage(report);
    // The current row stays on the same row when the new one came before it.
    bool moved = false;
    // Read again, because text was accepted and a row added since the first reading. With row 4
    // current and the new row at index 2 or 4, the focus goes to 5; with the new row at 5 it
    // stays.
    current = report->focus.row;
    if (current >= 0 && index <= current && port.focusChanging(report, current, current + 1)) {
        rfSetFocusCell(report, current + 1, report->focus.column, 0);
        moved = true;
    }
    if (!(report->reportFlags & RF_REPORT_WINDOWLESS) && !nestedChild(report) &&
        needsLayout(report, index))
        port.layout(report);
    port.visibleRows(report);
    if (table->primary->Count() == 1) {
        if (!keepFocus)
            port.shareConnection(report);
        port.placeEdit(report, 0, 0, current);
    } else if (moved) {
        port.focusChanged(report);
    }
    port.redraw(report, index);
    return index + 1;
}
