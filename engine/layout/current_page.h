#pragma once
// The page at a report's current position: its number, and the table put on
// it (the page's rows made the visible rows and its top the scroll
// position) for print preview and printing to paint.

#include <cstdint>

struct RFPageEntry;
struct RFReportRecord;

// The 1-based number of the page at the report's current position, -1
// when the report has no page table.
int32_t rfCurrentPageNumber(RFReportRecord* report);

// The page table entry of the page at the report's current position, made
// the report's current entry with its first and last rows the visible rows
// and the page top moved to it; null when there is none.
const RFPageEntry* rfPositionAtCurrentPage(RFReportRecord* report);
