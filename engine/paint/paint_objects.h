#pragma once
// The drawing objects of a control's attribute blocks: its font, pen and
// brush made once per distinct key in the report's paint cache and shared
// through use counts, its background mode and colour and its text colour,
// each given to the device only when it differs from what the paint context
// says the device has.  Sizes follow the device (printer scale, the report's
// zoom and the print-preview zoom); metafile output measures on the
// context's reference device context.

#include <cstdint>

#include "platform/gdi/gdi.h"

struct RFReportRecord;
struct RFPaintContext;
struct RFFontBlock;
struct RFBackgroundCells;
struct RFBrushCells;
struct RFPenCells;

// Printer dots per screen dot while printing, else 1.
double rfPrintScaleX(const RFReportRecord* report);
double rfPrintScaleY(const RFReportRecord* report);
double rfPrintScaleMin(const RFReportRecord* report);
// The report's zoom times, in print preview, the preview zoom (0 and 100
// count as 1).
double rfZoomFactor(const RFReportRecord* report);

// Fills a LOGFONT from the block's cells for the report's evaluation row
// and the device; non-zero when a cell is an expression.
int rfMakeLogFont(RFReportRecord* report, const RFFontBlock* block, LOGFONTW* font, HDC dc);
// Selects the control's font into the context's DC (and the reference DC
// in metafile output).  With `measure` it only makes the block's node hold
// its measuring font and leaves the DC and the context alone.
void rfSelectControlFont(
    RFReportRecord* report, RFFontBlock* block, RFPaintContext* context, int measure, int noCache);
// The background mode and colour of the cells, given to the DC when they
// differ from the context's.
void rfApplyBackground(RFReportRecord* report, RFBackgroundCells* cells, RFPaintContext* context);
void rfApplyTextColor(RFReportRecord* report, int32_t color, RFPaintContext* context);
void rfSelectBrush(RFReportRecord* report, RFBrushCells* cells, RFPaintContext* context);
void rfSelectPen(RFReportRecord* report, RFPenCells* cells, RFPaintContext* context, int noCache);
// Deletes the pen the context drew with (the no-GDI-cache setting's pen,
// made for one control), with the stock black pen selected in its place.
void rfReleasePen(RFPaintContext* context);
// Deletes the printer fonts, pens and brushes of the cache (and the screen
// and measuring fonts unless `keepScreen`); the nodes stay, empty.
void rfFreeGdiCache(RFReportRecord* report, int keepScreen);
// The report's no-GDI-cache setting: 1 releases the drawing objects after
// every control.
int16_t rfNoGdiCache(RFReportRecord* report);
