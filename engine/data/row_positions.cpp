/*
 * Answers where rows lie from the y, height and page in their layout entries; a row without an
 * entry counts as y 0 and height 0. The searches by y halve the row range, so they need the y
 * values never to fall from one row to the next. The visible range is built on those searches and
 * stored in the output state, and the window rectangle is given only for rows in or just after
 * that stored range, so the range has to be computed first.
 */
#include "engine/data/row_positions.h"

#include <algorithm>

#include "engine/base/band_record.h"
#include "engine/base/group_break_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/window_coords.h"

namespace {

int32_t yOf(RFReportRecord* report, int32_t row)
{
    const RFLayoutEntry* e = rfLayoutEntryOf(report, row);
    return e ? e->y : 0;
}

int32_t heightOf(RFReportRecord* report, int32_t row)
{
    const RFLayoutEntry* e = rfLayoutEntryOf(report, row);
    return e ? e->height : 0;
}

// Rows whose heights are their own: an autosizing detail band, rows of
// their own heights, or a tree (whose collapsed rows have none).
bool varyingHeights(const RFReportRecord* report)
{
    return (report->detail && report->detail->autosize) ||
        (report->stateB & RF_B_OWN_ROW_HEIGHTS) || report->tree;
}

int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

}  // namespace

int32_t rfDetailHeightPixels(const RFReportRecord* report)
{
    return report && report->detail
        ? rfUnitsToPixelsY(rfReportUnitScale(report), report->detail->height)
        : 0;
}

void rfFindLineBounds(RFReportRecord* report, int32_t row, RFRowPosition* position)
{
    const int32_t count = rfRowCount(report);
    if (!position || row < 0 || row >= count)
        return;
    const int32_t y = yOf(report, row);
    RFRowPosition& p = *position;
    p.firstInLine = p.lastInLine = row;
    p.firstShown = p.lastShown = -1;
    while (p.firstInLine > 0 && yOf(report, p.firstInLine - 1) == y)
        --p.firstInLine;
    while (p.lastInLine + 1 < count && yOf(report, p.lastInLine + 1) == y)
        ++p.lastInLine;
    for (int32_t r = p.firstInLine; r <= p.lastInLine; ++r) {
        if (heightOf(report, r) > 0) {
            if (p.firstShown < 0)
                p.firstShown = r;
            p.lastShown = r;
        }
    }
}

int32_t rfGetRowPosition(RFReportRecord* report, int32_t row, RFRowPosition* position)
{
    const int32_t count = rfRowCount(report);
    if (count == 0 || row < 0 || row >= count)
        return -1;
    const int32_t y = yOf(report, row);
    RFRowPosition p{row, y, row, row, -1, -1, 0, 0, 0, y};
    rfFindLineBounds(report, row, &p);
    const RFLayoutEntry* first = rfLayoutEntryOf(report, p.firstInLine);
    const RFLayoutEntry* previous =
        p.firstInLine > 0 ? rfLayoutEntryOf(report, p.firstInLine - 1) : nullptr;
    p.pageChange = first && previous && first->page != previous->page ? 1 : 0;
    if (report->groups) {
        // Headers of an opening group start the block at their own y. On a mere page change the
        // block starts above the row by the height of the group headers, except in a tree. A row
        // at y 300 with 40 pixels of headers then answers 260.
        auto* br = first ? static_cast<const RFGroupBreakRecord*>(first->groupBreak) : nullptr;
        if (br && br->beginning) {
            p.groupBreak = 1;
            p.answeredY = br->headerY;
        } else if (p.pageChange && !report->tree) {
            p.answeredY =
                y - rfUnitsToPixelsY(rfReportUnitScale(report), report->groupHeadersHeight);
        }
        p.above = p.answeredY < y ? 1 : 0;
    }
    // Written only on success, so a caller stepping from line to line keeps its old record when -1
    // comes back.
    if (position)
        *position = p;
    return report->groups || position ? p.answeredY : y;
}

int32_t rfGetPrevRowPosition(RFReportRecord* report, RFRowPosition* position)
{
    if (!position || position->firstInLine < 1)
        return -1;
    return rfGetRowPosition(report, position->firstInLine - 1, position);
}

int32_t rfGetNextRowPosition(RFReportRecord* report, RFRowPosition* position)
{
    if (!position || position->lastInLine + 1 >= rfRowCount(report))
        return -1;
    return rfGetRowPosition(report, position->lastInLine + 1, position);
}

int32_t rfFindRowAtY(RFReportRecord* report, int32_t y)
{
    const int32_t count = rfRowCount(report);
    if (count == 0)
        return -1;
    y = std::max(y, 0);
    const bool noHeights = rfDetailHeightPixels(report) == 0 && !varyingHeights(report);
    // Rows lie in the order of their y.  A view at the top (the usual case,
    // asked after every insert and delete) ends at the first row or line
    // without a search.
    int32_t found = 0;
    const int32_t firstY = yOf(report, 0);
    if (noHeights && (y < firstY || firstY == yOf(report, count - 1)))
        return 0;
    // Finds the last row whose y is at most `y`; `found` stays 0 when row 1 already lies below it.
    // With y values 0, 20, 40, 60 and `y` 45, row 2 is tried and kept, row 3 is too low, and the
    // answer is 2.
    if (count > 1 && yOf(report, 1) <= y) {
        int32_t low = 1, high = count - 1;
        while (low <= high) {
            const int32_t middle = low + (high - low) / 2;
            if (yOf(report, middle) <= y) {
                found = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
    }
    if (noHeights) {
        // No row has a height: the answer is the first row of the line, and
        // the line may hold every row (all at one y), so it is found by
        // halving rather than by walking it.
        const int32_t lineY = yOf(report, found);
        int32_t low = 0, high = found;
        while (low < high) {
            const int32_t middle = low + (high - low) / 2;
            if (yOf(report, middle) < lineY)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }
    RFRowPosition p;
    rfGetRowPosition(report, found, &p);
    // Rows without height can share the y of the shown row that follows them, so the first shown
    // row is preferred. When the line shows none, `firstShown` is -1 and the first row of the line
    // is answered.
    return p.firstShown > p.firstInLine ? p.firstShown : p.firstInLine;
}

int32_t rfFindRowAfterY(RFReportRecord* report, int32_t y)
{
    const int32_t count = rfRowCount(report);
    y = std::max(y, 0);
    // The answer lies between `low` and `high`, and `high` starts at the count so that "none" can
    // be answered. With y values 0, 20, 20, 40 and `y` 20 it is 3.
    int32_t low = 0, high = count;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (yOf(report, middle) > y)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

RFLayoutEntry* rfLayoutEntryOf(const RFReportRecord* report, int32_t row)
{
    return rfTableLayoutEntryOf(report ? report->table : nullptr, row);
}

RFLayoutEntry* rfTableLayoutEntryOf(const RFTableRecord* table, int32_t row)
{
    RFRowRecord* record = table && table->primary ? table->primary->Row(row) : nullptr;
    RFRowTrailer* t = record ? record->trailer : nullptr;
    // The slot is checked against this row's own trailer, since the number of slots is kept for
    // each row.
    if (!t || !t->layouts || table->layoutSlot < 0 || table->layoutSlot >= t->slots)
        return nullptr;
    return t->layouts[table->layoutSlot];
}

void rfComputeVisibleRows(RFReportRecord* report)
{
    RFOutputState* output = report ? report->output : nullptr;
    if (!output)
        return;
    const int32_t count = rfRowCount(report);
    if (count == 0) {
        output->firstVisibleRow = output->lastVisibleRow = -1;
        return;
    }
    // A nested report keeps the visible range it already has; only the empty case above changes
    // it.
    if (report->stateB & RF_B_NESTED)
        return;
    const int32_t scroll = report->vScrollPosition;
    const int32_t view = output->detailAreaHeight;
    const int32_t perLine = std::max(report->rowsPerDetail, 1);
    const int32_t detail = rfDetailHeightPixels(report);
    // Offsets and heights can each be near the int limit; sums of them are taken wide.
    const int64_t viewBottom = int64_t{scroll} + view;
    int32_t first = rfFindRowAtY(report, scroll);
    int32_t last;
    if (first >= count) {
        first = last = count - 1;
    } else if (detail == 0 || (report->stateB & RF_B_OWN_ROW_HEIGHTS)) {
        last = count - 1;
    } else if (report->tree) {
        const auto below = static_cast<int32_t>(std::min<int64_t>(viewBottom, INT32_MAX));
        last = std::clamp(rfFindRowAfterY(report, below) - 1, 0, count - 1);
    } else {
        // A deliberately generous guess that the loop below trims. With scroll 60, a view of 100,
        // rows of 20 and one row per line, `first` is 3 and the guess 5 + 3 + 1 = 9. Rows 9 and 8
        // end at 200 and 180, past the bottom at 160, and row 7 ends exactly there and stays.
        last =
            std::min<int64_t>(static_cast<int64_t>(view) / detail * perLine + first + 1, count - 1);
    }
    const bool varying = varyingHeights(report);
    while (last > first) {
        const int64_t bottom =
            int64_t{yOf(report, last)} + (varying ? heightOf(report, last) : detail);
        // The second test stops the trimming while at least `perLine` rows remain from `first` on,
        // even when the line is taller than the view.
        if (bottom <= viewBottom || last - perLine < first)
            break;
        --last;
    }
    output->firstVisibleRow = first;
    output->lastVisibleRow = last;
}

int32_t rfGetRowRect(RFReportRecord* report, RECT* rect, int32_t row)
{
    const int32_t count = rfRowCount(report);
    const RFOutputState* output = report ? report->output : nullptr;
    if (!output || row < 0 || row >= count)
        return 0;
    RFRowPosition p;
    rfGetRowPosition(report, row, &p);
    // With several rows per line the whole line is judged by its first row, so neighbours side by
    // side are accepted or refused together.
    const int32_t lineRow = report->rowsPerDetail > 1 ? p.firstInLine : row;
    if (lineRow < output->firstVisibleRow || lineRow > output->lastVisibleRow + 1)
        return 0;
    const RFLayoutEntry* e = rfLayoutEntryOf(report, row);
    int32_t height = rfDetailHeightPixels(report);
    if (varyingHeights(report) && e) {
        height = e->height;
        // A row is cut off where the next line on the same page begins: at y 100 with height 30
        // and the next line at 120, the height is 20.
        if (p.lastInLine + 1 < count) {
            const RFLayoutEntry* next = rfLayoutEntryOf(report, p.lastInLine + 1);
            if (next && next->page == e->page && next->y < e->y + height)
                height = next->y - e->y;
        }
    }
    // Uses the row's own y and not the answered one, so group headers above the row stay outside
    // the rectangle.
    const int32_t top = rfToWindowY(report, report->detail, p.y, false);
    rect->left = clamp16(rfToWindowX(report, 0, 0, false));
    rect->top = clamp16(top);
    rect->right = clamp16(output->clientWidth);
    rect->bottom = clamp16(static_cast<int64_t>(top) + height);
    return 1;
}
