#pragma once
// Puts a report's table on a page of its page table: the rows of the page
// become the first and last visible rows and the page's top the scroll
// position, for the print job and the preview to paint the page.

#include <cstdint>

struct RFReportRecord;

// Positions the table on the page that holds `pageTop` (pixels down the
// laid-out rows, a multiple of the page height); a row that spills over
// several pages shows the part of the page asked for.
void rfPositionPrintPage(RFReportRecord* report, int64_t pageTop);
