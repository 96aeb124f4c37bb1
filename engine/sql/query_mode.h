#pragma once
// Query mode: the report's data rows are set aside and criteria rows take
// their place in the primary buffer, so that the user types selection
// criteria into the report's own columns (query_criterion.h); with query
// sort on, a first row holds a sort choice per column.  A switch swaps the
// two row arrays through the table section's query state; nothing is copied.

#include <cstdint>

#include "platform/base/handles.h"

struct RFReportRecord;
struct RFTableRecord;

// Texts of the sort row.
inline constexpr uint32_t RF_MSG_ASCENDING = 14280;
inline constexpr uint32_t RF_MSG_DESCENDING = 14281;
inline constexpr uint32_t RF_MSG_NOT_SORTED = 14282;

// 1 when the report may be switched into query mode, 0 when not; -5 without
// a record when the window has no report.
int32_t rfQueryModeAllowed(HWND window, RFReportRecord* report);

// Switches into query mode, or out of it when the report is in it: 1 when
// switched, 0 when refused.  Without `redisplay` the switch is silent: the
// row operations that must work on the data rows leave query mode with it
// and enter it again after their work.
int32_t rfToggleQueryMode(RFReportRecord* report, int32_t redisplay);

// Switches query sort on or off (entering query mode when needed).
void rfQuerySortToggle(RFReportRecord* report);

// Removes every criterion and sort choice: the criteria rows are made anew.
void rfQueryClear(RFReportRecord* report);

// Modify TABLE, before the new table section replaces `previous` (which is
// the report's table section during the call): leaves query mode silently
// and drops the criteria rows, which have the old columns.  Answers whether
// the report was in query mode.
bool rfQueryTableLeave(RFReportRecord* report);
// After the new section is installed: a query state for its columns takes
// the criteria of each old column that has a successor (`successor[o]` the
// new number of old column o, 0 for none), the criteria rows are made again
// from them, and the old state is freed.  The caller enters query mode
// again when the report was in it.
void rfQueryTableCarry(RFReportRecord* report, RFTableRecord* previous, const int32_t* successor);
