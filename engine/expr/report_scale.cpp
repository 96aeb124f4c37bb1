/*
 * Copies a report's units, resolutions, zooms and printing flags into a unit scale. A resolution
 * or zoom that is not positive, or a missing output state, leaves the value the scale started
 * with.
 */
#include "engine/expr/report_scale.h"

#include "engine/base/output_state.h"
#include "engine/base/report_record.h"

RFUnitScale rfReportUnitScale(const RFReportRecord* report)
{
    RFUnitScale scale;
    scale.units = report->units;
    if (report->logPixelsX > 0)
        scale.screenX = report->logPixelsX;
    if (report->logPixelsY > 0)
        scale.screenY = report->logPixelsY;
    if (report->zoom > 0)
        scale.zoom = report->zoom;
    if (report->previewZoom > 0)
        scale.previewZoom = report->previewZoom;
    if (report->output) {
        scale.printerX = report->output->printerDpiX;
        scale.printerY = report->output->printerDpiY;
    }
    scale.printing = (report->stateA & RF_A_PRINTING) != 0;
    scale.preview = (report->stateA & RF_A_PRINT_PREVIEW) != 0;
    return scale;
}
