/*
 * Works out a report's print margins in device pixels, counted from the edges of the printable
 * area. Each margin is converted at the printer's resolution, a negative right or bottom value is
 * turned from an extent into a margin, and the device's unprintable border is then taken off. No
 * side comes out negative, and a pair that would fill the page drops to 0.
 */
#include "engine/print/print_margins.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/report_record.h"
#include "engine/expr/report_scale.h"

namespace {

int16_t toShort(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, 0, INT16_MAX)); }

}  // namespace

RFPixelMargins rfComputePrintMargins(
    RFReportRecord* report, HDC dc, int32_t pageHeight, int32_t pageWidth)
{
    RFPixelMargins m;
    if (report->windowStyle & RF_STYLE_NO_PAGE_DECORATION)
        return m;
    // Converted for the device at the report's zoom of 100.
    RFUnitScale scale = rfReportUnitScale(report);
    scale.zoom = 100;
    scale.printing = true;
    scale.preview = false;
    scale.printerX = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSX));
    scale.printerY = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY));
    auto across = [&](int32_t v) { return int64_t{rfUnitsToPixelsX(scale, v)}; };
    auto down = [&](int32_t v) { return int64_t{rfUnitsToPixelsY(scale, v)}; };
    const int64_t left = across(report->printMarginLeft);
    const int64_t top = down(report->printMarginTop);
    // A negative margin is the extent of the printable area instead.
    const int64_t mr = report->printMarginRight, mb = report->printMarginBottom;
    // With a page width of 4800, a left margin of 200 and an extent of 4000 pixels, the right
    // margin is 600. The 64-bit negation keeps the smallest int32 value from overflowing.
    int64_t right = mr >= 0
        ? across(report->printMarginRight)
        : pageWidth - left - across(static_cast<int32_t>(std::min<int64_t>(-mr, INT32_MAX)));
    int64_t bottom = mb >= 0
        ? down(report->printMarginBottom)
        : pageHeight - top - down(static_cast<int32_t>(std::min<int64_t>(-mb, INT32_MAX)));
    right = std::max<int64_t>(right, 0);
    bottom = std::max<int64_t>(bottom, 0);

    // The unprintable border of the device is part of the margin.
    const int64_t offsetX = std::max(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
    const int64_t offsetY = std::max(GetDeviceCaps(dc, PHYSICALOFFSETY), 0);
    const int64_t borderRight = std::max<int64_t>(
        int64_t{GetDeviceCaps(dc, PHYSICALWIDTH)} - offsetX - GetDeviceCaps(dc, HORZRES), 0);
    const int64_t borderBottom = std::max<int64_t>(
        int64_t{GetDeviceCaps(dc, PHYSICALHEIGHT)} - offsetY - GetDeviceCaps(dc, VERTRES), 0);
    // A left margin of 150 with a border of 100 leaves 50; one of 50 is already covered by the
    // border and gives 0.
    m.left = toShort(left - offsetX);
    m.top = toShort(top - offsetY);
    m.right = toShort(right - borderRight);
    m.bottom = toShort(bottom - borderBottom);
    if (int64_t{m.left} + m.right >= pageWidth)
        m.left = m.right = 0;
    if (int64_t{m.top} + m.bottom >= pageHeight)
        m.top = m.bottom = 0;
    return m;
}
