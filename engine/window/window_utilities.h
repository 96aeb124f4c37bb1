#pragma once
// Small services of the report window that many parts share: names for
// controls, temporary files and help, the sizes of hash tables, the report's width
// and the edit form of a date-time format.

#include <cstdint>
#include <string_view>

#include "platform/base/types.h"
#include "runtime/format/compiled_format.h"

struct RFReportRecord;
struct RFObjectRecord;

// A copy of the text in the report's memory; null when memory runs out.
WCHAR* rfReportText(RFReportRecord* report, std::u16string_view text);
// A new text in the report's memory: the object's name; an unnamed object
// without column number first gets a unique "obj_" name, one with a column
// number is "#n"; without an object "#n" for a column number, else
// "reportflow".
WCHAR* rfGetObjectName(RFReportRecord* report, RFObjectRecord* object, uint32_t column);
// A new temporary file name ("VXRF" prefix) in the report's memory; null
// when the temporary directory cannot be had or no name made.
WCHAR* rfTempFileName(RFReportRecord* report);
// Opens the report's help file at `topic` (null: the report's help topic),
// owned by its top-level window: help command 1 by context number, 2 by
// keyword, any other its contents.  Nothing without a help file.
void rfShowHelp(RFReportRecord* report, const WCHAR* topic);
// Deletes a file; whether it went.
bool rfDeleteFile(RFReportRecord* report, const WCHAR* name);
// The first of the table of primes greater than n; 16381 when none is.
int32_t rfHashTableSize(int32_t n);
// Sets the report's width (report units) to the largest right edge of its
// controls in every band: x plus width, the larger x of a line; hidden
// controls, crosstabs and controls sized to the display do not count.
void rfComputeReportWidth(RFReportRecord* report);
// Turns a compiled date-time format into its numeric edit form in place:
// month, day, year, hour, minute and second codes become their two-digit
// forms (the year four digits), am/pm markers a blank; colour runs stay; a
// fraction takes six digits.  1 when a code was replaced (the fraction does
// not count), else 0 (also for null).
int32_t rfFormatEditForm(CompiledFormat* format);
