#include "engine/data/row_filter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/expr_node.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/data_sharing.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_sort.h"
#include "engine/expr/column_item.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/grouping_calls.h"
#include "engine/expr/report_expressions.h"
#include "engine/expr/row_predicate.h"
#include "runtime/containers/sh_list.h"

namespace {

RFFilterBuffer* filterBufferOf(RFReportRecord* report)
{
    RFTableRecord* table = report->table;
    if (!table->filterBuffer)
        table->filterBuffer = tblNewFilterBuffer(table, tblRowOwner(report));
    return table->filterBuffer;
}

// Rows are blocks of their own and so are their items: the loops over
// every row fetch a row's block (items and trailer) a few rows ahead, and
// the items the filter reads nearer, once the block is there.
constexpr int32_t kFetchRowsAhead = 32;
constexpr int32_t kFetchItemsAhead = 16;

// The columns the expression reads at the evaluated row itself.
std::vector<int16_t> columnsRead(RFReportRecord* report, const RFExprNode* node)
{
    std::vector<int16_t> columns;
    ShList* refs = shListCreate(report->context, nullptr);
    if (!refs)
        return columns;
    rfExprCollectColumnRefs(refs, const_cast<RFExprNode*>(node));
    for (void* e = shListFirst(refs); e; e = shListNext(refs)) {
        const auto* ref = static_cast<const RFExprColumnRef*>(e);
        if (ref->rowOffset == 0 && ref->column > 0 && ref->column < report->table->columnSlots &&
            std::find(columns.begin(), columns.end(), ref->column) == columns.end())
            columns.push_back(ref->column);
    }
    shListFree(refs);
    return columns;
}

// Whether the primary and filter buffers may trade their arrays: both are
// the report's own (a report that shows another's rows holds that report's
// arrays) and live in the same memory.
bool tradable(RFTableRecord* table, RFFilterBuffer* filtered)
{
    return !table->sharePrimary && filtered->Report() == table->primary->Report();
}

// The primary and filter buffers trade arrays, each keeping the other's rows
// and capacity.  Filtering moves most rows one way or the other; the larger
// array goes where the rows are instead of a second one of that size being
// grown (memory the process touches for the first time costs most here).
void trade(
    RFDataBuffer* primary, int32_t primaryCount, RFFilterBuffer* filtered, int32_t filteredCount)
{
    RFRowRecord** primaryRows = primary->Rows();
    const int32_t primaryCapacity = primary->Capacity();
    RFRowRecord** filteredRows = filtered->Rows();
    const int32_t filteredCapacity = filtered->Capacity();
    primary->Detach();
    filtered->Detach();
    primary->Attach(filteredRows, primaryCount, filteredCapacity);
    filtered->Attach(primaryRows, filteredCount, primaryCapacity);
}

// Moves every filtered row back to the end of the primary buffer, in the
// filter buffer's order, without touching the rows; answers the index of
// the first row that came back (the primary count when none did).
int32_t bringBack(RFTableRecord* table)
{
    RFFilterBuffer* filtered = table->filterBuffer;
    RFDataBuffer* primary = table->primary;
    const int32_t first = primary->Count();
    if (!filtered || filtered->Count() == 0)
        return first;
    const int32_t total = filtered->Count() + first;
    if (tradable(table, filtered) && filtered->Capacity() > total &&
        filtered->Capacity() > primary->Capacity()) {
        // The filter buffer's array holds the rows: they move up behind the
        // primary rows and the array becomes the primary buffer's.
        RFRowRecord** rows = filtered->Rows();
        std::memmove(rows + first, rows, sizeof(RFRowRecord*) * static_cast<size_t>(total - first));
        std::memcpy(rows, primary->Rows(), sizeof(RFRowRecord*) * static_cast<size_t>(first));
        std::memset(primary->Rows(), 0, sizeof(RFRowRecord*) * static_cast<size_t>(first));
        trade(primary, total, filtered, 0);
        return first;
    }
    const int32_t wanted = total + 1 - primary->Capacity();
    if (wanted > 0)
        primary->Grow(wanted);
    for (int32_t r = 0; r < filtered->Count(); ++r)
        primary->Push(filtered->Rows()[r]);
    filtered->Truncate(0);
    return first;
}

// Raises the change counter of the rows from `first` on, which came back
// while no filter is set.
void countReturned(RFDataBuffer* primary, int32_t first)
{
    RFRowRecord** rows = primary->Rows();
    const int32_t count = primary->Count();
    for (int32_t r = first; r < count; ++r) {
        if (r + kFetchRowsAhead < count) {
            const auto* block = reinterpret_cast<const char*>(rows[r + kFetchRowsAhead]);
            __builtin_prefetch(block, 1);
            __builtin_prefetch(block + 64, 1);
        }
        ++rows[r]->trailer->changes;
    }
}

// Evaluates the filter for every row, then moves the rows for which it is
// not true to the filter buffer, the last row first; the rows that pass
// close up in their order.  Every row from `returned` on came back from the
// filter buffer, and every row that moves raises its change counter: both
// are counted while the row is at hand for the evaluation.
void apply(RFReportRecord* report, RFFilterBuffer* filtered, int32_t returned)
{
    RFTableRecord* table = report->table;
    RFDataBuffer* primary = table->primary;
    const int32_t rows = primary->Count();
    RFEvalContext context = rfReportEvalContext(report);
    // The expression itself, so that a null result counts as not true
    // rather than as the cell's default.
    const RFValueCell* filter = filtered->expression;
    const RFExprNode* node = filter->expression ? filter->expression : filter;
    // Plain tests of columns read the items directly; anything else goes
    // through the evaluator.
    const RFRowPredicate predicate(node, rfEvalTable(&context));
    const bool direct = predicate.Usable() && rfEvalTable(&context) == table;
    const std::vector<int16_t> columns = columnsRead(report, node);
    std::vector<bool> passes(static_cast<size_t>(rows));
    int32_t rejected = 0;
    for (int32_t r = 0; r < rows; ++r) {
        RFRowRecord** records = primary->Rows();
        if (r + kFetchRowsAhead < rows) {
            const auto* block = reinterpret_cast<const char*>(records[r + kFetchRowsAhead]);
            __builtin_prefetch(block, 1);
            __builtin_prefetch(block + 64, 1);
        }
        if (r + kFetchItemsAhead < rows) {
            RFRowRecord* ahead = records[r + kFetchItemsAhead];
            for (const int16_t column : columns)
                __builtin_prefetch(ahead->item(column));
        }
        context.row = r;
        const bool pass = direct ? predicate.Test(records[r]) : rfExprEvalBool(node, &context) > 0;
        passes[static_cast<size_t>(r)] = pass;
        rejected += !pass;
        // The evaluation may have changed the array (a host call): the row
        // is read again.
        if (const int32_t raised = (r >= returned) + !pass)
            primary->Rows()[r]->trailer->changes += raised;
    }
    if (rejected == 0)
        return;
    const int32_t kept = rows - rejected;
    RFRowRecord** records = primary->Rows();
    if (rejected > kept && filtered->Count() == 0 && tradable(table, filtered)) {
        // Most rows leave: they stay in the primary's array, which becomes
        // the filter buffer's, and the rows that pass go to the filter
        // buffer's array, which becomes the primary's.
        if (filtered->Capacity() <= kept)
            filtered->Grow(kept + 1 - filtered->Capacity());
        if (filtered->Capacity() > kept) {
            RFRowRecord** passing = filtered->Rows();
            int32_t k = 0;
            int32_t n = 0;
            for (int32_t r = 0; r < rows; ++r) {
                if (passes[static_cast<size_t>(r)])
                    passing[k++] = records[r];
                else
                    records[n++] = records[r];
            }
            std::reverse(records, records + rejected);
            std::memset(records + rejected, 0, sizeof(RFRowRecord*) * static_cast<size_t>(kept));
            trade(primary, kept, filtered, rejected);
            return;
        }
    }
    const int32_t wanted = filtered->Count() + rejected + 1 - filtered->Capacity();
    if (wanted > 0)
        filtered->Grow(wanted);
    for (int32_t r = rows - 1; r >= 0; --r)
        if (!passes[static_cast<size_t>(r)])
            filtered->Push(records[r]);
    int32_t k = 0;
    for (int32_t r = 0; r < rows; ++r)
        if (passes[static_cast<size_t>(r)])
            records[k++] = records[r];
    primary->Truncate(k);
}

// The filter compiled from a text as one whole boolean expression, or null
// when it does not compile (the error shown in a warning box, unless the
// report shows none).
RFValueCell* compileFilter(RFReportRecord* report, const WCHAR* text)
{
    return rfExprCompileOrWarn(report, text, RF_KIND_BOOLEAN, 1);
}

// Keeps a compiled filter (null: no filter) in place of the old one, which
// is freed; the filter is pending until applied.  0, or -1 when the filter
// buffer cannot be made (the cell is then freed).
int32_t keepFilter(RFReportRecord* report, RFValueCell* filter)
{
    RFFilterBuffer* buffer = filterBufferOf(report);
    if (!buffer) {
        if (filter)
            rfExprFree(report->context, filter);
        return -1;
    }
    if (buffer->expression)
        rfExprFree(report->context, buffer->expression);
    buffer->expression = filter;
    buffer->pending = 1;
    report->stateA |= RF_A_SORT_FILTER_CHANGED;
    return 0;
}

}  // namespace

int32_t tblSetFilter(RFReportRecord* report, const WCHAR* text)
{
    if (!report || !report->table || !text)
        return -1;
    RFValueCell* filter = nullptr;
    if (*text) {
        filter = compileFilter(report, text);
        if (!filter)
            return -1;
    }
    return keepFilter(report, filter);
}

int32_t tblFilter(RFReportRecord* report, bool interactive, bool relayout)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table || !table->primary)
        return 0;
    const RFReportPort& port = rfPortOf(report);
    const bool richText = report->processing == RF_PROCESSING_RICH_TEXT;
    const int32_t current = report->focus.row;
    const bool queryMode = port.leaveQueryMode(report);
    if (queryMode)
        interactive = false;
    ++report->dataChanges;
    if (interactive && !richText) {
        if (port.acceptText(report) != 1)
            return -1;
        port.placeEdit(report, -1, -1, current);
        if (report->focus.row >= 0)
            return -1;
    }
    const int32_t returned = bringBack(table);
    const bool cameBack =
        returned < table->primary->Count() && table->sort && table->sort->count > 0;
    if (table->filterBuffer && table->filterBuffer->expression)
        apply(report, table->filterBuffer, returned);
    else
        countReturned(table->primary, returned);
    if (table->filterBuffer && table->filterBuffer->Count() == 0)
        table->filterBuffer->FreeEmpty();
    if (cameBack && table->primary->Count() > 0)
        tblResort(report, false);
    if (report->groups)
        rfGroupingCalls().rebuildGroups(report);
    if ((cameBack || relayout) && !richText) {
        port.layout(report);
        port.visibleRows(report);
    }
    rfGroupingCalls().recalcAll(report);
    rfGroupingCalls().recalcPage(report);
    if (table->sharePeers)
        tblNotifySharers(report, true);
    if (!queryMode && !richText) {
        port.scrollToTop(report);
        port.visibleRows(report);
    }
    if (interactive && !richText) {
        if (table->primary->Count() > 0)
            port.placeEdit(report, 0, 0, current);
        else
            port.placeEdit(report, -1, -1, current);
        port.redraw(report, -1);
    }
    const int32_t filtered = table->filterBuffer ? table->filterBuffer->Count() : 0;
    if (table->filterBuffer)
        table->filterBuffer->pending = 0;
    if (queryMode)
        port.enterQueryMode(report);
    return filtered;
}
