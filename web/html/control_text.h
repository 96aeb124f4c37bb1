#pragma once
// The row a control of a band shows when the band's output is for a row:
// with several rows per detail a detail column shows the row of its place
// in the line (row_in_detail), any other control the row itself.

#include <cstdint>

struct RFReportRecord;
struct RFBandRecord;
struct RFObjectRecord;

int32_t rfControlRow(
    const RFReportRecord* report, const RFBandRecord* band, RFObjectRecord* control, int32_t row);
