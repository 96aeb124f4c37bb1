#pragma once
// The engine's error dialog (dialog 11, "Reportflow Error"): a message of
// more than 100 characters is shown in its read-only edit field, a shorter
// one in its static text.

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFReportRecord;

// Shows the message unless the report suppresses message boxes; the
// report's top-level window is disabled while it shows.
void rfShowErrorDialog(RFReportRecord* report, const WCHAR* text);
VX_EXPORT INT_PTR rfMessageBoxDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
