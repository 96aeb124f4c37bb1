#pragma once
// What lays a report out again and recomputes its visible rows after its
// aggregates and groups were brought up to date (the refresh after a
// Modify).  The layout installs it; without it nothing is laid out.

struct RFReportRecord;

using RFRelayout = void (*)(RFReportRecord* report);
void rfSetRelayout(RFRelayout relayout);
RFRelayout rfRelayoutEntry();
// Lays the report out again through what the layout installed.
void rfRelayout(RFReportRecord* report);
