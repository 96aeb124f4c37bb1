/*
 * Keeps a report's paging state in its generator area and takes a snapshot of the page which that
 * state describes. The snapshot asks for the page size, which is evaluated and stored on first
 * use, multiplies it by the rows per detail and collects the ids of the rows in that range. The
 * membership tests then answer from the snapshot, with the row count supplied by the caller.
 */
#include "web/context/served_page.h"

#include <algorithm>

#include "engine/base/block_records.h"
#include "engine/base/report_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_reset.h"
#include "engine/expr/cell_eval.h"
#include "engine/model/blocks/htmlgen.h"
#include "engine/model/report_object.h"
#include "web/html/web_gen_args.h"

namespace {

// Words of the generator state (as the generation arguments read them).
constexpr int kFirstRowWord = 0;
constexpr int kPageSizeWord = 1;
constexpr int32_t kUnset = -1;

}  // namespace

bool RFServedPage::holds(int32_t row, int32_t rowCount, int32_t extra, bool end) const
{
    const int32_t last = end ? rowCount : rowCount - 1;
    if (row < 0 || row > last)
        return false;
    if (pageRows <= 0)
        return true;
    // With firstRow 10, pageRows 5, extra 1 and enough rows, pageEnd is 16: rows 10 to 15 pass,
    // and 16 too with `end`. The sum is 64-bit so that large values can't overflow.
    const int64_t pageEnd = static_cast<int64_t>(firstRow) + pageRows + extra;
    return row >= firstRow && (end ? row <= pageEnd : row < pageEnd);
}

bool RFServedPage::showsRowId(int32_t id) const
{
    return id > 0 && std::find(rowIds.begin(), rowIds.end(), id) != rowIds.end();
}

int32_t rfWebPageSize(RFReportRecord* report)
{
    RFHtmlGenRecord* gen = report ? report->htmlGen : nullptr;
    RFGenRuntimeArea* area = gen ? gen->runtimeArea : nullptr;
    // A stored 0 counts as known, so an unpaged report isn't evaluated again.
    if (area && area->words[kPageSizeWord] != kUnset)
        return area->words[kPageSizeWord];
    const int32_t evaluated = gen && gen->pageSize ? rfCellEvalLong(report, gen->pageSize) : 0;
    // Negative sizes become 0, no paging; a stored -1 would read as unset.
    const int32_t size = evaluated < 0 ? 0 : evaluated;
    if (area)
        area->words[kPageSizeWord] = size;
    return size;
}

int32_t rfWebFirstRow(const RFReportRecord* report)
{
    const RFGenRuntimeArea* area = rfHtmlGenArea(report);
    return area ? area->words[kFirstRowWord] : kUnset;
}

void rfSetWebFirstRow(RFReportRecord* report, int32_t row)
{
    if (RFGenRuntimeArea* area = rfHtmlGenArea(report))
        area->words[kFirstRowWord] = row;
}

int32_t rfWebRowsPerDetail(const RFReportRecord* report)
{
    return report && report->rowsPerDetail > 0 ? report->rowsPerDetail : 1;
}

RFServedPage rfServedPageOf(RFReportRecord* report)
{
    RFServedPage page;
    if (!report || !report->object)
        return page;
    page.generation = rfLatestGenerationNumber(report);
    page.known = page.generation != 0;
    page.firstRow = std::max(rfWebFirstRow(report), 0);
    page.pageRows = rfWebPageSize(report) * rfWebRowsPerDetail(report);
    const int32_t rows = tblBufferRowCount(report, RF_BUFFER_PRIMARY);
    const int32_t end = page.pageRows > 0 ? std::min(rows, page.firstRow + page.pageRows) : rows;
    // RowIdOf takes row numbers from 1. A first row past the last one leaves the list empty.
    for (int32_t row = page.firstRow; row < end; ++row)
        page.rowIds.push_back(report->object->RowIdOf(row + 1, RF_BUFFER_PRIMARY));
    return page;
}
