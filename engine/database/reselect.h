#pragma once
// Reselect: one row of the primary buffer read again from the database by
// its key after an update, its timestamp and updatable items replaced by
// what the database holds now; and the table record that describes a
// result set (the crosstab's source data).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/database/transaction.h"

struct RFReportRecord;
struct RFTableRecord;

// What a reselect works with: the report, the block, the select, and the
// fetch buffers of the reselected columns.
struct RFReselectContext {
    RFReportRecord* report;
    DBITransaction* block;
    std::u16string sql;
    std::vector<int32_t> columns;  // the reselected columns, in order
    std::vector<void*> buffers;    // one fetch buffer per column
};

// 1 when the row (from 1) was read again, -1 otherwise.
int32_t tblReselectRow(RFReportRecord* report, int32_t row);
// The SELECT of the row (index from 0) in context.sql, and the reselected
// columns in context.columns; 0 when a value cannot be written.
int32_t tblBuildReselectSql(RFReselectContext& context, int32_t row);
// Checks the described result columns against the reselected ones and
// gives each a fetch buffer; 1, or 0 after reporting a mismatch.
int32_t tblBindReselectColumns(RFReselectContext& context);
// Moves the fetched values into the row (index from 0).
void tblStoreReselectedRow(RFReselectContext& context, int32_t row);
// Reports a database error (14048 with the block's text, or the message
// `number`); always -1.
int32_t tblReportReselectError(int32_t number, RFReselectContext& context);
// Appends text to a statement, through the driver's name mapping when
// `map` is set and the block maps names.
void tblSqlAppend(RFReportRecord* report, DBITransaction* block, const char16_t* text,
    std::u16string& sql, bool map);

// A new table record in the report's memory context describing the result
// columns of the block's result list (names from `sourceNames` in order when
// given, else made from the descriptions, "_n" added to a repeated one);
// null when memory runs out.
RFTableRecord* tblTableFromResultSet(
    RFReportRecord* report, DBITransaction* block, const std::vector<std::u16string>* sourceNames);
