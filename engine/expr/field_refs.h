#pragma once
// References to computed fields by name (kinds 204-207 and 301): the named
// field's own expression, evaluated in the same context by the evaluator of
// the reference's type.  A name that names no computed field gives null, and
// so does a reference to a field that is already being evaluated (a field
// that names itself, directly or through others), one nested deeper than
// any real report nests them, and one beyond a bound on the references that
// one outermost reference may follow.

#include "engine/expr/expr_eval.h"

struct RFComputeRecord;

struct RFExprSymbols;

// The computed field named `name` (any case) among the report's controls,
// or null.  Unlike the evaluation, which looks names up in the report's
// table of names, this walks the bands, so that it also finds fields while
// the report is being compiled.
RFComputeRecord* rfFindComputedField(RFReportRecord* report, const char16_t* name);
// The computed field of the symbols' report named `lowerName`, for the
// compiler: from the report's table of names, or, while its definition is
// compiled and it has none yet, from an index of its fields that the
// symbols keep (made again when the report has made more fields).
RFComputeRecord* rfExprFindField(RFExprSymbols* symbols, const char16_t* lowerName);
// Enters a computed field that the report has just made into the index of
// its symbols, when they keep one.
void rfExprNoteField(RFReportRecord* report, RFComputeRecord* field);
// Frees the symbols' index of computed fields.
void rfExprFreeFieldIndex(RFExprSymbols* symbols);

class RFNamedField {
public:
    RFNamedField(const RFExprNode* node, const RFEvalContext* context);
    ~RFNamedField();
    RFNamedField(const RFNamedField&) = delete;
    RFNamedField& operator=(const RFNamedField&) = delete;

    // The expression to evaluate, or null when the reference gives null.
    const RFExprNode* expression() const { return expression_; }

private:
    const RFExprNode* expression_ = nullptr;
};
