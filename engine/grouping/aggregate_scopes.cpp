// Binding of aggregates into scope lists and their recalculation.

#include "engine/grouping/aggregate_scopes.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/operator_chain.h"
#include "engine/expr/relayout_hook.h"
#include "engine/grouping/aggregate_functions.h"
#include "engine/grouping/group_breaks.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

// Elements a scratch array holds without asking the heap.
constexpr size_t kInlineScratch = 16;

// An array of a size known when it is made, zero-filled: in place up to
// kInlineScratch elements, else on the heap.
template <typename T>
class ScratchArray {
public:
    // Both tests of n must agree, since data_ has to end up pointing at storage that exists: 16
    // elements stay in inline_, 17 go to the heap. With n of 0 it points at inline_, so data() is
    // not null even for an empty list.
    explicit ScratchArray(size_t n)
    {
        if (n > kInlineScratch)
            heap_ = std::make_unique<T[]>(n);
        data_ = n > kInlineScratch ? heap_.get() : inline_;
    }
    // Copying is ruled out because data_ may point into the object itself; a copied pointer would
    // still refer to the source's inline_.
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    T* data() { return data_; }
    T& operator[](size_t i) { return data_[i]; }

private:
    T inline_[kInlineScratch]{};
    std::unique_ptr<T[]> heap_;
    T* data_;
};

MemContext* memoryOf(RFReportRecord* report) { return report->context; }

// Drops the table of group results and the references it holds.
void freeGroupTable(MemContext* memory, RFAggrState* state)
{
    if (!state->groupTable)
        return;
    // The table is one flat block of rows times levels pointers, each entry standing for one
    // reference. A group's array therefore goes away once the entries of its rows have been
    // released.
    const size_t count =
        static_cast<size_t>(state->groupTableRows) * static_cast<size_t>(state->groupTableLevels);
    for (size_t i = 0; i < count; ++i)
        rfAggrReleaseResults(memory, static_cast<RFAggrResults*>(state->groupTable[i]));
    memFree(memory, state->groupTable);
    state->groupTable = nullptr;
    // With the level count back at 0, the next rfAggrGroupSlots call sees a different layout and
    // makes a new table.
    state->groupTableRows = 0;
    state->groupTableLevels = 0;
}

// Looks for a level that really has aggregates: growing the arrays for level 2 leaves levels 0 and
// 1 present but possibly null. A null state counts as having none.
bool hasGroupList(const RFAggrState* state)
{
    for (int16_t i = 0; state && i < state->groupLevels; ++i) {
        if (state->groups[i])
            return true;
    }
    return false;
}

// The list slot of a scope, the group arrays grown to hold the level.
RFAggrScopeList** listOfScope(RFReportRecord* report, RFAggrState* state, int16_t scope)
{
    // Group levels are the scopes from 0 up and index the group arrays directly; the report-wide
    // scopes have a field each. A negative scope that matches none of the cases has no list.
    switch (scope) {
    case RF_SCOPE_ALL:
        return &state->all;
    case RF_SCOPE_PAGE:
        return &state->page;
    case RF_SCOPE_OBJECT:
        return &state->object;
    default:
        break;
    }
    if (scope < 0)
        return nullptr;
    // Both arrays are allocated before either old one is freed, so a failure leaves the state as
    // it was. Growing moves the array, so a pointer returned earlier for a group level does not
    // survive a later call with a higher level.
    if (scope >= state->groupLevels) {
        const int16_t levels = static_cast<int16_t>(scope + 1);
        auto** lists = static_cast<RFAggrScopeList**>(
            memAlloc(memoryOf(report), sizeof(RFAggrScopeList*) * levels, nullptr));
        auto* starts =
            static_cast<int32_t*>(memAlloc(memoryOf(report), sizeof(int32_t) * levels, nullptr));
        if (!lists || !starts) {
            memFree(memoryOf(report), lists);
            memFree(memoryOf(report), starts);
            return nullptr;
        }
        std::memset(lists, 0, sizeof(RFAggrScopeList*) * levels);
        std::memset(starts, 0, sizeof(int32_t) * levels);
        for (int16_t i = 0; i < state->groupLevels; ++i) {
            lists[i] = state->groups[i];
            starts[i] = state->groupStart[i];
        }
        memFree(memoryOf(report), state->groups);
        memFree(memoryOf(report), state->groupStart);
        state->groups = lists;
        state->groupStart = starts;
        state->groupLevels = levels;
    }
    return &state->groups[scope];
}

bool isCumulative(int16_t kind)
{
    return kind == RFK_CUMULATIVE_SUM || kind == RFK_CUMULATIVE_SUM_DECIMAL;
}

// Files an aggregate in a list and reports its slot. It takes over the node: kept as a new entry,
// or freed when an equal one is already listed. On failure the slot is -1 and the node stays with
// the caller. The list may move, so the returned pointer must replace the stored one.
RFAggrScopeList* addToList(RFExprAggregate* node, RFAggrScopeList* list, RFReportRecord* report,
    int16_t* slot, bool appendOnly, bool allRows)
{
    MemContext* memory = memoryOf(report);
    RFAggrState* state = rfAggrState(report);
    const bool evaluating = state && state->evaluateBind;
    int16_t found = -1;
    if (list) {
        // Once a running sum joins, the list stops looking for equal entries for good, and each
        // later aggregate gets a slot of its own.
        if (isCumulative(node->kind))
            list->cumulative = 1;
        if (!appendOnly && !list->cumulative) {
            for (int16_t i = 0; i < list->count; ++i) {
                if (rfExprEqual(list->entries[i].node, node)) {
                    found = i;
                    break;
                }
            }
        }
    }
    if (found >= 0) {
        RFAggrEntry& entry = list->entries[found];
        // After this the caller's node is gone unless it was the listed one itself, so nothing may
        // be read from it once the call returns.
        if (entry.node != node)
            rfExprFree(memory, node);
        // An ordinary binding of an entry first made for an evaluation turns it into one that each
        // recalculation computes. A further evaluation of a frozen entry asks for one more
        // computing instead; an entry with neither mark is left as it is.
        if (allRows) {
            if (!evaluating)
                entry.marks &= static_cast<uint16_t>(~(RF_AGGR_COMPUTE_ONCE | RF_AGGR_FROZEN));
            else if (entry.marks & RF_AGGR_FROZEN)
                entry.marks =
                    static_cast<uint16_t>((entry.marks & ~RF_AGGR_FROZEN) | RF_AGGR_COMPUTE_ONCE);
        }
        *slot = found;
        return list;
    }
    const int16_t count = list ? list->count : 0;
    // The size is taken from the offset of the entries plus one more than are held, so a first
    // aggregate, with count 0, gets a header and one entry.
    const size_t bytes = offsetof(RFAggrScopeList, entries) + sizeof(RFAggrEntry) * (count + 1);
    auto* grown = static_cast<RFAggrScopeList*>(memRealloc(memory, list, bytes, nullptr));
    if (!grown) {
        *slot = -1;
        // A failed reallocation leaves the old block valid, so the caller can store this pointer
        // back without losing the list.
        return list;
    }
    // A block made from a null list comes uninitialised, so its header is set here; a grown one
    // keeps its header.
    if (!list) {
        grown->count = 0;
        grown->cumulative = isCumulative(node->kind) ? 1 : 0;
    }
    grown->entries[count].node = node;
    grown->entries[count].marks = allRows && evaluating ? RF_AGGR_COMPUTE_ONCE : 0;
    grown->count = static_cast<int16_t>(count + 1);
    *slot = count;
    return grown;
}

RFExprNode* bind(RFReportRecord* report, RFExprNode* node);

// Moves the aggregate out of the tree into its scope's list and returns the reference that takes
// its place. Wherever a step fails it returns the node itself, so the caller's tree stays whole,
// with the aggregate left unbound.
RFExprNode* bindAggregate(RFReportRecord* report, RFExprAggregate* node)
{
    RFAggrState* state = rfAggrState(report);
    if (!state)
        return node;
    const RFExprShape shape = rfExprKindInfo(node->kind).shape;
    if (node->borrowed) {
        // A percent form's sum reads the division's other operand; the list
        // outlives the tree, so the sum gets its own copy.  What binding
        // makes lives as long as the report, not in a compile's pool.
        if (RFExprNode* copy = rfExprCopy(memoryOf(report), nullptr, node->expression)) {
            node->expression = copy;
            node->borrowed = 0;
        }
    } else {
        // An aggregate nested in the argument is bound before this one, so it has its slot and its
        // reference before the outer node is compared with the list.
        node->expression = bind(report, node->expression);
    }
    // Object aggregates are computed by slot range over rows given per call in rfAggrRecalcObject,
    // so two equal ones may need different values and must not share a slot. Ranked aggregates are
    // not shared either.
    bool appendOnly = node->scope == RF_SCOPE_OBJECT;
    if (shape == RFExprShape::RankedAggregate) {
        auto* ranked = static_cast<RFExprRankedAggregate*>(node);
        ranked->rank = bind(report, ranked->rank);
        ranked->count = bind(report, ranked->count);
        appendOnly = true;
    }
    // Fetched after the operands are bound: binding a nested aggregate of a higher group level can
    // replace the group array, which would leave an earlier pointer dangling.
    RFAggrScopeList** list = listOfScope(report, state, node->scope);
    if (!list)
        return node;
    int16_t kind = RFK_AGGR_RESULT;
    // The running sums are matched by kind ahead of the result type test, so their references keep
    // a cumulative kind whatever that type is.
    if (node->kind == RFK_CUMULATIVE_SUM)
        kind = RFK_AGGR_RESULT_CUMULATIVE;
    else if (node->kind == RFK_CUMULATIVE_SUM_DECIMAL)
        kind = RFK_AGGR_RESULT_CUMULATIVE_DECIMAL;
    else if (rfExprKindInfo(node->kind).resultType == RFT_DECIMAL)
        kind = RFK_AGGR_RESULT_DECIMAL;
    // The reference is allocated before the node is listed. The other way round, a failed
    // allocation would leave the node owned by both the list and the tree.
    auto* ref = static_cast<RFExprAggregateResult*>(
        rfExprAlloc(memoryOf(report), nullptr, sizeof(RFExprAggregateResult)));
    if (!ref)
        return node;
    ref->kind = kind;
    ref->scope = node->scope;
    // Kept aside because addToList may free the node when it finds an equal entry.
    const int16_t scope = node->scope;
    int16_t slot = -1;
    *list = addToList(node, *list, report, &slot, appendOnly, list == &state->all);
    // Only a list that could not grow gives a negative slot, and then the node was neither stored
    // nor freed, so it can go back into the tree.
    if (slot < 0) {
        memFree(memoryOf(report), ref);
        return node;
    }
    ref->scope = scope;
    ref->slot = slot;
    return ref;
}

// Writes each result back into the array, since binding an element may replace it. Null elements
// stay null.
template <typename T>
void bindEach(RFReportRecord* report, T** nodes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        nodes[i] = static_cast<T*>(bind(report, nodes[i]));
}

// Walks a tree and returns the node that belongs in its place: the same node for everything but an
// aggregate, which may come back as a result reference. Callers must store the return value. Null
// gives null, so optional operands need no test.
RFExprNode* bind(RFReportRecord* report, RFExprNode* node)
{
    if (!node)
        return nullptr;
    using S = RFExprShape;
    switch (rfExprKindInfo(node->kind).shape) {
    case S::Binary: {
        // A chain of operators is bound in a loop down its left operands,
        // left operands first as everywhere.
        RFOperatorChain<RFExprBinary> chain(
            node, [](const RFExprNode* n) { return rfExprKindInfo(n->kind).shape == S::Binary; });
        // For a + b + c the chain holds the outer sum first and a + b last. The bottom operand a
        // is bound here, then the loop runs from the last link to the first and binds b, then c.
        // Long chains thus cost no recursion per operator.
        chain[chain.size() - 1]->left = bind(report, chain.bottom());
        for (size_t i = chain.size(); i-- > 0;)
            chain[i]->right = bind(report, chain[i]->right);
        break;
    }
    case S::Unary: {
        auto* n = static_cast<RFExprUnary*>(node);
        n->operand = bind(report, n->operand);
        break;
    }
    case S::Ternary: {
        auto* n = static_cast<RFExprTernary*>(node);
        n->first = bind(report, n->first);
        n->second = bind(report, n->second);
        n->third = bind(report, n->third);
        break;
    }
    case S::Quad:
        bindEach(report, static_cast<RFExprQuad*>(node)->operands, 4);
        break;
    case S::HostCall: {
        auto* n = static_cast<RFExprHostCall*>(node);
        bindEach(report, n->args, n->count);
        break;
    }
    case S::ValueList: {
        auto* n = static_cast<RFExprValueList*>(node);
        bindEach(report, n->elements, n->count);
        break;
    }
    case S::Case: {
        auto* n = static_cast<RFExprCase*>(node);
        n->selector = bind(report, n->selector);
        n->elseNode = bind(report, n->elseNode);
        // Each pair is two nodes in a row, so 3 pairs make 6 elements to bind.
        bindEach(report, n->pairs, 2u * n->pairCount);
        break;
    }
    // List and cell share one record type but keep their operands in different fields, so the
    // shape decides which of them is walked.
    case S::ExprList: {
        auto* n = static_cast<RFValueCell*>(node);
        bindEach(report, n->elements, n->count);
        break;
    }
    case S::Cell: {
        auto* n = static_cast<RFValueCell*>(node);
        n->expression = bind(report, n->expression);
        break;
    }
    case S::Aggregate:
    case S::RankedAggregate:
        // Returned directly, because the replacement and not the old node has to reach the parent.
        return bindAggregate(report, static_cast<RFExprAggregate*>(node));
    default:
        break;
    }
    return node;
}

// A list owns the aggregates bound into it, so their trees are freed before the block that points
// to them.
void freeList(MemContext* memory, RFAggrScopeList* list)
{
    if (!list)
        return;
    for (int16_t i = 0; i < list->count; ++i)
        rfExprFree(memory, list->entries[i].node);
    memFree(memory, list);
}

// The start of a refresh after a data change: false when the report has no
// all-rows or page aggregates, or when computing is deferred (which leaves
// it pending); else true with pending cleared.
bool computeNow(RFReportRecord* report)
{
    RFAggrState* state = rfAggrState(report);
    if (!state || (!state->all && !state->page))
        return false;
    // Tested only after the list check, so a report without such aggregates is not marked as
    // having work pending.
    if (rfAggrDeferred(report)) {
        state->pending = 1;
        return false;
    }
    state->pending = 0;
    return true;
}

void computeEntry(RFEvalContext* context, RFAggrResults* results, int32_t slot,
    const RFExprAggregate* node, int32_t first, int32_t end)
{
    // When no block can be made the slot stays null, which the readers take as a null value.
    if (RFAggrSlot* block = rfAggrSlotAt(context->report->context, results, slot))
        rfAggrCompute(context, node, first, end, block);
}

}  // namespace

// Printing overrides switched-off redrawing, since printed output needs current values.
bool rfAggrDeferred(const RFReportRecord* report)
{
    return (report->stateB & RF_B_REDRAW_OFF) != 0 && (report->stateA & RF_A_PRINTING) == 0;
}

void rfAggrFreeList(RFReportRecord* report, RFAggrScopeList* list)
{
    if (report)
        freeList(memoryOf(report), list);
}

// Creates the state on first use, so even a query through this function can allocate. Callers must
// expect null when the report lacks a table or memory context or when the allocation fails.
RFAggrState* rfAggrState(RFReportRecord* report)
{
    if (!report || !report->table || !report->context)
        return nullptr;
    RFTableRecord* table = report->table;
    if (!table->expressions) {
        auto* state =
            static_cast<RFAggrState*>(memAlloc(report->context, sizeof(RFAggrState), nullptr));
        if (!state)
            return nullptr;
        std::memset(state, 0, sizeof *state);
        // Zero would name row 0 as the last row of the page; -1 stands for no page rows, and
        // rfAggrRecalcPage then computes over an empty range.
        state->pageLast = -1;
        table->expressions = state;
    }
    return static_cast<RFAggrState*>(table->expressions);
}

void rfAggrStateFree(RFReportRecord* report)
{
    // Reads the field directly instead of calling rfAggrState, which would create a state just to
    // free it.
    if (!report || !report->table || !report->table->expressions)
        return;
    MemContext* memory = memoryOf(report);
    auto* state = static_cast<RFAggrState*>(report->table->expressions);
    freeList(memory, state->all);
    freeList(memory, state->page);
    freeList(memory, state->object);
    rfAggrReleaseResults(memory, state->allResults);
    rfAggrReleaseResults(memory, state->pageResults);
    rfAggrReleaseResults(memory, state->objectResults);
    for (int16_t i = 0; i < state->groupLevels; ++i)
        freeList(memory, state->groups[i]);
    memFree(memory, state->groups);
    memFree(memory, state->groupStart);
    freeGroupTable(memory, state);
    memFree(memory, state);
    // Cleared so that a later rfAggrState call starts a new state instead of returning freed
    // memory.
    report->table->expressions = nullptr;
}

RFExprNode* rfExprBindAggregates(RFReportRecord* report, RFExprNode* expression)
{
    if (!expression || !report)
        return expression;
    return bind(report, expression);
}

// The flag makes addToList mark new all-rows aggregates to be computed once. The next
// recalculation computes and freezes such an entry, a later one merely marks it stale, and
// rfAggrRefreshStale computes it again.
RFExprNode* rfExprBindForEvaluate(RFReportRecord* report, RFExprNode* expression)
{
    RFAggrState* state = rfAggrState(report);
    if (!state)
        return rfExprBindAggregates(report, expression);
    state->evaluateBind = 1;
    RFExprNode* bound = rfExprBindAggregates(report, expression);
    state->evaluateBind = 0;
    return bound;
}

void rfAggrRefreshForEvaluate(RFReportRecord* report)
{
    if (!rfAggrState(report))
        return;
    rfAggrRefreshAll(report);
    if (!report->groups || rfRowCount(report) == 0)
        return;
    // A break on row 0 shows that the groups are already built, so dropping their results is
    // enough and they are computed again when read. Without one the breaks have to be built first.
    if (rfGroupBreakOfRow(report, 0))
        rfAggrRecalcGroups(report);
    else
        rfGroupsBuild(report, false);
}

RFAggrScopeList* rfAggrListAdd(RFExprAggregate* node, RFAggrScopeList* list, RFReportRecord* report,
    int16_t* slot, bool appendOnly)
{
    RFAggrState* state = rfAggrState(report);
    // A null list is not taken for the all-rows list, although state->all may be null as well.
    return addToList(node, list, report, slot, appendOnly, state && list && list == state->all);
}

// Computes a list over the rows [first, end) and returns the array to keep. The old array is
// handed in and reused, or released when a new one replaces it, so callers must store the result
// and drop their old pointer. If no new array can be made, the old one comes back with its values
// unchanged.
RFAggrResults* rfAggrRecalcList(
    RFEvalContext* context, RFAggrScopeList* list, RFAggrResults* old, int32_t first, int32_t end)
{
    if (!context || !context->report || !list)
        return old;
    MemContext* memory = memoryOf(context->report);
    RFAggrResults* results = old;
    RFAggrResults* replaced = nullptr;
    // The counts differ when aggregates were bound since the last computing: slots are laid out to
    // match the list, so an array of another length cannot be filled in place.
    if (!old || old->count != list->count) {
        results = rfAggrNewResults(memory, list->count);
        if (!results)
            return old;
        replaced = old;
    }
    // A list of a few aggregates, as most are, works in the stack: a group
    // build calls this once a group.
    const auto count = static_cast<size_t>(std::max<int16_t>(list->count, 0));
    ScratchArray<bool> computed(count);
    // Sums, counts and extremes of numbers share one pass over the rows.
    ScratchArray<const RFExprAggregate*> together(count);
    // Runs parallel to the array of nodes: element k is the slot that receives the value of
    // aggregate k.
    ScratchArray<RFAggrSlot*> togetherSlots(count);
    size_t fused = 0;
    for (int16_t i = 0; i < list->count; ++i) {
        RFAggrEntry& entry = list->entries[i];
        // A one-time entry falls through and is computed now, its mark already changed to frozen;
        // the next recalculation then takes the other branch and skips it.
        if (entry.marks & RF_AGGR_COMPUTE_ONCE) {
            entry.marks =
                static_cast<uint16_t>((entry.marks & ~RF_AGGR_COMPUTE_ONCE) | RF_AGGR_FROZEN);
        } else if (entry.marks & RF_AGGR_FROZEN) {
            // Left alone now, computed again when it is read.
            entry.marks |= RF_AGGR_STALE;
            continue;
        }
        computed[static_cast<size_t>(i)] = true;
        // Only collected here; the values are written after the loop. An entry whose slot cannot
        // be made is left out and stays null.
        if (rfAggrFusable(entry.node)) {
            if (RFAggrSlot* block = rfAggrSlotAt(memory, results, i)) {
                together[fused] = entry.node;
                togetherSlots[fused++] = block;
            }
            continue;
        }
        computeEntry(context, results, i, entry.node, first, end);
    }
    rfAggrComputeTogether(
        context, together.data(), togetherSlots.data(), static_cast<int32_t>(fused), first, end);
    if (replaced) {
        // Slots the list did not compute keep the values they had.
        for (int32_t i = 0; i < replaced->count && i < results->count; ++i) {
            // If a list grows from 3 entries to 4 while entry 1 is frozen, slot 1 of the new array
            // is empty and takes over the old block. Clearing the old pointer keeps the release
            // below from freeing a block now in use.
            if (!computed[static_cast<size_t>(i)] && !results->slots[i]) {
                results->slots[i] = replaced->slots[i];
                replaced->slots[i] = nullptr;
            }
        }
        rfAggrReleaseResults(memory, replaced);
    }
    return results;
}

void rfAggrRecalcAll(RFReportRecord* report)
{
    RFAggrState* state = rfAggrState(report);
    if (!state || !state->all)
        return;
    RFEvalContext context = rfReportEvalContext(report);
    // Passing the current array lets it be reused while the list keeps its length, so frozen slots
    // hold their values in place.
    state->allResults =
        rfAggrRecalcList(&context, state->all, state->allResults, 0, rfRowCount(report));
}

void rfAggrRecalcAllNow(RFReportRecord* report)
{
    RFAggrState* state = rfAggrState(report);
    if (!state)
        return;
    // Cleared before computing, so that a result read while the aggregates are evaluated does not
    // find the work still pending and start it again.
    state->pending = 0;
    if (state->page || state->all)
        rfAggrRecalcAll(report);
}

void rfAggrRecalcPage(RFReportRecord* report)
{
    RFAggrState* state = rfAggrState(report);
    if (!state || !state->page)
        return;
    if (rfAggrDeferred(report)) {
        state->pending = 1;
        return;
    }
    state->pending = 0;
    RFEvalContext context = rfReportEvalContext(report);
    // The page is stored with an inclusive last row while the computing wants an exclusive end:
    // rows 10 to 19 become [10, 20). Without page rows the range is [0, 0).
    const int32_t first = state->pageLast < 0 ? 0 : state->pageFirst;
    const int32_t end = state->pageLast < 0 ? 0 : state->pageLast + 1;
    state->pageResults = rfAggrRecalcList(&context, state->page, state->pageResults, first, end);
}

void rfAggrRefreshAll(RFReportRecord* report)
{
    if (computeNow(report))
        rfAggrRecalcAll(report);
}

void rfAggrRefreshAllAndPage(RFReportRecord* report)
{
    if (!computeNow(report))
        return;
    rfAggrRecalcAll(report);
    rfAggrRecalcPage(report);
}

// The row number is ignored: the results are computed anew in full, not adjusted for one row.
void rfAggrRefreshOnDelete(RFReportRecord* report, int32_t) { rfAggrRefreshAllAndPage(report); }

// Computes the slots [firstSlot, endSlot) over the rows [first, end), for three control types
// only. The slot range is clipped to the list; slots outside it keep their values as long as the
// array is not replaced.
void rfAggrRecalcObject(RFReportRecord* report, int16_t controlType, int32_t firstSlot,
    int32_t endSlot, int32_t first, int32_t end)
{
    RFAggrState* state = rfAggrState(report);
    if (!state || !state->object || (controlType != 9 && controlType != 10 && controlType != 12))
        return;
    MemContext* memory = memoryOf(report);
    // A change in the list's length discards the whole array, so slots outside the requested range
    // read as null until their own call computes them.
    if (!state->objectResults || state->objectResults->count != state->object->count) {
        rfAggrReleaseResults(memory, state->objectResults);
        state->objectResults = rfAggrNewResults(memory, state->object->count);
        if (!state->objectResults)
            return;
    }
    RFEvalContext context = rfReportEvalContext(report);
    for (int32_t i = firstSlot < 0 ? 0 : firstSlot; i < endSlot && i < state->object->count; ++i)
        computeEntry(&context, state->objectResults, i, state->object->entries[i].node, first, end);
}

namespace {

// Whether a group of `level` (or of an outer level, which ends the inner
// ones) begins at the row, by the break the last build left on it.
bool beginsGroup(RFReportRecord* report, int32_t row, int16_t level)
{
    if (row == 0)
        return true;
    const RFGroupBreakRecord* record = rfGroupBreakOfRow(report, row);
    if (!record || !record->beginning)
        return false;
    const int16_t begins = rfGroupLevelOf(report, record->beginning);
    // Outer levels have the lower numbers. A break at level 0 also begins a new group of level 1,
    // while one at level 2 leaves the level 1 group running. A negative level means the break
    // belongs to no known group.
    return begins >= 0 && begins <= level;
}

// Computes the list of `level` over the group's rows [start, end) into one
// array that every row of the group shares.
void shareGroupResults(RFReportRecord* report, int16_t level, int32_t start, int32_t end)
{
    RFAggrState* state = rfAggrState(report);
    MemContext* memory = memoryOf(report);
    RFEvalContext context = rfReportEvalContext(report);
    // Passing null forces a fresh array, so one that rows still share is not overwritten.
    RFAggrResults* results = rfAggrRecalcList(&context, state->groups[level], nullptr, start, end);
    if (!results)
        return;
    for (int32_t r = start; r < end; ++r) {
        if (!rfAggrRowEntry(report->table, r, state->groupLevels))
            continue;
        void*& held = rfAggrGroupSlots(report, r, state->groupLevels)[level];
        // Skipping a row that already holds this array avoids counting it twice.
        if (held == results)
            continue;
        // The row's former results lose one reference before the pointer is overwritten.
        rfAggrReleaseResults(memory, static_cast<RFAggrResults*>(held));
        ++results->refs;
        held = results;
    }
    // Gives up the reference the array was created with. For a group of 3 rows the count goes from
    // 1 to 4 and ends at 3, one per row; if no row took it, the array is freed here.
    rfAggrReleaseResults(memory, results);
}

}  // namespace

// Group results are computed on demand: the first read for any row of a group finds the group's
// extent, computes the list once and shares it, and later reads return the held array. Null means
// no list at that level, or that nothing can be computed yet.
RFAggrResults* rfAggrGroupResultsOfRow(RFReportRecord* report, int32_t row, int16_t level)
{
    RFAggrState* state = rfAggrState(report);
    if (!state || level < 0 || level >= state->groupLevels || !state->groups[level])
        return nullptr;
    void** held = rfAggrGroupSlots(report, row, state->groupLevels);
    if (!held)
        return nullptr;
    if (held[level])
        return static_cast<RFAggrResults*>(held[level]);
    // Nothing is computed before the rows carry their breaks, nor while a
    // group's own rows are being summed (an argument that reads its group).
    const int32_t rows = rfRowCount(report);
    if (state->computingGroup || row < 0 || row >= rows || !rfGroupBreakOfRow(report, 0))
        return nullptr;
    // Walks outwards from the row to the limits of its group. With groups beginning at rows 0, 4
    // and 7, row 5 gives start 4 and end 7; the last group ends at the row count.
    int32_t start = row;
    while (start > 0 && !beginsGroup(report, start, level))
        --start;
    int32_t end = row + 1;
    while (end < rows && !beginsGroup(report, end, level))
        ++end;
    {
        // Cleared on every path, the engine's error trap unwinding included.
        struct Computing {
            int16_t& flag;
            explicit Computing(int16_t& f) : flag(f) { flag = 1; }
            ~Computing() { flag = 0; }
        } computing(state->computingGroup);
        shareGroupResults(report, level, start, end);
    }
    // The table may have grown while the group was shared.
    held = rfAggrGroupSlots(report, row, state->groupLevels);
    return held ? static_cast<RFAggrResults*>(held[level]) : nullptr;
}

// Leaves the lists and breaks alone, so the next read of a group computes its results again.
void rfAggrDropGroupResults(RFReportRecord* report)
{
    if (RFAggrState* state = rfAggrState(report))
        freeGroupTable(memoryOf(report), state);
}

// Returns the row's run of `levels` pointers, making or growing the table as needed. Entries are
// found by row id, not by position. The pointer holds only until the table is next replaced, so
// callers fetch it again after anything that may do so.
void** rfAggrGroupSlots(RFReportRecord* report, int32_t row, int16_t levels)
{
    RFAggrState* state = rfAggrState(report);
    RFTableRecord* table = report ? report->table : nullptr;
    RFRowRecord* record = table && table->primary && row >= 0 ? table->primary->Row(row) : nullptr;
    if (!state || !record || levels <= 0)
        return nullptr;
    // Made for every row id the table has given at a build's first row, so
    // that no later row of the build makes it again; a row id past it (a row
    // read back with its stored id) grows it, and the groups already
    // computed keep their results.
    const int32_t id = record->trailer->rowId;
    // The largest id is refused because the table would need id + 1 rows, which an int32_t cannot
    // hold.
    if (id < 0 || id == INT32_MAX)
        return nullptr;
    const int64_t needed =
        std::min<int64_t>(int64_t{std::max(id, table->rowCounter)} + 1, INT32_MAX);
    // Growing keeps the results only while the level count is unchanged. With another count each
    // row's run has a different length, so the old entries cannot be carried over and are
    // released.
    const bool grows = levels == state->groupTableLevels && needed > state->groupTableRows;
    if (grows || levels != state->groupTableLevels) {
        // A table outgrown row by row is made half as large again, not once
        // per row.
        const int64_t held = grows ? state->groupTableRows : 0;
        // With 100 rows held and 101 needed the table gets 150; with 400 needed it gets 400. A new
        // table starts from 0 held and gets just what is needed.
        const auto rows =
            static_cast<int32_t>(std::clamp<int64_t>(held + held / 2, needed, INT32_MAX));
        const size_t bytes =
            sizeof(void*) * static_cast<size_t>(rows) * static_cast<size_t>(levels);
        auto** grown = static_cast<void**>(memAlloc(memoryOf(report), bytes, nullptr));
        if (!grown)
            return nullptr;
        std::memset(grown, 0, bytes);
        if (levels == state->groupTableLevels && state->groupTable) {
            // The references move to the grown table.
            std::memcpy(grown, state->groupTable,
                sizeof(void*) * static_cast<size_t>(state->groupTableRows) *
                    static_cast<size_t>(levels));
            memFree(memoryOf(report), state->groupTable);
            // The references now belong to the grown table. With the pointer null, freeGroupTable
            // returns at once instead of releasing them.
            state->groupTable = nullptr;
        }
        freeGroupTable(memoryOf(report), state);
        state->groupTable = grown;
        state->groupTableRows = rows;
        state->groupTableLevels = levels;
    }
    // With 3 levels, row id 5 starts at entry 15.
    return state->groupTable + static_cast<size_t>(id) * static_cast<size_t>(levels);
}

// The lookup that changes nothing: it neither creates a state nor grows the table, and an id
// beyond the table gives null. `levels` is written only on success.
void* const* rfAggrGroupSlotsOf(const RFTableRecord* table, int32_t rowId, int16_t* levels)
{
    const auto* state = table ? static_cast<const RFAggrState*>(table->expressions) : nullptr;
    if (!state || !state->groupTable || rowId < 0 || rowId >= state->groupTableRows)
        return nullptr;
    *levels = state->groupTableLevels;
    return state->groupTable + static_cast<size_t>(rowId) * static_cast<size_t>(*levels);
}

// Computes nothing itself: the results are dropped, and rfAggrGroupResultsOfRow makes them again
// as groups are read.
void rfAggrRecalcGroups(RFReportRecord* report)
{
    if (rfRowCount(report) > 0 && report->groups)
        rfAggrDropGroupResults(report);
}

void rfAggrRefreshStale(RFReportRecord* report, int16_t slot)
{
    RFAggrState* state = rfAggrState(report);
    if (!state || !state->all || slot < 0 || slot >= state->all->count)
        return;
    RFAggrEntry& entry = state->all->entries[slot];
    if (!(entry.marks & RF_AGGR_STALE))
        return;
    // The mark goes before the computing, so an argument that reads this same slot does not start
    // it again. The frozen mark stays, so the next recalculation makes the entry stale once more.
    entry.marks &= static_cast<uint16_t>(~RF_AGGR_STALE);
    RFAggrResults* results = state->allResults;
    if (!results || results->count != state->all->count)
        return;
    RFEvalContext context = rfReportEvalContext(report);
    computeEntry(&context, results, slot, entry.node, 0, rfRowCount(report));
}

namespace {

// One hook for all reports. While it is null, rfRelayout does nothing.
RFRelayout g_relayout = nullptr;

}  // namespace

void rfSetRelayout(RFRelayout relayout) { g_relayout = relayout; }

RFRelayout rfRelayoutEntry() { return g_relayout; }

void rfRelayout(RFReportRecord* report)
{
    if (g_relayout)
        g_relayout(report);
}

void rfAggrRefreshAndRelayout(RFReportRecord* report)
{
    RFAggrState* state = rfAggrState(report);
    if (!state)
        return;
    // A deferred call skips the group rebuild and the layout as well, leaving just the pending
    // mark.
    if (rfAggrDeferred(report)) {
        state->pending = 1;
        return;
    }
    state->pending = 0;
    rfAggrRecalcAll(report);
    rfAggrRecalcPage(report);
    if (report->groups)
        rfGroupsRebuild(report);
    if (g_relayout)
        g_relayout(report);
}

void rfAggrRefreshAndRedraw(RFReportRecord* report, int32_t, int32_t)
{
    RFAggrState* state = rfAggrState(report);
    if (!state || (!state->all && !state->page && !report->groups))
        return;
    const bool printing = (report->stateA & RF_A_PRINTING) != 0;
    // A report without a window does not count as hidden, so it is computed at once unless
    // redrawing is off.
    const bool hidden = report->window && !IsWindowVisible(report->window);
    if (((report->stateB & RF_B_REDRAW_OFF) || hidden) && !printing) {
        state->pending = 1;
        return;
    }
    state->pending = 0;
    rfAggrRecalcAll(report);
    rfAggrRecalcPage(report);
    // Without group-level aggregates the breaks need no rebuilding, and the call ends with neither
    // layout nor repaint.
    if (!hasGroupList(state))
        return;
    // The rebuilt breaks replace the records the rows' layout entries point
    // at: the report is laid out again.
    rfGroupsRebuild(report);
    if (g_relayout)
        g_relayout(report);
    if (report->window)
        rfInvalidateReport(report, nullptr, TRUE);
}

// The way back from a reference to the aggregate it replaced. The list still owns the returned
// node, so callers must not free it.
RFExprAggregate* rfAggrBoundAggregate(RFReportRecord* report, const RFExprAggregateResult* ref)
{
    RFAggrState* state = report && ref ? rfAggrState(report) : nullptr;
    if (!state)
        return nullptr;
    RFAggrScopeList* list = nullptr;
    if (ref->scope == RF_SCOPE_ALL)
        list = state->all;
    else if (ref->scope == RF_SCOPE_PAGE)
        list = state->page;
    else if (ref->scope == RF_SCOPE_OBJECT)
        list = state->object;
    else if (ref->scope >= 0 && ref->scope < state->groupLevels)
        list = state->groups[ref->scope];
    // The slot is checked against the list as it is now; a reference that does not fit it gives
    // null.
    if (!list || ref->slot < 0 || ref->slot >= list->count)
        return nullptr;
    return list->entries[ref->slot].node;
}
