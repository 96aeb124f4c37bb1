// The detail area: for each row from the first visible row to the last
// (plus the next row when it starts on the visible page), the group headers
// that open above it, the row with its selection background, the group
// trailers that close below it, the grey page-boundary lines of the screen
// and the current row's focus indicator; after the last row of the report,
// the summary band; then the tree's lines and buttons.

#include <algorithm>
#include <vector>

#include "engine/base/output_state.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/cell_values.h"
#include "engine/data/group_breaks.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/expr/colors.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/window_coords.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "engine/model/tree.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/painter.h"
#include "engine/paint/sparse_marks.h"
#include "platform/display/system_metrics.h"
#include "platform/window/rect.h"

namespace {

constexpr uint32_t kTransparent = 0x20000000;
constexpr uint32_t kPrintCancelled = 0x80000000;

const RFLayoutEntry* entryOf(RFReportRecord* report, int32_t row)
{
    RFTableRecord* table = report->table;
    RFRowRecord* record = table->primary->Row(row);
    RFRowTrailer* t = record ? record->trailer : nullptr;
    if (!t || !t->layouts || table->layoutSlot < 0 || table->layoutSlot >= t->slots)
        return nullptr;
    return t->layouts[table->layoutSlot];
}

int32_t pixels(const RFReportRecord* report, int32_t units)
{
    return rfUnitsToPixelsY(rfReportUnitScale(report), units);
}

// A group band's height at the row: what the layout kept in the row's break
// record, else the band's own height.
int32_t groupBandPixels(
    const RFReportRecord* report, const RFBandRecord* band, const int32_t* levels, int32_t level)
{
    if (levels && band && band->autosize)
        return pixels(report, levels[level]);
    return band ? pixels(report, band->autosize ? band->currentHeight : band->height) : 0;
}

struct GroupAt {
    RFGroupRecord* group;
    int32_t level;
};

std::vector<GroupAt> groupsOf(RFReportRecord* report)
{
    std::vector<GroupAt> groups;
    int32_t level = 0;
    for (RFGroupRecord* g = report->groups; g; g = g->next)
        groups.push_back({g, level++});
    return groups;
}

}  // namespace

void RFPainter::RowSpan(int32_t* left, int32_t* right, bool forRows, const RECT* rowRect) const
{
    const RFOutputState* output = record_->output;
    const int32_t frame = GetSystemMetrics(SM_CXFRAME) * 5 / 4;
    *left = context_->rightPane ? frame + record_->hSplit - 1 : 0;
    if (forRows && rowRect)
        *right = rowRect->right;
    else
        *right = output->clientWidth;
    if (!context_->rightPane && record_->hSplit > 0 && (!forRows || !Printing()))
        *right = record_->hSplit;
}

void RFPainter::SelectArea(HRGN work, const RECT& area)
{
    SetRectRgn(work, area.left, area.top, area.right, area.bottom);
    RFBandRecord* detail = record_->detail;
    HRGN clip = context_->rightPane && detail->rightRegion ? detail->rightRegion : detail->region;
    if (clip)
        CombineRgn(work, work, clip, RGN_AND);
    if (!Metafile())
        SelectClipRgn(context_->dc, work);
    context_->clip = work;
}

void RFPainter::DrawGrayLine(int32_t left, int32_t right, int32_t y, COLORREF band)
{
    COLORREF light = GetSysColor(COLOR_3DLIGHT);
    if (light == band)
        light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    if (shadow == band)
        shadow = GetSysColor(COLOR_3DDKSHADOW);
    for (auto [color, at] : {std::pair{light, y}, std::pair{shadow, y + 1}}) {
        HBRUSH brush = CreateSolidBrush(color);
        RECT line{left, at, right, at + 1};
        FillRect(context_->dc, &line, brush);
        DeleteObject(brush);
    }
}

int32_t RFPainter::VisitDetail(RFBand* band)
{
    RFOutputState* output = record_->output;
    const int32_t count =
        record_->table && record_->table->primary ? record_->table->primary->Count() : 0;
    if (count == 0 || output->firstVisibleRow < 0 || output->lastVisibleRow < 0)
        return 1;
    const int32_t first = std::min(output->firstVisibleRow, count - 1);
    int32_t last = std::clamp(output->lastVisibleRow, 0, count - 1);
    RFBandRecord* detail = band->Record();
    context_->band = detail;
    int32_t detailBottom = 0;
    if (Preview() && !Nested()) {
        report_->PrintBandOffsets(3, detail);
    } else {
        RECT area = detail->area;
        OffsetRect(&area, 0, output->originY);
        if (!InUpdate(area))
            return 1;
        detailBottom = area.bottom;
    }
    HRGN work = CreateRectRgn(0, 0, 0, 0);
    uint32_t color = detail->color
        ? static_cast<uint32_t>(rfCellLong(record_, detail->color, first))
        : kTransparent;
    if (color & kTransparent)
        color = static_cast<uint32_t>(record_->color);
    const COLORREF bandColor = rfColorToRGB(color) & 0xFFFFFF;
    detail->slideMarks = 0;
    if (record_->summary)
        record_->summary->slideMarks = 0;
    const std::vector<GroupAt> groups = groupsOf(record_);
    for (const GroupAt& g : groups) {
        if (g.group->header)
            g.group->header->slideMarks = 0;
        if (g.group->trailer)
            g.group->trailer->slideMarks = 0;
    }
    const bool screen = !Printing() && !Preview();
    if (last < count - 1) {
        const RFLayoutEntry* shown = entryOf(record_, last);
        const RFLayoutEntry* next = entryOf(record_, last + 1);
        if ((shown && next && next->page == shown->page) ||
            (screen && !(record_->stateA & RF_A_GROW_PAGE) &&
                rfGetRowPosition(record_, last + 1, nullptr) <
                    output->clientHeight + record_->vScrollPosition))
            ++last;
    }
    const int32_t perDetail = std::max(record_->rowsPerDetail, 1);
    const bool treeGroups = tree_ && tree_->LevelCount() > 0 && tree_->IsGroupTree();
    const bool hideGray = record_->stateC & RF_C_HIDEGRAYLINE;
    const bool holdsNested = record_->stateB & (RF_B_NESTED | RF_B_HAS_NESTED);
    int32_t previousPage = entryOf(record_, first) ? entryOf(record_, first)->page : 0;
    int32_t painted = -1;
    bool aborted = false;
    for (int32_t row = first; row <= last && !aborted; row += perDetail) {
        if (Printing() && CheckAbort())
            break;
        record_->evaluationRow = row;
        if (record_->sparseCount > 0)
            rfSparseMarkRow(record_, row);
        const RFLayoutEntry* entry = entryOf(record_, row);
        if (!entry)
            continue;
        auto* br = static_cast<RFGroupBreakRecord*>(entry->groupBreak);
        const bool opens = br && br->beginning;
        const bool newPage = screen && entry->page != previousPage;
        bool grayDue = false;
        // Which group headers lie above the row, and where they start.
        bool headers = false, allGroups = false;
        int32_t offset = 0;
        if (treeGroups) {
            const bool shown = tree_->IsNodeShown(row, tree_->LevelCount());
            if (opens && shown) {
                headers = true;
                offset = br->headerY;
            } else if (newPage && shown && !hideGray) {
                grayDue = true;
            }
        } else if (painted < 0 || newPage) {
            headers = allGroups = !groups.empty();
            int32_t stack = 0;
            bool inward = false;
            for (const GroupAt& g : groups) {
                inward = inward || (opens && g.group == br->beginning);
                if (!g.group->headerSuppress || inward || row == 0)
                    stack += groupBandPixels(
                        record_, g.group->header, br ? br->beginLevels : nullptr, g.level);
            }
            offset = (opens ? br->headerY : entry->y) - (opens ? 0 : stack);
            if (newPage && !groups.empty() && !hideGray && !opens && row != 0)
                grayDue = true;
        } else if (opens) {
            headers = true;
            offset = br->headerY;
        }
        int32_t spanLeft = 0, spanRight = 0;
        RowSpan(&spanLeft, &spanRight, false, nullptr);
        if (headers) {
            bool firstHeader = true, inward = false;
            context_->rowOffset = offset;
            for (const GroupAt& g : groups) {
                inward = inward || (opens && g.group == br->beginning);
                if (!allGroups && !inward)
                    continue;
                const bool drawn = !g.group->headerSuppress || inward || row == 0;
                if (!drawn || (treeGroups && !tree_->RowShownToLevel(row, g.level)))
                    continue;
                const int32_t height = groupBandPixels(
                    record_, g.group->header, br ? br->beginLevels : nullptr, g.level);
                RECT area{spanLeft, rfToWindowY(record_, detail, context_->rowOffset, true),
                    spanRight,
                    rfToWindowY(record_, detail, context_->rowOffset + height, true) -
                        (treeGroups ? 0 : 1)};
                RECT grown{area.left, area.top - 2, area.right, area.bottom + 1};
                const int32_t headerTop = area.top;
                if (InUpdate(grown)) {
                    if (firstHeader && newPage && area.top < detailBottom)
                        area.top -= 2;
                    SelectArea(work, area);
                    if (g.group->header && g.group->header->color)
                        FillBandBackground(
                            g.group->header, tree_ && tree_->IsSelectedNode(row, g.level) ? 1 : 0);
                    PaintBandRow(g.group->header, row);
                    if (firstHeader && newPage && !hideGray) {
                        DrawGrayLine(0, spanRight, headerTop - 2, bandColor);
                        grayDue = false;
                    }
                }
                firstHeader = false;
                context_->rowOffset += height;
                if (record_->printFlags & kPrintCancelled) {
                    aborted = true;
                    break;
                }
            }
        }
        if (aborted)
            break;
        RECT rowRect;
        if (rfGetRowRect(record_, &rowRect, row) && InUpdate(rowRect) &&
            rowRect.bottom > rowRect.top &&
            !(tree_ && tree_->LevelCount() > 0 && !tree_->IsNodeShown(row, tree_->LevelCount()))) {
            int32_t rowLeft = 0, rowRight = 0;
            RowSpan(&rowLeft, &rowRight, true, &rowRect);
            SelectArea(
                work, RECT{rowLeft, std::max<LONG>(rowRect.top - 1, 0), rowRight, rowRect.bottom});
            context_->rowOffset = entry->y;
            if (!holdsNested && !Printing() && perDetail == 1) {
                const bool selected = (entry->flag & RF_LAYOUT_SELECTED) ||
                    (tree_ && tree_->IsSelectedNode(row, tree_->LevelCount()));
                if (selected || detail->color)
                    FillBandBackground(detail, selected ? 1 : 0);
            }
            PaintBandRow(detail, row);
            if (grayDue)
                DrawGrayLine(0, rowRight, rowRect.top, bandColor);
            context_->clip = nullptr;
            const RFPaintCache* cache = record_->output->paint;
            if (!holdsNested && cache && cache->focusKind != 0 && row == output->currentRow &&
                (cache->focusKind != 1 || !report_->GridHasColumns()))
                DrawRowFocusIndicator();
            if (record_->processing == 2 && (Preview() || Metafile()))
                report_->DrawLabelOutlines(
                    context_->dc, context_->update, rowRect.left, rowRect.top);
        }
        if (record_->printFlags & kPrintCancelled)
            break;
        context_->rowOffset = entry->y;
        if (br && br->ending) {
            context_->rowOffset = br->trailerY;
            bool reached = false;
            for (auto g = groups.rbegin(); g != groups.rend() && !reached; ++g) {
                reached = g->group == br->ending;
                if (treeGroups && !tree_->RowShownToLevel(row, g->level))
                    continue;
                const int32_t height =
                    groupBandPixels(record_, g->group->trailer, br->endLevels, g->level);
                RECT area{spanLeft,
                    std::max(rfToWindowY(record_, detail, context_->rowOffset, true) - 1, 0),
                    spanRight, rfToWindowY(record_, detail, context_->rowOffset + height, true)};
                if (InUpdate(area) && !(treeGroups && area.bottom <= area.top)) {
                    SelectArea(work, area);
                    if (g->group->trailer && g->group->trailer->color)
                        FillBandBackground(g->group->trailer, 0);
                    PaintBandRow(g->group->trailer, row);
                }
                context_->rowOffset += height;
                if (record_->printFlags & kPrintCancelled)
                    break;
            }
        }
        previousPage = entry->page;
        painted = row;
    }
    RFBandRecord* summary = record_->summary;
    if (painted >= 0 && painted + 2 * perDetail - 1 >= count && summary && summary->firstObject &&
        !(record_->printFlags & kPrintCancelled)) {
        const RFLayoutEntry* lastEntry = entryOf(record_, count - 1);
        int32_t y = context_->rowOffset;
        if (!record_->groups)
            y = lastEntry ? lastEntry->y + lastEntry->height : y;
        else if (lastEntry && y <= lastEntry->y)
            y += lastEntry->height;
        int32_t spanLeft = 0, spanRight = 0;
        RowSpan(&spanLeft, &spanRight, false, nullptr);
        const int32_t top = rfToWindowY(record_, detail, y, true);
        const int32_t height =
            pixels(record_, summary->autosize ? summary->currentHeight : summary->height);
        summary->area = RECT{spanLeft, top, spanRight, top + height};
        if (InUpdate(summary->area)) {
            SelectArea(work, RECT{spanLeft, top - 1, spanRight, top + height});
            context_->rowOffset = y;
            if (!Printing())
                FillSummaryBackground();
            PaintBandRow(summary, count - 1);
        }
    }
    DeleteObject(work);
    context_->clip = nullptr;
    HRGN detailClip =
        context_->rightPane && detail->rightRegion ? detail->rightRegion : detail->region;
    if (!Printing()) {
        report_->EditPaint(context_);
        if (!Metafile())
            SelectClipRgn(context_->dc, detailClip);
    }
    if (tree_ && tree_->LevelCount() > 0 && painted >= 0) {
        int32_t top = 0, bottom = 0;
        TreeLinesSpan(&top, &bottom);
        HRGN lines = CreateRectRgn(0, top - 1, record_->output->clientWidth, bottom + 1);
        if (detailClip)
            CombineRgn(lines, lines, detailClip, RGN_AND);
        if (!Metafile())
            SelectClipRgn(context_->dc, lines);
        DrawTreeLines(first, painted, top, bottom);
        if (!Metafile())
            SelectClipRgn(context_->dc, detailClip);
        DeleteObject(lines);
    }
    return 1;
}
