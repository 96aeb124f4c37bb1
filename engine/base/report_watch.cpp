/*
 * Walks the thread's chain of watches to mark a destroyed report's watches dead and to choose
 * between unwinding and an error return.
 */
#include "engine/base/report_watch.h"

bool RFReportWatch::Trapped(const RFReportRecord* record)
{
    for (const RFReportWatch* w = innermost_; w; w = w->outer_)
        if (w->record_ == record && w->trapped_)
            return true;
    return false;
}

void RFReportWatch::ReportDestroyed(const RFReportRecord* record)
{
    // Nested watches may name the same report, so a match does not end the walk.
    for (RFReportWatch* w = innermost_; w; w = w->outer_)
        if (w->record_ == record)
            w->alive_ = false;
}

int32_t rfCheckReportOrJump(const RFReportWatch& watch, int32_t code)
{
    if (rfCheckReport(watch))
        return 1;
    if (RFReportWatch::Trapped(watch.Record()))
        throw RFReportGone{code};
    return -1;
}
