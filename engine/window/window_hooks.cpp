/*
 * Keeps one table of hooks for the whole module and passes events and cell moves to the report's
 * port. The table starts out all null, so callers test a pointer before they call through it.
 */
#include "engine/window/window_hooks.h"

#include "engine/base/report_port.h"

namespace {

RFWindowHooks g_hooks{};

}  // namespace

void rfSetWindowHooks(const RFWindowHooks& hooks) { g_hooks = hooks; }

const RFWindowHooks& rfWindowHooks() { return g_hooks; }

bool rfWindowEventOn(RFReportRecord* report, int32_t code)
{
    return rfPortOf(report).eventOn(report, code);
}

int32_t rfWindowEvent(RFReportRecord* report, int32_t code, std::initializer_list<intptr_t> args)
{
    const RFReportPort& port = rfPortOf(report);
    if (!port.eventOn(report, code))
        return 0;
    return port.notify(report, code, args.begin(), static_cast<int32_t>(args.size()));
}

bool rfWindowMoveTo(RFReportRecord* report, int32_t row, int32_t column)
{
    return rfPortOf(report).moveTo(report, row, column);
}
