#pragma once
// The compile entry: an attribute text becomes a value cell.

#include <cstdint>

#include "engine/base/value_cell.h"
#include "engine/expr/expr_symbols.h"

// Size of the caller's error text buffer, in characters.
inline constexpr int32_t RF_EXPR_ERROR_CHARS = 256;

// Compiles symbols->sourceText for the expected cell kind.  With
// `defaultForm` set, a text without a tab is a constant of the kind and a
// text "default<TAB>expression" compiles the expression with that default;
// otherwise the whole text is the expression.  Answers the new cell, or null
// with the first error's text in `error` (an empty text when the expression
// was empty or only a call of a function nobody resolves).  Sets the
// symbols' result width and result column type.
RFValueCell* rfExprCompile(
    RFExprSymbols* symbols, int16_t expectedKind, int16_t defaultForm, char16_t* error);

// A new cell of the kind holding its default value and a copy of the
// symbols' source text; kind 175 becomes the placeholder 247.
RFValueCell* rfExprNewCell(RFExprSymbols* symbols, int16_t kind);
