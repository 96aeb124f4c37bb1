#include "engine/controls/band_services.h"

#include "engine/base/report_record.h"
#include "engine/controls/gob.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"

// The bands in the order their controls are written: the background, each
// header band, the summary, footer, detail and foreground bands, then each
// group's header and trailer.
RFBandRecord* rfBandAfter(RFReportRecord* report, RFBandRecord* band)
{
    bool found = band == nullptr;
    auto step = [&](RFBandRecord* candidate) {
        if (!candidate)
            return false;
        if (found)
            return true;
        found = candidate == band;
        return false;
    };
    if (step(report->background))
        return report->background;
    for (RFBandRecord* h = report->header; h; h = h->next)
        if (step(h))
            return h;
    for (RFBandRecord* b : {report->summary, report->footer, report->detail, report->foreground})
        if (step(b))
            return b;
    for (RFGroupRecord* g = report->groups; g; g = g->next) {
        if (step(g->header))
            return g->header;
        if (step(g->trailer))
            return g->trailer;
    }
    return nullptr;
}

RFGob* rfGobOf(RFReportRecord* report, RFObjectRecord* record)
{
    RFBand* band =
        report->object && record ? rfBandObjectOf(report->object, record->band) : nullptr;
    return band ? static_cast<RFGob*>(band->GobOf(record)) : nullptr;
}

RFGob* rfBandCreateGob(RFReportflow* report, RFBandRecord* band, RFObjectRecord* record)
{
    RFBand* object = rfBandObjectOf(report, band);
    return object ? static_cast<RFGob*>(object->CreateGob(record)) : nullptr;
}

// Every control object belongs to the object of its band, which deletes it.
void rfAbandonGob(RFReportflow* report, RFBandRecord* band, RFGob* gob)
{
    if (RFBand* object = rfBandObjectOf(report, band))
        object->DestroyGob(gob);
}
