#pragma once
// The save-as dispatcher: the one entry through which a report saves its
// rows, or the whole report, in a save-as type (the report object's SaveAs,
// which the report window's save-as message and the control interface
// reach).  It asks the user when the request names no type or no file and
// hands the work to a data renderer, a row writer or the report file.

#include <cstdint>

struct RFReportRecord;
struct RFSaveAsArgs;

// The rows saved (the primary buffer's row count) or the worker's result;
// -1 on failure, also for the types whose writers are not built yet; -2
// when the dialog was cancelled or the report refuses dialogs.
int32_t rfSaveAs(RFReportRecord* report, const RFSaveAsArgs* args);
