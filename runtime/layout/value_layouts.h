#pragma once
// Descriptions of the stored value records that are not part of a larger
// record: a decimal and a date-time on their own (the data blob stores them
// big-endian), and the single numbers that the byte-swap routines reverse.

#include "runtime/layout/stored_layout.h"

// ShDecimal: 16 bytes, seven magnitude words, then the scale byte (high) and
// the flags byte (low) of one 16-bit word.
extern const StoredLayout kStoredDecimal;
// ShDateTime: 11 stored bytes (microseconds, year, month, day, hour,
// minute, second), 12 native.
extern const StoredLayout kStoredDateTime;
// One integer of 2, 4 or 8 bytes, and a double.
extern const StoredLayout kStoredShort;
extern const StoredLayout kStoredLong;
extern const StoredLayout kStoredLongLong;
extern const StoredLayout kStoredDouble;
