#pragma once
// RFViewState: the report's view as the window, the control interface, the
// row operations and the output passes read it: the current cell, the place
// of the current entry in a line of several rows, the in-place edit field's
// column and the flag of a row-focus event being handled.  The report record
// holds the one copy; the current cell is moved only through rfSetFocusCell
// (engine/data/focus_cell.h).

#include <cstdint>

// "No current row".
inline constexpr int32_t RF_NO_ROW = -1;

struct RFFocusState {
    // The row (from 0, RF_NO_ROW for none) and column (from 1, 0 for none)
    // of the current cell.
    int32_t row;
    int32_t column;
    // With several rows per detail line: the current entry's place in its
    // line (the current row is the line's first row).
    int32_t nup;
    int16_t editColumn;    // column of the in-place edit field; -1 none
    bool rowFocusRunning;  // the row-focus event is being handled
};

// The row the output shows as current (the painter's focus, currentRow(),
// a page per row): the first row while the view has none.
inline int32_t rfShownRow(const RFFocusState& focus) { return focus.row >= 0 ? focus.row : 0; }
