#pragma once
// A page of a report as print preview shows it without a window: the sheet
// with its margins and rulers, and the page's bands and rows laid out as
// printed, at the screen's resolution and the preview zoom.

#include <cstdint>

#include "platform/gdi/gdi.h"

struct RFReportRecord;

// Paints page `page` (from 1; a page past the last shows the last) into a
// DC of width x height pixels; the report stays in print preview.  The
// number of pages, or 0 when the report cannot be painted.
int32_t rfPaintPreviewPage(
    RFReportRecord* report, HDC dc, int32_t width, int32_t height, int32_t page);
