#pragma once
// The loads and saves of report files that the rest of the system calls:
// a report from a file, the rows of a file or of an open storage into a
// report, the rows of one named stream, and the save of a report with its
// rows into a new file.

#include <cstdint>
#include <string>

#include "engine/files/report_file.h"
#include "engine/files/row_data_stream.h"
#include "platform/com/storage.h"

struct RFReportRecord;

// The report of a file (a compound file or the portable format), compiled
// for the host; it keeps the file's context.  Null with the reason when the
// file holds no report this system can read.  The rows are not loaded: the
// caller makes the report ready first and then loads them
// (rfLoadRowsFromFile).
RFReportRecord* rfLoadReportFile(
    const WCHAR* path, void* host, bool trusted, std::u16string* error);

// The rows of a file into a report: -5 without report or path; 0 without
// any effect when the file has no "data" stream a coder can be chosen by;
// else the code of rfLoadRowsFromFile.
int16_t rfLoadReportFileRows(const WCHAR* path, RFReportRecord* report);
// -5 without a path, 0 without any effect when the file cannot be opened,
// else the code of reading its rows (without row headers).
int16_t rfLoadRowsFromFile(
    RFReportRecord* report, const WCHAR* path, RFRowsRefresh refresh = RFRowsRefresh::Now);
// The rows of an open storage (not released here): -5 without storage; 0
// when no coder can be chosen; else the code of the read.  The report's own
// coder serves when it came from a report file.
int16_t rfLoadDataFromStorage(IStorage* storage, RFReportRecord* report, bool rowHeaders,
    RFRowsRefresh refresh = RFRowsRefresh::Now);
// The rows of one named stream of a file into the primary buffer; the
// coder is chosen by that stream.
int16_t readRFRFile(RFReportRecord* report, const WCHAR* path, const WCHAR* stream);

// A child definition (of a nested report or a drop-down column) stored in
// the report file the report came from, read with the report's own coder;
// null when the report came from no report file or the file holds no child
// of that name.
RFReportRecord* rfLoadFromRFRFile(RFReportRecord* report, const WCHAR* name);

enum class RFFileContainer : uint8_t { Portable, Compound };

// Writes the report with its rows into a new file at `path`, which replaces
// the file there only once it is complete: the number of primary rows, or
// -5, -1 or -8 as rfrSaveToStorage answers; the ANSI form, which is never
// written, gives -8 and writes nothing.
int32_t rfSaveReportFile(
    RFReportRecord* report, const WCHAR* path, RFFileContainer container, RFTextForm form);
