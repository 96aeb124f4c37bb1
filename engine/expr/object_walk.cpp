// The walk over the controls of a report's bands.

#include "engine/expr/object_walk.h"

#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/group_record.h"
#include "engine/base/report_record.h"

namespace {

std::vector<RFBandRecord*> bandsInOrder(RFReportRecord* report)
{
    // Bands a report lacks stay in the list as null entries, and walk skips them. The order
    // decides which control is found first when several match.
    std::vector<RFBandRecord*> bands{report->foreground};
    // The header is a linked list of bands, whereas detail, footer, summary, foreground and
    // background are each added as one band.
    for (RFBandRecord* b = report->header; b; b = b->next)
        bands.push_back(b);
    bands.push_back(report->detail);
    bands.push_back(report->footer);
    bands.push_back(report->summary);
    for (RFGroupRecord* g = report->groups; g; g = g->next) {
        bands.push_back(g->header);
        bands.push_back(g->trailer);
    }
    bands.push_back(report->background);
    return bands;
}

RFObjectRecord* walk(
    RFReportRecord* report, void* data, RFObjectVisitor visitor, int32_t type, bool reverse)
{
    if (!report || !visitor)
        return nullptr;
    // A non-zero type whose low byte is 0, such as 0x100, selects controls of type 0 and not all
    // controls.
    const int16_t wanted = static_cast<int16_t>(type & 0xFF);
    for (RFBandRecord* band : bandsInOrder(report)) {
        if (!band)
            continue;
        // Only the order within a band is reversed; the bands themselves keep their order. The
        // link to the next control is read after the visitor returns, so a visitor that answers
        // zero must leave its control valid and linked.
        for (RFObjectRecord* c = reverse ? band->lastObject : band->firstObject; c;
             c = reverse ? c->previous : c->next) {
            if (type != 0 && c->type != wanted)
                continue;
            if (visitor(report, c, data))
                return c;
        }
    }
    return nullptr;
}

}  // namespace

RFObjectRecord* rfFindObject(
    RFReportRecord* report, void* data, RFObjectVisitor visitor, int32_t type)
{
    return walk(report, data, visitor, type, false);
}

RFObjectRecord* rfFindObjectReverse(
    RFReportRecord* report, void* data, RFObjectVisitor visitor, int32_t type)
{
    return walk(report, data, visitor, type, true);
}

int32_t rfObjectGroupLevel(RFReportRecord* report, const RFObjectRecord* control)
{
    if (!report || !control || !control->band)
        return -1;
    // Detail counts as one level inside the innermost group: with two groups their levels are 0
    // and 1, and detail is 2.
    if (control->band == report->detail)
        return rfGroupCount(report);
    int32_t level = 0;
    for (RFGroupRecord* g = report->groups; g; g = g->next, ++level) {
        // The control's band is known not to be null, so a group lacking a header or trailer
        // cannot match by accident.
        if (control->band == g->header || control->band == g->trailer)
            return level;
    }
    return -1;
}
