/*
 * Carries a report's controls over to a new table section in two passes. The first walks each
 * band's list, renumbers column controls through the successor table, rebinds controls and
 * collects those left without a column or expression. The second destroys the collected ones, so
 * that no record goes away while its list is still being walked.
 */
#include "engine/controls/control_rebind.h"

#include <utility>

#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/controls/band_link.h"
#include "engine/controls/gob.h"
#include "engine/model/report_object.h"

void rfRebindControls(
    RFReportflow* report, RFParseContext* ctx, const std::vector<int32_t>& successor)
{
    RFReportRecord* record = report->Record();
    std::vector<std::pair<RFBandRecord*, RFGob*>> unbound;
    for (RFBandRecord* band = rfBandAfter(record, nullptr); band;
         band = rfBandAfter(record, band)) {
        for (RFObjectRecord* r = band->firstObject; r; r = r->next) {
            RFGob* gob = rfGobOf(record, r);
            if (!gob)
                continue;
            if (r->type == RF_GOB_COLUMN) {
                RFColumnRecord* column = rfColumnRecord(r);
                // An id beyond the end of the successor table counts as a column without a
                // successor.
                int32_t next = column->id < successor.size() ? successor[column->id] : 0;
                column->id = static_cast<uint16_t>(next);
                if (!next) {
                    unbound.emplace_back(band, gob);
                    continue;
                }
            }
            gob->Rebind(record);
            if (r->type == RF_GOB_COMPUTE && !rfGobRecordAs<RFComputeRecord>(r)->expression)
                unbound.emplace_back(band, gob);
        }
    }
    for (auto [band, gob] : unbound) {
        // The name is taken out while the record that holds it still exists.
        if (WCHAR* name = gob->Record()->name)
            report->RemoveName(name);
        gob->DestroyRecord(ctx);
        rfAbandonGob(report, band, gob);
    }
}
