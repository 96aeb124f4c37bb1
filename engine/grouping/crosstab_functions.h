#pragma once
// The crosstab functions: sum, avg, count, min and max over the value
// columns of one crosstab row, in number and decimal forms.  Which columns
// hold a crosstab value is the crosstab's to say: the report object of the
// rows answers, and one that is no crosstab names none.

#include <cstdint>

#include "engine/expr/expr_eval.h"

// Kinds 191-194, 198, 228-231, 235.
long double rfEvalCrosstabNumber(const RFExprNode* node, const RFEvalContext* context);
// Kinds 311-314, 327-330.
ShDecimal* rfEvalCrosstabDecimal(
    ShDecimal* result, const RFExprNode* node, const RFEvalContext* context);
