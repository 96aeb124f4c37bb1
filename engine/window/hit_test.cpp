/*
 * Finds what lies under a client point of the report window. rfHitTest first settles the band at
 * that height, its top in window pixels and the row to evaluate; rfHitTestObjects then walks the
 * control lists of the foreground, that band and the background, in this order, until one gives a
 * hit. Visibility and position can depend on the row, so report->evaluationRow is written on the
 * way and keeps its last value afterwards. rfRowAtY answers for a height alone.
 */
#include "engine/window/hit_test.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/window_coords.h"
#include "engine/model/report_object.h"
#include "engine/window/view_geometry.h"
#include "platform/display/system_metrics.h"
#include "platform/window/rect.h"

namespace {

constexpr int32_t kLineReach = 9;
constexpr int32_t kThinLine = 8;

// A control without a visibility expression is shown. Otherwise the expression is evaluated, so
// evaluationRow must be set before the call.
bool shown(RFReportRecord* report, RFObjectRecord* object)
{
    return !object->visible || rfCellEvalLong(report, object->visible) != 0;
}

bool inside(const RECT& rect, int32_t x, int32_t y)
{
    // Right and bottom are exclusive, so of two adjoining rectangles only one holds the shared
    // edge.
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// A line is hit near its course: within the box of its ends (widened when
// thin), closer than kLineReach pixels across or along.
bool lineHit(const RECT& ends, int32_t x, int32_t y)
{
    RECT box{std::min(ends.left, ends.right), std::min(ends.top, ends.bottom),
        std::max(ends.left, ends.right), std::max(ends.top, ends.bottom)};
    if (box.right == box.left)
        ++box.right;
    if (box.bottom == box.top)
        ++box.bottom;
    // An upright line at x 50 has by now become 50 to 51; being thinner than kThinLine it grows to
    // 46 to 55, so x from 46 to 54 can hit.
    if (box.right - box.left < kThinLine) {
        box.left = std::max<LONG>(box.left - 4, 0);
        box.right += 4;
    }
    if (box.bottom - box.top < kThinLine) {
        box.top = std::max<LONG>(box.top - 4, 0);
        box.bottom += 4;
    }
    if (!inside(box, x, y))
        return false;
    const int64_t dx = int64_t{ends.right} - ends.left;
    const int64_t dy = int64_t{ends.bottom} - ends.top;
    // Upright and level lines are decided by the box alone; the divisions below need both
    // differences to be nonzero.
    if (dx == 0 || dy == 0)
        return true;
    // For ends (0, 0) and (100, 50), the point (40, 25) has lineY 20 and is 5 pixels off: a hit.
    // At (40, 35) the distances are 15 and 30: a miss. Measuring both ways serves steep and flat
    // lines alike, and 64 bits keep the products from overflowing.
    const int64_t lineY = ends.top + (int64_t{x} - ends.left) * dy / dx;
    const int64_t lineX = ends.left + (int64_t{y} - ends.top) * dx / dy;
    return std::llabs(lineY - y) < kLineReach || std::llabs(lineX - x) < kLineReach;
}

}  // namespace

RECT rfGetBandObjectRect(
    RFReportRecord* report, RFObjectRecord* object, int32_t bandTop, int32_t row, int32_t pane)
{
    RECT rect{};
    // A row of -1 is evaluated as row 0. Only x goes through the pane's conversion; y is just
    // moved by the band's top, so 10 to 30 in a band at 120 becomes 130 to 150.
    report->evaluationRow = std::max(row, 0);
    report->object->GobRect(object, &rect, 0);
    const int32_t left = rfToWindowX(report, pane, rect.left, true);
    const int32_t right = rfToWindowX(report, pane, rect.right, true);
    return RECT{left, bandTop + rect.top, right, bandTop + rect.bottom};
}

RFObjectRecord* rfHitTestObjects(RFObjectRecord* first, RFReportRecord* report, RFBandRecord* band,
    int32_t x, int32_t y, int32_t rightPane, int32_t bandTop, int32_t row)
{
    (void)band;
    const int32_t frame = GetSystemMetrics(SM_CXFRAME);
    RFObjectRecord* box = nullptr;
    for (RFObjectRecord* o = first; o; o = o->next) {
        // Needed ahead of the visibility test, which runs before rfGetBandObjectRect sets the row
        // for the rectangle.
        report->evaluationRow = std::max(row, 0);
        if (!shown(report, o) || o->type == RF_GOB_CROSSTAB)
            continue;
        RECT rect = rfGetBandObjectRect(report, o, bandTop, row, rightPane);
        // A group box is only remembered, so that a control inside it wins even when it comes
        // later in the list.
        if (o->type == RF_GOB_GROUPBOX) {
            if (!box && inside(rect, x, y))
                box = o;
            continue;
        }
        if (o->type == RF_GOB_LINE) {
            if (lineHit(rect, x, y))
                return o;
            continue;
        }
        if (o->flags & RF_GOB_RESIZEABLE)
            InflateRect(&rect, frame, frame);
        if (inside(rect, x, y))
            return o;
    }
    return box;
}

int32_t rfRowAtY(RFReportRecord* report, int32_t x, int32_t y)
{
    (void)x;
    const RFOutputState* output = report->output;
    const int32_t rows = rfRowCount(report);
    if (!output || rows == 0 || !report->detail)
        return -1;
    const RFBandRecord* detail = report->detail;
    // Points above the detail area answer with the first visible row, points below it with the
    // last; the result is a usable row whenever there are rows.
    if (y < detail->area.top)
        return std::max(output->firstVisibleRow, 0);
    if (y >= detail->area.bottom || y >= output->clientHeight)
        return std::max(output->lastVisibleRow, 0);
    const int32_t at = rfFindRowAtY(report, y - detail->area.top + report->vScrollPosition);
    return std::clamp(at, 0, rows - 1);
}

int32_t rfRectsOverlap(const RECT* a, const RECT* b)
{
    // Equal edges count: a right of 10 meets a left of 10. A null rectangle overlaps nothing.
    return a && b && a->left <= b->right && b->left <= a->right && a->top <= b->bottom &&
            b->top <= a->bottom
        ? 1
        : 0;
}

int32_t rfHitTest(RFReportRecord* report, int32_t x, int32_t y, RFObjectRecord** object,
    int32_t* row, RFBandRecord** band, int32_t* offset)
{
    RFObjectRecord* hit = nullptr;
    RFBandRecord* where = nullptr;
    int32_t atRow = -1;
    int32_t bandTop = 0;
    bool border = false;
    const RFOutputState* output = report->output;
    const int32_t rows = rfRowCount(report);
    const int32_t pane = rfPaneAtX(report, x);
    if (output && x >= 0 && y >= 0 && x < output->clientWidth && y < output->clientHeight) {
        for (RFBandRecord* h = report->header; h && !where; h = h->next)
            if (y >= h->area.top && y < h->area.bottom) {
                where = h;
                bandTop = h->area.top;
                atRow = output->firstVisibleRow;
            }
        RFBandRecord* detail = report->detail;
        if (!where && detail && y >= detail->area.top && y < detail->area.bottom) {
            const int32_t inReport = y - detail->area.top + report->vScrollPosition;
            // Without rows, found equals rows, which skips the lookup and leaves the detail band
            // unchosen.
            const int32_t found = rows > 0 ? rfFindRowAtY(report, inReport) : rows;
            if (found < rows) {
                atRow = found;
                where = detail;
                RFRowPosition position{};
                rfGetRowPosition(report, found, &position);
                // From report to window pixels: an area top of 100, a row at 400 and a scroll
                // position of 350 put the row's top at 150.
                bandTop = detail->area.top + position.y - report->vScrollPosition;
                const int32_t bottom = rfRowBottom(report, found);
                const int32_t edge = GetSystemMetrics(SM_CYFRAME);
                border =
                    report->rowResize && !detail->autosize && std::abs(inReport - bottom) <= edge;
            }
        }
        if (!where && report->footer && y >= report->footer->area.top &&
            y < report->footer->area.bottom) {
            where = report->footer;
            bandTop = where->area.top;
            atRow = output->lastVisibleRow;
        }
        // Foreground and background are tested with a top of 0. A point in no band leaves atRow at
        // -1, which evaluates them for row 0.
        if (report->foreground)
            hit = rfHitTestObjects(
                report->foreground->firstObject, report, report->foreground, x, y, pane, 0, atRow);
        if (!hit && where)
            hit = rfHitTestObjects(where->firstObject, report, where, x, y, pane, bandTop, atRow);
        if (!hit && report->background)
            hit = rfHitTestObjects(
                report->background->firstObject, report, report->background, x, y, pane, 0, atRow);
    }
    if (object)
        *object = hit;
    if (row)
        *row = atRow;
    if (band)
        *band = where;
    if (offset)
        *offset = 0;
    if (hit)
        return 1;
    // A hit control takes precedence over the row border under the same point.
    return border ? -1 : 0;
}
