#pragma once
// The compile the report file code needs (a definition source read from a
// file; a fresh report from a report's own syntax for a save) belongs to the
// entry points above this folder, which install it here when the program
// starts.

#include "platform/base/types.h"

struct RFReportRecord;

// The report compiled from `source` for the host, or null with the error
// text in `error` (256 characters).
using RFFileCompile = RFReportRecord* (*)(const WCHAR* source, WCHAR* error, void* host,
    bool trusted);
void rfrInstallCompile(RFFileCompile compile);
RFFileCompile rfrCompileEntry();

// Compiles through the installed compile; null (and an error text) when
// none is installed.
RFReportRecord* rfrCompile(const WCHAR* source, WCHAR* error, void* host, bool trusted);
