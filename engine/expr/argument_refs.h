#pragma once
// References to retrieval arguments in expressions (":name"): the value the
// argument was given with the retrieve, by the type the reference compiled
// to.  An argument without a value, of another type, or an index past the
// table's argument list gives null.

#include "engine/expr/expr_eval.h"

// Kind 239: a single number argument.
long double rfEvalArgNumber(const RFExprNode* node, const RFEvalContext* context);
// Kinds 241 and 242: a single datetime, date or time argument.
ShDateTime* rfEvalArgDateTime(
    ShDateTime* result, const RFExprNode* node, const RFEvalContext* context);
// Kind 331: a single decimal argument.
ShDecimal* rfEvalArgDecimal(
    ShDecimal* result, const RFExprNode* node, const RFEvalContext* context);
// Kind 240: a single string argument, or every list argument as one text of
// its elements separated by blanks (strings and dates quoted for SQL).
RFExprString* rfEvalArgString(const RFExprNode* node, const RFEvalContext* context);
