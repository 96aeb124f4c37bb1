#pragma once
// The aggregate functions: one aggregate computed over rows [first, end) of
// the primary buffer.  Rows with the deleted mark are skipped, and so are
// null values; "distinct" skips rows whose key was seen.  The context's row
// moves over the range and is left at the last row visited.

#include <cstdint>

#include "engine/grouping/aggregate_results.h"

// Computes the aggregate into the slot (a running sum keeps its per-row
// block in the slot and reuses it when the range is the same).
void rfAggrCompute(RFEvalContext* context, const RFExprAggregate* node, int32_t first, int32_t end,
    RFAggrSlot* slot);

// True for the aggregates that rfAggrComputeTogether takes: SUM, AVG,
// COUNT, MAX and MIN of numbers without "distinct".
bool rfAggrFusable(const RFExprAggregate* node);
// Computes such aggregates in one pass over the rows, with the results of
// computing each alone; equal arguments are read once per row.
void rfAggrComputeTogether(RFEvalContext* context, const RFExprAggregate* const* nodes,
    RFAggrSlot* const* slots, int32_t count, int32_t first, int32_t end);
