#pragma once
// RFPrintState: what printing and print preview keep about a report between
// the steps of a job and between paints of the preview.  The report record
// points to it once the print facet has something to keep (made zeroed in
// the report's memory context); without it nothing is printing and the
// preview has not been measured.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

// The margin guides of the preview rulers.
inline constexpr int16_t RF_GUIDE_LEFT = 11;
inline constexpr int16_t RF_GUIDE_RIGHT = 12;
inline constexpr int16_t RF_GUIDE_TOP = 13;
inline constexpr int16_t RF_GUIDE_BOTTOM = 14;

// The kinds of band the preview sheet places (each its area and clips).
enum RFPreviewBand : int32_t {
    RF_PREVIEW_HEADER = 1,
    RF_PREVIEW_FOOTER = 2,
    RF_PREVIEW_DETAIL = 3,
    RF_PREVIEW_FOREGROUND = 4,
    RF_PREVIEW_BACKGROUND = 5,
};

struct RFPrintState {
    // The printer in use: its driver, device (the printer's name) and port,
    // in the report's memory context; null when none was looked up.
    WCHAR* driver;
    WCHAR* device;
    WCHAR* port;
    // The margins in pixels: printer pixels while a job runs; in print
    // preview screen pixels as drawn (ruler, unprintable border and zoom
    // included).
    int16_t marginLeft;
    int16_t marginTop;
    int16_t marginRight;
    int16_t marginBottom;
    // Print preview: the page in screen pixels with zoom and both rulers,
    // the paper in screen pixels before zoom, and the page body (printable
    // height less header and footer bands and the top and bottom margins)
    // in printer pixels.
    int32_t previewWidth;
    int32_t previewHeight;
    int16_t paperWidth;
    int16_t paperHeight;
    int16_t pageBodyHeight;
    // The ruler guide under the mouse (RF_GUIDE_*, 0 none), the two guide
    // cursors and the ruler font.
    // The top of the previewed page down the laid-out rows: the vertical
    // scroll position less it is the scroll within the page.
    int32_t previewPageTop;
    // The page shown in print preview (and on the screen when a page table
    // exists): the index of its page table entry and the page within that
    // entry (from 0; an entry of a row taller than a page spans several).
    int32_t pageEntry;
    int32_t pageInEntry;
    int16_t guide;
    HCURSOR guideCursorAcross;
    HCURSOR guideCursorDown;
    HFONT rulerFont;
    // A job: the page (from 1) and newspaper column (from 1) being printed,
    // 0 outside; set while the job runs from layout to the last page.
    int32_t currentPage;
    int16_t currentColumn;
    int16_t jobRunning;
    // The report window's picture shown while a job runs.
    HBITMAP snapshot;
    // The mouse wheel: the part of a notch not used yet; middle-button
    // auto-scrolling and its timer.
    int16_t wheelDelta;
    int16_t autoScroll;
    UINT_PTR autoScrollTimer;
};
