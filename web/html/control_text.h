#pragma once
// What a control shows for a row, as the page renderers write it until the
// form fill gives each control its own element: a text's text, a column's
// item through its display format, a computed field's value; the other
// kinds show nothing.  Expressions are evaluated for the report's
// evaluation row; the column's item is the row's.

#include <cstdint>
#include <string>

struct RFReportRecord;
struct RFBandRecord;
struct RFObjectRecord;

// The text, and the control's alignment (0 left, 1 right, 2 center) into
// `alignment`.
std::u16string rfControlText(
    RFReportRecord* report, RFObjectRecord* control, int32_t row, int16_t* alignment);

// The row a control of a band shows when the band's output is for `row`:
// with several rows per detail a detail column shows the row of its place
// in the line (row_in_detail), any other control the row itself.
int32_t rfControlRow(
    const RFReportRecord* report, const RFBandRecord* band, RFObjectRecord* control, int32_t row);
