#include "engine/base/report_watch.h"

namespace {

thread_local RFReportWatch* g_innermostWatch = nullptr;

}  // namespace

RFReportWatch::RFReportWatch(const RFReportRecord* record, bool trapped)
    : record_(record), trapped_(trapped), outer_(g_innermostWatch)
{
    g_innermostWatch = this;
}

RFReportWatch::~RFReportWatch() { g_innermostWatch = outer_; }

bool RFReportWatch::Trapped(const RFReportRecord* record)
{
    for (const RFReportWatch* w = g_innermostWatch; w; w = w->outer_)
        if (w->record_ == record && w->trapped_)
            return true;
    return false;
}

void RFReportWatch::ReportDestroyed(const RFReportRecord* record)
{
    for (RFReportWatch* w = g_innermostWatch; w; w = w->outer_)
        if (w->record_ == record)
            w->alive_ = false;
}
