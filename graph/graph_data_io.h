#pragma once
// A graph's data from and to files without a report behind it.  Import
// reads records of three fields (series, category, value) through the
// engine's importers of tab-separated text, CSV, dBASE and XML and adds one
// data point per record; export writes one record per data point through
// the save-as writers.

#include <cstdint>

#include "engine/import/import_args.h"
#include "platform/base/handles.h"

class BGRGraph;

// Import results beside the importers' own.
inline constexpr int32_t kBgrImportBadValue = -2;      // a field does not fit its axis
inline constexpr int32_t kBgrImportBadFlags = -3;      // the flags name no format
inline constexpr int32_t kBgrImportNoSeries = -4;      // a series or point cannot be added
inline constexpr int32_t kBgrImportBadExtension = -8;  // by extension without a known one

// Export results.
inline constexpr int32_t kBgrExportDone = 1;
inline constexpr int32_t kBgrExportFailed = -1;
// The file hook's answer when the user cancels the file dialog (the hook
// of this system never does).
inline constexpr int32_t kBgrExportCancelled = -9;

// The records imported, or a negative result; records before a failure
// stay imported.  The request's column fields are set as the import reads
// them (first target column 1, last column first + 2).
int32_t bgrImportData(BGRGraph* graph, RFImportArgs* request);
// Writes every non-null data point as (series, category, value) to the
// file in the save-as type (2 text, 3 CSV, ...; 15 the clipboard); the
// options' top bit writes a header row.  1; -1 on failure, which leaves an
// existing file as it was; -9 when the file hook reports a cancel.
int32_t bgrExportData(
    BGRGraph* graph, const WCHAR* fileName, int32_t type, int32_t options, int32_t encoding);
// The file hook of an export without a name: asks for one into the buffer;
// 0 when a name was given, 1 when cancelled.  This system shows no dialog
// and leaves the name empty.
int32_t bgrFileDialogHook(HWND window, void* context, const WCHAR* caption, const WCHAR* filter,
    WCHAR* name, int32_t size);
