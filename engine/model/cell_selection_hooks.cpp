/*
 * Keeps one table of function pointers that selection calls go through, starting with entries that
 * act as an empty selection.
 */
#include "engine/model/cell_selection_hooks.h"

#include "engine/base/report_record.h"
#include "runtime/memory/mem_context.h"

namespace {

WCHAR* emptyText(RFReportRecord* report)
{
    // A fresh block on each call, because the caller frees what it gets.
    auto* text = static_cast<WCHAR*>(memAlloc(report->context, sizeof(WCHAR), nullptr));
    if (text)
        *text = 0;
    return text;
}

RFCellSelectionHooks g_hooks = {
    .describe = emptyText,
    .data = emptyText,
    .set = [](RFReportRecord*, const WCHAR*) { return false; },
    .clear = [](RFReportRecord*) {},
};

}  // namespace

void rfSetCellSelectionHooks(const RFCellSelectionHooks& hooks) { g_hooks = hooks; }

const RFCellSelectionHooks& rfCellSelectionHooks() { return g_hooks; }
