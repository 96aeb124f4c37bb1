#pragma once
// The report's own Print dialog and the print-to-file prompt.  The dialog
// reads and changes the report only through Describe and Modify, and every change leaves the
// report's "modified" state as it was. Texts a person typed (the page list, the chosen file) reach
// Modify escaped (print_statements.h), so they stay texts.

#include <cstdint>
#include <string>

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

struct RFReportRecord;

// Runs the Print dialog for the report of `window`: IDOK when the person
// confirmed (and, with "Print to File" ticked, chose a file), else 0.
INT_PTR rfPrintDialog(RFReportRecord* report, HWND window);

// A Describe answer as a text ("" for none).
std::u16string rfPrintDescribe(RFReportRecord* report, const WCHAR* request);

// Applies a Modify statement and puts the report's "modified" state back as
// it was before; false when the statement failed.
bool rfModifyKeepingState(RFReportRecord* report, const WCHAR* statement);

// The print after the Print dialog (the report window's message 1366): -1
// for a nested-report placeholder; 0 when the dialog was cancelled; after
// IDOK the report prints (print_job.h).  The rich-text style answers the
// dialog's result or the print's, the others 0.
int32_t rfPrintAfterDialog(
    RFReportRecord* report, HWND window, int32_t showCancelDialog, HDC targetDC);
