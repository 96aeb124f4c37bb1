#pragma once
// What a control shows for a row, as the page renderers write it until the
// form fill gives each control its own element: a text's text, a column's
// item through its display format, a computed field's value; the other
// kinds show nothing.  Expressions are evaluated for the report's
// evaluation row; the column's item is the row's.

#include <cstdint>
#include <string>

struct RFReportRecord;
struct RFObjectRecord;

// The text, and the control's alignment (0 left, 1 right, 2 center) into
// `alignment`.
std::u16string rfControlText(
    RFReportRecord* report, RFObjectRecord* control, int32_t row, int16_t* alignment);
