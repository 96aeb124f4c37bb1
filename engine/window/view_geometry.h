#pragma once
// The measures of a report that the view scrolls by: rows, row tops,
// the detail row's height, the report's width, and the scroll bars' thumb
// arithmetic over the range 0 to 10000.

#include <cstdint>

struct RFReportRecord;

// Where a row's block starts (its group headers included); 0 for none.
int32_t rfRowTop(RFReportRecord* report, int32_t row);
// The block of a row: its top and the top of the next row (the report's
// total height after the last row).
int32_t rfRowBottom(RFReportRecord* report, int32_t row);
// The detail band's height in pixels.
int32_t rfDetailRowPixels(const RFReportRecord* report);
// The report's width in pixels (one more for the grid-like styles).
int32_t rfReportPixelWidth(const RFReportRecord* report);
// The vertical scroll range for a detail area: 0 when everything fits;
// else the top of the first row from which the rest fits, or, when the
// last row alone is taller than the area, the total minus the area; with
// groups, the total rounded up to whole areas minus one area.
int32_t rfVerticalRange(RFReportRecord* report, int32_t area);
// The thumb's page and position in the bar's 0 to 10000 for a view of
// `page` pixels over `range` pixels of scrolling.
int32_t rfThumbPage(int32_t page, int32_t range);
int32_t rfThumbPosition(int32_t offset, int32_t range, int32_t thumbPage);
// The offset a thumb position stands for, rounded up.
int32_t rfOffsetOfThumb(int32_t position, int32_t range, int32_t thumbPage);
