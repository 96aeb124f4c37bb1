#pragma once
// RFQueryState: what query mode keeps for a table section.  The rows that
// the primary buffer does not show at the moment (the data rows while the
// report is in query mode, the criteria rows while it is not) are set aside
// here, so that a switch only swaps two row arrays; and every column keeps
// the criteria typed into it, one cell per criteria row, parsed into
// operator, connector and value entries.  Everything lives in the report's
// memory context.

#include <cstdint>

#include "engine/base/table_record.h"
#include "platform/base/types.h"

struct RFReportRecord;
struct RFRowRecord;

// Criteria rows, and the rows with the sort row of query sort on top.
inline constexpr int32_t RF_QUERY_ROWS = 24;
inline constexpr int32_t RF_QUERY_ROWS_SORTED = 25;

// Entry kinds of a cell.
enum RFQueryEntryKind : int16_t {
    RF_QUERY_OPERATOR = 1,
    RF_QUERY_CONNECTOR = 2,
    RF_QUERY_VALUE = 3,
};

struct RFQueryEntry {
    int16_t kind;
    WCHAR* text;
    int16_t implied;  // 1 for an operator that the user did not type
};

// The parsed criterion of one column in one criteria row.
struct RFQueryCell {
    int16_t count;
    int16_t capacity;  // 25 at first, raised by 25 when full
    RFQueryEntry* entries;
};

// The cells of a column, one per criteria row (index 0 is the sort row while
// query sort is on); null where nothing was typed.
struct RFQueryColumn {
    RFQueryCell* cells[RF_QUERY_ROWS_SORTED];
};

// The rows the primary buffer does not show.
struct RFQueryRows {
    int32_t count;
    int32_t capacity;
    int32_t firstVisible;
    int32_t lastVisible;
    RFRowRecord** rows;
};

struct RFQueryState {
    RFQueryRows setAside;
    int32_t columnSlots;      // entries of `columns` (column count + 1)
    RFQueryColumn** columns;  // by column number from 1; null without criteria
};

// The table section's query state, or null.
inline RFQueryState* rfQueryStateOf(const RFTableRecord* table)
{
    return table ? static_cast<RFQueryState*>(table->queryState) : nullptr;
}

// A zero-filled state for the table's column count; null when memory runs
// out.
RFQueryState* rfQueryStateCreate(RFReportRecord* report, RFTableRecord* table);
// Frees every column's cells, the column records, the set-aside rows (they
// are criteria rows whenever a state is freed: query mode is left first)
// and the state.  `columns` is the column count + 1 of the state.
void rfFreeQueryState(RFReportRecord* report, RFQueryState* state, int32_t columns);
// Moves the criteria of `oldColumn` of `from` to `newColumn` of `to`.
void rfQueryStateMoveColumn(
    RFQueryState* from, RFQueryState* to, int32_t oldColumn, int32_t newColumn);

// The column's cells, made when missing; null when memory runs out.
RFQueryColumn* rfQueryColumnMake(RFReportRecord* report, RFQueryState* state, int32_t column);
// The column's cells, or null.
RFQueryColumn* rfQueryColumnOf(const RFQueryState* state, int32_t column);
// An empty cell (capacity 25); null when memory runs out.
RFQueryCell* rfQueryCellMake(RFReportRecord* report);
// Frees the entries' texts; the count becomes 0.
void rfQueryCellClear(RFReportRecord* report, RFQueryCell* cell);
// Frees a cell with its entries.
void rfQueryCellFree(RFReportRecord* report, RFQueryCell* cell);
// Appends an entry with a copy of `text`; false when memory runs out.
bool rfQueryCellAdd(
    RFReportRecord* report, RFQueryCell* cell, int16_t kind, const WCHAR* text, int16_t implied);
// Frees the cells of the first `rows` criteria rows and the column record.
void rfQueryColumnFree(RFReportRecord* report, RFQueryColumn* column, int32_t rows);
