#pragma once
// The filter: a boolean expression kept with the filter buffer; rows for
// which it is not true wait in the filter buffer, unseen, until the filter
// changes.  Setting the filter keeps the expression; applying it moves the
// rows.

#include <cstdint>

struct RFReportRecord;
struct RFValueCell;

// Keeps a compiled filter (null: no filter) in place of the old one, which
// is freed; the filter is pending until applied.  0, or -1 when the filter
// buffer cannot be made (the cell is then freed).
int32_t tblSetFilterCell(RFReportRecord* report, RFValueCell* filter);
// Applies the filter: every filtered row comes back, then the rows for
// which the filter is not true (false or null) move to the filter buffer,
// last row first.  Rows that came back are sorted again when the table has
// sort keys.  Answers the rows in the filter buffer, or -1 when the
// interactive filter cannot take the focus off the edit field.
int32_t tblFilter(RFReportRecord* report, bool interactive, bool relayout);
