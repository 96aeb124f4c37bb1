#pragma once
// RFPageEntry: one entry of a report's page table, which the layout pass
// builds while printing, in print preview and for single-page output (never
// for the screen) and keeps in the report's output state.  An entry stands
// for the page a row opened; a row taller than the page spills, and its
// entry spans several pages.

#include <cstdint>

struct RFReportRecord;

struct RFPageEntry {
    int32_t firstRow;  // the row that starts the page
    int32_t lastRow;   // the last row laid out on the page
    // Once closed, the pages the entry covers; while open, its first page
    // index plus 1 (0 for the first entry).
    int32_t span;
    int32_t top;          // running y at the page top, pixels
    int32_t index;        // position in the table
    int32_t pageInGroup;  // 0-based page of the entry's first page since the count restarted
    int32_t page;         // 0-based number of the entry's first page
    int16_t restart;      // the page starts a group that restarts the page count
    int16_t opened;       // opened by a page break (not the first page)
};

// The report's page table and its entry count (0 when there is none).
const RFPageEntry* rfPageTable(const RFReportRecord* report, int32_t* count);
