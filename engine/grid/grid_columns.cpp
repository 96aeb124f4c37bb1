/*
 * Builds and keeps the column list of a grid report. The column and compute controls of the detail
 * band each lead a column, sorted by x with the constantly hidden ones last; the other controls
 * join a column by their position, or by their place in a previous list. Arrange then lays the
 * columns out from left to right by rewriting the controls' cells, after which visibility is
 * passed from leaders to followers. entries_ holds the whole list, while counted_ stops before the
 * hidden columns at its right end. The report record holds the finished list until it is rebuilt
 * or freed.
 */
#include "engine/grid/grid_columns.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/group_record.h"
#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/grid/grid_cells.h"
#include "engine/model/tab_order.h"
#include "platform/window/cursor.h"

namespace {

// Tab stops are numbered in steps of 10, up to the largest that is one.
constexpr int16_t kTabStep = 10;
// RenumberTabOrder goes on only while the last number is below this, so the next one, 10 higher,
// stays below RF_NO_TAB_STOP and cannot be mistaken for it.
constexpr int16_t kLastTabStop = RF_NO_TAB_STOP - kTabStep - 1;

bool isLeaderKind(int16_t type) { return type == RF_GOB_COLUMN || type == RF_GOB_COMPUTE; }

// Shapes keep their offset from the column's origin and their width.
bool isShape(int16_t type, bool leaveShapes)
{
    return type == RF_GOB_ELLIPSE || type == RF_GOB_RECTANGLE || type == RF_GOB_ROUNDRECTANGLE ||
        type == RF_GOB_GROUPBOX || (!leaveShapes && type == RF_GOB_BUTTON);
}

// The kinds that Arrange skips when shapes are to stay put. Unlike isShape this includes lines,
// and buttons in either mode.
bool leftAlone(int16_t type)
{
    return type == RF_GOB_ELLIPSE || type == RF_GOB_LINE || type == RF_GOB_RECTANGLE ||
        type == RF_GOB_ROUNDRECTANGLE || type == RF_GOB_BUTTON || type == RF_GOB_GROUPBOX;
}

bool followedByHeader(const RFReportRecord* r, const RFBandRecord* band)
{
    // True for a header band that is not the last: of two header bands, the first. Bands outside
    // the header chain are not found and give false.
    for (const RFBandRecord* h = r->header; h; h = h->next)
        if (h == band)
            return h->next != nullptr;
    return false;
}

bool printing(const RFReportRecord* r) { return (r->stateA & RF_A_PRINTING) != 0; }

// The bands whose controls the list places, header bands first.
template <typename Visit>
void eachBand(RFReportRecord* r, Visit visit)
{
    for (RFBandRecord* h = r->header; h; h = h->next)
        visit(h);
    for (RFBandRecord* band : {r->detail, r->footer, r->summary})
        if (band)
            visit(band);
    for (RFGroupRecord* g = r->groups; g; g = g->next)
        for (RFBandRecord* band : {g->header, g->trailer})
            if (band)
                visit(band);
}

}  // namespace

RFGridColumns::RFGridColumns(RFReportRecord* record, const std::vector<RFObjectRecord*>& leads)
    : record_(record)
{
    entries_.resize(leads.size());
    for (size_t i = 0; i < leads.size(); ++i)
        entries_[i].lead = leads[i];
    // Every column counts until TrimHidden runs, so the first placing of controls also considers
    // the hidden columns at the right end.
    counted_ = static_cast<int32_t>(leads.size());
}

RFObjectRecord* RFGridColumns::ColumnGob(int32_t column) const
{
    // Null for an index out of range, which makes X() and Width() return 0 there.
    return column >= 0 && column < AllColumns() ? entries_[static_cast<size_t>(column)].lead
                                                : nullptr;
}

bool RFGridColumns::IsColumnGob(int32_t column, const RFObjectRecord* control) const
{
    // The null test keeps a null control from matching the null that an index out of range gives.
    return control && ColumnGob(column) == control;
}

int32_t RFGridColumns::ControlCount(int32_t column) const
{
    return column >= 0 && column < AllColumns()
        ? static_cast<int32_t>(entries_[static_cast<size_t>(column)].controls.size())
        : 0;
}

int32_t RFGridColumns::X(int32_t column) const { return rfGridX(record_, ColumnGob(column)); }

int32_t RFGridColumns::Width(int32_t column) const
{
    return rfGridWidth(record_, ColumnGob(column));
}

void RFGridColumns::AddToColumn(int32_t column, RFObjectRecord* control)
{
    if (column >= 0 && column < AllColumns() && control)
        entries_[static_cast<size_t>(column)].controls.push_back(control);
}

int32_t RFGridColumns::ColumnLedBy(const RFObjectRecord* control) const
{
    // Column 0 is not tested because it is also the answer when no column matches; a result of 0
    // does not prove that the control leads it.
    for (int32_t i = AllColumns() - 1; i >= 1; --i)
        if (IsColumnGob(i, control))
            return i;
    return 0;
}

int32_t RFGridColumns::ColumnOf(RFObjectRecord* control, bool detail) const
{
    if (detail && isLeaderKind(control->type))
        return ColumnLedBy(control);
    // Under the column whose range overlaps the control's left half, from
    // the right; the first column when none does.
    const int32_t m = rfGridX(record_, control);
    // Half the width decides: with a column at x 100, 80 wide, a control at 90 that is 60 wide
    // reaches 120 and belongs to it, but one 20 wide ends at 100 and falls to a column further
    // left.
    const int32_t e = std::max(rfGridWidth(record_, control), 0) / 2;
    for (int32_t i = counted_ - 1; i >= 1; --i) {
        const int32_t x = X(i);
        const int32_t width = Width(i);
        // The last condition pairs controls without width with columns without width, so a
        // collapsed column does not draw in ordinary controls.
        if (m < x + width && m + e > x && (width > 0) == (e > 0))
            return i;
        // Bounds are inclusive here, which the collapsed case needs: a control at 100 with no
        // width fails the strict test above against a column at 100 with no width, but passes this
        // one.
        if (m >= x && m + e <= x + width && (width > 0) == (e > 0))
            return i;
    }
    return 0;
}

void RFGridColumns::AssignBand(RFObjectRecord* first, bool detail)
{
    // In the detail band a leader goes to the column it leads, whatever its position, so it is
    // among its own column's controls and Arrange moves it with them.
    for (RFObjectRecord* o = first; o; o = o->next)
        if (o->type != RF_GOB_CROSSTAB)
            AddToColumn(ColumnOf(o, detail), o);
}

void RFGridColumns::AssignFrom(const RFGridColumns& previous, std::vector<RFObjectRecord*>* left)
{
    // Only controls the report still holds are carried over; the others
    // are placed by their geometry.
    std::unordered_set<RFObjectRecord*> present(left->begin(), left->end());
    // Keeps a control from being added twice, should it appear more than once in the previous
    // list.
    std::unordered_set<RFObjectRecord*> placed;
    for (int32_t old = previous.AllColumns() - 1; old >= 0; --old) {
        const RFGridColumn& entry = previous.entries_[static_cast<size_t>(old)];
        // Old and new columns are matched by their leader, not by index, since the order may have
        // changed. Old pointers are compared but not followed. A column whose leader is gone
        // passes nothing on.
        for (int32_t i = 0; i < AllColumns(); ++i) {
            if (!IsColumnGob(i, entry.lead))
                continue;
            for (RFObjectRecord* o : entry.controls)
                if (present.count(o) && placed.insert(o).second)
                    AddToColumn(i, o);
            break;
        }
    }
    // What remains in left is for the caller to place by geometry.
    std::erase_if(*left, [&](RFObjectRecord* o) { return placed.count(o) != 0; });
}

void RFGridColumns::Distribute(const RFGridColumns* previous, bool arrange)
{
    if (previous) {
        std::vector<RFObjectRecord*> left;
        eachBand(record_, [&](RFBandRecord* band) {
            for (RFObjectRecord* o = band->firstObject; o; o = o->next)
                if (o->type != RF_GOB_CROSSTAB)
                    left.push_back(o);
        });
        AssignFrom(*previous, &left);
        for (RFObjectRecord* o : left)
            AddToColumn(ColumnOf(o, o->band == record_->detail), o);
    } else {
        eachBand(record_,
            [&](RFBandRecord* band) { AssignBand(band->firstObject, band == record_->detail); });
    }
    if (arrange)
        Arrange(true);
    // Hiding and trimming come last: the placing and arranging above work with counted_ as it
    // stood before, and TrimHidden sets it anew.
    ApplyVisibility();
    TrimHidden();
}

void RFGridColumns::Arrange(bool leaveShapes)
{
    RFReportRecord* r = record_;
    int32_t gap = RF_GRID_GAP;
    const RFOutputState* output = r->output;
    // Scales the gap from screen to printer resolution: a gap of 4 at 96 dpi would become 25 at
    // 600 dpi. The tests also keep the division from meeting a zero.
    if (printing(r) && output && output->printerDpiX > 0 && r->logPixelsX > 0)
        gap = RF_GRID_GAP * output->printerDpiX / r->logPixelsX;
    int32_t x = RF_GRID_GAP;
    int32_t origin = 0;
    for (int32_t i = 0; i < counted_; ++i) {
        RFGridColumn& column = entries_[static_cast<size_t>(i)];
        // Read before the inner loop, because the leader is one of the controls whose cells are
        // rewritten there.
        const int32_t cw = Width(i);
        if (column.lead && (isLeaderKind(column.lead->type) || column.lead->type == RF_GOB_TEXT))
            origin = X(i);
        // The leader's origin before anything moves: shapes keep their
        // offset from it.
        for (RFObjectRecord* o : column.controls) {
            if (leaveShapes && leftAlone(o->type))
                continue;
            const bool shape = isShape(o->type, leaveShapes) || o->type == RF_GOB_LINE;
            const int32_t own = rfGridX(r, o);
            int32_t nx = 0;
            // While printing, columns placed before x has advanced start at the scaled gap instead
            // of the screen gap.
            if (printing(r) && x == RF_GRID_GAP)
                nx = shape ? own - origin + gap : gap;
            else
                nx = shape ? x + (own - origin) : x;
            // Must be taken before x1 is moved, since a line's width is x2 - x1. A line from 50 to
            // 80 moved to 200 has to end at 230; measured after the move, its width would be -120.
            const int32_t lineWidth = o->type == RF_GOB_LINE ? rfGridWidth(r, o) : 0;
            rfGridSetPixels(r, rfGridXSlot(r, o), nx);
            // A header band followed by another keeps its texts' widths
            // (they may span several columns).
            if (followedByHeader(r, o->band))
                continue;
            if (o->type == RF_GOB_LINE)
                rfGridSetPixels(r, rfGridWidthSlot(r, o), nx + lineWidth);
            else if (!isShape(o->type, leaveShapes))
                rfGridSetPixels(r, rfGridWidthSlot(r, o), std::max(cw, 0));
        }
        // A column without width takes no room and no gap. With widths 50, 0 and 70 and a gap of
        // 4, the columns start at 4, 58 and 58.
        if (cw > 0)
            x += cw + gap;
    }
    // The constantly invisible columns at the right end keep their widths
    // within bounds.
    for (int32_t i = counted_; i < AllColumns(); ++i)
        for (RFObjectRecord* o : entries_[static_cast<size_t>(i)].controls)
            if (rfGridWidth(r, o) < 0 && !leftAlone(o->type))
                rfGridSetPixels(r, rfGridWidthSlot(r, o), 0);
    RenumberTabOrder();
}

void RFGridColumns::RenumberTabOrder()
{
    int16_t next = 0;
    for (int32_t i = 0; i < counted_; ++i) {
        RFObjectRecord* lead = ColumnGob(i);
        if (!lead || lead->type != RF_GOB_COLUMN)
            continue;
        RFColumnRecord* column = rfColumnRecord(lead);
        // Columns with 0 or RF_NO_TAB_STOP keep that value and use up no number: 30, 0, 10 from
        // left to right become 10, 0, 20.
        if (column->tabOrder != 0 && column->tabOrder != RF_NO_TAB_STOP && next < kLastTabStop)
            column->tabOrder = next = static_cast<int16_t>(next + kTabStep);
    }
    // Comes after the renumbering, so that the tab order is built from the new numbers.
    rfBuildTabOrder(record_);
}

void RFGridColumns::ApplyVisibility()
{
    for (RFGridColumn& column : entries_) {
        column.visible = !rfGridConstantlyHidden(column.lead);
        RFObjectRecord* lead = column.lead;
        // A leader without a visible cell has nothing to pass on, so its followers keep their own
        // visibility.
        if (!lead || !lead->visible)
            continue;
        for (RFObjectRecord* o : column.controls) {
            if (o == lead)
                continue;
            // Followers of a constantly hidden leader become constantly hidden too; otherwise
            // their visible cells are marked for evaluation again.
            if (!column.visible)
                rfGridHide(record_, o);
            else if (o->visible)
                o->visible->evaluateAgain = 1;
        }
    }
}

void RFGridColumns::TrimHidden()
{
    counted_ = AllColumns();
    // Stops at the first column from the right that is not constantly hidden, so a hidden column
    // between others still counts: shown, hidden, shown, hidden, hidden gives 3. With all hidden
    // the count is 0.
    while (counted_ > 0 && rfGridConstantlyHidden(ColumnGob(counted_ - 1)))
        --counted_;
}

int32_t RFGridColumns::MoveColumn()
{
    const int32_t s = dragColumn, t = dropColumn;
    if (s < 0 || s >= counted_ || t < 0)
        return 0;
    // dropColumn names the column to insert before, so dropping a column before itself or before
    // its right neighbour changes nothing, nor does dropping the last counted one past the end.
    if ((t >= counted_ && s == counted_ - 1) || t == s || t == s + 1)
        return 0;
    RFGridColumn moved = std::move(entries_[static_cast<size_t>(s)]);
    entries_.erase(entries_.begin() + s);
    // The index was meant for the list before the erase. Moving column 1 to 4 in a list of five
    // inserts at 3, just before the former column 4.
    const int32_t at = std::min(t > s ? t - 1 : t, AllColumns());
    entries_.insert(entries_.begin() + at, std::move(moved));
    // False lets shapes, lines and buttons travel with their column, where a fresh build leaves
    // them in place.
    Arrange(false);
    rfInvalidateReport(record_, nullptr, FALSE);
    rfUpdateReport(record_);
    return 1;
}

void RFGridColumns::ResetState()
{
    // -1 stands for no column; MoveColumn does nothing while either index is negative.
    dragColumn = dropColumn = -1;
    resizeLine = -1;
    headerCapture = moveMode = rightPane = false;
}

RFGridColumns* rfGridColumnsOf(const RFReportRecord* record)
{
    return record ? static_cast<RFGridColumns*>(record->gridColumns) : nullptr;
}

RFGridColumns* rfGridBuildColumns(RFReportRecord* record, const RFGridColumns* previous)
{
    // A crosstab makes its controls anew from its rows, so it keeps no list
    // of them between builds.
    if (!record || !rfIsGridStyle(record->processing) ||
        record->processing == RF_PROCESSING_CROSSTAB)
        return nullptr;
    // An existing list is returned as it is and previous is ignored, so a rebuild has to clear the
    // record's pointer first.
    if (RFGridColumns* list = rfGridColumnsOf(record))
        return list;
    std::vector<RFObjectRecord*> leads;
    for (RFObjectRecord* o = record->detail ? record->detail->firstObject : nullptr; o; o = o->next)
        if (isLeaderKind(o->type))
            leads.push_back(o);
    const int32_t row = record->evaluationRow;
    // Positions are read for evaluation row 0 during the sort and the placing; the caller's row is
    // put back at the end.
    record->evaluationRow = 0;
    // Leaders at x 200, 50 and a hidden one at 10 are ordered 50, 200, 10. The stable sort keeps
    // leaders with equal x in their band order.
    std::stable_sort(leads.begin(), leads.end(), [record](RFObjectRecord* a, RFObjectRecord* b) {
        const bool ha = rfGridConstantlyHidden(a), hb = rfGridConstantlyHidden(b);
        if (ha != hb)
            return hb;
        return rfGridX(record, a) < rfGridX(record, b);
    });
    auto* list = new RFGridColumns(record, leads);
    if (!(record->stateB & RF_B_NESTED))
        list->resizeCursor = LoadCursorW(nullptr, IDC_SIZEWE);
    record->gridColumns = list;
    list->Distribute(previous, true);
    record->evaluationRow = row;
    return list;
}

void rfGridRebuildColumns(RFReportRecord* record)
{
    RFGridColumns* old = rfGridColumnsOf(record);
    // Detached but not yet deleted: the build then makes a new list and can still read the old one
    // to keep controls in their columns.
    record->gridColumns = nullptr;
    rfGridBuildColumns(record, old);
    // Deleted even when the build returns null, for instance because the report no longer has a
    // grid style.
    delete old;
    if (!(record->stateB & RF_B_REDRAW_OFF))
        rfInvalidateReport(record, nullptr, FALSE);
}

void rfGridFreeColumns(RFReportRecord* record)
{
    if (!record)
        return;
    delete rfGridColumnsOf(record);
    // Cleared so that a later build makes a new list and does not return the deleted one.
    record->gridColumns = nullptr;
}
