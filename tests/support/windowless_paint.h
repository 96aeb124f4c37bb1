#pragma once
// The picture of a report without a window, for tests and benchmarks of the
// painter: its band areas laid out for a client size, its rows laid out, the
// rows from a given one shown at the top of the detail area, erased in the
// report's colour and painted into a device context (a memory bitmap of that
// size).  Paints the report with row `firstRow` (from 0) at the top; a row
// past the last shows the last.  False when the report cannot be painted.

#include <algorithm>

#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/expr/colors.h"
#include "engine/expr/report_scale.h"
#include "engine/layout/band_areas.h"
#include "engine/layout/output_state_of.h"
#include "engine/layout/report_layout.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/painter.h"
#include "platform/gdi/gdi.h"

namespace windowless {

// The group headers repeated above a row that opens no group: those not
// suppressed.
inline int32_t repeatedHeaders(const RFReportRecord* report)
{
    const RFUnitScale scale = rfReportUnitScale(report);
    int32_t pixels = 0;
    for (const RFGroupRecord* g = report->groups; g; g = g->next)
        if (!g->headerSuppress && g->header)
            pixels += rfUnitsToPixelsY(
                scale, g->header->autosize ? g->header->currentHeight : g->header->height);
    return pixels;
}

}  // namespace windowless

// Shows the rows from `firstRow` (from 0) at the top of the detail area of a
// report laid out by rfPaintWindowless (a row past the last shows the last).
inline void rfScrollWindowless(RFReportRecord* report, int32_t firstRow)
{
    RFOutputState* output = rfOutputStateOf(report);
    const int32_t rows =
        report->table && report->table->primary ? report->table->primary->Count() : 0;
    report->vScrollPosition = 0;
    rfComputeVisibleRows(report);
    if (rows > 0 && firstRow > 0) {
        // The row at the top, below the group headers it repeats.
        const int32_t row = std::min(firstRow, rows - 1);
        RFRowPosition position{};
        int32_t top = rfGetRowPosition(report, row, &position);
        if (report->groups && !position.groupBreak && top == position.y)
            top -= windowless::repeatedHeaders(report);
        report->vScrollPosition = std::max(top, 0);
        rfComputeVisibleRows(report);
        output->firstVisibleRow = row;
        output->lastVisibleRow = std::max(output->lastVisibleRow, row);
    }
}

inline bool rfPaintWindowless(
    RFReportRecord* report, HDC dc, int32_t width, int32_t height, int32_t firstRow)
{
    if (!report || !report->object || !dc || width <= 0 || height <= 0)
        return false;
    RFOutputState* output = rfOutputStateOf(report);
    if (!output)
        return false;
    report->windowlessWidth = static_cast<int16_t>(std::min(width, 32767));
    report->windowlessHeight = static_cast<int16_t>(std::min(height, 32767));
    // The autosizing bands are measured by the first layout; the band areas
    // then take their heights.
    RFRegion regions(report);
    regions.LayoutBands(width, height);
    rfLayoutReport(report, dc, 1);
    regions.LayoutBands(width, height);
    rfLayoutReport(report, dc, 0);
    rfScrollWindowless(report, firstRow);
    RECT all{0, 0, width, height};
    HBRUSH erase = CreateSolidBrush(rfColorToRGB(static_cast<uint32_t>(report->color)) & 0xFFFFFF);
    FillRect(dc, &all, erase);
    DeleteObject(erase);
    RFPaintContext context = rfPaintContextFor(dc);
    rfPaintReport(report->object, &context);
    SelectClipRgn(dc, nullptr);
    return true;
}
