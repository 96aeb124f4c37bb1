#pragma once
// Questions about the rows of a report's table: how many rows its primary,
// filter and delete buffers hold, whether it filters, and whether a row
// number lies within its primary buffer.

#include <cstdint>

struct RFReportRecord;
struct RFTableRecord;

// Rows of the report's primary buffer (0 without a report, table or buffer).
int32_t rfRowCount(const RFReportRecord* report);
// Rows of a table's primary buffer (0 without a table or buffer).
int32_t rfTableRowCount(const RFTableRecord* table);
// Whether the table has a filter buffer with a filter expression.
bool tblHasFilter(const RFTableRecord* table);
// Rows of the filter and of the delete buffer (0 without the buffer).
int32_t tblFilteredCount(const RFTableRecord* table);
int32_t tblDeletedCount(const RFTableRecord* table);
// Whether a 0-based row lies within the primary buffer, and the opposite.
bool tblRowValid(const RFTableRecord* table, int32_t row);
bool tblRowInvalid(const RFTableRecord* table, int32_t row);
