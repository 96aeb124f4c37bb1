#pragma once
// Item values as text: the display text that edit fields and exports show
// (through the column control's display format, else the report's default
// formats) and the locale-independent text of saved data.  Every text is a
// new block in the report's memory context that the caller frees.

#include <cstdint>

#include "runtime/format/compiled_format.h"

struct RFReportRecord;

// Bit of an edit style's flag word: dates and times are edited in the fixed
// form "yyyy-mm-dd hh:mm:ss:ffffff".
inline constexpr uint32_t RF_EDIT_ISO_DATES = 1u << 5;

// The column control's part in an item's text: its compiled display format
// for the row (null for none) and the flag word of the edit style in force;
// `color`, when not null, gets the colour that the display format's section
// names for the value (0 for none).
struct RFItemTextStyle {
    const CompiledFormat* format;
    uint32_t editFlags;
    int32_t* color;
};

// The display text of a value of a column of `type`; the empty string for a
// null value and for types without a text form.  `style` may be null.
WCHAR* rfItemToText(
    RFReportRecord* report, const void* value, uint8_t type, const RFItemTextStyle* style);
// The locale-independent text of a value; in query mode the stored criteria
// text as it is.
WCHAR* rfItemToIsoText(RFReportRecord* report, const void* value, uint8_t type);
// The texts of an item of the primary buffer (row from 0): the empty string
// for a row or column out of range.
WCHAR* rfGetItemIsoText(RFReportRecord* report, int32_t row, int32_t column);
WCHAR* rfGetItemText(
    RFReportRecord* report, int32_t row, int32_t column, const RFItemTextStyle* style);
