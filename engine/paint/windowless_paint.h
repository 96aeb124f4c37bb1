#pragma once
// The picture of a report without a window: its band areas laid out for a
// client size, its rows laid out, the rows from a given one shown at the top
// of the detail area, erased in the report's colour and painted into a
// device context (a memory bitmap of that size).

#include <cstdint>

#include "platform/gdi/gdi.h"

struct RFReportRecord;

// Paints the report with row `firstRow` (from 0) at the top; a row past the
// last shows the last.  False when the report cannot be painted.
bool rfPaintWindowless(
    RFReportRecord* report, HDC dc, int32_t width, int32_t height, int32_t firstRow);
