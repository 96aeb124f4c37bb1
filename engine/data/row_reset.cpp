/*
 * Empties a report's three row buffers and resets what depends on their rows. Reports sharing the
 * rows are detached before anything is freed and attached again at the very end, so none of them
 * holds a buffer while its rows go. The full reset wraps this in leaving and re-entering query
 * mode, and recalculates the aggregates once the rows are gone.
 */
#include "engine/data/row_reset.h"

#include <vector>

#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/dot_rows.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_set_lists.h"
#include "engine/expr/grouping_calls.h"
#include "runtime/memory/mem_context.h"

namespace {

void freeRows(RFReportRecord* report, RFDataBuffer* buffer)
{
    if (!buffer)
        return;
    for (int32_t r = 0; r < buffer->Count(); ++r) {
        rfDotFreeRow(report, buffer->Row(r));
        // Clearing the slot right after the free leaves no pointer to a freed row in the buffer
        // when it is released.
        buffer->ClearSlot(r);
    }
    buffer->Release();
}

}  // namespace

void tblFreeAllRows(RFReportRecord* report, bool repaint)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table)
        return;
    // The reports that share these rows let go of them first and take the
    // empty buffers afterwards.
    std::vector<RFReportRecord*> sharers = tblShareList(report);
    for (RFReportRecord* other : sharers)
        tblUnshare(report, other, true);
    freeRows(report, table->deleteBuffer);
    freeRows(report, table->filterBuffer);
    freeRows(report, table->primary);
    table->rowCounter = 0;
    rfRowSetListFree(report);
    const RFReportPort& port = rfPortOf(report);
    if (repaint && report->processing != RF_PROCESSING_RICH_TEXT) {
        port.visibleRows(report);
        port.placeEdit(report, -1, -1, report->focus.row);
        port.redraw(report, -1);
    }
    for (RFReportRecord* other : sharers)
        tblShareData(report, other);
}

int32_t tblReset(RFReportRecord* report)
{
    if (!report || !report->table)
        return -1;
    const RFReportPort& port = rfPortOf(report);
    const bool queryMode = port.leaveQueryMode(report);
    ++report->dataChanges;
    // When query mode was left, repainting is skipped here and below, and entering the mode again
    // ends the reset instead.
    tblFreeAllRows(report, !queryMode);
    rfGroupingCalls().recalcAll(report);
    if (report->processing == RF_PROCESSING_RICH_TEXT)
        return 1;
    if (queryMode) {
        port.enterQueryMode(report);
        return 1;
    }
    port.visibleRows(report);
    port.scrollToTop(report);
    port.redraw(report, -1);
    return 1;
}

int32_t tblBufferRowCount(RFReportRecord* report, int32_t buffer)
{
    RFDataBuffer* rows = report ? tblBufferByNumber(report->table, buffer) : nullptr;
    return rows ? rows->Count() : 0;
}

int32_t tblSetBufferRowCount(RFReportRecord* report, int32_t buffer, int32_t count)
{
    RFDataBuffer* rows = report ? tblBufferByNumber(report->table, buffer) : nullptr;
    // The count can only stay or fall: for a buffer of 5 rows, 3 and 5 are accepted, 6 and -1 are
    // refused.
    if (!rows || count < 0 || count > rows->Count())
        return -1;
    rows->Truncate(count);
    return 0;
}
