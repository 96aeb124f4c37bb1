#pragma once
// Typed reads and writes of single items by buffer number (0 primary,
// 1 delete, 2 filter), row and column (both from 1).  Every write goes
// through the buffer's SetItem, so the status bookkeeping is the same for
// all writers; every value written is a new block in the report's memory
// context, and a null value pointer stores a null item.

#include <cstdint>
#include <cstring>

#include "platform/base/types.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

struct RFReportRecord;

// A copy of a value as a new item block in `memory`; null when it cannot be
// had.
template <typename T>
void* rfItemBlock(MemContext* memory, const T& value)
{
    void* p = memAlloc(memory, sizeof(T), nullptr);
    if (p)
        std::memcpy(p, &value, sizeof(T));
    return p;
}

// Result codes besides 0 (success).
inline constexpr int32_t RF_ITEM_BAD_ROW = -1;
inline constexpr int32_t RF_ITEM_BAD_COLUMN = -2;
inline constexpr int32_t RF_ITEM_BAD_TYPE = -4;   // the column's type does not fit
inline constexpr int32_t RF_ITEM_NO_BUFFER = -5;  // also a bad argument
inline constexpr int32_t RF_ITEM_NULL = -6;

// Value kinds of the typed forms (column type codes).
inline constexpr int16_t RF_VALUE_STRING = 1;
inline constexpr int16_t RF_VALUE_DOUBLE = 2;
inline constexpr int16_t RF_VALUE_DATETIME = 3;
inline constexpr int16_t RF_VALUE_DATE = 4;
inline constexpr int16_t RF_VALUE_TIME = 5;
inline constexpr int16_t RF_VALUE_DECIMAL = 10;
inline constexpr int16_t RF_VALUE_FLOAT = 11;
inline constexpr int16_t RF_VALUE_LONG = 12;
inline constexpr int16_t RF_VALUE_ULONG = 13;

// Reads; `original` reads the kept original when the item has one.
int32_t tblGetItemDecimal(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column,
    ShDecimal* out, bool original);
int32_t tblGetItemDouble(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column,
    double* out, bool original);
int32_t tblGetItemDateTime(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column,
    ShDateTime* out, bool original);
// Kind 2 double, 3 date-time, 10 decimal; other kinds read nothing and answer 0.
int32_t tblGetItemTyped(RFReportRecord* report, int32_t buffer, int16_t kind, int32_t row,
    int32_t column, void* out, bool original);
// The column's type code, or RF_ITEM_BAD_COLUMN.
int32_t tblGetItemType(RFReportRecord* report, int32_t column);
// Characters of a string (0 for null); bytes of other values.
int32_t tblGetItemLength(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, bool original);
int32_t tblIsItemNull(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column,
    bool original, int32_t* isNull);

// The item as text: strings as they are, other types as their display text
// with the default formats.  With `length` above 0, at most `length`
// characters are copied to *destination (length + 1 units); with `length` 0
// and a memory context, a block of the text's length + 1 is made there, put
// in *destination and its length in *lengthOut.  A null item answers
// RF_ITEM_NULL with an empty (or a null allocated) destination.
int32_t tblGetItemValue(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column,
    WCHAR** destination, bool original, int32_t length, int32_t* lengthOut, MemContext* allocate);
// The length of the item's text; RF_ITEM_NO_BUFFER also for a bad column or
// row.
int32_t tblGetItemTextLength(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, bool original);

// Writes.
int32_t tblSetItemString(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const char16_t* value);
int32_t tblSetItemDecimal(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const ShDecimal* value);
int32_t tblSetItemDouble(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const double* value);
int32_t tblSetItemFloat(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const float* value);
int32_t tblSetItemLong(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const int32_t* value);
int32_t tblSetItemUlong(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const uint32_t* value);
int32_t tblSetItemDateTime(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const ShDateTime* value);
// Dispatches by value kind (1 string, 2 double, 3 to 5 date-time, 10
// decimal, 11 float, 12 long, 13 unsigned long); other kinds answer 0.
int32_t tblSetItemTyped(RFReportRecord* report, int32_t buffer, int16_t kind, int32_t row,
    int32_t column, const void* value);
// Stores null through the setter of the column's own type.
int32_t tblSetItemNull(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column);

// Stores a value made from edit text (a block of the report's memory, taken
// over; null stores null) into the primary item at row (from 0) and column
// through the setter of the column's type.  A secondary report of data
// sharing stores into its primary's rows, except in query mode.
int32_t tblSetItemConverted(RFReportRecord* report, int32_t row, int32_t column, void* value);
// Stores `value` as SetItem does, keeping `original` (when not null) as the
// item's original instead of the value it replaces; both are blocks of the
// memory of the report that owns the rows, taken over.  A secondary report
// of data sharing works on its primary's rows.
int32_t tblSetItemAndOriginal(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column,
    void* value, void* original);
