#pragma once
// References to computed fields by name (kinds 204-207 and 301): the named
// field's own expression, evaluated in the same context by the evaluator of
// the reference's type.  A name that names no computed field gives null, and
// so does a chain of references that comes back to a field it is already
// evaluating, deeper than any real report nests them.

#include "engine/expr/expr_eval.h"

struct RFComputeRecord;

// The computed field named `name` (any case) among the report's controls,
// or null.  Unlike the evaluation, which looks names up in the report's
// table of names, this walks the bands, so that it also finds fields while
// the report is being compiled.
RFComputeRecord* rfFindComputedField(RFReportRecord* report, const char16_t* name);

class RFNamedField {
public:
    RFNamedField(const RFExprNode* node, const RFEvalContext* context);
    ~RFNamedField();
    RFNamedField(const RFNamedField&) = delete;
    RFNamedField& operator=(const RFNamedField&) = delete;

    // The expression to evaluate, or null when the reference gives null.
    const RFExprNode* expression() const { return m_expression; }

private:
    const RFExprNode* m_expression = nullptr;
};
