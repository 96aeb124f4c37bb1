#pragma once
// Rows appended with their initial values: one row at the end of a buffer,
// each stored column holding the initial value its definition gives, the
// row marked new.  Insert, import, generated rows and dot-notation
// assignments append through here.

#include <cstdint>

struct RFColumnDef;
struct RFReportRecord;

// A new block holding the initial value of a stored column (in the memory
// context of the report that owns the rows), or null for a null initial
// value.  In query mode every initial value is null.
void* tblInitialValue(RFReportRecord* report, const RFColumnDef& column);

// Appends a row to buffer 0 (primary), 1 (delete) or 2 (filter; a missing
// delete or filter buffer is made): its index from 0, or -1 for another
// buffer number, a report without table, or when memory runs out.  In the
// primary buffer the row is placed below the previous one.
int32_t tblAppendRowWithInitialValues(RFReportRecord* report, int32_t buffer);
// The same for import and generated rows: any number other than 1 and 2
// appends to the primary buffer.
int32_t tblAppendImportRow(RFReportRecord* report, int32_t buffer);
