/*
 * Keeps one process-wide lookup callback and forwards requests to it; installing another replaces
 * it, and null removes it.
 */
#include "engine/expr/lookup_display.h"

namespace {

RFLookupDisplay g_lookup = nullptr;

}  // namespace

void rfSetLookupDisplay(RFLookupDisplay lookup) { g_lookup = lookup; }

RFLookupDisplay rfLookupDisplayEntry() { return g_lookup; }

bool rfLookupDisplay(RFReportRecord* report, int32_t row, int32_t column, std::u16string* text)
{
    return g_lookup && g_lookup(report, row, column, text);
}
