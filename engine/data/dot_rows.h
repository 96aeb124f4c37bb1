#pragma once
// Row operations that dot-notation data access (object.column.buffer) offers
// a host: making the rows an assignment beyond a buffer's end needs, freeing
// rows the host detached, and the item type a reference names.  Query mode
// makes and frees its criteria rows with them too.

#include <cstdint>

struct RFReportRecord;
struct RFObjectRecord;
struct RFRowRecord;

// The result of rfDotGrowForRow besides 0 (done).
inline constexpr int32_t RF_DOT_BAD_BUFFER = -5;

// Before an assignment to row `row` (from 1) of buffer `buffer` (0 primary,
// 1 delete, 2 filter) makes the rows missing up to it.  Delete buffer: it
// grows by the missing count, at least 101 slots, and each new empty row is
// marked new and deleted.  Filter buffer: each new row is marked new and the
// table's rows-changed mark is set.  Primary buffer: new empty rows marked
// new when the assignment gives every column (`columns` equals the table's
// column count), else rows with the columns' initial values.  A missing
// delete or filter buffer is made.
int32_t rfDotGrowForRow(RFReportRecord* report, int32_t row, int32_t buffer, int32_t columns);

// Frees one detached row of the report's table as below.
void rfDotFreeRow(RFReportRecord* report, RFRowRecord* row);
// Frees `count` detached rows of the report's table: each row's layout
// entries with their group results and break records, its kept originals,
// every item (released through the table's item hook when it has one, else
// freed) and the row block; then the array, and *rows becomes null.
void rfDotFreeRows(RFReportRecord* report, RFRowRecord*** rows, int32_t count);

// The item type code of the column a reference names: the control's column
// when it names a column control, else `column`; -2 for a column the table
// does not have.  Answers 0.
int32_t rfDotItemType(
    RFReportRecord* report, RFObjectRecord* control, int32_t column, int32_t* type);
