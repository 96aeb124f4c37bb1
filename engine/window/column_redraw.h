#pragma once
// Drawing a column's control again in every visible row of a report window.

#include <cstdint>

struct RFReportRecord;

// Invalidates the control of column `column` (from 1) in the visible rows
// (in both panes of a split view); a control outside the detail band
// invalidates the window.  With `update` the window is updated at once.
// Nothing without a window, visible rows or control, or while redraw is off.
void rfRedrawColumn(RFReportRecord* report, int32_t column, bool update);
