// Heights of bands as the painter and the print layout add them up.

#include "engine/base/control_record.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/model/band.h"

namespace {

// A band's height in pixels and the pixel that separates it from the next.
int32_t bandPixels(const RFUnitScale& scale, const RFBandRecord* band)
{
    int32_t units = band->autosize ? band->currentHeight : band->height;
    return rfUnitsToPixelsY(scale, units) + 1;
}

}  // namespace

int32_t rfBandsHeightBefore(
    const RFBandRecord* first, const RFReportRecord* report, const RFBandRecord* band)
{
    RFUnitScale scale = rfReportUnitScale(report);
    int32_t pixels = 0;
    for (const RFBandRecord* b = first; b && b != band; b = b->next)
        pixels += bandPixels(scale, b);
    return pixels;
}

int32_t rfBandsHeightAfter(
    const RFBandRecord* first, const RFReportRecord* report, const RFBandRecord* band)
{
    const RFBandRecord* b = first;
    while (b && b != band)
        b = b->next;
    if (!b)
        return 0;
    RFUnitScale scale = rfReportUnitScale(report);
    int32_t pixels = 0;
    for (b = b->next; b; b = b->next)
        pixels += bandPixels(scale, b);
    return pixels;
}

int32_t RFBand::CountGobsOfType(int16_t type) const
{
    int32_t count = 0;
    for (const Control& c : controls_)
        if (c.record->type == type)
            ++count;
    return count;
}
