#pragma once
// The highlighting of a selected row in a web report's page: a selected
// row of the detail band (one row per detail, the report not the child of
// a nested report) takes the system highlight colour as its background,
// and with the page's highlight-text switch its controls take the
// highlight text and background colours too.

#include <cstdint>

class RFHTMLGenArgs;
struct RFBandRecord;
struct RFRenderCell;
struct RFReportRecord;

// Whether the band's output for the 0-based row is highlighted.
bool rfHighlightsRow(
    const RFHTMLGenArgs& args, RFReportRecord* report, const RFBandRecord* band, int32_t row);
// The band's cell, and a control's cell when the page highlights text, in
// the highlight colours.
void rfHighlightBand(RFRenderCell& cell);
void rfHighlightControl(RFRenderCell& cell);
