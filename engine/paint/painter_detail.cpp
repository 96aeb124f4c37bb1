// The detail area: for each row from the first visible row to the last
// (plus the next row when it starts on the visible page), the group headers
// that open above it, the row with its selection background, the group
// trailers that close below it, the grey page-boundary lines of the screen
// and the current row's focus indicator; after the last row of the report,
// the summary band; then the tree's lines and buttons.

#include <algorithm>
#include <vector>

#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/cell_values.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/colors.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/window_coords.h"
#include "engine/grouping/group_breaks.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "engine/model/tree.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/painter.h"
#include "engine/paint/sparse_marks.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/rect.h"

namespace {

// Flag bit in a colour value. VisitDetail replaces a band colour that carries it with the report's
// own colour.
constexpr uint32_t kTransparent = 0x20000000;
// Bit of the report's printFlags. The walk tests it after each group band and after the row, so a
// cancelled job stops between bands rather than at the end of the page.
constexpr uint32_t kPrintCancelled = 0x80000000;

int32_t pixels(const RFReportRecord* report, int32_t units)
{
    return rfUnitsToPixelsY(rfReportUnitScale(report), units);
}

// A group's record and object with its level, counted from 0 for the first (outermost) group. The
// level is what the tree is asked about when it decides whether a band is shown or selected.
struct GroupAt {
    RFGroupRecord* group;
    const RFGroup* object;
    int32_t level;
};

// Lists the groups from outermost to innermost. Headers are painted in this order and trailers in
// reverse, so the order of the record chain must be kept.
std::vector<GroupAt> groupsOf(RFReportflow* report)
{
    std::vector<GroupAt> groups;
    int32_t level = 0;
    for (RFGroupRecord* g = report->Record()->groups; g; g = g->next, ++level)
        groups.push_back({g, static_cast<const RFGroup*>(report->FindGroup(g)), level});
    return groups;
}

// A group band's height at the row in pixels: the group's height for the
// row (what the layout kept for an autosized band).
int32_t headerPixels(RFReportRecord* report, const GroupAt& g, int32_t row)
{
    // A group without an object has height 0, so it takes no room in the stack of bands.
    return g.object ? pixels(report, g.object->HeaderHeight(report, row)) : 0;
}

int32_t trailerPixels(RFReportRecord* report, const GroupAt& g, int32_t row)
{
    return g.object ? pixels(report, g.object->TrailerHeight(report, row)) : 0;
}

}  // namespace

// With no split the span runs from 0 to the client width, or to the row's own right edge when a
// row rectangle is given. A split cuts the left pane at hSplit and starts the right pane just past
// the splitter.
void RFPainter::RowSpan(int32_t* left, int32_t* right, bool forRows, const RECT* rowRect) const
{
    const RFOutputState* output = record_->output;
    // The splitter counts as five quarters of the window frame in integer arithmetic. A frame of 4
    // gives 5, so with hSplit at 200 the right pane starts at 5 + 200 - 1 = 204.
    const int32_t frame = GetSystemMetrics(SM_CXFRAME) * 5 / 4;
    *left = context_->rightPane ? frame + record_->hSplit - 1 : 0;
    if (forRows && rowRect)
        *right = rowRect->right;
    else
        *right = output->clientWidth;
    // Row areas in print output keep the row's right edge even when a split is set. Group and
    // summary bands are cut at the split there too.
    if (!context_->rightPane && record_->hSplit > 0 && (!forRows || !Printing()))
        *right = record_->hSplit;
}

// Limits drawing to the part of the area inside the detail region of the current pane. The context
// only borrows the work region, so its clip must be cleared once that region is no longer valid.
void RFPainter::SelectArea(HRGN work, const RECT& area)
{
    SetRectRgn(work, area.left, area.top, area.right, area.bottom);
    RFBandRecord* detail = record_->detail;
    HRGN clip = context_->rightPane && detail->rightRegion ? detail->rightRegion : detail->region;
    if (clip)
        CombineRgn(work, work, clip, RGN_AND);
    // A metafile's DC gets no clip selected. There the area is passed on through the context's
    // clip alone.
    if (!Metafile())
        SelectClipRgn(context_->dc, work);
    context_->clip = work;
}

// Draws a line two pixels high, light at y and shadow at y + 1. Whichever system colour equals the
// band colour is swapped for another, since it would vanish against the band.
void RFPainter::DrawGrayLine(int32_t left, int32_t right, int32_t y, COLORREF band)
{
    COLORREF light = GetSysColor(COLOR_3DLIGHT);
    if (light == band)
        light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    if (shadow == band)
        shadow = GetSysColor(COLOR_3DDKSHADOW);
    for (auto [color, at] : {std::pair{light, y}, std::pair{shadow, y + 1}}) {
        // The owner deletes the brush at the end of each pass, after FillRect has finished with
        // it.
        const vx::gdi::GdiObject<HBRUSH> brush(CreateSolidBrush(color));
        RECT line{left, at, right, at + 1};
        FillRect(context_->dc, &line, brush);
    }
}

// What one walk over the detail rows keeps from row to row.
struct RFDetailWalk {
    RFBandRecord* detail;
    // One region reused for every band and row of the walk. SelectArea overwrites it, so an area
    // is valid only until the next one is selected.
    vx::gdi::GdiObject<HRGN> work;
    int32_t count;
    int32_t first;
    int32_t last;
    // Rows shown side by side in one detail, at least 1. It is the step of the row loop, so it
    // must never be 0.
    int32_t perDetail;
    int32_t detailBottom;  // the detail area's bottom on the screen, 0 in preview
    // Plain RGB without flag bits, used to choose page line colours that stand out from the band.
    COLORREF bandColor;
    std::vector<GroupAt> groups;
    bool screen;
    // The groups are levels of a tree, so a group band shows only where the tree shows the row to
    // that level.
    bool treeGroups;
    bool hideGray;
    bool holdsNested;
    // Page of the row walked before. It starts as the first row's page, so no page boundary is
    // seen above the first row.
    int32_t previousPage;
    int32_t painted = -1;  // the last row painted, -1 before the first
};

// Where the group headers above one row start and which of them are drawn.
struct RFRowHeaders {
    bool draw = false;       // some header is drawn above the row
    bool allGroups = false;  // every group's header, not only the opening ones
    bool grayDue = false;    // the page line is still to be drawn above the row
    int32_t offset = 0;      // the y of the first header, report pixels
};

// Clears the marks on the detail, summary and group bands so that none from an earlier walk are
// left. A group may lack a header or a trailer, hence the tests.
void RFPainter::ResetSlideMarks(RFBandRecord* detail)
{
    detail->slideMarks = 0;
    if (record_->summary)
        record_->summary->slideMarks = 0;
    for (RFGroupRecord* g = record_->groups; g; g = g->next) {
        if (g->header)
            g->header->slideMarks = 0;
        if (g->trailer)
            g->trailer->slideMarks = 0;
    }
}

int32_t RFPainter::LastRowShown(int32_t last, int32_t count, bool screen) const
{
    // The report's last row has no successor, so no entry past the end is looked up.
    if (last >= count - 1)
        return last;
    const RFOutputState* output = record_->output;
    const RFLayoutEntry* shown = rfLayoutEntryOf(record_, last);
    const RFLayoutEntry* next = rfLayoutEntryOf(record_, last + 1);
    // Either test is enough. On the screen, with a client height of 400 and a scroll position of
    // 1000, a next row at 1399 is included and one at 1400 is not.
    if ((shown && next && next->page == shown->page) ||
        (screen && !(record_->stateA & RF_A_GROW_PAGE) &&
            rfGetRowPosition(record_, last + 1, nullptr) <
                output->clientHeight + record_->vScrollPosition))
        return last + 1;
    return last;
}

// Decides before anything is drawn. A group tree draws headers only where a group opens. Otherwise
// the first painted row and the first row of a new screen page get the headers of all groups, and
// other rows get those of the groups they open.
RFRowHeaders RFPainter::HeadersAbove(const RFDetailWalk& walk, int32_t row,
    const RFLayoutEntry* entry, const RFGroupBreakRecord* br) const
{
    RFRowHeaders h;
    const bool opens = br && br->beginning;
    const bool newPage = walk.screen && entry->page != walk.previousPage;
    if (walk.treeGroups) {
        const bool shown = tree_->IsNodeShown(row, tree_->LevelCount());
        if (opens && shown) {
            h.draw = true;
            h.offset = br->headerY;
        } else if (newPage && shown && !walk.hideGray) {
            h.grayDue = true;
        }
    } else if (walk.painted < 0 || newPage) {
        h.draw = h.allGroups = !walk.groups.empty();
        int32_t stack = 0;
        bool inward = false;
        for (const GroupAt& g : walk.groups) {
            // Turns true at the outermost group the row opens and stays true for those inside it,
            // because a new outer group also begins its inner ones.
            inward = inward || (opens && g.group == br->beginning);
            // Must agree with the test for drawn headers in PaintGroupHeaders. If one counted a
            // suppressed header and the other did not, the stack would end above or below the row.
            // With headers of 20 and 15 pixels above a row at y 300, the stack is 35 and starts at
            // 265.
            if (!g.group->headerSuppress || inward || row == 0)
                stack += headerPixels(record_, g, row);
        }
        // The stack ends at the row, so that the outer groups' headers lie
        // above those of a group the row opens.
        h.offset = entry->y - stack;
        // A row that opens a group leaves the page line to its first header. Here the line is
        // noted for a row that continues its groups, and PaintGroupHeaders clears the note if it
        // draws the line itself.
        if (newPage && !walk.groups.empty() && !walk.hideGray && !opens && row != 0)
            h.grayDue = true;
    } else if (opens) {
        h.draw = true;
        h.offset = br->headerY;
    }
    return h;
}

// Paints from the outermost group inward, moving rowOffset down by each header's height. Controls
// are placed relative to rowOffset, so it must be right before PaintBandRow is called.
bool RFPainter::PaintGroupHeaders(RFDetailWalk& walk, int32_t row, const RFLayoutEntry* entry,
    const RFGroupBreakRecord* br, RFRowHeaders* headers, int32_t spanLeft, int32_t spanRight)
{
    const bool opens = br && br->beginning;
    const bool newPage = walk.screen && entry->page != walk.previousPage;
    bool firstHeader = true, inward = false;
    context_->rowOffset = headers->offset;
    for (const GroupAt& g : walk.groups) {
        inward = inward || (opens && g.group == br->beginning);
        // Groups outside the one that opens are still running and get no new header. With three
        // groups and a break at level 1, levels 1 and 2 are drawn.
        if (!headers->allGroups && !inward)
            continue;
        const bool drawn = !g.group->headerSuppress || inward || row == 0;
        if (!drawn || (walk.treeGroups && !tree_->RowShownToLevel(row, g.level)))
            continue;
        const int32_t height = headerPixels(record_, g, row);
        RECT area{spanLeft, rfToWindowY(record_, walk.detail, context_->rowOffset, true), spanRight,
            rfToWindowY(record_, walk.detail, context_->rowOffset + height, true) -
                (walk.treeGroups ? 0 : 1)};
        // The test area reaches two pixels higher than the header because the page line lies
        // there. Without it an update of just that strip would leave the line unpainted.
        RECT grown{area.left, area.top - 2, area.right, area.bottom + 1};
        // Kept before the area is widened, so the page line is placed from the header's real top:
        // a header at 100 has its line at 98 and 99.
        const int32_t headerTop = area.top;
        if (InUpdate(grown)) {
            // Widens the clip by the two pixels of the page line, which would otherwise be cut
            // off.
            if (firstHeader && newPage && area.top < walk.detailBottom)
                area.top -= 2;
            SelectArea(walk.work, area);
            if (g.group->header && g.group->header->color)
                FillBandBackground(
                    g.group->header, tree_ && tree_->IsSelectedNode(row, g.level) ? 1 : 0);
            PaintBandRow(g.group->header, row);
            if (firstHeader && newPage && !walk.hideGray) {
                DrawGrayLine(0, spanRight, headerTop - 2, walk.bandColor);
                // Stops PaintDetailRow from drawing the same line again above the row.
                headers->grayDue = false;
            }
        }
        firstHeader = false;
        // Advances for headers outside the update region as well, otherwise the headers below
        // would move up.
        context_->rowOffset += height;
        if (record_->printFlags & kPrintCancelled)
            return false;
    }
    return true;
}

void RFPainter::PaintDetailRow(
    const RFDetailWalk& walk, int32_t row, const RFLayoutEntry* entry, bool grayDue)
{
    // A row is left out when it has no rectangle or an empty one, lies outside the update region,
    // or is hidden in the tree.
    RECT rowRect;
    if (!rfGetRowRect(record_, &rowRect, row) || !InUpdate(rowRect) ||
        rowRect.bottom <= rowRect.top ||
        (tree_ && tree_->LevelCount() > 0 && !tree_->IsNodeShown(row, tree_->LevelCount())))
        return;
    int32_t rowLeft = 0, rowRight = 0;
    RowSpan(&rowLeft, &rowRight, true, &rowRect);
    SelectArea(
        walk.work, RECT{rowLeft, std::max<LONG>(rowRect.top - 1, 0), rowRight, rowRect.bottom});
    context_->rowOffset = entry->y;
    // The row's own background is filled only for one row per detail, outside print output and in
    // reports with no nesting. A selected row is filled even when the band has no colour.
    if (!walk.holdsNested && !Printing() && walk.perDetail == 1) {
        const bool selected = (entry->flag & RF_LAYOUT_SELECTED) ||
            (tree_ && tree_->IsSelectedNode(row, tree_->LevelCount()));
        if (selected || walk.detail->color)
            FillBandBackground(walk.detail, selected ? 1 : 0);
    }
    PaintBandRow(walk.detail, row);
    // Drawn after the controls so that they cannot cover the page line at the row's top.
    if (grayDue)
        DrawGrayLine(0, rowRight, rowRect.top, walk.bandColor);
    // The focus indicator and label outlines that follow are drawn without a clip in the context.
    context_->clip = nullptr;
    const RFPaintCache* cache = record_->output->paint;
    if (!walk.holdsNested && cache && cache->focusKind != 0 && row == rfShownRow(record_->focus))
        DrawRowFocusIndicator();
    if (record_->processing == 2 && (Preview() || Metafile()))
        report_->DrawLabelOutlines(context_->dc, context_->update, rowRect.left, rowRect.top);
}

// Paints from the innermost group outward and stops after the group that ends. With three groups
// and an end at level 1, the trailers of levels 2 and 1 are drawn.
void RFPainter::PaintGroupTrailers(const RFDetailWalk& walk, int32_t row,
    const RFGroupBreakRecord* br, int32_t spanLeft, int32_t spanRight)
{
    context_->rowOffset = br->trailerY;
    bool reached = false;
    for (auto g = walk.groups.rbegin(); g != walk.groups.rend() && !reached; ++g) {
        // Set before the tree test, so the loop ends at the closing group even when its trailer is
        // hidden.
        reached = g->group == br->ending;
        if (walk.treeGroups && !tree_->RowShownToLevel(row, g->level))
            continue;
        const int32_t height = trailerPixels(record_, *g, row);
        RECT area{spanLeft,
            std::max(rfToWindowY(record_, walk.detail, context_->rowOffset, true) - 1, 0),
            spanRight, rfToWindowY(record_, walk.detail, context_->rowOffset + height, true)};
        if (InUpdate(area) && !(walk.treeGroups && area.bottom <= area.top)) {
            SelectArea(walk.work, area);
            if (g->group->trailer && g->group->trailer->color)
                FillBandBackground(g->group->trailer, 0);
            PaintBandRow(g->group->trailer, row);
        }
        // After the last trailer this is the y just below it, where PaintSummaryBelow starts.
        context_->rowOffset += height;
        if (record_->printFlags & kPrintCancelled)
            break;
    }
}

void RFPainter::PaintSummaryBelow(const RFDetailWalk& walk)
{
    RFBandRecord* summary = record_->summary;
    // Goes on only when the walk has reached the end of the report. With 10 rows and one per
    // detail, a last painted row of 8 gives 9 and returns, while 9 gives 10 and continues.
    if (walk.painted < 0 || walk.painted + 2 * walk.perDetail - 1 < walk.count || !summary ||
        !summary->firstObject || (record_->printFlags & kPrintCancelled))
        return;
    const RFLayoutEntry* lastEntry = rfLayoutEntryOf(record_, walk.count - 1);
    int32_t y = context_->rowOffset;
    // Without groups the summary follows the last row's bottom. With groups rowOffset is already
    // below the trailers, unless none moved it past the row's y; then the row's height is added. A
    // last row at 500 with height 20 puts the summary at 520.
    if (!record_->groups)
        y = lastEntry ? lastEntry->y + lastEntry->height : y;
    else if (lastEntry && y <= lastEntry->y)
        y += lastEntry->height;
    int32_t spanLeft = 0, spanRight = 0;
    RowSpan(&spanLeft, &spanRight, false, nullptr);
    const int32_t top = rfToWindowY(record_, walk.detail, y, true);
    const int32_t height =
        pixels(record_, summary->autosize ? summary->currentHeight : summary->height);
    summary->area = RECT{spanLeft, top, spanRight, top + height};
    if (InUpdate(summary->area)) {
        SelectArea(walk.work, RECT{spanLeft, top - 1, spanRight, top + height});
        context_->rowOffset = y;
        if (!Printing())
            FillSummaryBackground();
        // The summary's controls are evaluated for the report's last row.
        PaintBandRow(summary, walk.count - 1);
    }
}

// Replaces the last band's clip with the whole detail region, then narrows it to the tree's lines
// while they are drawn. Their region is cut by the detail region so that lines do not run into
// other bands.
void RFPainter::FinishDetail(const RFDetailWalk& walk)
{
    RFBandRecord* detail = walk.detail;
    HRGN detailClip =
        context_->rightPane && detail->rightRegion ? detail->rightRegion : detail->region;
    if (!Printing()) {
        if (!Metafile())
            SelectClipRgn(context_->dc, detailClip);
    }
    if (tree_ && tree_->LevelCount() > 0 && walk.painted >= 0) {
        int32_t top = 0, bottom = 0;
        TreeLinesSpan(&top, &bottom);
        const vx::gdi::GdiObject<HRGN> lines(
            CreateRectRgn(0, top - 1, record_->output->clientWidth, bottom + 1));
        if (detailClip)
            CombineRgn(lines, lines, detailClip, RGN_AND);
        if (!Metafile())
            SelectClipRgn(context_->dc, lines);
        DrawTreeLines(walk.first, walk.painted, top, bottom);
        if (!Metafile())
            SelectClipRgn(context_->dc, detailClip);
    }
}

// Sets up the walk, then for each step paints the headers, the row and the trailers in that order,
// since each later step relies on the rowOffset or page line state left before it.
int32_t RFPainter::VisitDetail(RFBand* band)
{
    RFOutputState* output = record_->output;
    RFDetailWalk walk{};
    walk.count = rfRowCount(record_);
    if (walk.count == 0 || output->firstVisibleRow < 0 || output->lastVisibleRow < 0)
        return 1;
    walk.first = std::min(output->firstVisibleRow, walk.count - 1);
    walk.detail = band->Record();
    RFBandRecord* detail = walk.detail;
    context_->band = detail;
    if (Preview() && !Nested()) {
        if (RFPrintService* print = report_->PrintService())
            print->BandOffsets(RF_PREVIEW_DETAIL, detail);
    } else {
        RECT area = detail->area;
        OffsetRect(&area, 0, output->originY);
        if (!InUpdate(area))
            return 1;
        walk.detailBottom = area.bottom;
    }
    // SetRectRgn and CombineRgn need an existing region to write to, so an empty one is made
    // first.
    walk.work.reset(CreateRectRgn(0, 0, 0, 0));
    // Evaluated once, for the first visible row. This colour serves the page lines; the row
    // backgrounds are filled from the band itself.
    uint32_t color = detail->color
        ? static_cast<uint32_t>(rfCellLong(record_, detail->color, walk.first))
        : kTransparent;
    if (color & kTransparent)
        color = static_cast<uint32_t>(record_->color);
    walk.bandColor = rfColorToRGB(color) & 0xFFFFFF;
    ResetSlideMarks(detail);
    walk.groups = groupsOf(report_);
    walk.screen = !Printing() && !Preview();
    // Needs count and screen, so both are set before this call.
    walk.last = LastRowShown(
        std::clamp(output->lastVisibleRow, 0, walk.count - 1), walk.count, walk.screen);
    walk.perDetail = std::max(record_->rowsPerDetail, 1);
    walk.treeGroups = tree_ && tree_->LevelCount() > 0 && tree_->IsGroupTree();
    walk.hideGray = record_->stateC & RF_C_HIDEGRAYLINE;
    walk.holdsNested = record_->stateB & (RF_B_NESTED | RF_B_HAS_NESTED);
    const RFLayoutEntry* firstEntry = rfLayoutEntryOf(record_, walk.first);
    walk.previousPage = firstEntry ? firstEntry->page : 0;
    for (int32_t row = walk.first; row <= walk.last; row += walk.perDetail) {
        if (Printing() && CheckAbort())
            break;
        record_->evaluationRow = row;
        if (record_->sparseCount > 0)
            rfSparseMarkRow(record_, row);
        const RFLayoutEntry* entry = rfLayoutEntryOf(record_, row);
        // A row without a layout entry has no position. It is skipped without changing the
        // previous page or the last painted row.
        if (!entry)
            continue;
        auto* br = static_cast<RFGroupBreakRecord*>(entry->groupBreak);
        RFRowHeaders headers = HeadersAbove(walk, row, entry, br);
        int32_t spanLeft = 0, spanRight = 0;
        RowSpan(&spanLeft, &spanRight, false, nullptr);
        if (headers.draw && !PaintGroupHeaders(walk, row, entry, br, &headers, spanLeft, spanRight))
            break;
        PaintDetailRow(walk, row, entry, headers.grayDue);
        if (record_->printFlags & kPrintCancelled)
            break;
        // The headers have moved rowOffset. It is set back to the row's y, which the summary
        // relies on when no trailer follows.
        context_->rowOffset = entry->y;
        if (br && br->ending)
            PaintGroupTrailers(walk, row, br, spanLeft, spanRight);
        walk.previousPage = entry->page;
        walk.painted = row;
    }
    // Must run while the work region still exists, because it selects its area through it.
    PaintSummaryBelow(walk);
    walk.work.reset();
    // The clip still names the region just released, so it is cleared before anything else reads
    // the context.
    context_->clip = nullptr;
    FinishDetail(walk);
    return 1;
}
