#pragma once
// The crosstab functions: sum, avg, count, min and max over the value
// columns of one crosstab row, in number and decimal forms.  Which columns
// hold a crosstab value is the crosstab's to say; it answers through the
// query it installs, and a report without one is not a crosstab.

#include <cstdint>

#include "engine/expr/expr_eval.h"

// Whether column `column` (from 1) of the report's table holds crosstab
// value n; with a text, also whether the column-header values of the column,
// joined from the outermost level down to level m, equal it exactly.
using RFCrosstabValueColumnQuery = bool (*)(
    RFReportRecord* report, int32_t column, int16_t n, int16_t m, const char16_t* text);
void rfSetCrosstabValueColumnQuery(RFCrosstabValueColumnQuery query);

// Kinds 191-194, 198, 228-231, 235.
long double rfEvalCrosstabNumber(const RFExprNode* node, const RFEvalContext* context);
// Kinds 311-314, 327-330.
ShDecimal* rfEvalCrosstabDecimal(
    ShDecimal* result, const RFExprNode* node, const RFEvalContext* context);
