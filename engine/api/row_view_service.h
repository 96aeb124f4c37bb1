#pragma once
// The control interface's answers to what the row operations ask of a
// report's view (engine/data/row_view.h): the current cell it keeps, the
// row-focus events, the edit field, layout, scrolling and redraw.

// Installs the answers.
void rfRegisterRowView();
