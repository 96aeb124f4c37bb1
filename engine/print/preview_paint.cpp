#include "engine/print/preview_paint.h"

#include <algorithm>

#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/report_record.h"
#include "engine/layout/band_areas.h"
#include "engine/layout/output_state_of.h"
#include "engine/layout/page_position.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/painter.h"
#include "engine/print/print_preview.h"
#include "engine/print/print_state_of.h"
#include "engine/print/printer_context.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"

int32_t rfPaintPreviewPage(
    RFReportRecord* report, HDC dc, int32_t width, int32_t height, int32_t page)
{
    if (!report || !report->object || !dc || width <= 0 || height <= 0)
        return 0;
    RFOutputState* output = rfOutputStateOf(report);
    RFPrintState* state = rfPrintStateOf(report);
    if (!output || !state)
        return 0;
    report->windowlessWidth = static_cast<int16_t>(std::min(width, 32767));
    report->windowlessHeight = static_cast<int16_t>(std::min(height, 32767));
    report->stateA |= RF_A_PRINT_PREVIEW;
    report->vScrollPosition = 0;
    state->previewPageTop = 0;
    // The page is measured for the view, then the rows are laid out on it
    // (the autosizing bands measured by the first layout).
    RFRegion regions(report);
    regions.LayoutBands(width, height);
    rfMeasurePrintPage(report);
    // Rows are measured on the printer, and shown at the screen's resolution.
    {
        const vx::gdi::PrinterDc printer(rfCreatePrinterDC(report, 0));
        rfLayoutReport(report, printer, 1);
        rfLayoutReport(report, printer, 0);
    }
    output->originX = state->marginLeft;
    output->originY = state->marginTop;
    const int32_t pageHeight = std::max(output->pageHeight, 1);
    const int32_t pages = std::max(output->printLastPage + 1, 1);
    const int32_t shown = std::clamp(page, 1, pages);
    rfPositionPrintPage(report, int64_t{shown - 1} * pageHeight);
    // The page table counts in the printer's pixels, the rows' positions in
    // the preview's (the screen's at the preview zoom).
    const double screen = report->logPixelsY > 0 ? report->logPixelsY : 96;
    const double device = output->printerDpiY > 0 ? output->printerDpiY : screen;
    const double zoom = report->previewZoom > 0 ? report->previewZoom / 100.0 : 1.0;
    report->vScrollPosition =
        static_cast<int32_t>(report->vScrollPosition * screen / device * zoom);
    state->previewPageTop = report->vScrollPosition;

    RECT all{0, 0, width, height};
    // Around the sheet, the colour of the preview window's background.
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    RFPaintContext context = rfPaintContextFor(dc);
    rfPaintReport(report->object, &context);
    SelectClipRgn(dc, nullptr);
    return pages;
}
