#pragma once
// RFOutputState: what the layout, window, print and export passes keep about
// the output of a report and what the page and row functions of expressions
// read.  The report record points to it once a pass has something to keep;
// a report without a window and without output in progress has none, and
// every reader then takes the values such a report has: no output running,
// no page height.  The current row is the view's (RFReportRecord::view).  Printing and print
// preview are the report's own state flags (RF_A_PRINTING, RF_A_PRINT_PREVIEW).

#include <cstdint>

struct RFPageEntry;
struct RFPaintCache;
struct RFObjectRecord;

// Output in progress and layout modes (modes).
inline constexpr uint32_t RF_OUT_TEXT_SAVE = 0x01;       // saving as plain text
inline constexpr uint32_t RF_OUT_WEB = 0x02;             // generating HTML or XHTML
inline constexpr uint32_t RF_OUT_XSLFO = 0x04;           // rendering XSL-FO
inline constexpr uint32_t RF_OUT_LAYOUT = 0x08;          // a layout pass is running
inline constexpr uint32_t RF_OUT_ROW_PER_PAGE = 0x10;    // one row per page
inline constexpr uint32_t RF_OUT_PRINTER_LAYOUT = 0x20;  // rows laid out at printer resolution
inline constexpr uint32_t RF_OUT_PAGE_TABLE = 0x40;      // the print facet has a page table

// Bits of a layout entry's flag: the row has a fixed height, kept in the
// entry's own height in report units; the row is selected (set by the control
// interface's row selection, read by the painter and isSelected()).
inline constexpr uint8_t RF_LAYOUT_FIXED_HEIGHT = 0x01;
inline constexpr uint8_t RF_LAYOUT_SELECTED = 0x02;

struct RFOutputState {
    uint32_t modes;
    // The rows of the primary buffer shown for the scroll position (-1
    // when there is none).
    int32_t firstVisibleRow;
    int32_t lastVisibleRow;
    int32_t pageHeight;      // pixels of one page of the detail area
    int32_t totalHeight;     // pixels of the whole report, summary band included
    int32_t rowsAcross;      // rows shown side by side (0 or 1: one)
    int32_t webRowsPerPage;  // rows per page of web generation; 0 none
    int16_t zoomBase;        // 0: rows are laid out at the zoom they show
    int16_t zoomPercent;     // 0 counts as 100
    // The print facet: the 0-based page number its page table gives for the
    // page being printed or shown, the print y offset within that page run,
    // the last page index kept, the horizontal page being printed, and the
    // width of the printable view area in pixels.
    int32_t printFirstPage;
    int32_t printYOffset;
    int32_t printLastPage;
    int32_t printAcrossPage;
    int32_t viewWidth;
    int16_t printerDpiX;  // the printer's resolution, 0 when unknown
    int16_t printerDpiY;
    // The band areas (engine/layout/band_areas.h): the client size they were
    // laid out for and the height of the detail area.
    int32_t clientWidth;
    int32_t clientHeight;
    int32_t detailAreaHeight;
    // Where the report area starts in the window (print preview and the
    // print job move it), and the page offsets subtracted from report
    // coordinates.
    int16_t originX;
    int16_t originY;
    int32_t pageOffsetX;
    int32_t pageOffsetY;
    // The layout pass: its page table (null when none was built), the index
    // of the table's last entry, the detail height it measured last, the
    // bottom-margin cache of band measurements (-1: not computed) and the
    // marker of a nested child's measurement.
    RFPageEntry* pages;
    int32_t pageCapacity;  // entries the table has room for
    int32_t lastPageEntry;
    int32_t detailHeight;
    int32_t bottomMargin;
    int16_t measureMarker;
    // The fonts, pens and brushes painting made for the report.
    RFPaintCache* paint;
    // The report's current button: the one last pressed with the mouse or
    // its accelerator, and its row (from 0).  It is drawn pushed while the
    // left button is down and RF_C_BUTTON_PRESSED is set.
    RFObjectRecord* button;
    int32_t buttonRow;
};
