#pragma once
// The shape of a print job worked out from the laid-out report: how many
// pages it has and how far apart they lie, how wide its horizontal panels
// are, and how many copy passes it runs.

#include <cstdint>

// What the page count is made of, in printer pixels.
struct RFPageCountInputs {
    int32_t detailArea = 0;    // the detail area of one page
    int64_t rowsBottom = 0;    // the bottom of the last row's layout entry
    int32_t detailHeight = 0;  // the detail band's height
    int32_t rows = 0;          // rows in the primary buffer
    int32_t rowsPerDetail = 1;
    bool nested = false;         // the report holds nested reports
    int32_t lastPage = 0;        // the last page (from 0) the layout pass recorded
    bool groups = false;         // the report has groups
    int32_t trailersHeight = 0;  // every group's trailer at the last row
    int32_t summaryHeight = 0;   // the summary band's current height
    bool label = false;          // a label report
    int32_t pageEntries = 0;     // entries of the layout pass's page table
    int32_t columns = 1;         // newspaper columns per page
};

struct RFPageCount {
    int32_t pages = 1;         // physical pages, at least 1
    int32_t step = 0;          // the height one page moves down the report
    int64_t total = 0;         // the height of the detail rows as printed
    int32_t detailHeight = 0;  // the detail height a page holds
};

RFPageCount rfPrintPageCount(const RFPageCountInputs& in);

// Horizontal panels: each page is printed once per panel, the panel's left
// edge moving by the panel width until the total width is covered (at
// least one panel).
struct RFPanels {
    int32_t width = 1;
    int32_t total = 0;
};

// Label reports print one panel; newspaper columns panels of the column
// width; other reports the report width in panels of the page's data area
// (the total rounded up to whole panels).
RFPanels rfPrintPanels(
    bool label, int32_t columns, int32_t columnWidth, int32_t reportWidth, int32_t dataAreaWidth);

// Copy passes: every copy in a pass of its own when the copies are
// collated or the printer does not make them; else one pass whose copy
// number is the count of copies.
struct RFCopyPasses {
    int32_t passes = 1;
    int32_t singleCopyNumber = 1;  // the copy number of a lone pass
};

RFCopyPasses rfPrintCopyPasses(int32_t copies, bool collate, bool printerMakesCopies);
