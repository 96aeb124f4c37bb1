/*
 * Copies a report record's units, pixel densities, zooms and print state into a scale value; a
 * density or zoom of zero or less is skipped, leaving what RFUnitScale was constructed with.
 */
#include "engine/model/report_scale.h"

#include "engine/model/report_record.h"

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
    scale.printing = (report->stateA & RF_A_PRINTING) != 0;
    scale.preview = (report->stateA & RF_A_PRINT_PREVIEW) != 0;
    return scale;
}
