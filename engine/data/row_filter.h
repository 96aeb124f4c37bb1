#pragma once
// The filter: a boolean expression kept with the filter buffer; rows for
// which it is not true wait in the filter buffer, unseen, until the filter
// changes.  Setting the filter keeps the expression; applying it moves the
// rows.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;

// Sets the filter from its text, compiled against the report's symbols as
// one boolean expression; an empty text removes the filter.  0, or -1
// when the text is null, does not compile (the compiler's message is shown
// in a warning box unless the report shows none) or is not boolean: the old
// filter then stays.  No rows move.
int32_t tblSetFilter(RFReportRecord* report, const WCHAR* text);
// Applies the filter: every filtered row comes back, then the rows for
// which the filter is not true (false or null) move to the filter buffer,
// last row first.  Rows that came back are sorted again when the table has
// sort keys.  Answers the rows in the filter buffer, or -1 when the
// interactive filter cannot take the focus off the edit field.
int32_t tblFilter(RFReportRecord* report, bool interactive, bool relayout);
