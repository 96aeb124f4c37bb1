#pragma once
// Horizontal scrolling of a grid by whole columns: a line left or right
// goes to the left edge of the column before or after the scroll position
// (by the usual line step when that lies more than two steps away), a page
// right makes the first column that the page cuts the new left column, a
// page left goes back a page to a column's left edge.  Positions are
// column x values less the gap before them; the first column starts at 0.

#include <cstdint>

#include "engine/window/column_scroll.h"

int32_t rfGridScrollByColumn(
    RFReportRecord* report, int32_t code, int32_t pane, const RFColumnScrollStep& step);
