#pragma once
// The row-data streams of a report file.  A stream starts with a 12-byte
// header: "DAT", the version as ASCII digits ("110" written), the writer's
// byte order (0 little-endian; any other value: every number is
// big-endian), 1 when the table's typed value list follows the rows, and
// the 32-bit column count (the row-status column 0 included).  A stream of
// the primary buffer then holds one column descriptor per column (name,
// 32-bit length value, type code, scale byte); then come the row count and,
// per row and column, a 32-bit length and the value's bytes (-1: null).
// Column 0 carries only the length -1, preceded by an 18-byte row header
// (status, row id, row id of origin, change count, row-set index) when the
// rows carry headers.  An original-value stream has the same header without
// descriptors, the row count, and per row and column -1 (no original), -2
// (the original is null) or the original's bytes.
//
// Text is UTF-16 in the current form and the ANSI code page in the older
// one, which is read only.  Every count and length read is checked against
// what the stream still holds; a stream that does not fit loads no row.

#include <cstdint>

class RFStream;
struct RFReportRecord;

enum class RFTextForm : uint8_t { Unicode, Ansi };

// Results of the report file operations.
inline constexpr int16_t RF_FILE_OK = 0;
inline constexpr int16_t RF_FILE_NO_DEFINITION = -1;
inline constexpr int16_t RF_FILE_MISSING = -5;
inline constexpr int16_t RF_FILE_ELEMENT = -8;

inline constexpr uint32_t RF_ROW_DATA_HEADER_SIZE = 12;
inline constexpr uint32_t RF_ROW_HEADER_SIZE = 18;

// The version digits of a 12-byte header (bytes 3 to 6, up to the first
// byte that is no digit) as a number.
int32_t rfrHeaderVersion(const uint8_t* header);

// Reads a row-data stream into a buffer (0 primary, 1 delete, 2 filter),
// after the rows it holds: 0, or -8 (and no row added) when the stream does
// not fit the report's columns or is damaged.
int16_t rfrReadRowData(
    RFStream* stream, RFReportRecord* report, int32_t buffer, RFTextForm form, bool rowHeaders);
// Reads the original values of the buffer's rows: 0 or -8.
int16_t rfrReadOriginalData(
    RFStream* stream, RFReportRecord* report, int32_t buffer, RFTextForm form);

// Writes the rows of a buffer in the current form: 0, or -8 on a short
// write.
int16_t rfrWriteRowData(RFStream* stream, RFReportRecord* report, int32_t buffer, bool rowHeaders);
int16_t rfrWriteOriginalData(RFStream* stream, RFReportRecord* report, int32_t buffer);

// Frees the rows of a buffer from `from` on.
void rfrDropRows(RFReportRecord* report, int32_t buffer, int32_t from);
