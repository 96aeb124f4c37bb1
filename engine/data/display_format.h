#pragma once
// Display formats and match patterns compiled for a report, into blocks of
// the report's memory context that the caller frees.

#include <cstdint>

#include "runtime/format/compiled_format.h"

struct RFReportRecord;

// The display format compiled for a column of `type` (1 string, 2 and 10 to
// 13 numbers, 3 to 5 dates and times).  A format that does not compile gives
// the report's default format of the type (none for strings); other types
// give null.
CompiledFormat* rfFormatValue(RFReportRecord* report, const WCHAR* format, uint8_t type);
// What the format compiler answers for `format` as a format of `type`:
// FMT_OK, or the code of its first error (fmtErrorText gives its message);
// FMT_OK for types without a format and when memory runs out.
int rfFormatResult(RFReportRecord* report, const WCHAR* format, uint8_t type);
// The text of the default display format of `type`: "[GENERAL]" for
// numbers, "[SHORTDATE] [TIME]", "[SHORTDATE]" and "[TIME]" for datetimes,
// dates and times; null for other types.
const char16_t* rfDefaultFormatText(uint8_t type);
// The report's default format of `type` (numbers, dates and times), compiled
// when it was set up; null for other types and before set-up.
const CompiledFormat* rfDefaultFormat(const RFReportRecord* report, uint8_t type);
// The match pattern compiled; null when it does not compile.
WCHAR* rfPatternCompile(RFReportRecord* report, const WCHAR* pattern);
