#pragma once
// profilestring( file, section, key, default ) and profileint( file,
// section, key, default ): a value of a private profile (ini) file.  A report
// from a page (not trusted) reads no file its expressions name: there both
// give their default.

#include "engine/expr/expr_eval.h"

// One reference for the caller, or null when an argument is null.
RFExprString* rfEvalProfileString(const RFExprNode* node, const RFEvalContext* context);
// The null number when an argument is null.
long double rfEvalProfileInt(const RFExprNode* node, const RFEvalContext* context);
