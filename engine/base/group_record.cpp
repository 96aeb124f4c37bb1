/*
 * Counts group levels and finds a level's band by walking the report's group list.
 */
#include "engine/base/group_record.h"

#include "engine/base/report_record.h"

int32_t rfGroupCount(const RFReportRecord* report)
{
    int32_t n = 0;
    for (RFGroupRecord* g = report->groups; g; g = g->next)
        ++n;
    return n;
}

RFBandRecord* rfGroupBandByLevel(RFReportRecord* report, int32_t level, bool header)
{
    int32_t position = 0;
    for (RFGroupRecord* g = report->groups; g; g = g->next, ++position)
        if (position == level)
            return header ? g->header : g->trailer;
    // Reached for a negative level or one past the last.
    return nullptr;
}
