#include "engine/layout/report_layout.h"

#include <initializer_list>

#include "engine/controls/gob.h"
#include "engine/data/row_positions.h"
#include "engine/expr/relayout_hook.h"
#include "engine/layout/layout_visitor.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"

namespace {

void markStale(RFReportflow* object, RFBandRecord* band)
{
    for (RFObjectRecord* r = band ? band->firstObject : nullptr; r; r = r->next)
        if (auto* gob = static_cast<RFGob*>(object->FindGob(r)))
            gob->MarkStale();
}

}  // namespace

int32_t rfLayoutReport(RFReportRecord* report, HDC dc, int32_t measureBandsFirst)
{
    if (!report || !report->object)
        return 0;
    auto* detail = static_cast<RFBand*>(report->object->Part(RF_CLAUSE_DETAIL));
    if (!detail)
        return 0;
    RFLayout layout(report, dc, measureBandsFirst);
    return detail->Accept(&layout);
}

void rfRelayoutReport(RFReportRecord* report)
{
    if (!report)
        return;
    rfLayoutReport(report, nullptr, 1);
    rfComputeVisibleRows(report);
}

void rfRegisterLayout() { rfSetRelayout(rfRelayoutReport); }

void rfInvalidateAttributeCaches(RFReportRecord* report)
{
    RFReportflow* object = report ? report->object : nullptr;
    if (!object)
        return;
    for (RFBandRecord* h = report->header; h; h = h->next)
        markStale(object, h);
    for (RFBandRecord* band :
        {report->detail, report->summary, report->footer, report->background, report->foreground})
        markStale(object, band);
    for (RFGroupRecord* g = report->groups; g; g = g->next) {
        markStale(object, g->header);
        markStale(object, g->trailer);
    }
}
