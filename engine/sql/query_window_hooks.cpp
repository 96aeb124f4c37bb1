/*
 * Hands query mode's window requests to the report's port, with the scroll positions zeroed before
 * the redisplay so that it sees them at 0.
 */
#include "engine/sql/query_window_hooks.h"

#include "engine/base/report_port.h"
#include "engine/base/report_record.h"

bool rfQueryMakeWindows(RFReportRecord* report)
{
    return rfPortOf(report).makeQueryWindows(report);
}

void rfQueryRedisplay(RFReportRecord* report, bool leftQuerySort)
{
    report->hScrollPosition[0] = 0;
    report->hScrollPosition[1] = 0;
    report->vScrollPosition = 0;
    rfPortOf(report).queryRedisplay(report, leftQuerySort);
}
