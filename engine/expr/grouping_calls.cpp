/*
 * Holds the one process-wide table of function pointers through which expression code calls into
 * grouping. It starts with stand-alone defaults that return null values or do nothing, so callers
 * can call through a slot without testing it first. Installing a table copies it over the old one,
 * and the getter hands out a reference to the live table, so a reference taken earlier sees the
 * new functions as well.
 */
#include "engine/expr/grouping_calls.h"

#include "engine/base/value_cell.h"

namespace {

RFGroupingCalls g_calls = {
    .aggregateNumber = [](const RFExprNode*, const RFEvalContext*) -> long double {
        return RF_NULL_NUMBER;
    },
    .aggregateString = [](const RFExprNode*, const RFEvalContext*) -> RFExprString* {
        return nullptr;
    },
    .aggregateDateTime =
        [](ShDateTime* result, const RFExprNode*, const RFEvalContext*) {
            *result = rfNullDateTime();
            // The result is the caller's own storage, filled with the null value and returned, so
            // the pointer is valid even when there is no aggregate.
            return result;
        },
    .aggregateDecimal =
        [](ShDecimal* result, const RFExprNode*, const RFEvalContext*) {
            *result = rfNullDecimal();
            return result;
        },
    .boundAggregate = [](RFReportRecord*, const RFExprAggregateResult*) -> RFExprAggregate* {
        return nullptr;
    },
    .crosstabNumber = [](const RFExprNode*, const RFEvalContext*) -> long double {
        return RF_NULL_NUMBER;
    },
    .crosstabDecimal =
        [](ShDecimal* result, const RFExprNode*, const RFEvalContext*) {
            *result = rfNullDecimal();
            return result;
        },
    .infoNumber = [](const RFExprNode*, const RFEvalContext*) -> long double {
        return RF_NULL_NUMBER;
    },
    .recalcAll = [](RFReportRecord*) {},
    .recalcPage = [](RFReportRecord*) {},
    .refreshAndRedraw = [](RFReportRecord*, int32_t, int32_t) {},
    .rebuildGroups = [](RFReportRecord*) {},
    .freeGroupBreak = [](MemContext*, RFGroupBreakRecord*) {},
    .parseSortSpec = [](RFExprSymbols*, int16_t, char16_t*) -> RFSortSpec* { return nullptr; },
    .freeSortSpec = [](MemContext*, RFSortSpec*) {},
    .columnKey = [](RFExprSymbols*, int16_t) -> RFValueCell* { return nullptr; },
    .compareTypedItems = [](const void*, const void*, uint8_t, bool, int32_t*) -> int16_t {
        // Any two items compare as equal, and nullSeen is left as the caller set it.
        return 0;
    },
};

}  // namespace

// The whole table is replaced, not merged: a member left null in `calls` overwrites its default,
// so every slot must be filled.
void rfSetGroupingCalls(const RFGroupingCalls& calls) { g_calls = calls; }

const RFGroupingCalls& rfGroupingCalls() { return g_calls; }
