#pragma once
// Attribute values of the definition model: compiling attribute texts into
// value cells against the report's expression symbols, the cells left empty
// because their text did not compile (retried when the definition is
// finished), and the interning of equal constant cells.

#include <cstdint>

#include "engine/base/parse_context.h"
#include "engine/base/value_cell.h"
#include "engine/expr/expr_tree.h"

struct RFReportRecord;

// Compiles `text` as a cell of `kind` (kinds 175 and 35 as whole
// expressions, the others as a constant or "default<TAB>expression"); null
// when it does not compile.
RFValueCell* rfCompileText(RFReportRecord* record, const WCHAR* text, int16_t kind);
// Compiles `text` as a whole expression giving a value of `kind` (a rule,
// such as a column's validation); null when it does not compile.
RFValueCell* rfCompileWholeText(RFReportRecord* record, const WCHAR* text, int16_t kind);

// Compile: a string token compiled as a cell of `kind`; a text that does not
// compile gives an empty cell that is retried at the end; the error flag
// when no string follows.
RFValueCell* rfParseExpression(RFParseContext* ctx, int* error, int16_t kind);
// An empty cell of `kind` holding `text`, marked empty and listed for retry
// (as a whole expression with `whole`).
RFValueCell* rfNewEmptyCell(
    RFParseContext* ctx, int16_t kind, const WCHAR* text, bool whole = false);
// The interned equal constant cell (the new one is freed), or the cell.
RFValueCell* rfInternValue(RFParseContext* ctx, RFValueCell* cell);
// Compiles the listed empty cells again until a pass changes nothing.
void rfRetryEmptyCells(RFParseContext* ctx);

// While it lives, a cell freed anywhere leaves the context's intern table
// and its list of empty cells, so that neither reaches freed memory.
class RFCellWatch {
public:
    explicit RFCellWatch(RFParseContext* ctx);
    ~RFCellWatch();
    RFCellWatch(const RFCellWatch&) = delete;
    RFCellWatch& operator=(const RFCellWatch&) = delete;

private:
    RFExprFreeWatch previous_;
};
