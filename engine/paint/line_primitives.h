#pragma once
// The plain lines the report draws around its controls: dotted guide lines
// and solid rules.

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFReportRecord;

// A one-pixel dotted line from (x1, y1), horizontal when y1 == y2, else
// vertical: dots in black (white on a black window colour) over the window
// colour.  While printing a solid line in the stock black or white pen.
void rfDrawDottedLine(RFReportRecord* report, HDC dc, int x1, int y1, int x2, int y2);
// A solid one-pixel line of the colour.  With `rule` a black rectangle
// from (x1, y1) of the line's extent, one pixel thick, is filled instead.
void rfDrawLine(
    RFReportRecord* report, HDC dc, int x1, int y1, int x2, int y2, COLORREF color, bool rule);
