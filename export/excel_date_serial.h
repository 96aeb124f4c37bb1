#pragma once
// The serial number a workbook stores for a date, a time or a date-time:
// days counted as the spreadsheet counts them from 1900 (its leap day of
// 1900 included), the time of day as the fraction of a day.

#include <cstdint>

struct ShDateTime;

// `kind` is the field kind of the value (date, date-time or time).  A value
// before 1899-12-31 (serial 0) gives 1.
double rfExcelDateSerial(const ShDateTime& value, uint8_t kind);
