/*
 * Builds and sorts the array that gives the order in which column controls are tabbed to. A
 * rebuild walks the bands twice, first to size the array and then to fill it, and counts in
 * tabCount the controls that have a tab stop. The count and the sort both use the effective tab
 * order, so they agree on which controls are tabbed to. Entries start at slot 1 and slot 0 stays
 * null.
 */
#include "engine/model/tab_order.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/group_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"

namespace {

// The tab order a column control has in this report: its own, or no tab
// stop where the report never tabs to it.  The record keeps its own value,
// which the source and the image keep.
int16_t effectiveTabOrder(const RFReportRecord* report, RFObjectRecord* control)
{
    const RFColumnRecord* c = rfColumnRecord(control);
    if (control->band != report->detail || report->processing == 2 ||
        (report->stateB & (RF_B_NESTED | RF_B_HAS_NESTED)) ||
        (report->reportFlags & RF_REPORT_CHILD) || c->tabOrder == 0)
        return RF_NO_TAB_STOP;
    return c->tabOrder;
}

// Both passes of the rebuild go through this one walk, so the number counted matches the number
// visited. Missing bands are skipped. The walk order also decides between controls of equal tab
// order.
template <typename Visit>
void eachColumnControl(RFReportRecord* record, Visit&& visit)
{
    auto band = [&](RFBandRecord* b) {
        for (RFObjectRecord* r = b ? b->firstObject : nullptr; r; r = r->next)
            if (r->type == RF_GOB_COLUMN)
                visit(r);
    };
    for (RFBandRecord* b = record->header; b; b = b->next)
        band(b);
    for (RFBandRecord* b :
        {record->detail, record->footer, record->summary, record->background, record->foreground})
        band(b);
    for (RFGroupRecord* g = record->groups; g; g = g->next) {
        band(g->header);
        band(g->trailer);
    }
}

}  // namespace

void rfSortTabOrder(RFReportRecord* report)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table || !table->tabOrder || table->tabEntries < 2)
        return;
    // The range starts at slot 1 to leave the null slot 0 out of the comparison. The sort is
    // stable, so equal orders keep the walk order.
    std::stable_sort(table->tabOrder + 1, table->tabOrder + 1 + table->tabEntries,
        [report](RFObjectRecord* a, RFObjectRecord* b) {
            return effectiveTabOrder(report, a) < effectiveTabOrder(report, b);
        });
}

void rfBuildTabOrder(RFReportRecord* record)
{
    RFTableRecord* table = record ? record->table : nullptr;
    if (!table)
        return;
    size_t columns = 0;
    eachColumnControl(record, [&](RFObjectRecord*) { ++columns; });
    memFree(record->context, table->tabOrder);
    const size_t bytes = sizeof(RFObjectRecord*) * (columns + 1);
    table->tabOrder = static_cast<RFObjectRecord**>(memAlloc(record->context, bytes, nullptr));
    // Cleared before the allocation is checked, so a failure leaves an empty list.
    table->tabEntries = 0;
    table->tabCount = 0;
    if (!table->tabOrder)
        return;
    std::memset(table->tabOrder, 0, bytes);
    eachColumnControl(record, [&](RFObjectRecord* r) {
        // tabEntries is 16 bits wide; controls beyond the limit are not entered.
        if (table->tabEntries == INT16_MAX)
            return;
        table->tabOrder[++table->tabEntries] = r;
        if (effectiveTabOrder(record, r) != RF_NO_TAB_STOP)
            ++table->tabCount;
    });
    rfSortTabOrder(record);
}
