#pragma once
// The reports behind a report's named controls: the child report of a
// drop-down report column, and the requests a drop-down child report
// answers.

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFReportRecord;

// The child report behind the control named `name` (any case), or its
// window: a drop-down column's child, or a report control's child, made
// for parent row 0 (the control interface serves it for that row); null
// when the control has none.
RFReportRecord* rfCtlNestedReportOf(RFReportRecord* report, const WCHAR* name);
HWND rfCtlNestedReportWindow(RFReportRecord* report, const WCHAR* name);

// A request that names a report, sent to a drop-down child report's window
// (message 1356): 1 for the child's own name (any case), the parent
// window's answer for another name; 0 when the report is no drop-down
// child, has no name or no report object.
int32_t rfDropDownRequest(RFReportRecord* report, const WCHAR* request);
