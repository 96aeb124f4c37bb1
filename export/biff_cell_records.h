#pragma once
// The cell records the BIFF5 and BIFF8 worksheets write alike: a NUMBER
// record, and the choice of the number and format a numeric, decimal or
// date value of a field is stored as.

#include <cstdint>

#include "export/biff_record_buffer.h"

// The cell formats (XF indices) a workbook keeps for numbers, dates,
// date-times and times.
struct RFBiffNumberFormats {
    uint16_t number;
    uint16_t date;
    uint16_t dateTime;
    uint16_t time;
};

// A NUMBER record: the cell's row, column, format and value.
void rfBiffPutNumber(
    RFBiffRecordBuffer& out, int32_t row, int32_t column, uint16_t xf, double value);

// The number and the format a value of the field kind is stored as: false
// for the kinds that are no number (strings, others) and for a null decimal.
bool rfBiffNumberCell(uint8_t kind, const void* value, const RFBiffNumberFormats& formats,
    uint16_t& xf, double& number);
