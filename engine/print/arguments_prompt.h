#pragma once
// The retrieval-arguments prompt: a dialog listing the report's retrieval
// arguments four at a time with their number, name and type, whose typed
// texts become the arguments' values.

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFReportRecord;
struct RFRetrieveArgList;

// The dialog's procedure (template 9).
INT_PTR rfRetrievalArgsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Asks for the report's retrieval arguments: their values (freed with
// tblFreeArgumentArray), or null when "NOUSERPROMPT" is set, the report has
// no arguments, or the person cancelled or stopped.  OK needs a value in
// every argument.
RFRetrieveArgList* rfRetrievalArgsPrompt(RFReportRecord* report);
