/*
 * Turns control positions into table columns and cells by sorting the start and end edges of
 * rectangles and sweeping over them. The renderer is driven in order: attachReport,
 * collectControls, then buildColumns, which separates overlaps band by band before it derives the
 * columns shared by the whole report. A region for one band is created after that; its prepare
 * numbers the rows and then fills the cell matrix. Both halves work on the same interval records,
 * which the renderer owns and hands out by index: the columns come from the renderer, the rows
 * from the region.
 */
#include "web/render/cell_table_layout.h"

#include <algorithm>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/group_record.h"
#include "engine/base/report_record.h"
#include "engine/controls/band_services.h"
#include "engine/controls/gob.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/object_walk.h"
#include "engine/expr/units.h"
#include "platform/gdi/gdi_owners.h"
#include "web/render/unit_resolution_scope.h"

namespace {

constexpr double kDefaultPixelsPerInch = 96.0;
constexpr int32_t kQuarters = 4;  // the overlap tables cut each side in four
// The overlap tables by vertical and horizontal quarter: move the new
// control Right or Down (it starts at or below the one it meets), or move
// it Right or the other one Down (it starts above).
constexpr const char* kBelowMoves = "RRRRDRRRDDRRDDDR";
constexpr const char* kAboveMoves = "DDDRDDRRRRRRRRRR";
// A band restarts its sweep after each separation; this bounds the rounds.
constexpr int32_t kRoundsPerControl = 64;

// One edge of an interval: the coordinate, whether it is the right or bottom edge, and the
// interval's index in the renderer's array.
struct Event {
    int32_t key;
    bool end;
    int32_t index;
};

// By key; at equal keys end events first; then by `second` (top for the
// columns, left for the rows) and the sequence number.
template <typename Second>
void sortEvents(std::vector<Event>& events, RFRecordArray<RFCellInterval>& intervals, Second second)
{
    std::stable_sort(events.begin(), events.end(), [&](const Event& a, const Event& b) {
        if (a.key != b.key)
            return a.key < b.key;
        // Ends go first because right and bottom are exclusive: a control ending at 10 has left
        // the sweep before one starting at 10 is tested, so neighbours that touch don't count as
        // overlapping.
        if (a.end != b.end)
            return a.end;
        const RFCellInterval& x = *intervals.find(a.index);
        const RFCellInterval& y = *intervals.find(b.index);
        if (second(x) != second(y))
            return second(x) < second(y);
        return x.sequence < y.sequence;
    });
}

int32_t topOf(const RFCellInterval& i) { return i.top; }

bool rowsOverlap(const RFCellInterval& a, const RFCellInterval& b)
{
    return a.top < b.bottom && b.top < a.bottom;
}

bool contains(const RFCellInterval& outer, const RFCellInterval& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
        inner.bottom <= outer.bottom;
}

// Which quarter of `whole` the offset `part` falls in, 0 to 3: 5 of 8 gives 20 / 8 = 2. The clamp
// keeps offsets outside the range usable as a table index.
int32_t quarter(int32_t part, int32_t whole)
{
    if (whole <= 0)
        return 0;
    return std::clamp(part * kQuarters / whole, 0, kQuarters - 1);
}

// Normally keeps the width: 3..8 moved to 6 becomes 6..11. A move by one unit keeps the right edge
// instead, so 3..8 moved to 4 becomes 4..8 and doesn't push into what follows. A control one unit
// wide is still shifted, as narrowing would leave it empty.
void moveRight(RFCellInterval& i, int32_t left)
{
    const int32_t width = i.right - i.left;
    if (left - i.left == 1 && width > 1) {
        i.left = left;  // one unit: the control narrows instead
        return;
    }
    i.left = left;
    i.right = left + width;
}

void moveDown(RFCellInterval& i, int32_t top)
{
    const int32_t height = i.bottom - i.top;
    i.top = top;
    i.bottom = top + height;
}

// Separates two overlapping intervals: `a` started no later than `b`.
void separate(RFCellInterval& a, RFCellInterval& b)
{
    // Containment is not resolved by moving: one of the two is marked inactive and later sweeps
    // pass over it, while its rectangle stays as it was. With a common left edge the narrower one
    // is marked; for identical rectangles it is `b`.
    if (contains(a, b) || contains(b, a)) {
        if (a.left == b.left && a.right < b.right)
            a.active = 0;
        else
            b.active = 0;
        return;
    }
    // The horizontal quarter of `a` in which `b` starts. An overlap of a single unit counts as the
    // last quarter whatever the width, which favours a move to the right.
    const int32_t hx =
        a.right - b.left == 1 ? kQuarters - 1 : quarter(b.left - a.left, a.right - a.left);
    // `b` starts level with or below `a`, so only `b` moves. With `a` at 0..8 both ways and `b` at
    // left 2, top 5, hx is 1 and vy is 2; entry 2 * 4 + 1 = 9 is 'D', and `b` gets top 8.
    if (b.top >= a.top) {
        int32_t vy = b.top - a.top == 1 ? 0
            : a.bottom - b.top == 1     ? kQuarters - 1
                                        : quarter(b.top - a.top, a.bottom - a.top);
        // Controls on the same rows go side by side, since the first row of the table is all 'R'.
        // Without this, a pair one unit high would get vy 3 from the test above and could be moved
        // down.
        if (a.top == b.top && a.bottom == b.bottom)
            vy = 0;
        if (kBelowMoves[vy * kQuarters + hx] == 'D')
            moveDown(b, a.bottom);
        else
            moveRight(b, a.right);
        return;
    }
    // `b` starts above `a` and reaches at least its bottom, so it passes `a` on the right whatever
    // the quarter.
    if (b.bottom >= a.bottom) {
        moveRight(b, a.right);
        return;
    }
    // `b` ends inside `a`, so the vertical quarter is taken from the bottom of `b`. Here 'D'
    // pushes `a` below `b`, because `b` is the upper one.
    const int32_t vy = b.bottom - a.top == 1 ? 0
        : a.bottom - b.bottom == 1           ? kQuarters - 1
                                             : quarter(b.bottom - a.top, a.bottom - a.top);
    if (kAboveMoves[vy * kQuarters + hx] == 'D')
        moveDown(a, b.bottom);
    else
        moveRight(b, a.right);
}

// The intervals that have started and not ended in a sweep: an unbalanced
// search tree by top (equal tops go right), each node with the largest
// bottom below it.
class IntervalTree {
public:
    explicit IntervalTree(RFRecordArray<RFCellInterval>& intervals) : intervals_(intervals) { }

    void insert(int32_t index)
    {
        const int32_t n = static_cast<int32_t>(nodes_.size());
        // Appended before any Node reference is taken below, because push_back may reallocate the
        // vector. Links between nodes are indexes for the same reason.
        nodes_.push_back({index, -1, -1, -1, bottom(index)});
        if (root_ < 0) {
            root_ = n;
            return;
        }
        int32_t at = root_;
        for (;;) {
            Node& node = nodes_[at];
            int32_t& child = top(index) < top(node.interval) ? node.left : node.right;
            if (child < 0) {
                child = n;
                nodes_[n].parent = at;
                break;
            }
            at = child;
        }
        refresh(at);
    }

    // Does nothing for an interval that isn't in the tree; the sweep relies on this, as inactive
    // intervals are never inserted but still have end events.
    void remove(int32_t index)
    {
        int32_t at = find(index);
        if (at < 0)
            return;
        if (nodes_[at].left >= 0 && nodes_[at].right >= 0) {
            // Two children: the successor's interval takes this node.
            int32_t next = nodes_[at].right;
            while (nodes_[next].left >= 0)
                next = nodes_[next].left;
            nodes_[at].interval = nodes_[next].interval;
            at = next;
        }
        // `at` now has at most one child, which takes its place under the parent.
        const int32_t child = nodes_[at].left >= 0 ? nodes_[at].left : nodes_[at].right;
        const int32_t parent = nodes_[at].parent;
        if (child >= 0)
            nodes_[child].parent = parent;
        if (parent < 0)
            root_ = child;
        else if (nodes_[parent].left == at)
            nodes_[parent].left = child;
        else
            nodes_[parent].right = child;
        // The node stays in the vector so that the other indexes remain valid; -1 keeps find from
        // matching it.
        nodes_[at].interval = -1;
        // The walk up from the spliced node also passes the node that took over the successor's
        // interval, so its largest bottom is corrected too.
        refresh(parent);
    }

    // An interval whose rows overlap those of `index`, or -1.
    int32_t overlapping(int32_t index) const
    {
        const RFCellInterval& probe = *intervals_.find(index);
        int32_t at = root_;
        while (at >= 0) {
            const Node& node = nodes_[at];
            if (rowsOverlap(*intervals_.find(node.interval), probe))
                return node.interval;
            // If the left subtree has a bottom past the probe's top but no overlap, that interval
            // starts at or below the probe's bottom. All tops to the right are at least as large,
            // so one downward path is enough.
            if (node.left >= 0 && nodes_[node.left].maxBottom > probe.top)
                at = node.left;
            else
                at = node.right;
        }
        return -1;
    }

private:
    struct Node {
        int32_t interval;
        int32_t left, right, parent;
        int32_t maxBottom;
    };

    int32_t top(int32_t index) const { return intervals_.find(index)->top; }
    int32_t bottom(int32_t index) const { return intervals_.find(index)->bottom; }

    int32_t find(int32_t index) const
    {
        for (size_t i = 0; i < nodes_.size(); ++i)
            if (nodes_[i].interval == index)
                return static_cast<int32_t>(i);
        return -1;
    }

    // The largest bottoms again from a node up to the root.
    void refresh(int32_t at)
    {
        for (; at >= 0; at = nodes_[at].parent) {
            Node& node = nodes_[at];
            node.maxBottom = bottom(node.interval);
            for (int32_t child : {node.left, node.right})
                if (child >= 0)
                    node.maxBottom = std::max(node.maxBottom, nodes_[child].maxBottom);
        }
    }

    RFRecordArray<RFCellInterval>& intervals_;
    std::vector<Node> nodes_;
    int32_t root_ = -1;
};

struct Collect {
    RFSGMLTableRenderer* layout;
    std::vector<RFObjectRecord*>* accepted;
};

}  // namespace

// The scales turn pixels into grid units: a resolution of 8 gives 8 / 96, so 12 pixels make one
// unit. They stay as set here unless attachReport finds a pixel report with a window.
RFSGMLTableRenderer::RFSGMLTableRenderer(int32_t firstColumn, int32_t lastColumn,
    int16_t horizontalResolution, int16_t verticalResolution, bool resolveOverlaps)
    : firstColumn_(firstColumn), lastColumn_(lastColumn),
      horizontalResolution_(horizontalResolution), verticalResolution_(verticalResolution),
      resolveOverlaps_(resolveOverlaps),
      horizontalScale_(horizontalResolution / kDefaultPixelsPerInch),
      verticalScale_(verticalResolution / kDefaultPixelsPerInch)
{
}

void RFSGMLTableRenderer::attachReport(RFReportRecord* report)
{
    report_ = report;
    if (!report->window || report->units != RF_UNITS_PIXELS)
        return;
    const vx::gdi::ScreenDc screen(GetDC(nullptr));
    const int across = screen ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    const int down = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    // The fallback constant makes the conditional a double, so this is no integer division: 8 over
    // 120 gives 0.067, not 0. It also covers a failed GetDC.
    horizontalScale_ = horizontalResolution_ / (across > 0 ? across : kDefaultPixelsPerInch);
    verticalScale_ = verticalResolution_ / (down > 0 ? down : kDefaultPixelsPerInch);
}

bool RFSGMLTableRenderer::acceptsControl(RFObjectRecord* control)
{
    switch (control->type) {
    case RF_GOB_BITMAP:
    case RF_GOB_COMPUTE:
    case RF_GOB_TEXT:
    case RF_GOB_BUTTON:
        return true;
    case RF_GOB_COLUMN: {
        if (firstColumn_ < 0 && lastColumn_ < 0)
            return true;
        const int32_t number = reinterpret_cast<RFColumnRecord*>(control)->id;
        // Both ends are inclusive. A range with only one bound set, such as 2 and -1, accepts no
        // column, while the other control types above are not filtered by number.
        return firstColumn_ >= 0 && lastColumn_ >= 1 && number >= firstColumn_ &&
            number <= lastColumn_;
    }
    default:
        return false;
    }
}

void RFSGMLTableRenderer::measure(RFObjectRecord* control, RFCellInterval& i)
{
    i = RFCellInterval{};
    i.control = control;
    i.active = 1;
    if (RFGob* gob = rfGobOf(report_, control)) {
        const auto eval = [&](RFValueCell* cell) {
            // A missing cell counts as 0; the minimum size below then still gives the control a
            // place.
            return cell ? rfCellEvalLong(report_, cell) : 0;
        };
        const int32_t x = eval(gob->XCell()), y = eval(gob->YCell());
        const int32_t width = eval(gob->WidthCell()), height = eval(gob->HeightCell());
        i.left = x;
        i.top = y;
        i.right = x + width;
        i.bottom = y + height;
        // The edges are scaled, not the width, so that neighbours still meet after truncation. At
        // 8 / 96, x 20 and width 20 give 1..3, and a control at x 40 also starts at 3.
        if (report_->units == RF_UNITS_PIXELS) {
            i.left = static_cast<int32_t>(i.left * horizontalScale_);
            i.right = static_cast<int32_t>(i.right * horizontalScale_);
            i.top = static_cast<int32_t>(i.top * verticalScale_);
            i.bottom = static_cast<int32_t>(i.bottom * verticalScale_);
        }
    }
    // A control before the band's edge starts on it.
    i.left = std::max(i.left, 0);
    i.top = std::max(i.top, 0);
    // At least one unit each way. In an empty interval the end event would sort before its own
    // start, so the sweep would never remove it and it would span no row or column.
    if (i.bottom <= i.top)
        i.bottom = i.top + 1;
    if (i.right <= i.left)
        i.right = i.left + 1;
}

void RFSGMLTableRenderer::collectControls()
{
    std::vector<RFObjectRecord*> accepted;
    {
        // The scope stays open through the measuring loop, so the position and size cells are
        // evaluated with the grid resolution set.
        RFUnitResolutionScope units(report_);
        units.set(horizontalResolution_, verticalResolution_);
        Collect collect{this, &accepted};
        rfFindObject(
            report_, &collect,
            [](RFReportRecord*, RFObjectRecord* control, void* data) -> int32_t {
                auto* c = static_cast<Collect*>(data);
                if (c->layout->acceptsControl(control))
                    c->accepted->push_back(control);
                return 0;
            },
            0);
        for (RFObjectRecord* control : accepted) {
            // Asking for the index at the count appends a zero-filled record. Growing may move the
            // array, so pointers to earlier intervals don't survive this call. When memory runs
            // out, the remaining controls are left out and indexOf gives -1 for them.
            RFCellInterval* i = intervals_.at(intervals_.count());
            if (!i)
                break;
            measure(control, *i);
        }
    }
    for (int32_t n = 0; n < intervals_.count(); ++n)
        index_[intervals_.find(n)->control] = n;
}

int32_t RFSGMLTableRenderer::indexOf(const RFObjectRecord* control) const
{
    const auto found = index_.find(control);
    return found == index_.end() ? -1 : found->second;
}

RFCellInterval* RFSGMLTableRenderer::intervalOf(const RFObjectRecord* control)
{
    return interval(indexOf(control));
}

void RFSGMLTableRenderer::buildColumns()
{
    // Must come first, because separating controls changes the left and right edges from which the
    // columns are made.
    if (resolveOverlaps_)
        resolveOverlaps();
    placeEdges();
}

// Sweeps the edges from left to right; `i` is the open column and `a` its start. For controls at
// 0..5 and 6..12, the edge at 5 closes column 0, the one at 6 joins 5, and 12 closes column 1,
// giving two columns of 55 and 77 markup units.
void RFSGMLTableRenderer::placeEdges()
{
    std::vector<Event> events;
    for (int32_t n = 0; n < intervals_.count(); ++n) {
        events.push_back({intervals_.find(n)->left, false, n});
        events.push_back({intervals_.find(n)->right, true, n});
    }
    sortEvents(events, intervals_, topOf);
    int32_t a = 0, i = 0;
    edges_.at(0)->start = 0;
    for (const Event& e : events) {
        RFCellInterval& interval = *intervals_.find(e.index);
        const int32_t c = e.key;
        // An edge one unit past the column's start is merged into it. The right edge of a control
        // one unit wide is the exception: merged, it would leave firstColumn equal to endColumn
        // and the control without a column.
        const bool sameEdge =
            c == a || (c == a + 1 && (!e.end || interval.right - interval.left != 1));
        if (!sameEdge) {
            edges_.at(i)->end = c;
            ++i;
            edges_.at(i)->start = c;
            a = c;
        }
        (e.end ? interval.endColumn : interval.firstColumn) = i;
    }
    // The record opened last holds only the final right edge, so `i` is the count of columns.
    // Without controls it is 0.
    columnCount_ = i;
    for (int32_t n = 0; n < i; ++n) {
        RFColumnEdge& edge = *edges_.find(n);
        edge.width = (edge.end - edge.start) * RF_GRID_MARKUP_SCALE;
    }
    tableWidth_ = a * RF_GRID_MARKUP_SCALE;
}

// Each band is handled by itself, as controls in different bands can have the same coordinates
// without overlapping.
void RFSGMLTableRenderer::resolveOverlaps()
{
    for (RFBandRecord* band = report_->header; band; band = band->next)
        resolveBandOverlaps(band);
    resolveBandOverlaps(report_->detail);
    resolveBandOverlaps(report_->footer);
    resolveBandOverlaps(report_->summary);
    for (RFGroupRecord* g = report_->groups; g; g = g->next) {
        resolveBandOverlaps(g->header);
        resolveBandOverlaps(g->trailer);
    }
}

bool RFSGMLTableRenderer::resolveBandOverlaps(RFBandRecord* band)
{
    if (!band)
        return false;
    std::vector<int32_t> members;
    for (RFObjectRecord* c = band->firstObject; c; c = c->next)
        if (const int32_t n = indexOf(c); n >= 0) {
            // The sequence is the place in the band's list, the final tie-breaker when edges are
            // sorted.
            members.push_back(n);
            intervals_.find(n)->sequence = static_cast<int32_t>(members.size());
        }
    bool moved = false;
    const int32_t rounds = kRoundsPerControl * static_cast<int32_t>(members.size() + 1);
    // Each round sorts the current edges and sweeps until the first overlap. A move can cause a
    // new overlap, so only a full sweep without one ends the work early; three members allow at
    // most 64 * 4 = 256 rounds.
    for (int32_t round = 0; round < rounds; ++round) {
        std::vector<Event> events;
        for (int32_t n : members) {
            events.push_back({intervals_.find(n)->left, false, n});
            events.push_back({intervals_.find(n)->right, true, n});
        }
        sortEvents(events, intervals_, topOf);
        IntervalTree tree(intervals_);
        bool separated = false;
        for (const Event& e : events) {
            if (e.end) {
                tree.remove(e.index);
                continue;
            }
            if (!intervals_.find(e.index)->active)
                continue;
            // The tree holds the active controls whose columns reach this left edge, so an overlap
            // of rows is an overlap of the rectangles.
            const int32_t other = tree.overlapping(e.index);
            if (other < 0) {
                tree.insert(e.index);
                continue;
            }
            separate(*intervals_.find(other), *intervals_.find(e.index));
            separated = true;
            // The sorted events and the tree were built from the old edges, so both are dropped
            // here.
            break;
        }
        if (!separated)
            return moved;
        moved = true;
    }
    return moved;
}

// Copies the report and the column count, so the renderer must have its report attached and its
// columns built by now.
RFSGMLTableRegion::RFSGMLTableRegion(RFSGMLTableRenderer& layout, RFBandRecord* band)
    : layout_(layout), report_(layout.report()), band_(band), columnCount_(layout.columnCount())
{
}

void RFSGMLTableRegion::prepare()
{
    // Old results are dropped first, so a band that fails the test below reports no rows.
    rowCount_ = 0;
    matrix_.clear();
    if (!band_ || !band_->firstObject || band_->height <= 1)
        return;
    buildRows();
    buildMatrix();
}

void RFSGMLTableRegion::buildRows()
{
    std::vector<Event> events;
    for (RFObjectRecord* c = band_->firstObject; c; c = c->next) {
        const int32_t n = layout_.indexOf(c);
        if (n < 0)
            continue;
        events.push_back({layout_.interval(n)->top, false, n});
        events.push_back({layout_.interval(n)->bottom, true, n});
    }
    // The rows' order: by key, end events first, then left and sequence.
    std::stable_sort(events.begin(), events.end(), [&](const Event& a, const Event& b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.end != b.end)
            return a.end;
        const RFCellInterval& x = *layout_.interval(a.index);
        const RFCellInterval& y = *layout_.interval(b.index);
        if (x.left != y.left)
            return x.left < y.left;
        return x.sequence < y.sequence;
    });
    int32_t counter = 0, previous = 0;
    for (const Event& e : events) {
        if (e.key != previous) {
            ++counter;
            previous = e.key;
        }
        RFCellInterval& i = *layout_.interval(e.index);
        (e.end ? i.endRow : i.firstRow) = counter;
    }
    rowCount_ = counter;
}

// Row-major and unchecked, so callers must stay within the matrix; cell() is the checked way to
// read.
int32_t& RFSGMLTableRegion::at(int32_t row, int32_t column)
{
    return matrix_[static_cast<size_t>(row) * static_cast<size_t>(columnCount_) +
        static_cast<size_t>(column)];
}

int32_t RFSGMLTableRegion::cell(int32_t row, int32_t column) const
{
    if (row < 0 || row >= rowCount_ || column < 0 || column >= columnCount_ || matrix_.empty())
        return RF_CELL_EMPTY;
    return matrix_[static_cast<size_t>(row) * static_cast<size_t>(columnCount_) +
        static_cast<size_t>(column)];
}

RFCellInterval* RFSGMLTableRegion::anchor(int32_t value)
{
    // Anchors run from 1 to the interval count; the covered and empty-first marks lie near the
    // int32_t maximum and fail the upper test.
    if (value <= 0 || value > layout_.intervalCount())
        return nullptr;
    return layout_.interval(value - 1);
}

void RFSGMLTableRegion::clearOccupant(int32_t row, int32_t column)
{
    // Up over the covered-above marks, then left over the covered-left ones.
    int32_t r = row, c = column;
    // This order matters: rows below an anchor's first hold only covered-above marks, so the
    // anchor can be reached to the left only from its first row.
    while (r > 0 && at(r, c) == RF_CELL_COVERED_ABOVE)
        --r;
    while (c > 0 && at(r, c) == RF_CELL_COVERED_LEFT)
        --c;
    RFCellInterval* occupant = anchor(at(r, c));
    if (!occupant) {
        at(row, column) = RF_CELL_EMPTY;  // a mark without its anchor: only this cell
        return;
    }
    // The whole rectangle goes, so no covered mark is left without its anchor.
    for (int32_t y = occupant->firstRow; y < occupant->endRow && y < rowCount_; ++y)
        for (int32_t x = occupant->firstColumn; x < occupant->endColumn && x < columnCount_; ++x)
            at(y, x) = RF_CELL_EMPTY;
}

void RFSGMLTableRegion::buildMatrix()
{
    matrix_.assign(
        static_cast<size_t>(rowCount_) * static_cast<size_t>(columnCount_), RF_CELL_EMPTY);
    // Controls are placed in band order, and a later one that meets an occupied cell removes the
    // earlier one entirely.
    for (RFObjectRecord* c = band_->firstObject; c; c = c->next) {
        const int32_t n = layout_.indexOf(c);
        if (n < 0)
            continue;
        const RFCellInterval& i = *layout_.interval(n);
        bool first = true;
        for (int32_t y = std::max(i.firstRow, 0); y < i.endRow && y < rowCount_; ++y)
            for (int32_t x = std::max(i.firstColumn, 0); x < i.endColumn && x < columnCount_; ++x) {
                if (at(y, x) != RF_CELL_EMPTY)
                    clearOccupant(y, x);
                // The control with index 4 on rows 1..3 and columns 2..4 (ends exclusive) puts 5
                // at (1,2), covered-left at (1,3) and covered-above at (2,2) and (2,3).
                at(y, x) = first      ? n + 1
                    : y == i.firstRow ? RF_CELL_COVERED_LEFT
                                      : RF_CELL_COVERED_ABOVE;
                first = false;
            }
    }
    // Done after all controls are placed, because the loop above takes any value other than
    // RF_CELL_EMPTY for an occupied cell.
    for (int32_t y = 0; y < rowCount_ && columnCount_ > 0; ++y)
        if (at(y, 0) == RF_CELL_EMPTY)
            at(y, 0) = RF_CELL_EMPTY_FIRST;
}
