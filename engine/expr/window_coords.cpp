/*
 * Turns report pixel positions into window positions by summing offsets in 64 bits and narrowing
 * once, in a helper shared by both axes.
 */
#include "engine/expr/window_coords.h"

#include <algorithm>

#include "engine/base/band_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "platform/display/system_metrics.h"

namespace {

int32_t limit(int64_t v, bool clamp)
{
    if (clamp)
        return static_cast<int32_t>(std::clamp<int64_t>(v, -32767, 32767));
    // Even without `clamp` the value stops at the 32-bit limits instead of wrapping.
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t rfPaneAtX(const RFReportRecord* report, int32_t x)
{
    return report->hSplit > 0 && x > report->hSplit ? 1 : 0;
}

int32_t rfToWindowX(const RFReportRecord* report, int32_t rightPane, int32_t x, bool clamp)
{
    int64_t v = x;
    // The right pane has its own scroll position and starts past the split bar, taken as five
    // quarters of the frame width: 4 adds 5.
    if (rightPane && report->hSplit > 0)
        v = v - report->hScrollPosition[1] + report->hSplit + GetSystemMetrics(SM_CXFRAME) * 5 / 4;
    else
        v -= report->hScrollPosition[0];
    // Without an output state no origin or page offset applies.
    if (const RFOutputState* output = report->output)
        v += output->originX - static_cast<int64_t>(output->pageOffsetX);
    return limit(v, clamp);
}

int32_t rfToWindowY(const RFReportRecord* report, const RFBandRecord* band, int32_t y, bool clamp)
{
    int64_t v = y;
    if (band) {
        v += band->area.top;
        if (band == report->detail)
            v -= report->vScrollPosition;
    }
    if (const RFOutputState* output = report->output)
        v += output->originY - static_cast<int64_t>(output->pageOffsetY);
    return limit(v, clamp);
}
