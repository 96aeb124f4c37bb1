#include "engine/sql/query_window_hooks.h"

#include "engine/base/report_record.h"
#include "platform/window/paint.h"

namespace {

RFQueryWindowHooks g_hooks{};

}  // namespace

void rfSetQueryWindowHooks(const RFQueryWindowHooks& hooks) { g_hooks = hooks; }

const RFQueryWindowHooks& rfQueryWindowHooks() { return g_hooks; }

bool rfQueryMakeWindows(RFReportRecord* report)
{
    return g_hooks.makeWindows && g_hooks.makeWindows(report);
}

void rfQueryRedisplay(RFReportRecord* report, bool leftQuerySort)
{
    report->hScrollPosition[0] = 0;
    report->hScrollPosition[1] = 0;
    report->vScrollPosition = 0;
    if (g_hooks.redisplay) {
        g_hooks.redisplay(report, leftQuerySort);
        return;
    }
    if (report->window)
        InvalidateRect(report->window, nullptr, TRUE);
}
