#pragma once
// Rows that import and generated rows append: one row at the end of a
// buffer, each stored column holding its initial value, marked new.  The
// row is appended through the buffer itself; the insert operation with its
// window work (focus, redraw, the host's events) is the row layer's.

#include <cstdint>

struct RFColumnDef;
struct RFReportRecord;

// A new block holding the initial value of a stored column (in the memory
// context of the report that owns the rows), or null for a null initial
// value.  In query mode every initial value is null.
void* rfInitialValue(RFReportRecord* report, const RFColumnDef& column);

// Appends a row to buffer 1 (delete), 2 (filter) or, for any other number,
// the primary buffer (a missing delete or filter buffer is made): its index
// from 0, or -1 when the report has no table or memory runs out.
int32_t rfAppendImportRow(RFReportRecord* report, int32_t buffer);
