#pragma once
// The result references of bound aggregates: binding replaces each
// aggregate of a tree by a reference to its scope and slot, which the
// evaluators read through rfGroupingCalls (engine/expr/grouping_calls.h).

#include <cstdint>

#include "engine/base/expr_node.h"

// Kinds of result references.
inline constexpr int16_t RFK_AGGR_RESULT = 91;
inline constexpr int16_t RFK_AGGR_RESULT_CUMULATIVE = 170;
inline constexpr int16_t RFK_AGGR_RESULT_CUMULATIVE_DECIMAL = 323;
inline constexpr int16_t RFK_AGGR_RESULT_DECIMAL = 336;

inline bool rfAggrIsResult(const RFExprNode* node)
{
    return node->kind == RFK_AGGR_RESULT || node->kind == RFK_AGGR_RESULT_CUMULATIVE ||
        node->kind == RFK_AGGR_RESULT_CUMULATIVE_DECIMAL || node->kind == RFK_AGGR_RESULT_DECIMAL;
}
