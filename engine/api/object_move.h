#pragma once
// Moving a control of a report to another band.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;

// Moves the control named `name` (cut to 127 characters, any case) to the
// band named `band` ("header", "header[n]", "detail", "footer", "summary",
// "background", "foreground", "header.n", "trailer.n"; a missing background
// or foreground band is made), at the end of its list with `toBack`, else
// at its start, and redraws the report.  0; RF_CTL_UNUSABLE for a nested
// placeholder, an unknown control or band, or a null text.
int32_t rfCtlMoveObject(RFReportRecord* report, const WCHAR* name, const WCHAR* band, bool toBack);
