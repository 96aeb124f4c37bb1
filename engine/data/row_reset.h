#pragma once
// Throwing every row of a report away: the three buffers emptied, the row
// ids starting again at 1, the row sets forgotten.  A report that shares
// its rows shares the empty buffers again with the same reports.

#include <cstdint>

struct RFReportRecord;

// Frees every row of the three buffers; with `repaint` the visible rows are
// computed again, the edit field removed and the window redrawn.
void tblFreeAllRows(RFReportRecord* report, bool repaint);
// The report's reset of its data: 1, or -1 without a table.  Query mode is
// left for the reset and entered again.
int32_t tblReset(RFReportRecord* report);
// The rows of buffer 0, 1 or 2 (0 for a missing buffer or another number).
int32_t tblBufferRowCount(RFReportRecord* report, int32_t buffer);
// Lowers the count of an existing buffer 0, 1 or 2 to `count`: the rows from
// there on leave the buffer without being freed (their owner keeps them).
// 0, or -1 for a missing buffer or a count outside 0 to the buffer's rows
// (the slots past the count hold no rows to count).
int32_t tblSetBufferRowCount(RFReportRecord* report, int32_t buffer, int32_t count);
