/*
 * Keeps one program-wide table of function pointers for questions to a report's object. It starts
 * filled with functions that answer null, false or 0, so callers need no test for an empty slot.
 */
#include "engine/base/report_calls.h"

namespace {

RFReportCalls g_calls = {
    .hostEvents = [](RFReportRecord*) -> RFHostEvents* { return nullptr; },
    .crosstabValueColumn = [](RFReportRecord*, int32_t, int16_t) { return false; },
    .crosstabHeaderMatches = [](RFReportRecord*, int32_t, int16_t, const WCHAR*) { return false; },
    .hasHostFunctions = [](RFReportRecord*) { return false; },
    .callHostFunction = [](RFReportRecord*, const WCHAR*, int16_t, const int16_t*, void* const*,
                            intptr_t, intptr_t) -> int32_t { return 0; },
    .groupsRebuilt = [](RFReportRecord*) {},
    .describe = [](RFReportRecord*, const WCHAR*) -> WCHAR* { return nullptr; },
    .treeExpanded = [](RFReportRecord*, int32_t, int32_t) { return false; },
    .resolveFileName = [](RFReportRecord*, const WCHAR*, WCHAR*, int32_t) { return false; },
};

}  // namespace

// The whole table is copied, so the caller's struct may go away afterwards, but a slot left null
// there replaces the default too.
void rfSetReportCalls(const RFReportCalls& calls) { g_calls = calls; }

const RFReportCalls& rfReportCalls() { return g_calls; }
