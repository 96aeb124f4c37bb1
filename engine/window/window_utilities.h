#pragma once
// Small services of the report window that many parts share: names for
// controls, temporary files, the sizes of hash tables.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;
struct RFObjectRecord;

// A new text in the report's memory: the object's name; an unnamed object
// without column number first gets a unique "obj_" name, one with a column
// number is "#n"; without an object "#n" for a column number, else
// "reportflow".
WCHAR* rfGetObjectName(RFReportRecord* report, RFObjectRecord* object, uint32_t column);
// A new temporary file name ("VXRF" prefix) in the report's memory; null
// when the temporary directory cannot be had or no name made.
WCHAR* rfTempFileName(RFReportRecord* report);
// Deletes a file; whether it went.
bool rfDeleteFile(RFReportRecord* report, const WCHAR* name);
// The first of the table of primes greater than n; 16381 when none is.
int32_t rfHashTableSize(int32_t n);
