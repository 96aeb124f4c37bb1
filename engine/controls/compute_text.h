#pragma once
// The display text of a computed field for the report's evaluation row.

#include <cstdint>

struct RFReportRecord;
struct RFComputeRecord;
struct RFValueCell;

// The field's value formatted with its display format, as a new text in the
// report's memory context (the caller frees it; at least 1024 characters of
// room, more for long strings); `color` receives the colour that the
// format's chosen section names (0 when none).
char16_t* rfComputeText(RFReportRecord* report, RFComputeRecord* field, int32_t* color);

// While XSL-FO is rendered, a field that shows page(), pageabs() or
// pageCount() leaves the number to the renderer: the page element that
// stands for it ("<fo:page-number/>" or "<fo:page-count/>"), which its text
// then is; null for any other field and outside XSL-FO rendering.
const char16_t* rfComputePageMark(const RFReportRecord* report, const RFValueCell* expression);
