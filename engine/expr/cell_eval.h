#pragma once
// The cell entry points: the value of a cell for the report's evaluation
// row.  Each evaluates the cell's expression, falls back to the cell's
// default when the expression gives no value, and caches the result in the
// cell.  The evaluate-again flag is cleared only for a cell without an
// expression, so a constant is computed once per marking and an expression
// at every read.  A null cell gives 0, 0.0, null or the null date-time.

#include <cstdint>

#include "engine/base/value_cell.h"
#include "platform/base/handles.h"

struct RFReportRecord;

// Kind 36: the value truncated toward zero to 32 bits; in pixels for a cell
// with a unit selector.
int32_t rfCellEvalLong(RFReportRecord* report, RFValueCell* cell);
// Kind 36: the default value in pixels by the unit selector; caches nothing.
int32_t rfCellConstLong(const RFReportRecord* report, const RFValueCell* cell);
// Kind 35.
double rfCellEvalDouble(RFReportRecord* report, RFValueCell* cell);
// Kind 37: the cached text (owned by the cell), or null.
const char16_t* rfCellEvalString(RFReportRecord* report, RFValueCell* cell);
// Kind 38: the format compiled for the cell's value type (owned by the cell),
// or null.  A format that follows the locale settings ("[currency]",
// "[shortdate]", "[longdate]") stays marked for evaluation.
const CompiledFormat* rfCellEvalFormat(RFReportRecord* report, RFValueCell* cell);
// Kinds 39, 40, 41: the value, also stored as the cached value.
ShDateTime* rfCellEvalDateTime(ShDateTime* result, RFReportRecord* report, RFValueCell* cell);
// Kind 34: 0 or 1.
int16_t rfCellEvalBool(RFReportRecord* report, RFValueCell* cell);
// Kind 43: the cursor of the evaluated pointer name, through the report's
// cursor list (a system cursor for a name of the pointer-name table, else a
// cursor file of that name); the report window's class cursor when there is
// no name or no cursor.
HCURSOR rfCellEvalPointer(RFReportRecord* report, RFValueCell* cell);
// Kind 43: the pointer code of the evaluated name: 1 to 14 for a name of
// the pointer-name table, 99 for any other name (a cursor file), 0 without
// text.
int32_t rfCellPointerCode(RFReportRecord* report, RFValueCell* cell);
