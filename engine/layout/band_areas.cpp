/*
 * Divides the client area among a report's bands and builds the GDI regions that cover them.
 * LayoutBands stores a rectangle in each band, and BuildRegions later turns those rectangles into
 * regions, so the layout has to come first. A horizontal split gives a band a second region to the
 * right of the split.
 */
#include "engine/layout/band_areas.h"

#include <algorithm>
#include <initializer_list>

#include "engine/base/band_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/expr/report_scale.h"
#include "engine/layout/output_state_of.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"

namespace {

// An autosized band counts with its current height, any other with its defined one; a missing band
// takes no room.
int32_t heightOf(const RFReportRecord* report, const RFBandRecord* band)
{
    if (!band)
        return 0;
    return rfUnitsToPixelsY(
        rfReportUnitScale(report), band->autosize ? band->currentHeight : band->height);
}

void setArea(RFBandRecord* band, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (band)
        band->area = RECT{left, top, right, bottom};
}

}  // namespace

void RFRegion::LayoutBands(int32_t width, int32_t height)
{
    RFOutputState* output = rfOutputStateOf(report_);
    if (!output)
        return;
    // A width with bit 15 set, such as 0xFFFF, is taken as zero.
    if (width & 0x8000)
        width = 0;
    output->clientWidth = width;
    output->clientHeight = height;
    const int32_t origin = output->originX;
    int32_t sum = 0;
    for (RFBandRecord* h = report_->header; h; h = h->next) {
        const int32_t pixels = heightOf(report_, h);
        setArea(h, origin, sum, width, sum + pixels);
        // One pixel stays free below each header: a 20-pixel header covers 0 to 20 and the next
        // band starts at 21.
        sum += pixels + 1;
    }
    const int32_t footer = heightOf(report_, report_->footer);
    // The footer sits at the bottom but never rises into the headers: with height 300 and footer
    // 30 it starts at 270, or at 290 if the headers end there.
    const int32_t footerTop = std::max(sum, height - footer);
    setArea(report_->footer, origin, footerTop, width, footerTop + footer);
    int32_t area = height;
    if (sum < area)
        area -= sum;
    if (footer < area)
        area -= footer;
    RFBandRecord* detail = report_->detail;
    const int32_t row = heightOf(report_, detail);
    // Ungrouped rows of one fixed height get an area of whole rows: 220 pixels with 50-pixel rows
    // become 200.
    if (!report_->groups && detail && !detail->autosize &&
        !(report_->stateB & RF_B_OWN_ROW_HEIGHTS) && row > 0 && row < area)
        area = row * (area / row);
    setArea(detail, origin, sum, width, sum + area);
    setArea(report_->background, origin, 0, width, height);
    setArea(report_->foreground, origin, 0, width, height);
    output->detailAreaHeight = area;
}

void RFRegion::MakeBandRegions(RFBandRecord* band)
{
    if (!band)
        return;
    FreeBandRegions(band);
    const RFOutputState* output = report_->output;
    const int32_t view = output ? output->clientWidth : band->area.right;
    const int32_t split = report_->hSplit;
    const int32_t shift = output && (report_->stateA & RF_A_PRINTING) ? output->originY : 0;
    band->region = CreateRectRgn(band->area.left, band->area.top - 1 + shift,
        split > 0 ? split : view, band->area.bottom + shift);
    // The right part starts beyond the split bar: with a frame width of 4 and a split at 100, it
    // begins at 104.
    if (split > 0)
        band->rightRegion = CreateRectRgn(split + GetSystemMetrics(SM_CXFRAME) * 5 / 4 - 1,
            band->area.top - 1 + shift, view, band->area.bottom + shift);
}

void RFRegion::FreeBandRegions(RFBandRecord* band)
{
    if (!band)
        return;
    vx::gdi::dropHeld(band->region);
    vx::gdi::dropHeld(band->rightRegion);
}

void RFRegion::BuildRegions()
{
    FreeRegions();
    for (RFBandRecord* h = report_->header; h; h = h->next)
        MakeBandRegions(h);
    for (RFBandRecord* band :
        {report_->footer, report_->detail, report_->background, report_->foreground})
        MakeBandRegions(band);
}

void RFRegion::FreeRegions()
{
    FreeBandRegions(report_->detail);
    for (RFBandRecord* h = report_->header; h; h = h->next)
        FreeBandRegions(h);
    for (RFBandRecord* band : {report_->footer, report_->foreground, report_->background})
        FreeBandRegions(band);
}
