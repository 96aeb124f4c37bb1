#pragma once
// The control interface's answers to what the row operations ask of a
// report's view: the row-focus events, the edit field, layout, scrolling
// and redraw.

struct RFReportPort;

// Fills the port's slots of the row focus, the edit field, the layout and
// the drawing.
void rfFillRowViewSlots(RFReportPort& port);
