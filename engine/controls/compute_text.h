#pragma once
// The display text of a computed field for the report's evaluation row.

#include <cstdint>

struct RFReportRecord;
struct RFComputeRecord;

// The field's value formatted with its display format, as a new text in the
// report's memory context (the caller frees it; at least 1024 characters of
// room, more for long strings); `color` receives the colour that the
// format's chosen section names (0 when none).
char16_t* rfComputeText(RFReportRecord* report, RFComputeRecord* field, int32_t* color);
