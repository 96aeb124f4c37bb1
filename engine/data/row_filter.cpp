#include "engine/data/row_filter.h"

#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/data_sharing.h"
#include "engine/data/group_breaks.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_sort.h"
#include "engine/data/row_view.h"
#include "engine/expr/aggregate_scopes.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tree.h"

namespace {

RFReportRecord* rowOwner(RFReportRecord* report)
{
    return report->table->sharePrimary ? report->table->sharePrimary : report;
}

RFFilterBuffer* filterBufferOf(RFReportRecord* report)
{
    RFTableRecord* table = report->table;
    if (!table->filterBuffer)
        table->filterBuffer = tblNewFilterBuffer(table, rowOwner(report));
    return table->filterBuffer;
}

// Rows are blocks of their own: the loops over every row fetch the blocks
// (items and trailer) of the rows a few steps ahead.  (Written out in the
// loops: the compiler drops a call of a function that does nothing but
// fetch.)
constexpr int32_t kFetchAhead = 16;

// Moves every filtered row back to the end of the primary buffer, in the
// filter buffer's order; true when any came back.
bool bringBack(RFTableRecord* table)
{
    RFFilterBuffer* filtered = table->filterBuffer;
    RFDataBuffer* primary = table->primary;
    if (!filtered || filtered->Count() == 0)
        return false;
    const int32_t wanted = filtered->Count() + primary->Count() + 1 - primary->Capacity();
    if (wanted > 0)
        primary->Grow(wanted);
    for (int32_t r = 0; r < filtered->Count(); ++r) {
        if (r + kFetchAhead < filtered->Count()) {
            const auto* block = reinterpret_cast<const char*>(filtered->Row(r + kFetchAhead));
            __builtin_prefetch(block, 1);
            __builtin_prefetch(block + 64, 1);
        }
        RFRowRecord* row = filtered->Row(r);
        ++row->trailer->changes;
        primary->Push(row);
    }
    filtered->Truncate(0);
    return true;
}

// Moves the rows for which the filter is not true to the filter buffer,
// the last row first; the rows that pass close up in their order.
void apply(RFReportRecord* report, const RFValueCell* filter)
{
    RFTableRecord* table = report->table;
    RFDataBuffer* primary = table->primary;
    const int32_t rows = primary->Count();
    RFEvalContext context = rfReportEvalContext(report);
    // The expression itself, so that a null result counts as not true
    // rather than as the cell's default.
    const RFExprNode* node = filter->expression ? filter->expression : filter;
    std::vector<bool> passes(static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) {
        if (r + kFetchAhead < rows) {
            const auto* block = reinterpret_cast<const char*>(primary->Row(r + kFetchAhead));
            __builtin_prefetch(block);
            __builtin_prefetch(block + 64);
        }
        context.row = r;
        passes[static_cast<size_t>(r)] = rfExprEvalBool(node, &context) > 0;
    }
    RFFilterBuffer* filtered = nullptr;
    for (int32_t r = rows - 1; r >= 0; --r) {
        if (r >= kFetchAhead)
            __builtin_prefetch(
                reinterpret_cast<const char*>(primary->Row(r - kFetchAhead)) + 64, 1);
        if (passes[static_cast<size_t>(r)])
            continue;
        if (!filtered && !(filtered = filterBufferOf(report)))
            return;
        RFRowRecord* row = primary->Row(r);
        ++row->trailer->changes;
        filtered->Push(row);
    }
    int32_t kept = 0;
    for (int32_t r = 0; r < rows; ++r)
        if (passes[static_cast<size_t>(r)])
            primary->Rows()[kept++] = primary->Rows()[r];
    primary->Truncate(kept);
}

}  // namespace

int32_t tblSetFilterCell(RFReportRecord* report, RFValueCell* filter)
{
    RFFilterBuffer* buffer = report && report->table ? filterBufferOf(report) : nullptr;
    if (!buffer) {
        if (filter && report)
            rfExprFree(report->context, filter);
        return -1;
    }
    if (buffer->expression)
        rfExprFree(report->context, buffer->expression);
    buffer->expression = filter;
    buffer->pending = 1;
    return 0;
}

int32_t tblFilter(RFReportRecord* report, bool interactive, bool relayout)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table || !table->primary)
        return 0;
    const RFRowViewCalls& view = rfRowView();
    const bool richText = report->processing == RF_PROCESSING_RICH_TEXT;
    const int32_t current = view.currentRow(report);
    const bool queryMode = view.leaveQueryMode(report);
    if (queryMode)
        interactive = false;
    ++report->dataChanges;
    if (interactive && !richText) {
        if (view.acceptText(report) != 1)
            return -1;
        view.placeEdit(report, -1, -1, current);
        if (view.currentRow(report) >= 0)
            return -1;
    }
    const bool cameBack = bringBack(table) && table->sort && table->sort->count > 0;
    const RFValueCell* filter = table->filterBuffer ? table->filterBuffer->expression : nullptr;
    if (filter)
        apply(report, filter);
    if (cameBack && table->primary->Count() > 0)
        tblResort(report, false);
    if (report->groups)
        rfGroupsRebuild(report);
    if ((cameBack || relayout) && !richText) {
        view.layout(report);
        view.visibleRows(report);
    }
    rfAggrRecalcAll(report);
    rfAggrRecalcPage(report);
    if (table->sharePeers)
        tblNotifySharers(report, true);
    if (!queryMode && !richText) {
        view.scrollToTop(report);
        view.visibleRows(report);
    }
    if (interactive && !richText) {
        if (table->primary->Count() > 0)
            view.placeEdit(report, 0, 0, current);
        else
            view.placeEdit(report, -1, -1, current);
        view.redraw(report, -1);
    }
    const int32_t filtered = table->filterBuffer ? table->filterBuffer->Count() : 0;
    if (table->filterBuffer)
        table->filterBuffer->pending = 0;
    if (queryMode)
        view.enterQueryMode(report);
    return filtered;
}
