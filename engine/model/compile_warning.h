#pragma once
// Compiling an attribute text of a report with the compiler's message shown
// in a warning box.

#include <cstdint>

struct RFReportRecord;
struct RFValueCell;

// The cell compiled from the text for the expected kind (kinds 36 and 38 in
// the default form), or null.  A message is shown in a task-modal warning
// box captioned with the report's message title, unless the report
// suppresses message boxes, or it is compiled without a window or is a
// nested child and `force` is not set.
RFValueCell* rfExprCompileOrWarn(
    RFReportRecord* report, const char16_t* text, int16_t expectedKind, bool force);
