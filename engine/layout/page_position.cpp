/*
 * Turns a pixel offset into a page number, finds the page table entry covering it by binary
 * search, and writes the visible rows and scroll position into the report. Without rows or entries
 * the offset itself becomes the scroll position.
 */
#include "engine/layout/page_position.h"

#include <algorithm>
#include <climits>

#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/layout/page_table.h"

void rfPositionPrintPage(RFReportRecord* report, int64_t pageTop)
{
    RFOutputState* output = report->output;
    if (!output)
        return;
    const int32_t rows = rfRowCount(report);
    int32_t count = 0;
    const RFPageEntry* pages = rfPageTable(report, &count);
    // At least 1, so the division below is defined.
    const int64_t height = std::max(output->pageHeight, 1);
    const int64_t page = pageTop / height;
    if (rows == 0 || count == 0) {
        output->firstVisibleRow = output->lastVisibleRow = rows ? 0 : -1;
        report->vScrollPosition = static_cast<int32_t>(std::clamp<int64_t>(pageTop, 0, INT32_MAX));
        return;
    }
    // The entry whose pages hold this one: the last that starts before it.
    const RFPageEntry* entry = std::upper_bound(pages, pages + count, page,
                                   [](int64_t p, const RFPageEntry& e) { return p < e.page; }) -
        1;
    // A page before the first entry falls back to that entry.
    entry = std::max(entry, pages);
    output->firstVisibleRow = std::clamp(entry->firstRow, 0, rows - 1);
    output->lastVisibleRow = std::clamp(entry->lastRow, 0, rows - 1);
    // If an entry starts at page 4 and page 6 is wanted, 1000-pixel pages give a spill of 2000
    // below the entry's top.
    const int64_t spill = std::max<int64_t>(page - entry->page, 0) * height;
    report->vScrollPosition =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{entry->top} + spill, 0, INT32_MAX));
    output->printYOffset = static_cast<int32_t>(std::min<int64_t>(spill, INT32_MAX));
}
