#pragma once
// The text of a column's code table as a values text, for the table
// section's writer.

#include <cstdint>

#include "platform/base/types.h"

struct RFParseContext;

// Each pair of the code table of column `column` (from 1): a "/" before
// every pair but the first, the display text, a tab and the data text (the
// display text when the data text is missing), every "/" inside a text
// written twice, and one more "/" after the last pair.  Entries the table
// made itself (the date-time forms of a midnight value) are left out.  A
// new text in the report's memory context; null when the column has no code
// table.
WCHAR* rfCodeTableText(RFParseContext* ctx, int32_t column);
