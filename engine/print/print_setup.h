#pragma once
// The prompted print set-up: the system's Print dialog shown with the
// report's page count and print settings, whose printer DC the print job
// then prints on, and whose choices go back into the report.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

struct RFReportRecord;

// What the Print dialog starts with and, after OK, what was chosen.  The
// settings are in the report's codes (orientation 1 landscape, 2 portrait;
// colour 1 colour, 2 monochrome; duplex 1 simplex, 2 horizontal, 3
// vertical; quality 1 to 4 high to draft, above 4 a resolution).
struct RFPrintSetupSettings {
    HDC dc = nullptr;  // out: the chosen printer's DC
    int16_t kind = 1;  // 1 all pages, 2 page numbers, 3 selection
    bool noPageNumbers = false;
    bool noSelection = false;
    bool driverCopies = false;  // the driver makes copies and collation
    bool collate = false;
    int32_t copies = 1;
    bool toFile = false;
    bool disableToFile = false;
    bool hideToFile = false;
    int32_t fromPage = 0;
    int32_t toPage = 0;
    int32_t minPage = 0;
    int32_t maxPage = 0;
    WCHAR deviceName[256] = {};
    int16_t orientation = 0;
    int16_t color = 0;
    int16_t duplex = 0;
    int16_t paperSize = 0;
    int16_t paperSource = 0;
    int16_t scale = 0;
    int16_t quality = 0;
};

// Shows the system's Print dialog owned by `owner`: 1 when confirmed (the
// settings hold the choices), 0 when it failed or was cancelled; for the
// page-number kind -2 (to page above the highest), -3 (from page below the
// lowest) or -4 (a page number not positive) before anything is shown.
int32_t rfPrintSetupDialog(HWND owner, RFPrintSetupSettings* settings);

// The prompted set-up of a report: its page count and settings shown,
// the choices (page range, collation, copies, device settings, printer)
// put back into the report without changing its "modified" state.  The
// chosen printer's DC, or null when cancelled.
HDC rfPromptPrintSetup(RFReportRecord* report);
