#pragma once
// How a column is edited in query mode.  Criteria are typed into a column's
// own field by its edit style, except in two places where the report's own
// query windows take them: the sort row (the first row while query sort is
// on), whose choice of order is a plain drop-down list made of the sort
// static and its list of three choices, and a column whose
// criteria.override_edit is set, whose criteria go into the plain query
// edit field whatever its edit style.

#include <cstdint>

struct RFColumnRecord;
struct RFReportRecord;

// Whether the report is in query mode with query sort on and its current
// row is the sort row.
bool rfOnQuerySortRow(const RFReportRecord* report);
// The column's effective edit-style word in query mode: a plain drop-down
// list on the sort row, an edit with automatic horizontal scrolling for a
// column that overrides its edit style, else the column's own word; 0
// without a column.  Outside query mode the column's own word.
uint32_t rfColumnEditStyle(const RFReportRecord* report, const RFColumnRecord* column);
// Whether the column is edited through the query windows at the current
// row (query mode only).
bool rfUsesPlainEdit(const RFReportRecord* report, const RFColumnRecord* column);
