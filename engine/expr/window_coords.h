#pragma once
// Report coordinates in pixels to window coordinates: the scroll position
// of the pane, the split bar of a split window, the origin of the report
// area in the window and the page offsets of printing.

#include <cstdint>

struct RFReportRecord;
struct RFBandRecord;

// The pane a window x lies in: 1 for the right pane of a split window (past
// the split position), else 0.
int32_t rfPaneAtX(const RFReportRecord* report, int32_t x);
// x of a report coordinate in the pane (`rightPane` non-zero: the right
// pane of a split window); with `clamp` within -32767..32767.
int32_t rfToWindowX(const RFReportRecord* report, int32_t rightPane, int32_t x, bool clamp);
// y of a band-relative coordinate: the band's top added, the vertical scroll
// position subtracted for the detail band (whose rows scroll).
int32_t rfToWindowY(const RFReportRecord* report, const RFBandRecord* band, int32_t y, bool clamp);
