/*
 * Works out which page a report stands on and puts the report's state on that page. Both entry
 * points first call targetOf, which takes the position from a nested child's top report but the
 * column count and page table from the report it was given. rfPositionAtCurrentPage then looks the
 * page up and writes the found entry to the print state, the rows to the output state and, unless
 * the report is nested, the scroll position. Without a page table the answers are -1 and null.
 */
#include "engine/layout/current_page.h"

#include <algorithm>
#include <climits>

#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/layout/nested_link.h"
#include "engine/layout/page_table.h"

namespace {

// The report whose position counts: a nested child's top report.
RFReportRecord* positionReport(RFReportRecord* report)
{
    const RFNestedLink* link = rfNestedLinkOf(report);
    if ((report->stateB & RF_B_NESTED) && link && link->top)
        return link->top;
    return report;
}

// The page number (from 1) of an entry's first page.
int32_t firstPageOf(RFReportRecord* r, const RFPageEntry& e)
{
    // The row's layout entry already counts pages from 1, while the table entry counts from 0 and
    // needs the extra one. The table's count serves only when the first row is out of range or has
    // no layout entry.
    const RFLayoutEntry* row =
        e.firstRow >= 0 && e.firstRow < rfRowCount(r) ? rfLayoutEntryOf(r, e.firstRow) : nullptr;
    return row ? row->page : e.page + 1;
}

// A span below 1 counts as one page, so no entry covers an empty range in the searches below.
int32_t spanOf(const RFPageEntry& e) { return std::max(e.span, 1); }

struct Target {
    int32_t page = 0;         // 1-based; 0 while a layout waits
    bool firstEntry = false;  // answer the first entry and change nothing
};

Target targetOf(RFReportRecord* report, const RFPageEntry* pages)
{
    RFReportRecord* at = positionReport(report);
    Target t;
    if ((at->stateA & RF_A_LAYOUT_PENDING) && !(at->stateA & RF_A_PRINTING)) {
        t.page = 1;
        t.firstEntry = true;
        return t;
    }
    const RFPrintState* state = at->print;
    const int32_t columns = std::max<int32_t>(report->printColumns, 1);
    int32_t n = 0;
    if ((at->stateA & RF_A_PRINTING) && state && state->currentPage > 0) {
        // The job counts the pages it prints.
        n = state->currentPage - 1;
        t.page = n + 1;
    } else {
        n = state ? state->pageInEntry : 0;
        int32_t count = 0;
        const RFPageEntry* own = rfPageTable(at, &count);
        const int32_t entry = state ? std::clamp(state->pageEntry, 0, std::max(count - 1, 0)) : 0;
        const int64_t absolute = own && count > 0 ? own[entry].page : 0;
        // With 3 columns, an entry at page 4 and page 2 within it, the number is 3 * 2 + 4 + 1 =
        // 11; with one column it is 4 + 2 + 1 = 7. The sum is 64-bit so that it reaches the clamp
        // before it can wrap.
        const int64_t page =
            columns > 1 && n != 0 ? int64_t{columns} * n + absolute + 1 : absolute + n + 1;
        t.page = static_cast<int32_t>(std::min<int64_t>(page, INT32_MAX));
    }
    // A nested child with newspaper columns starts on its first row's page.
    if (report != at && columns > 1 && n != 0) {
        // For a child whose first row is on page 5, a position of n = 2 answers page 5 and the
        // first entry untouched, while n = 4 answers page 5 through the normal search.
        const int32_t first = firstPageOf(report, pages[0]);
        if (n < first - 1) {
            t.page = first;
            t.firstEntry = true;
        } else if (n == first - 1) {
            t.page = first;
        }
    }
    return t;
}

}  // namespace

int32_t rfCurrentPageNumber(RFReportRecord* report)
{
    int32_t count = 0;
    const RFPageEntry* pages = report ? rfPageTable(report, &count) : nullptr;
    if (!pages || count == 0)
        return -1;
    return targetOf(report, pages).page;
}

const RFPageEntry* rfPositionAtCurrentPage(RFReportRecord* report)
{
    int32_t count = 0;
    const RFPageEntry* pages = report ? rfPageTable(report, &count) : nullptr;
    RFOutputState* output = report ? report->output : nullptr;
    if (!pages || count == 0 || !output)
        return nullptr;
    const Target target = targetOf(report, pages);
    if (target.firstEntry)
        return pages;
    const RFPageEntry* found = nullptr;
    // A single entry that starts at the top is taken whatever the target page is.
    if (count == 1 && pages[0].top == 0) {
        found = pages;
    } else {
        // The halving relies on entries in ascending page order. An entry with first page 5 and
        // span 3 holds pages 5 to 7.
        int32_t low = 0, high = count - 1;
        while (low <= high && !found) {
            const int32_t mid = low + (high - low) / 2;
            const int64_t first = firstPageOf(report, pages[mid]);
            if (target.page < first)
                high = mid - 1;
            else if (target.page >= first + spanOf(pages[mid]))
                low = mid + 1;
            else
                found = pages + mid;
        }
    }
    if (!found) {
        // The entry whose pages hold the target by the table's own count.
        const int64_t page = int64_t{target.page} - 1;
        for (int32_t i = count - 1; i >= 0 && !found; --i)
            if (pages[i].page <= page && page < int64_t{pages[i].page} + spanOf(pages[i]))
                found = pages + i;
    }
    if (!found)
        return nullptr;
    const int32_t rows = rfRowCount(report);
    if (RFPrintState* state = report->print)
        state->pageEntry = found->index;
    // The entry's rows are clamped to the present row count; an empty report gets -1 for both.
    output->firstVisibleRow = rows ? std::clamp(found->firstRow, 0, rows - 1) : -1;
    output->lastVisibleRow = rows ? std::clamp(found->lastRow, 0, rows - 1) : -1;
    if (report->stateB & RF_B_NESTED)
        return found;
    int64_t top = 0;
    if (rows > 0) {
        const RFLayoutEntry* first = rfLayoutEntryOf(report, output->firstVisibleRow);
        top = first ? first->y : 0;
        if (report->groups && (report->stateA & RF_A_PRINTING)) {
            // The page starts with the group headers above its first row.
            top = found->top;
        } else if (report->groups) {
            // The preview shows the page from its top, converted from the
            // printer's pixels to the screen's at the preview zoom.
            const int64_t screen = report->logPixelsY > 0 ? report->logPixelsY : 96;
            const int64_t device = output->printerDpiY > 0 ? output->printerDpiY : screen;
            // A top of 6000 at 600 printer dots per inch becomes 960 on a 96 dpi screen, and 480
            // at a zoom of 50.
            top = int64_t{found->top} * screen / device;
            if (report->previewZoom > 0)
                top = top * report->previewZoom / 100;
        }
    }
    report->vScrollPosition = static_cast<int32_t>(std::clamp<int64_t>(top, 0, INT32_MAX));
    if (report->print)
        report->print->previewPageTop = report->vScrollPosition;
    return found;
}
