#pragma once
// The texts the XML export writes for values: ISO dates and times (with
// "T" between date and time when the export carries an XML Schema), numbers
// with "." as the decimal point whatever the locale, nothing for null.

#include <cstdint>
#include <string>

#include "engine/expr/value_text.h"
#include "runtime/values/date_time.h"

struct RFReportRecord;

std::u16string rfXMLDateTimeText(const ShDateTime& value, uint8_t type, bool schemaDates);
// A double as the shortest text that reads back as it; empty for the null
// number.
std::u16string rfXMLNumberText(double value);
// An expression's value by its kind; empty for a kind without a text.
std::u16string rfXMLCellValueText(const RFCellValue& value, bool schemaDates);
// The item of a column (from 1) in a row (from 1) of the primary buffer;
// empty for a row or column the buffer does not hold, a null item and the
// blob types.
std::u16string rfXMLColumnValueText(
    RFReportRecord* report, int32_t row, int32_t column, bool schemaDates);
