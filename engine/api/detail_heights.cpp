/*
 * Passes a host's fixed row heights on to the report object; a record without an object answers
 * RF_CTL_UNUSABLE.
 */
#include "engine/api/detail_heights.h"

#include "engine/api/control_results.h"
#include "engine/base/report_record.h"
#include "engine/model/report_object.h"

int32_t rfCtlSetDetailHeight(RFReportRecord* report, int32_t first, int32_t last, int32_t height)
{
    return report->object ? report->object->SetRowHeights(first, last, height) : RF_CTL_UNUSABLE;
}
