#pragma once
// Moves and reads the current cell of a report's view
// (engine/base/focus_state.h).

#include <cstdint>

struct RFReportRecord;

// The row from 0 (RF_NO_ROW for none), the column from 1 (0 for none) and
// the entry's place in the row's line of several rows.
void rfSetFocusCell(RFReportRecord* report, int32_t row, int32_t column, int32_t nup);

// The current entry's row of the primary buffer from 1 (the line's row plus
// the entry's place in it, within the rows), or 0 while there is no current
// row or no row at all.
int32_t rfFocusRowNumber(const RFReportRecord* report);
