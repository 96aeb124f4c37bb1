#pragma once
// Results of the control interface.  Callers read only the low 16 bits of
// a result: 0 is success, positive values are counts, rows, columns,
// lengths or flags as each operation says, and the negative codes are
// these.  Entry points that answer a pointer or a text answer null where
// the code would be RF_CTL_UNUSABLE.

#include <cstdint>

// The row is outside 1 ... the rows of its buffer; also the answer of an
// operation whose error trap caught an error (or the report died during it).
inline constexpr int32_t RF_CTL_BAD_ROW = -1;
// The column is outside 1 ... the columns (or no computed field has the
// number), or the crosstab style refuses the operation.
inline constexpr int32_t RF_CTL_BAD_COLUMN = -2;
// No current row or column, or a state that refuses the operation.
inline constexpr int32_t RF_CTL_WRONG_STATE = -3;
// The column has no control, no value list, or no tab entry matches.
inline constexpr int32_t RF_CTL_NO_ENTRY = -4;
// The handle names no report, a required pointer is null, an object name
// is unknown, a buffer code is not 0, 1 or 2.
inline constexpr int32_t RF_CTL_UNUSABLE = -5;
// An expression or computed field gave no value or no text.
inline constexpr int32_t RF_CTL_NO_VALUE = -6;
// An expression text did not compile.
inline constexpr int32_t RF_CTL_BAD_EXPRESSION = -7;
// The host refused, or a dialog was cancelled.
inline constexpr int32_t RF_CTL_CANCELLED = -9;
// A value-list entry number below 1 or beyond the list.
inline constexpr int32_t RF_CTL_BAD_LIST_ENTRY = -15;

// Numbers above this one name computed fields (number - 1001 indexes them).
inline constexpr int32_t RF_CTL_COMPUTED_BASE = 1000;
