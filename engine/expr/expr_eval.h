#pragma once
// Evaluation of compiled expressions for one row of one report.  Five
// evaluators, one per result type, call one another for operands of other
// types.  None of them raises an error or keeps state between calls: a value
// that cannot be computed is the null of its type.

#include <cstdint>

#include "engine/base/expr_node.h"
#include "engine/base/value_cell.h"
#include "engine/expr/expr_functions.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

struct RFReportRecord;
struct RFTableRecord;

// What one evaluation reads besides the tree.  The memory context and the
// print start stand in for the report record's fields until the evaluators
// read them from the record.
struct RFEvalContext {
    RFReportRecord* report;
    RFTableRecord* table;
    int32_t row;         // 0-based row of the primary buffer
    MemContext* memory;  // string results are allocated here
    MemSubPool* subPool;
    const ShDateTime* printStart;  // the moment printing started, while printing
};

// The context of an evaluation over the report's own table at a row, with
// string results in the report's memory.
RFEvalContext rfReportEvalContext(RFReportRecord* report, int32_t row = 0);

// Whether a number the evaluators return is the null number.
inline bool rfIsNullNumber(long double value) { return value == RF_NULL_NUMBER; }

// Boolean results.
inline constexpr int16_t RF_BOOL_NULL = -1;

// The CASE selection found no WHEN list that matches.
inline constexpr uint16_t RF_CASE_NO_MATCH = 65535;

long double rfExprEvalNumber(const RFExprNode* node, const RFEvalContext* context);
int16_t rfExprEvalBool(const RFExprNode* node, const RFEvalContext* context);
// One reference for the caller, or null.
RFExprString* rfExprEvalString(const RFExprNode* node, const RFEvalContext* context);
ShDateTime* rfExprEvalDateTime(
    ShDateTime* result, const RFExprNode* node, const RFEvalContext* context);
ShDecimal* rfExprEvalDecimal(
    ShDecimal* result, const RFExprNode* node, const RFEvalContext* context);

// The 0-based index of the first WHEN list of a case node that holds for
// its selector, or RF_CASE_NO_MATCH.
uint16_t rfExprCaseSelect(const RFExprCase* node, const RFEvalContext* context);

// The clock of today() and now(); null restores the system clock.  While a
// report prints, its print start replaces the clock.
using RFExprClock = void (*)(ShDateTime* now);
void rfExprSetClock(RFExprClock clock);
