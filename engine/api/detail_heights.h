#pragma once
// Fixed detail heights of rows, set by the host.

#include <cstdint>

struct RFReportRecord;

// Rows first ... last (from 1) get the detail height `height` in report
// units, kept in their layout entries; the report is laid out again and
// redrawn.  0; RF_CTL_UNUSABLE when the detail band sizes itself (or there
// is none) or for a negative height; RF_CTL_BAD_ROW for rows outside the
// primary buffer or first after last.
int32_t rfCtlSetDetailHeight(RFReportRecord* report, int32_t first, int32_t last, int32_t height);
