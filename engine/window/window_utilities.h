#pragma once
// Small services of the report window that many parts share: names for
// controls, temporary files and help, the sizes of hash tables, the report's width,
// the edit form of a date-time format and the tab entries of n-up lines.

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
// The pages across: the report's width in pixels over the page width (the
// client width; in print preview the preview page less its margins),
// rounded up; 1 for several rows per line, a page width of 0 or labels.
// The two widths go to `width` and `pageWidth` when given.
int32_t rfPagesAcross(const RFReportRecord* report, int32_t* width, int32_t* pageWidth);

// Several rows per detail line: a tab entry stands for one column control in
// one place of the line.  rfNupRowColumn maps a row (from 0) and a tab entry
// (from 1) to the row the entry shows (the line's first row plus the entry's
// place) and the entry's column; rfNupEntryOf maps a row and a column to the
// line's first row and the tab entry of that column in the row's place.
// Both answer 1, or 0 when no entry matches (the outputs then untouched).
int32_t rfNupRowColumn(
    RFReportRecord* report, int32_t row, int32_t entry, int32_t* rowOut, int32_t* columnOut);
int32_t rfNupEntryOf(
    RFReportRecord* report, int32_t row, int32_t column, int32_t* rowOut, int32_t* entryOut);
