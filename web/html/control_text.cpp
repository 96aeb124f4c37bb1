/*
 * Adds a detail column's rowInDetail to the band's row when a detail holds several rows, and
 * returns the row unchanged otherwise.
 */
#include "web/html/control_text.h"

#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"

int32_t rfControlRow(
    const RFReportRecord* report, const RFBandRecord* band, RFObjectRecord* control, int32_t row)
{
    if (report->rowsPerDetail <= 1 || band != report->detail || control->type != RF_GOB_COLUMN)
        return row;
    return row + reinterpret_cast<RFColumnRecord*>(control)->rowInDetail;
}
