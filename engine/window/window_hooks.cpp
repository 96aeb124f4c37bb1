#include "engine/window/window_hooks.h"

namespace {

RFWindowHooks g_hooks{};

}  // namespace

void rfSetWindowHooks(const RFWindowHooks& hooks) { g_hooks = hooks; }

const RFWindowHooks& rfWindowHooks() { return g_hooks; }

bool rfWindowEventOn(RFReportRecord* report, int32_t code)
{
    return g_hooks.enabled && g_hooks.notify && g_hooks.enabled(report, code);
}

int32_t rfWindowEvent(RFReportRecord* report, int32_t code, std::initializer_list<intptr_t> args)
{
    if (!rfWindowEventOn(report, code))
        return 0;
    return g_hooks.notify(report, code, args.begin(), static_cast<int32_t>(args.size()));
}

int32_t rfWindowCurrentRow(RFReportRecord* report)
{
    return g_hooks.currentRow ? g_hooks.currentRow(report) : -1;
}

int32_t rfWindowCurrentColumn(RFReportRecord* report)
{
    return g_hooks.currentColumn ? g_hooks.currentColumn(report) : 0;
}

bool rfWindowMoveTo(RFReportRecord* report, int32_t row, int32_t column)
{
    return g_hooks.moveTo ? g_hooks.moveTo(report, row, column) : false;
}
