/*
 * Each question checks its pointers from the outside in, so a missing report, table or buffer
 * counts as zero rows and callers need no null checks of their own.
 */
#include "engine/data/table_rows.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"

int32_t rfRowCount(const RFReportRecord* report)
{
    return rfTableRowCount(report ? report->table : nullptr);
}

int32_t rfTableRowCount(const RFTableRecord* table)
{
    return table && table->primary ? table->primary->Count() : 0;
}

bool tblHasFilter(const RFTableRecord* table)
{
    return table && table->filterBuffer && table->filterBuffer->expression;
}

int32_t tblFilteredCount(const RFTableRecord* table)
{
    return table && table->filterBuffer ? table->filterBuffer->Count() : 0;
}

int32_t tblDeletedCount(const RFTableRecord* table)
{
    return table && table->deleteBuffer ? table->deleteBuffer->Count() : 0;
}

bool tblRowValid(const RFTableRecord* table, int32_t row)
{
    // With 5 rows, 0 to 4 are valid and 5 is not; without a primary buffer no row is.
    return table && table->primary && row >= 0 && row < table->primary->Count();
}

bool tblRowInvalid(const RFTableRecord* table, int32_t row) { return !tblRowValid(table, row); }
