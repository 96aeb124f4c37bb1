#include "engine/data/update_status.h"

#include <initializer_list>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/dot_rows.h"
#include "engine/data/row_buffer.h"

void tblResetUpdateStatus(RFReportRecord* report)
{
    // The rows are the owner's, whichever sharing report the update ran on.
    report = tblRowOwner(report);
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table)
        return;
    if (RFDataBuffer* deleted = table->deleteBuffer) {
        int32_t freed = 0;
        const int32_t count = deleted->Count();
        while (freed < count) {
            RFRowRecord* row = deleted->Row(freed);
            if (report->rowSets && (row->trailer->status & RF_ROW_WRITTEN))
                break;
            rfDotFreeRow(report, row);
            ++freed;
        }
        // The rows kept (written by an update still running) move to the
        // front.
        for (int32_t r = freed; r < count; ++r)
            deleted->Rows()[r - freed] = deleted->Rows()[r];
        deleted->Truncate(count - freed);
    }
    for (RFDataBuffer* rows : {table->primary, static_cast<RFDataBuffer*>(table->filterBuffer)}) {
        for (int32_t i = 0; rows && i < rows->Count(); ++i) {
            RFRowTrailer* t = rows->Row(i)->trailer;
            for (int32_t c = 1; c < table->columnSlots && t->originals; ++c)
                rows->DropOriginal(i, c);
            rows->FreeOriginals(i);
            if (t->status & RF_ROW_MODIFIED) {
                t->status &=
                    static_cast<uint16_t>(~(RF_ROW_NEW | RF_ROW_MODIFIED | RF_ROW_KEY_CHANGED));
                table->flags |= RF_TABLE_ROWS_CHANGED;
            }
        }
    }
    // The sharing reports no longer count the freed rows.
    if (table->sharePeers)
        tblShareBuffers(report);
}
