#pragma once
// The horizontal scroll of the grid-like styles by whole columns: the
// grid (a folder above the window) installs the step that turns a line or
// page scroll into the distance to a column's left edge.

#include <cstdint>

struct RFReportRecord;

// Where the scroll starts: the pane's scroll position and page width, the
// line step and the distance the view would scroll without columns.
struct RFColumnScrollStep {
    int32_t position;
    int32_t page;
    int32_t lineStep;
    int32_t amount;
};

// The distance to scroll for a scroll-bar code (SB_LINELEFT to
// SB_PAGERIGHT) of a pane.
using RFColumnScroll = int32_t (*)(
    RFReportRecord* report, int32_t code, int32_t pane, const RFColumnScrollStep& step);
void rfSetColumnScroll(RFColumnScroll scroll);
RFColumnScroll rfColumnScroll();
