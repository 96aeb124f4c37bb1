#pragma once
// The table of typed values through which a host hands a report its rows
// (the report window's message 1359): one value kind per column of the
// report, in column order, and the rows' values row by row.  The report
// takes the table in only when its host lets it (the host record's
// RF_HOST_ROW_VALUES capability) or when the table carries every bit of
// RF_HOST_ROWS_OWN_CONSENT.

#include <cstdint>

struct RFHostRowValues {
    uint32_t flags;
    // The report's columns: as many as the report has, each with the
    // column's own type code (1 string as wide text, 2 double, 3 to 5
    // ShDateTime, 10 ShDecimal, 11 float, 12 long, 13 unsigned long).
    int32_t columnCount;
    const int16_t* kinds;
    int32_t rowCount;
    // rowCount * columnCount pointers, row after row; null is a null item.
    const void* const* values;
};

// The bits with which a table of values vouches for itself.
inline constexpr uint32_t RF_HOST_ROWS_OWN_CONSENT = 0xC1;

// The answers of RFReportflow::SetDataFromTypedValues besides 0.
inline constexpr int32_t RF_HOST_ROWS_BAD_TABLE = -5;   // no table, or a malformed description
inline constexpr int32_t RF_HOST_ROWS_MISMATCH = -11;   // the value columns are not the report's
inline constexpr int32_t RF_HOST_ROWS_NOT_STORED = -1;  // a row or a value could not be stored
