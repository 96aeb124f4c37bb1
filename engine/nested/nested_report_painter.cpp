/*
 * Draws the child of a report control inside its parent, using the child's own painter with
 * borrowed coordinates. Paint makes sure the row is laid out, opens the child, saves its view
 * state and takes over the parent's metrics. It then stacks the bands below the control's top
 * edge, points the child's scroll and page state at that area and paints with a private copy of
 * the context. Regions and view state come back through destructors, also on the early return; the
 * parent's clip is selected again after the child has painted.
 */
#include "engine/nested/nested_report_painter.h"

#include <algorithm>
#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/group_break_record.h"
#include "engine/base/group_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/layout/nested_link.h"
#include "engine/nested/nested_row_layout.h"
#include "engine/nested/nested_store.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/painter.h"
#include "platform/gdi/gdi_owners.h"

namespace {

// Pixels in the child's own unit scale. An autosizing band counts with the height layout gave it,
// any other with its defined height, and a missing band with 0.
int32_t bandHeight(const RFReportRecord* child, const RFBandRecord* band)
{
    if (!band)
        return 0;
    return rfUnitsToPixelsY(
        rfReportUnitScale(child), band->autosize ? band->currentHeight : band->height);
}

bool holdsControls(const RFBandRecord* band) { return band && band->firstObject; }

// The bands of the child and the rectangles they are drawn in; each gets
// a region limited to the parent's clip, for the paint only (the band's
// own region comes back afterwards).
class ChildBands {
public:
    explicit ChildBands(HRGN parentClip) : parentClip_(parentClip) { }
    ~ChildBands()
    {
        // The destructor's body runs before placed_ is destroyed, so the bands have their own
        // regions back before the temporary ones are deleted.
        for (Placed& p : placed_)
            p.band->region = p.own;
    }
    ChildBands(const ChildBands&) = delete;
    ChildBands& operator=(const ChildBands&) = delete;

    // `area` is where the band's y values start; `shown` what of it may be
    // drawn on.
    void Place(RFBandRecord* band, const RECT& area, const RECT& shown)
    {
        if (!band)
            return;
        vx::gdi::GdiObject<HRGN> region(
            CreateRectRgn(shown.left, shown.top, shown.right, shown.bottom));
        // The visible part is the overlap with the parent's clip, which keeps a child taller than
        // its control from drawing outside what the parent allows.
        if (region && parentClip_)
            CombineRgn(region, region, parentClip_, RGN_AND);
        band->area = area;
        // The band's old region is saved here before the next line replaces it. The vector owns
        // the new one; when the vector grows the owner moves, but the handle given to the band
        // stays the same.
        placed_.push_back({band, band->region, std::move(region)});
        band->region = placed_.back().region;
        band->rightRegion = nullptr;
    }

private:
    struct Placed {
        RFBandRecord* band;
        HRGN own;
        vx::gdi::GdiObject<HRGN> region;
    };
    HRGN parentClip_;
    std::vector<Placed> placed_;
};

// The view state of the child that a paint inside the parent replaces.
struct SavedView {
    // The output state is copied whole, but only the fields listed in the destructor are put back.
    // Resolutions and zooms taken from the parent therefore stay with the child after the paint.
    explicit SavedView(RFReportRecord* child)
        : child(child), stateA(child->stateA), output(*child->output),
          vScroll(child->vScrollPosition), hScroll(child->hScrollPosition[0]), hSplit(child->hSplit)
    {
    }
    ~SavedView()
    {
        child->stateA = stateA;
        RFOutputState* now = child->output;
        now->originX = output.originX;
        now->originY = output.originY;
        now->pageOffsetX = output.pageOffsetX;
        now->pageOffsetY = output.pageOffsetY;
        now->firstVisibleRow = output.firstVisibleRow;
        now->lastVisibleRow = output.lastVisibleRow;
        now->clientWidth = output.clientWidth;
        now->clientHeight = output.clientHeight;
        child->vScrollPosition = vScroll;
        child->hScrollPosition[0] = hScroll;
        child->hSplit = hSplit;
    }
    SavedView(const SavedView&) = delete;
    SavedView& operator=(const SavedView&) = delete;

    RFReportRecord* child;
    uint32_t stateA;
    RFOutputState output;
    int32_t vScroll;
    int32_t hScroll;
    int32_t hSplit;
};

// Null and -1 stand for nothing selected yet, so the next drawing selects its objects and colours
// anew instead of trusting what was remembered.
void forgetCachedObjects(RFPaintContext* context)
{
    context->font = nullptr;
    context->brush = nullptr;
    context->pen = nullptr;
    context->textColor = -1;
    context->backgroundColor = -1;
    context->backgroundMode = -1;
}

}  // namespace

bool RFNestedReportPainter::Paint(RFReportRecord* parent, RFObjectRecord* control, int32_t row,
    const RECT& area, RFPaintContext* context, RECT* drawn)
{
    const RFNestedInstance* instance = rfNestedInstanceForRow(parent, control, row);
    // Opening copies the instance's page table into the child, so a missing or outdated layout is
    // made first.
    if (!instance || !instance->laidOut)
        rfNestedLayoutRow(parent, control, row, nullptr);
    RFReportRecord* child = Open(parent, control, row);
    if (!child || !child->output || !child->object)
        return false;
    // Taken before the parent's metrics are applied, so that the print and preview bits return to
    // the child's own values.
    SavedView saved(child);
    rfNestedInheritMetrics(parent, child);
    RFOutputState* output = child->output;
    const int32_t rows = rfRowCount(child);
    const int32_t left = area.left;
    // At least one pixel wide, even for a control of no width.
    const int32_t right = std::max(area.right, area.left + 1);

    // Header bands from the top of the control.
    ChildBands bands(context->clip);
    int32_t y = area.top;
    for (RFBandRecord* h = child->header; h; h = h->next) {
        const int32_t height = bandHeight(child, h);
        const RECT rect{left, y, right, y + height};
        bands.Place(h, rect, rect);
        // One pixel is left between bands: from a top of 100, headers of 20 and 15 pixels cover
        // 100 to 120 and 121 to 136, and the rows start at 137.
        y += height + 1;
    }
    // The rows where the child's layout put them, then the summary.
    // The rows start with the group headers that open at the first row and
    // end with the trailers that close at the last.
    int32_t firstY = 0, rowsHeight = 0;
    if (rows > 0) {
        const RFLayoutEntry* first = rfLayoutEntryOf(child, 0);
        const RFLayoutEntry* last = rfLayoutEntryOf(child, rows - 1);
        if (first && last) {
            const auto* opening = static_cast<const RFGroupBreakRecord*>(first->groupBreak);
            // A header at 0 above a first row at 18 gives 0, so the header is part of the height.
            firstY =
                opening && opening->beginning ? std::min(opening->headerY, first->y) : first->y;
            int32_t bottom = last->y + last->height;
            if (const auto* closing = static_cast<const RFGroupBreakRecord*>(last->groupBreak);
                closing && closing->ending) {
                int32_t trailers = 0;
                bool inner = false;
                // Trailers count from the group that ends onwards to the end of the list: with
                // three groups and the second ending, the second and third are added.
                for (const RFGroupRecord* g = child->groups; g; g = g->next) {
                    inner = inner || g == closing->ending;
                    if (inner)
                        trailers += bandHeight(child, g->trailer);
                }
                // A last row at 200 with height 20 ends at 220; a trailer at 222 with trailers of
                // 27 pixels in all moves the bottom to 249.
                bottom = std::max(bottom, closing->trailerY + trailers);
            }
            rowsHeight = std::max(bottom - firstY, 0);
        }
    }
    // The summary gets no rectangle of its own; its height is added to the detail area. Without
    // rows or without controls in it, it takes no room.
    const int32_t summary =
        rows > 0 && holdsControls(child->summary) ? bandHeight(child, child->summary) : 0;
    const int32_t detailBottom = y + rowsHeight + summary;
    // The area is shifted up by firstY, so a row at firstY lands exactly at y: with y 137 and
    // firstY 30 the area starts at 107. The visible part still starts at 137, clear of the
    // headers.
    bands.Place(child->detail, RECT{left, y - firstY, right, detailBottom},
        RECT{left, y, right, detailBottom});
    // The footer trails the rows.
    const int32_t footer = bandHeight(child, child->footer);
    const RECT footerRect{left, detailBottom, right, detailBottom + footer};
    bands.Place(child->footer, footerRect, footerRect);
    const RECT whole{left, area.top, right, footerRect.bottom};
    bands.Place(child->background, whole, whole);
    bands.Place(child->foreground, whole, whole);
    // Filled before the clip test, so the caller learns the child's extent even when nothing is
    // drawn.
    if (drawn)
        *drawn = whole;

    // Nothing of the child meets the parent's clip: nothing to draw.
    if (context->clip && !RectInRegion(context->clip, &whole))
        return false;
    // Kept within the range of the 16-bit field, where a far-off position would otherwise wrap
    // round to the other side.
    output->originX = static_cast<int16_t>(std::clamp(left, -32767, 32767));
    output->originY = 0;
    output->pageOffsetX = 0;
    output->pageOffsetY = 0;
    // Every row counts as visible and the region does the clipping. Without rows both ends are -1,
    // an empty range.
    output->firstVisibleRow = rows > 0 ? 0 : -1;
    output->lastVisibleRow = rows - 1;
    // The rows reach to the control's right edge.
    output->clientWidth = right;
    output->clientHeight = whole.bottom;
    child->vScrollPosition = 0;
    child->hScrollPosition[0] = 0;
    child->hSplit = 0;

    // The child paints on the same device context but must not use the parent's band, clip or text
    // buffer, so these are cleared in a copy and the parent's context keeps them.
    RFPaintContext own = *context;
    forgetCachedObjects(&own);
    own.band = nullptr;
    own.clip = nullptr;
    own.textBuffer = nullptr;
    own.textBufferSize = 0;
    own.rowOffset = 0;
    rfPaintReport(child->object, &own);
    // The child's drawing objects are its own: the parent selects its own
    // again.
    SelectClipRgn(context->dc, context->clip);
    // The child has selected its own fonts and colours into the shared device context, so what the
    // parent remembered no longer holds.
    forgetCachedObjects(context);
    return true;
}

bool rfPaintNestedReport(RFReportRecord* parent, RFObjectRecord* control, int32_t row,
    const RECT& area, RFPaintContext* context, RECT* drawn)
{
    RFNestedReportPainter painter;
    return painter.Paint(parent, control, row, area, context, drawn);
}
