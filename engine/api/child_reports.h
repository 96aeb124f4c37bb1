#pragma once
// The reports behind a report's named controls: the child report of a
// drop-down report column.

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFReportRecord;

// The child report behind the control named `name` (any case), or its
// window; null when the control has none (nested report controls have no
// instances to give).
RFReportRecord* rfCtlNestedReportOf(RFReportRecord* report, const WCHAR* name);
HWND rfCtlNestedReportWindow(RFReportRecord* report, const WCHAR* name);
