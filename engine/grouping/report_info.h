#pragma once
// Report information functions of the number evaluator: row numbers and the
// row count, page numbers and row heights, and the host's functions, which
// have no value in this system.  RF_NULL_NUMBER for a kind of none of them.

#include "engine/expr/expr_eval.h"

long double rfEvalInfoNumber(const RFExprNode* node, const RFEvalContext* context);
