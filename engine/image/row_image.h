#pragma once
// The stored form of the rows a table keeps with its definition (the rows
// of a "data(" clause waiting for the primary buffer): the row array, one
// reference per row; per row a block of one reference per column entry
// (entry 0, the row's trailer, stored as 0); per item a block by its
// column's type: a text for strings and timestamps, an 8-byte double, the
// 12-byte date-time, the 16-byte decimal, a 4-byte real or integer.  Items
// of computed columns and of columns of other types are stored as 0.  The
// shapes follow the table's column count and types, so their layouts are
// made for each table.

#include <cstdint>

#include "runtime/layout/stored_layout.h"

struct RFReportRecord;
struct RFTableRecord;

// The most rows an image keeps with a table: the row array's stored and
// native bytes stay within 32 bits.
inline constexpr int32_t RF_IMAGE_MAX_ROWS = INT32_MAX / 8;

// The reference of a table record to its row array.
extern const StoredLayout kRFHeldRowsLayout;

// The blocks the kept rows of a table take in an image: the row array, each
// row and each item.
uint32_t rfHeldRowBlocks(const RFTableRecord* table);

// After an image is read into the report: the kept rows get their trailers
// and row ids, as the rows of a compile have them.
void rfHeldRowsFromImage(RFTableRecord* table);
