#pragma once
// Page numbers and row heights as expressions see them: read from the
// report's output state and the layout entries of its rows, with the values
// of a report without a window when there is no output state.

#include <cstdint>

#include "engine/expr/expr_eval.h"

// page() (kind 168), pageCount() (169), pageabs() (276), pageAcross() (243)
// and pageCountAcross() (244) for the context row; 1 where the state gives
// nothing.
long double rfEvalPageNumber(int16_t kind, const RFEvalContext* context);
// rowheight(): the height of the context row in report units; null outside
// the primary buffer.
long double rfEvalRowHeight(const RFEvalContext* context);
