#pragma once
// Deleting rows: a row that came from the data source moves to the delete
// buffer when the report updates a table, any other row is discarded; the
// current row, aggregates, groups, layout and window follow.

#include <cstdint>

struct RFReportRecord;
struct RFTableRecord;

// Takes row `row` (from 1) out of buffer 0 or 2 of the report's table: 0,
// or -5 for another buffer, a missing buffer or a row out of range.
int32_t tblRemoveRow(RFReportRecord* report, int32_t row, int32_t buffer);
// The report's delete of row `row` (from 1; 0 the current row): 1, or -1
// when the buffer is empty, the row is out of range, or row 0 is asked
// without a current row.  Other buffers than the primary one only remove
// the row (tblRemoveRow's answer).  The focus stays on an existing row:
// deleting the last row moves it to the previous one, deleting the only
// row leaves no current row.
int32_t tblDeleteRow(RFReportRecord* report, int32_t row, int32_t buffer);
