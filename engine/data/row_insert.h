#pragma once
// Inserting a row with its initial values into a buffer: before a given
// row or at the end, with the current row, aggregates, layout and window of
// the report kept up to date.

#include <cstdint>

struct RFReportRecord;

// Appends a row with its initial values to a buffer and, when `row` (from
// 1; 0 appends) names a row of it, moves the new row there (the rows from
// there on moving down by `yDelta` pixels).  The new row's index, or -1.
int32_t tblInsertRowAt(RFReportRecord* report, int32_t row, int32_t buffer, int32_t yDelta);
// The report's insert: the new row's number (from 1), or -1 when the report
// has no table or the row cannot be made.  Inserting before the current row
// keeps the same row current when the host lets the focus move; the first
// row of an empty primary buffer becomes current, and unless `keepFocus` is
// set the drop-down children get the report's connection.
int32_t tblInsertRow(RFReportRecord* report, int32_t row, int32_t buffer, int32_t keepFocus);
