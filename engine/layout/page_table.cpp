/*
 * Hands out the report's stored page table without copying it, deriving the count from the index
 * of the last entry.
 */
#include "engine/layout/page_table.h"

#include "engine/base/output_state.h"
#include "engine/base/report_record.h"

const RFPageEntry* rfPageTable(const RFReportRecord* report, int32_t* count)
{
    const RFOutputState* output = report ? report->output : nullptr;
    if (!output || !output->pages) {
        *count = 0;
        return nullptr;
    }
    *count = output->lastPageEntry + 1;
    return output->pages;
}
