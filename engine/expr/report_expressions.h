#pragma once
// Expressions against a report's own symbols: the symbols themselves,
// compiling with a warning box on failure, and the text width of a tree.

#include <cstdint>

#include "engine/base/value_cell.h"

struct RFExprSymbols;
struct RFReportRecord;

// The report's expression symbols, built from its table the first time.
RFExprSymbols* rfReportSymbols(RFReportRecord* record);

// Compiles `text` as a cell of `kind` against the report's symbols (kinds
// 36 and 38 in default form, a default, a tab and the expression; the
// others as whole expressions).  Null when
// it does not compile; with `warn` set the first error is shown in a warning
// box titled with the report's message title, unless the report shows no
// message boxes.
RFValueCell* rfExprCompileOrWarn(
    RFReportRecord* record, const char16_t* text, int16_t kind, int32_t warn);
// The same compile without the box: null with the first error's text in
// `error` (RF_EXPR_ERROR_CHARS units; empty when the text was empty).
RFValueCell* rfExprCompileForReport(
    RFReportRecord* record, const char16_t* text, int16_t kind, char16_t* error);

// rfExprTextWidth with the report's symbols (built first when it has none).
int32_t rfExprTextWidthOf(RFReportRecord* record, const RFExprNode* node);
