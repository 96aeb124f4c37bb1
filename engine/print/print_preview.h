#pragma once
// Print preview: the printer page measured in screen pixels (paper,
// unprintable borders, margins, rulers and the preview zoom), the zoom that
// fits the page into the view, and each band's area on the preview sheet.

#include <cstdint>

struct RFBandRecord;
struct RFReportRecord;

// The thickness of a preview ruler across (`across` true: the left and
// right rulers, from the screen's x resolution) or down; 0 when the rulers
// are off or the report has no page decoration.
int32_t rfPreviewRulerThickness(const RFReportRecord* report, bool across);

// The vertical scroll within the previewed page.
int32_t rfPreviewScrollY(const RFReportRecord* report);

// A length in screen pixels at the preview zoom (0 counts as 100).
int32_t rfPreviewZoomed(const RFReportRecord* report, int64_t pixels);

// Measures the page for the preview into the report's print state; nothing
// unless print preview is on.  Without a printer the sheet is a Letter page
// at the screen's resolution.
void rfMeasurePrintPage(RFReportRecord* report);

// With the zoom-to-fit setting, the largest zoom at which the page and its
// rulers fit into the view (100 stored as 0).
void rfFitPreviewZoom(RFReportRecord* report);

// Places a band on the preview sheet: its area and clip regions; `kind` is
// an RFPreviewBand (the header bands, footer, detail, foreground; others
// the background band).
void rfSetPreviewBandArea(RFReportRecord* report, int32_t kind, RFBandRecord* band);

// Whether a window point of the preview lies inside the margins.
bool rfPreviewInsideMargins(const RFReportRecord* report, int32_t x, int32_t y);

// The margin guide whose hot zone in a ruler lies under a window point of
// the preview (RF_GUIDE_LEFT, _RIGHT, _TOP or _BOTTOM; recorded in the print
// state), or 0: inside the margins, elsewhere, or not in preview.
int32_t rfPreviewGuideAt(RFReportRecord* report, int32_t x, int32_t y);

// Applies the guide recorded by rfPreviewGuideAt, dragged to a window
// point, as the new margin (Modify of "reportflow.print.margin.*", kept
// within the printable page) and tells the host by event 2329.  Without a
// recorded guide the window is only painted again.
void rfEndMarginDrag(RFReportRecord* report, int32_t x, int32_t y);
