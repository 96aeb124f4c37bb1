#pragma once
// The results of bound aggregates.  Binding replaces each aggregate of a
// tree by a result reference (scope and slot); recalculation stores one
// value block per slot in the results array of the scope; the evaluators
// read a reference through the readers below.  All-rows, page and object
// results belong to the report; a group level's results belong to the group
// and every row of the group points to them from its layout entry.

#include <cstddef>
#include <cstdint>

#include "engine/expr/aggregate_refs.h"
#include "engine/expr/expr_eval.h"

struct RFLayoutEntry;

// The value of one slot.  `type` is the value type of the aggregate
// (RFT_NUMBER, RFT_STRING, RFT_DATE, RFT_TIME or RFT_DECIMAL); a running sum
// keeps one value per row of its range instead.
struct RFAggrSlot {
    int16_t type;
    int16_t cumulative;  // 1: `values` holds doubles, 2: decimals
    double number;       // RF_NULL_NUMBER for null
    ShDateTime dateTime;
    ShDecimal decimal;
    RFExprString* text;  // one reference, or null
    int32_t first;       // running sums: the range
    int32_t end;
    void* values;
};

struct RFAggrResults {
    int32_t count;
    int32_t refs;          // rows that share a group's array, 1 for the others
    RFAggrSlot* slots[1];  // count entries; null while a slot has no value
};

// A zero-filled array of `count` slots with one reference, or null.
RFAggrResults* rfAggrNewResults(MemContext* memory, int32_t count);
// Drops one reference; the last frees the slots and the array.
void rfAggrReleaseResults(MemContext* memory, RFAggrResults* results);
// The slot block, made on first use.
RFAggrSlot* rfAggrSlotAt(MemContext* memory, RFAggrResults* results, int32_t slot);
// Frees the value of a slot block and the block.
void rfAggrFreeSlot(MemContext* memory, RFAggrSlot* slot);
// Drops the string or running sum a slot holds; the slot then holds null.
void rfAggrClearSlot(MemContext* memory, RFAggrSlot* slot);

// The results of a group level for a row of the primary buffer, read from
// the row's layout entry; null when the row has none.
RFAggrResults* rfAggrRowGroupResults(const RFEvalContext* context, int32_t row, int16_t level);
// The layout entry of a row for the table's report; with `levels` above 0
// pointed at the row's `levels` references in the report's table of group
// results.  Null when the row has none.
RFLayoutEntry* rfAggrRowEntry(RFTableRecord* table, int32_t row, int16_t levels);

// Readers of result references (kinds 91, 170, 323 and 336) for the
// evaluators.  A missing array or slot, or a slot beyond the count, reads as
// null.  Reading a single value of the all-rows scope while its computing is
// pending first brings the all-rows results up to date.
long double rfAggrReadNumber(const RFExprNode* node, const RFEvalContext* context);
RFExprString* rfAggrReadString(const RFExprNode* node, const RFEvalContext* context);
ShDateTime* rfAggrReadDateTime(
    ShDateTime* result, const RFExprNode* node, const RFEvalContext* context);
ShDecimal* rfAggrReadDecimal(
    ShDecimal* result, const RFExprNode* node, const RFEvalContext* context);
