/*
 * Turns a report's rows and sizes into pixel measures for scrolling, and converts between pixel
 * offsets and the scroll bar's fixed scale. The vertical range is built on the row tops. The
 * thumb's page has to be computed first, because the position and its inverse both subtract it
 * from the scale to get the room the thumb can travel.
 */
#include "engine/window/view_geometry.h"

#include <algorithm>

#include "engine/base/band_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/window/view_service.h"

int32_t rfRowTop(RFReportRecord* report, int32_t row)
{
    RFRowPosition position{};
    return std::max(rfGetRowPosition(report, row, &position), 0);
}

int32_t rfRowBottom(RFReportRecord* report, int32_t row)
{
    const int32_t rows = rfRowCount(report);
    const int32_t perLine = std::max(report->rowsPerDetail, 1);
    // Rows side by side on one line share a top, so the search goes on until a lower top turns up
    // or a whole line of rows has passed. With three rows per line and row 4, rows 5 and 6 are
    // skipped while their top is the same, and row 7 ends the search.
    for (int32_t next = row + 1; next < rows; ++next) {
        const int32_t top = rfRowTop(report, next);
        if (top > rfRowTop(report, row) || next >= row + perLine)
            return top;
    }
    return report->output ? report->output->totalHeight : 0;
}

int32_t rfDetailRowPixels(const RFReportRecord* report)
{
    const RFBandRecord* detail = report->detail;
    if (!detail)
        return 0;
    return rfUnitsToPixelsY(
        rfReportUnitScale(report), detail->autosize ? detail->currentHeight : detail->height);
}

int32_t rfReportPixelWidth(const RFReportRecord* report)
{
    return rfUnitsToPixelsX(rfReportUnitScale(report), report->designWidth) +
        (rfIsGridStyle(report->processing) ? 1 : 0);
}

int32_t rfVerticalRange(RFReportRecord* report, int32_t area)
{
    const RFOutputState* output = report->output;
    const int32_t rows = rfRowCount(report);
    if (!output || rows == 0 || area <= 0)
        return 0;
    const int32_t total = output->totalHeight;
    if (total <= area)
        return 0;
    const int32_t last = rows - 1;
    if (total - rfRowTop(report, last) > area)
        return total - area;
    if (report->groups) {
        // A total of 1050 and an area of 400 round up to 1200, which gives a range of 800. The sum
        // is taken in 64 bits because rounding up can pass the 32-bit limit.
        const int64_t whole = (int64_t{total} + area - 1) / area * area;
        return static_cast<int32_t>(std::min<int64_t>(whole - area, INT32_MAX));
    }
    // The first row from which the rest fits in the area.
    int32_t low = 0, high = last;
    // The search relies on row tops that do not decrease. The last row is known to fit from the
    // test above, so high is a valid answer from the start.
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (total - rfRowTop(report, mid) <= area)
            high = mid;
        else
            low = mid + 1;
    }
    return rfRowTop(report, low);
}

int32_t rfThumbPage(int32_t page, int32_t range)
{
    if (range <= 0)
        return RF_SCROLL_SCALE;
    const int64_t p = std::max(page, 0);
    // A page of 300 over a range of 700 gives 3000.
    return static_cast<int32_t>(static_cast<int16_t>(p * RF_SCROLL_SCALE / (p + range)));
}

int32_t rfThumbPosition(int32_t offset, int32_t range, int32_t thumbPage)
{
    if (range <= 0)
        return 0;
    const int32_t room = std::max(RF_SCROLL_SCALE - thumbPage, 0);
    const int64_t at = int64_t{std::max(offset, 0)} * room / range;
    return static_cast<int32_t>(std::clamp<int64_t>(at, 0, room));
}

int32_t rfOffsetOfThumb(int32_t position, int32_t range, int32_t thumbPage)
{
    const int32_t room = RF_SCROLL_SCALE - thumbPage;
    if (room <= 0 || range <= 0)
        return 0;
    // Rounding up undoes the rounding down in rfThumbPosition. With a page of 2700 and a range of
    // 300 the room is 1000: offset 1 becomes position 3, and 3 comes back as 1, where rounding
    // down would give 0.
    const int64_t at = (int64_t{std::max(position, 0)} * range + room - 1) / room;
    return static_cast<int32_t>(std::min<int64_t>(at, range));
}
