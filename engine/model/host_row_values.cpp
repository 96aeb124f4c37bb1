// The rows a host hands a report as a table of typed values.

#include "engine/model/host_row_values.h"

#include "engine/base/rendering_engine.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_filter.h"
#include "engine/data/row_insert.h"
#include "engine/data/row_reset.h"
#include "engine/data/row_sort.h"
#include "engine/data/table_rows.h"
#include "engine/data/update_status.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/model/report_object.h"

namespace {

bool permitted(const RFReportRecord* record, const RFHostRowValues* request)
{
    // Every bit of the mask has to be set: flags of 0xC0 lack one and leave the decision to the
    // host's capability. A record without a host then refuses.
    if ((request->flags & RF_HOST_ROWS_OWN_CONSENT) == RF_HOST_ROWS_OWN_CONSENT)
        return true;
    const auto* host = static_cast<const RFHostRecord*>(record->host);
    return host && (host->capabilities & RF_HOST_ROW_VALUES);
}

// The table's columns are the report's, kind for kind.
int32_t checkColumns(RFTableRecord* table, const RFHostRowValues* request)
{
    // The table's slots include the unused slot 0, so a report with 4 columns has 5 slots and
    // needs a columnCount of 4.
    if (request->columnCount != table->columnSlots - 1)
        return RF_HOST_ROWS_MISMATCH;
    for (int32_t c = 1; c <= request->columnCount; ++c)
        if (request->kinds[c - 1] != rfTableColumn(table, c)->type)
            return RF_HOST_ROWS_MISMATCH;
    return 0;
}

// The rows are in: sorted, filtered, the aggregates and groups made again,
// laid out and drawn from the top.
void showRows(RFReportRecord* record)
{
    RFTableRecord* table = record->table;
    // Sorting and filtering come first because the aggregates and group breaks depend on which
    // rows remain and in what order; the layout in turn needs the groups.
    tblResort(record, false);
    if (tblHasFilter(table))
        tblFilter(record, false, false);
    rfAggrRecalcAll(record);
    const RFReportPort& port = rfPortOf(record);
    if (record->groups)
        rfGroupsRebuild(record);
    // A nested report is not laid out from here, but its visible rows, scrolling and repaint are
    // still handled.
    if (!(record->stateB & RF_B_NESTED))
        port.layout(record);
    port.visibleRows(record);
    port.scrollToTop(record);
    if (table->sharePeers)
        tblNotifySharers(record, true);
    rfRepaintReport(record, TRUE);
}

}  // namespace

int32_t RFReportflow::SetDataFromHost(const RFHostRowValues* request)
{
    RFReportRecord* record = Record();
    // A missing or refused request changes nothing and returns 0, the same answer as for rows that
    // were stored.
    if (!request || !permitted(record, request))
        return 0;
    return SetDataFromTypedValues(request);
}

// Doesn't ask for permission; SetDataFromHost does that first. The description and columns are
// checked before the old rows are freed, so a rejected table leaves the report's data alone.
int32_t RFReportflow::SetDataFromTypedValues(const RFHostRowValues* request)
{
    RFReportRecord* record = Record();
    RFTableRecord* table = record->table;
    // The arrays may be null when there is nothing to read from them; a request with no rows is
    // valid and empties the report.
    if (!request || !table || request->columnCount < 0 || request->rowCount < 0 ||
        (request->columnCount > 0 && !request->kinds) ||
        (request->rowCount > 0 && request->columnCount > 0 && !request->values))
        return RF_HOST_ROWS_BAD_TABLE;
    if (const int32_t check = checkColumns(table, request))
        return check;
    ++record->dataChanges;
    tblFreeAllRows(record, false);
    int32_t result = 0;
    const int32_t columns = request->columnCount;
    for (int32_t r = 0; r < request->rowCount && result == 0; ++r) {
        const int32_t index = tblInsertRowAt(record, 0, RF_BUFFER_PRIMARY, 0);
        if (index < 0) {
            result = RF_HOST_ROWS_NOT_STORED;
            break;
        }
        // Rows lie one after another: with 3 columns, row 2 starts at pointer 6.
        const void* const* row = request->values + static_cast<size_t>(r) * columns;
        for (int32_t c = 1; c <= columns; ++c) {
            const void* value = row[c - 1];
            // The inserted row's index is 0-based while the item setters count rows from 1, hence
            // index + 1.
            const int32_t stored = value ? tblSetItemTyped(record, RF_BUFFER_PRIMARY,
                                               request->kinds[c - 1], index + 1, c, value)
                                         : tblSetItemNull(record, RF_BUFFER_PRIMARY, index + 1, c);
            if (stored < 0) {
                // The break leaves only the column loop; the non-zero result then stops the row
                // loop.
                result = RF_HOST_ROWS_NOT_STORED;
                break;
            }
        }
    }
    // The host's rows stand as the report's own, as if retrieved.
    tblResetUpdateStatus(record);
    // Runs after a failure too, so the rows stored up to that point are shown while the caller
    // gets the negative result.
    showRows(record);
    return result;
}
