// Results arrays, slot blocks and the readers of result references.

#include "engine/grouping/aggregate_results.h"

#include <cstddef>
#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/grouping/aggregate_scopes.h"
#include "runtime/memory/mem_context.h"

// Puts the header and the slot pointers in one block, so a single memFree releases both. The
// caller starts with one reference, and the slot pointers stay null until rfAggrSlotAt fills them.
// A negative count or a failed allocation gives null.
RFAggrResults* rfAggrNewResults(MemContext* memory, int32_t count)
{
    if (count < 0)
        return nullptr;
    // A count of 3 takes the header plus three pointers. A count of 0 still takes room for one,
    // but the stored count stays 0, so no index passes the range checks.
    const size_t bytes = offsetof(RFAggrResults, slots) +
        sizeof(RFAggrSlot*) * static_cast<size_t>(count ? count : 1);
    auto* results = static_cast<RFAggrResults*>(memAlloc(memory, bytes, nullptr));
    if (!results)
        return nullptr;
    std::memset(results, 0, bytes);
    results->count = count;
    results->refs = 1;
    return results;
}

// Drops the text reference and the running-sum block, then sets the values to null. The slot
// itself and its type are kept, so it can be filled again.
void rfAggrClearSlot(MemContext* memory, RFAggrSlot* slot)
{
    if (!slot)
        return;
    if (slot->text)
        rfExprReleaseString(memory, slot->text);
    slot->text = nullptr;
    if (slot->values)
        memFree(memory, slot->values);
    slot->values = nullptr;
    // With this at 0 the readers take the single-value path and do not index the values block just
    // freed.
    slot->cumulative = 0;
    slot->first = slot->end = 0;
    slot->number = RF_NULL_NUMBER;
    slot->dateTime = rfNullDateTime();
    slot->decimal = rfNullDecimal();
}

void rfAggrFreeSlot(MemContext* memory, RFAggrSlot* slot)
{
    if (!slot)
        return;
    rfAggrClearSlot(memory, slot);
    memFree(memory, slot);
}

// Gives up one reference. Only the last one frees the slots and then the array; entries never
// created are null, which rfAggrFreeSlot accepts.
void rfAggrReleaseResults(MemContext* memory, RFAggrResults* results)
{
    if (!results || --results->refs > 0)
        return;
    for (int32_t i = 0; i < results->count; ++i)
        rfAggrFreeSlot(memory, results->slots[i]);
    memFree(memory, results);
}

// Creates the slot on first use. It stays owned by the results array, so callers must not free it.
// Null means a bad index or no memory.
RFAggrSlot* rfAggrSlotAt(MemContext* memory, RFAggrResults* results, int32_t slot)
{
    if (!results || slot < 0 || slot >= results->count)
        return nullptr;
    if (!results->slots[slot]) {
        auto* block = static_cast<RFAggrSlot*>(memAlloc(memory, sizeof(RFAggrSlot), nullptr));
        if (!block)
            return nullptr;
        // Zeroed memory is not enough: the null markers are set as well, so a slot that was
        // created but not computed reads as a null number, not as a value.
        std::memset(block, 0, sizeof *block);
        block->type = RFT_NUMBER;
        block->number = RF_NULL_NUMBER;
        block->dateTime = rfNullDateTime();
        block->decimal = rfNullDecimal();
        results->slots[slot] = block;
    }
    return results->slots[slot];
}

// With levels above 0 the entry is returned only if the row's group slots can be had too; with 0
// or less the layout entry alone is enough.
RFLayoutEntry* rfAggrRowEntry(RFTableRecord* table, int32_t row, int16_t levels)
{
    if (!table || !table->primary)
        return nullptr;
    RFRowRecord* record = table->primary->Row(row);
    if (!record)
        return nullptr;
    RFRowTrailer* t = record->trailer;
    const int16_t slot = table->layoutSlot;
    if (!t->layouts || slot < 0 || slot >= t->slots || !t->layouts[slot])
        return nullptr;
    RFLayoutEntry* entry = t->layouts[slot];
    if (levels <= 0)
        return entry;
    // The row's part of the report's table of group results, by its id.
    return rfAggrGroupSlots(table->report, row, levels) ? entry : nullptr;
}

// Looks first in the stored group results under the row's id, then falls back to computing them.
// No reference is added here for the caller.
RFAggrResults* rfAggrRowGroupResults(const RFEvalContext* context, int32_t row, int16_t level)
{
    RFTableRecord* table = rfEvalTable(context);
    RFRowRecord* record = rfEvalRow(context, row);
    if (!table || !record || level < 0)
        return nullptr;
    int16_t levels = 0;
    void* const* groups = rfAggrGroupSlotsOf(table, record->trailer->rowId, &levels);
    if (groups && level < levels && groups[level])
        return static_cast<RFAggrResults*>(groups[level]);
    // A group not read since the last build is computed now, over the
    // report's own rows.
    RFReportRecord* report = context->report;
    // The fallback applies only when the evaluated table is the report's own; for another table
    // the answer is null.
    return report && report->table == table ? rfAggrGroupResultsOfRow(report, row, level) : nullptr;
}

namespace {

// The slot a reference names, or null.
RFAggrSlot* slotOf(const RFExprNode* node, const RFEvalContext* context)
{
    if (!node || !context || !context->report)
        return nullptr;
    auto* ref = static_cast<const RFExprAggregateResult*>(node);
    RFReportRecord* report = context->report;
    RFAggrResults* results = nullptr;
    // A scope of 0 or more is a group level, resolved for the row being evaluated; the other
    // scopes pick one of the arrays held in the report's state.
    if (ref->scope >= 0) {
        results = rfAggrRowGroupResults(context, context->row, ref->scope);
    } else {
        RFAggrState* state = rfAggrState(report);
        if (!state)
            return nullptr;
        const bool single = node->kind == RFK_AGGR_RESULT || node->kind == RFK_AGGR_RESULT_DECIMAL;
        // The pending recalculation and the stale refresh both come before allResults is read, so
        // the lookup sees what they leave behind. Only the two single-result kinds trigger the
        // recalculation.
        if (ref->scope == RF_SCOPE_ALL && single && state->pending)
            rfAggrRecalcAllNow(report);
        if (ref->scope == RF_SCOPE_ALL)
            rfAggrRefreshStale(report, ref->slot);
        results = ref->scope == RF_SCOPE_ALL ? state->allResults
            : ref->scope == RF_SCOPE_PAGE    ? state->pageResults
            : ref->scope == RF_SCOPE_OBJECT  ? state->objectResults
                                             : nullptr;
    }
    if (!results || ref->slot < 0 || ref->slot >= results->count)
        return nullptr;
    // This can still be null for a slot never created, so each reader tests it.
    return results->slots[ref->slot];
}

// The position of the evaluated row in a running sum's values, or -1.
int32_t cumulativeIndex(const RFAggrSlot* slot, const RFEvalContext* context)
{
    // With first 10 and end 15, row 12 gives index 2, while rows 9 and 15 give -1.
    if (!slot->values || context->row < slot->first || context->row >= slot->end)
        return -1;
    return context->row - slot->first;
}

}  // namespace

long double rfAggrReadNumber(const RFExprNode* node, const RFEvalContext* context)
{
    const RFAggrSlot* slot = slotOf(node, context);
    if (!slot)
        return RF_NULL_NUMBER;
    // Running sums are tested before the type, because their results are in the per-row block and
    // not in the slot's single fields.
    if (slot->cumulative) {
        const int32_t i = cumulativeIndex(slot, context);
        if (i < 0)
            return RF_NULL_NUMBER;
        // Mode 1 holds doubles; otherwise the block is read as ShDecimal and converted.
        if (slot->cumulative == 1)
            return static_cast<const double*>(slot->values)[i];
        double number = 0;
        shDecToDouble(&number, &static_cast<const ShDecimal*>(slot->values)[i]);
        return number;
    }
    if (slot->type == RFT_DECIMAL) {
        // A null decimal is caught before conversion, so that it comes out as the null number.
        if (rfEvalIsNullDecimal(slot->decimal))
            return RF_NULL_NUMBER;
        double number = 0;
        shDecToDouble(&number, &slot->decimal);
        return number;
    }
    return slot->type == RFT_NUMBER ? slot->number : RF_NULL_NUMBER;
}

RFExprString* rfAggrReadString(const RFExprNode* node, const RFEvalContext* context)
{
    const RFAggrSlot* slot = slotOf(node, context);
    if (!slot || slot->type != RFT_STRING || !slot->text)
        return nullptr;
    // The caller receives its own reference and must release it; the slot keeps the one it had.
    ++slot->text->refs;
    return slot->text;
}

// Writes the result in every case: a missing slot or a type other than date or time gives the null
// date.
ShDateTime* rfAggrReadDateTime(
    ShDateTime* result, const RFExprNode* node, const RFEvalContext* context)
{
    const RFAggrSlot* slot = slotOf(node, context);
    *result = slot && (slot->type == RFT_DATE || slot->type == RFT_TIME) ? slot->dateTime
                                                                         : rfNullDateTime();
    return result;
}

ShDecimal* rfAggrReadDecimal(
    ShDecimal* result, const RFExprNode* node, const RFEvalContext* context)
{
    *result = rfNullDecimal();
    // The result is already null here, so a missing slot or a row outside the running range needs
    // no further assignment.
    const RFAggrSlot* slot = slotOf(node, context);
    if (!slot)
        return result;
    if (slot->cumulative == 2) {
        const int32_t i = cumulativeIndex(slot, context);
        if (i >= 0)
            *result = static_cast<const ShDecimal*>(slot->values)[i];
    } else if (slot->cumulative == 1) {
        // Running sums kept as doubles are converted one row at a time; those kept as decimals are
        // copied as they are.
        const int32_t i = cumulativeIndex(slot, context);
        if (i >= 0)
            shDoubleToDec(result, &static_cast<const double*>(slot->values)[i]);
    } else if (slot->type == RFT_DECIMAL) {
        *result = slot->decimal;
    } else if (slot->type == RFT_NUMBER && slot->number != RF_NULL_NUMBER) {
        // The null number is excluded by the condition above, since converting it would turn the
        // marker into an ordinary decimal.
        shDoubleToDec(result, &slot->number);
    }
    return result;
}
