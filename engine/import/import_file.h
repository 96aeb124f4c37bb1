#pragma once
// The import entry: choosing the importer for a request (or asking the user
// for a file first) and running it over the report's rows.

#include <cstdint>

#include "engine/import/import_args.h"

struct RFReportRecord;

// Imports into the report: the input lines processed, 0 when the file
// dialog was cancelled, or a negative result code.  Without a request the
// user chooses a file (rfImportFileDialog), whose request is freed after.
// The format is the first of the tab, XML, dBASE and CSV flags that is set;
// without one, a file named by its extension (RF_IMPORT_BY_EXTENSION) takes
// the format of ".txt", ".dbf", ".xml" or ".csv" (RF_IMPORT_BAD_EXTENSION
// for another), and any other source is tab-separated text.  A file
// (RF_IMPORT_FILE) whose name has no extension gets the extension of the
// format flag the request names (none without one).
int32_t rfImportFile(RFReportRecord* report, const RFImportArgs* request);

// Asks the user for a file to import (the open dialog with the import
// dialog's hook): a new request in the report's memory (the whole file,
// its extension deciding the format), or null when cancelled.
RFImportArgs* rfImportFileDialog(RFReportRecord* report);
