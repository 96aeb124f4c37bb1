#include "engine/paint/column_registration.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/table_record.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"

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

}  // namespace

void rfSortTabOrder(RFReportRecord* report)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table || !table->tabOrder || table->tabEntries < 2)
        return;
    std::stable_sort(table->tabOrder + 1, table->tabOrder + 1 + table->tabEntries,
        [report](RFObjectRecord* a, RFObjectRecord* b) {
            return effectiveTabOrder(report, a) < effectiveTabOrder(report, b);
        });
}

void rfSetupColumnPositions(RFReportflow* report)
{
    RFReportRecord* record = report->Record();
    RFTableRecord* table = record->table;
    if (!table)
        return;
    int32_t columns = 0;
    auto eachColumn = [&](auto&& visit) {
        for (RFBandRecord* band = record->header; band; band = band->next)
            for (RFObjectRecord* r = band->firstObject; r; r = r->next)
                if (r->type == RF_GOB_COLUMN)
                    visit(r);
        for (RFBandRecord* band : {record->detail, record->footer, record->summary,
                 record->background, record->foreground})
            for (RFObjectRecord* r = band ? band->firstObject : nullptr; r; r = r->next)
                if (r->type == RF_GOB_COLUMN)
                    visit(r);
        for (RFGroupRecord* g = record->groups; g; g = g->next)
            for (RFBandRecord* band : {g->header, g->trailer})
                for (RFObjectRecord* r = band ? band->firstObject : nullptr; r; r = r->next)
                    if (r->type == RF_GOB_COLUMN)
                        visit(r);
    };
    eachColumn([&](RFObjectRecord*) { ++columns; });
    memFree(record->context, table->tabOrder);
    table->tabOrder = static_cast<RFObjectRecord**>(memAlloc(
        record->context, sizeof(RFObjectRecord*) * static_cast<size_t>(columns + 1), nullptr));
    table->tabEntries = 0;
    table->tabCount = 0;
    if (!table->tabOrder)
        return;
    std::memset(table->tabOrder, 0, sizeof(RFObjectRecord*) * static_cast<size_t>(columns + 1));
    eachColumn([&](RFObjectRecord* r) {
        table->tabOrder[++table->tabEntries] = r;
        if (effectiveTabOrder(record, r) != RF_NO_TAB_STOP)
            ++table->tabCount;
        const uint32_t style = rfColumnStyleBit(rfColumnRecord(r)->style);
        report->EditCreateWindow(r, style);
        if (style == RF_STYLE_INKEDIT)
            report->InkEditCreateWindow(r, style);
    });
    rfSortTabOrder(record);
}
