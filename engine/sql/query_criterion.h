#pragma once
// The criteria of query mode: what the user types into a cell of a criteria
// row is parsed into operator, connector and value entries and kept in the
// column's cell of the query state; the required-criteria checks read them.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;
struct RFQueryColumn;

// Parses and stores the criterion typed into `column` (from 1) of a criteria
// row (from 0; the sort row is row 0 while query sort is on): 0 when it is
// accepted, 1 when it is invalid (the cell is then left empty) or the
// column's required criteria are no longer met.
int32_t rfQuerySetCriterion(RFReportRecord* report, const WCHAR* text, int32_t column, int32_t row);

// 0 when the column's criteria satisfy its criteria.required setting (some
// row compares with "=", and no other operator is joined to the rest by
// or), 1 when not.  `emptyRow` (or -1) is a criteria row counted as empty.
int32_t rfQueryRequiredCheck(RFReportRecord* report, int32_t column, int32_t emptyRow = -1);

// The first column from `startColumn` on whose control has criteria.required
// and whose criteria from `startRow` (from 1) on do not satisfy it: its
// criteria row (from 1) in `row`, the column and its name (a copy in the
// report's memory, null when it has none).  Without one, `column` is the
// column count.
void rfQueryFindRequired(RFReportRecord* report, int32_t* row, int32_t* column, WCHAR** name,
    int32_t startRow, int32_t startColumn);

// The number (from 1) of the last criteria row, the sort row not counted,
// that holds a criterion in a visible column; 0 without a query state.
int32_t rfQueryRowsInUse(RFReportRecord* report);

// Whether a column is numeric for criteria (types 2, 10, 11, 12 and 13).
bool rfQueryNumericColumn(uint8_t type);
// Whether the column's control asks for criteria (criteria.required).
bool rfQueryColumnRequired(RFReportRecord* report, int32_t column);
