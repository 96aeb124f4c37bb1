/*
 * Turns a scroll code into a signed pixel distance that lands on a column's left edge. The columns
 * with a width are first reduced to start and right positions, which the code's case then
 * searches; where no column fits, the caller's own step.amount goes back.
 */
#include "engine/grid/grid_scroll.h"

#include <vector>

#include "engine/grid/grid_columns.h"
#include "platform/window/scroll_bar.h"

namespace {

struct Span {
    int32_t start;
    int32_t right;
};

// The columns that have a width, in order.
std::vector<Span> spans(const RFGridColumns& list)
{
    std::vector<Span> found;
    for (int32_t i = 0; i <= list.Count(); ++i) {
        const int32_t width = list.Width(i);
        if (width <= 0)
            continue;
        const int32_t x = list.X(i);
        // A column at x 102, 50 wide, gives start 100 and right 152; as the first span its start
        // would be 0.
        found.push_back({found.empty() ? 0 : x - RF_GRID_GAP, x + width});
    }
    return found;
}

}  // namespace

int32_t rfGridScrollByColumn(
    RFReportRecord* report, int32_t code, int32_t pane, const RFColumnScrollStep& step)
{
    (void)pane;
    const RFGridColumns* list = rfGridColumnsOf(report);
    if (!list)
        return step.amount;
    const std::vector<Span> columns = spans(*list);
    const int32_t pos = step.position;
    // With lineStep 10 and position 100, a column starting at 85 gives -15, but one at 70 lies 30
    // away, over the 20, and leaves the usual step.
    const int32_t near = 2 * step.lineStep;
    switch (code) {
    case SB_LINELEFT:
        for (auto c = columns.rbegin(); c != columns.rend(); ++c)
            if (c->start < pos)
                return pos - c->start > near ? step.amount : c->start - pos;
        return step.amount;
    case SB_LINERIGHT:
        for (const Span& c : columns)
            if (c.start > pos)
                return c.start - pos > near ? step.amount : c.start - pos;
        return step.amount;
    case SB_PAGERIGHT:
        for (const Span& c : columns)
            if (c.right > pos + step.page)
                return c.start > pos ? c.start - pos : step.amount;
        return step.amount;
    case SB_PAGELEFT:
        for (const Span& c : columns)
            if (c.start >= pos - step.page)
                return c.start < pos ? c.start - pos : step.amount;
        return step.amount;
    default:
        return step.amount;
    }
}
