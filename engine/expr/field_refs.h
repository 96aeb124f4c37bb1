#pragma once
// References to computed fields by name (kinds 204-207 and 301): the named
// field's own expression, evaluated in the same context by the evaluator of
// the reference's type.  A name that names no computed field gives null, and
// so does a chain of references that comes back to a field it is already
// evaluating, deeper than any real report nests them.

#include "engine/expr/expr_eval.h"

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
