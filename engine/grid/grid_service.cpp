/*
 * Runs the mouse drags on a grid's header and paints the grid lines. The hit test picks the column
 * and the kind of drag, the begin call sets the capture, each drag step erases the old feedback
 * and draws the new, and the end applies the move or the resize. All of that state lives in the
 * report's column list, not in the service, so the calls need this order: hit test, begin, steps,
 * a final step that erases, end. The final step leaves the last position in the list because the
 * end still reads it.
 */
#include "engine/grid/grid_service.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/host_events.h"
#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/wait_cursor.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/window_coords.h"
#include "engine/grid/grid_cells.h"
#include "engine/grid/grid_columns.h"
#include "engine/layout/report_layout.h"
#include "engine/model/object_names.h"
#include "engine/model/report_object.h"
#include "engine/paint/line_primitives.h"
#include "engine/paint/paint_context.h"
#include "engine/window/cell_selection.h"
#include "engine/window/window_hooks.h"
#include "engine/window/window_utilities.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"

namespace {

// grid.lines: 0 always, 1 never, 2 on screen only, 3 in print preview and
// printing only.
constexpr int16_t kLinesAlways = 0;
constexpr int16_t kLinesScreen = 2;
constexpr int16_t kLinesOutput = 3;
// The feedback of a column move.
constexpr COLORREF kMoveMarkerColor = 0xC1C1C1;

bool printing(const RFReportRecord* r) { return (r->stateA & RF_A_PRINTING) != 0; }
bool preview(const RFReportRecord* r) { return (r->stateA & RF_A_PRINT_PREVIEW) != 0; }

// Follows the chain to the band whose bottom edge closes the header area; null when the report has
// no header.
RFBandRecord* lastHeader(const RFReportRecord* r)
{
    RFBandRecord* h = r->header;
    while (h && h->next)
        h = h->next;
    return h;
}

// The bit of GetKeyState that says the key is down.
constexpr SHORT kKeyDown = static_cast<SHORT>(0x8000);

std::u16string decimal(int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

int32_t viewHeight(const RFReportRecord* r) { return r->output ? r->output->clientHeight : 0; }

}  // namespace

RFReportRecord* RFGridService::Record() const { return report_->Record(); }
RFGridColumns* RFGridService::Columns() const { return rfGridColumnsOf(Record()); }

// Besides steering the painting this gates the mouse: HitTestHeader and BeginHeaderDrag do nothing
// while it gives 0. A gridLines of 1 matches none of the three tests, so it gives 0.
int32_t RFGridService::LinesShown()
{
    RFReportRecord* r = Record();
    if (!Columns())
        return 0;
    const bool output = printing(r) || preview(r);
    return r->gridLines == kLinesAlways || (r->gridLines == kLinesOutput && output) ||
        (r->gridLines == kLinesScreen && !output);
}

int32_t RFGridService::ColumnLeft(int32_t column, int32_t pane)
{
    return rfToWindowX(Record(), pane, Columns()->X(column), true);
}

HCURSOR RFGridService::HitTestHeader(int32_t x, int32_t y)
{
    RFReportRecord* r = Record();
    RFGridColumns* list = Columns();
    if (!list || !LinesShown())
        return nullptr;
    // While a drag is captured the answer comes from its mode alone, so moving the mouse over
    // other columns cannot change dragColumn.
    if (list->headerCapture)
        return list->moveMode ? nullptr : list->resizeCursor;
    const int32_t top = r->header ? r->header->area.top : 0;
    if (y < top || y >= top + report_->HeaderBandsHeight()) {
        // A negative dragColumn makes a following BeginHeaderDrag refuse, so a press outside the
        // header bands starts nothing.
        list->dragColumn = -1;
        return nullptr;
    }
    const int32_t pane = rfPaneAtX(r, x);
    list->rightPane = pane != 0;
    list->moveMode = false;
    // The frame width is the reach of an edge to both sides. With 4 pixels and a column from 100
    // to 180, x 105 to 175 is its inside and 176 to 184 its right edge.
    const int32_t d = GetSystemMetrics(SM_CXFRAME);
    int32_t edge = -1;
    for (int32_t i = 0; i <= list->Count(); ++i) {
        const int32_t width = list->Width(i);
        // Hidden columns are passed over, except column 0: it has no column before it whose edge
        // could stand for it.
        if (width == 0 && i > 0)
            continue;
        const int32_t left = ColumnLeft(i, pane);
        const int32_t right = left + width;
        if (x > left + d && x < right - d) {
            if (r->stateB & RF_B_GRID_COLUMNMOVE) {
                list->dragColumn = list->dropColumn = static_cast<int16_t>(i);
                list->moveMode = true;
            } else {
                list->dragColumn = -1;
            }
            return nullptr;
        }
        if (std::abs(x - right) <= d) {
            // If this column ends at 180 and the next two are hidden, x 180 or more picks the
            // second hidden one, which the drag can then open, while 179 resizes this column.
            edge = i;
            // On the boundary itself the edge of a run of hidden columns
            // that follows belongs to the last of them.
            if (x >= right)
                while (edge < list->Count() && list->Width(edge + 1) == 0)
                    ++edge;
            break;
        }
    }
    if (edge < 0) {
        list->dragColumn = -1;
        return nullptr;
    }
    list->dragColumn = static_cast<int16_t>(edge);
    return list->resizeCursor;
}

// Works on the dragColumn that HitTestHeader left behind. The resizeLine of -1 says that no
// feedback is on the window yet, so the first step draws without erasing.
bool RFGridService::BeginHeaderDrag()
{
    RFGridColumns* list = Columns();
    if (!list || list->dragColumn < 0 || !LinesShown())
        return false;
    list->headerCapture = true;
    list->resizeLine = -1;
    return true;
}

bool RFGridService::HeaderDragging() const
{
    const RFGridColumns* list = Columns();
    return list && list->headerCapture;
}

// A column at 100 that is 80 wide gives its own index for x 139 and the next one for x 140. Hidden
// columns match no x, since their range is empty.
int32_t RFGridService::DropPosition(int32_t x)
{
    RFGridColumns* list = Columns();
    const int32_t pane = list->rightPane ? 1 : 0;
    for (int32_t i = 0; i <= list->Count(); ++i) {
        const int32_t left = ColumnLeft(i, pane);
        const int32_t width = list->Width(i);
        if (x >= left && x < left + width)
            return x < left + width / 2 ? i : i + 1;
    }
    return list->Count() + 1;
}

int32_t RFGridService::DropLineX(int32_t position)
{
    RFGridColumns* list = Columns();
    if (position <= 0)
        return 0;
    // The marker stands at the right edge of the column before the drop position; the min keeps a
    // position past the end on the last column.
    const int32_t before = std::min(position - 1, list->Count());
    return ColumnLeft(before, list->rightPane ? 1 : 0) + list->Width(before);
}

// Both drawing modes undo themselves: the same call with the same x and move a second time
// restores the pixels. HeaderDrag erases that way, so it must repeat exactly the values it drew
// with.
void RFGridService::DrawFeedback(int32_t x, bool move)
{
    RFReportRecord* r = Record();
    if (!r->window)
        return;
    const vx::gdi::WindowDc dc(GetDC(r->window));
    if (!dc)
        return;
    const int32_t height = viewHeight(r);
    if (move) {
        const int oldRop = SetROP2(dc, R2_NOTXORPEN);
        const vx::gdi::GdiObject<HPEN> pen(CreatePen(PS_INSIDEFRAME,
            GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXBORDER), kMoveMarkerColor));
        // If the pen cannot be created, the pen already in the DC is selected instead and the
        // marker is still drawn.
        const vx::gdi::Selection withPen(
            dc, pen ? static_cast<HGDIOBJ>(pen.get()) : GetCurrentObject(dc, OBJ_PEN));
        const int32_t bar = GetSystemMetrics(SM_CXSIZE);
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x, height);
        // Short cross strokes at the top and the bottom, centred on x, finish the marker.
        for (int32_t y : {0, height - 1}) {
            MoveToEx(dc, x - bar / 2, y, nullptr);
            LineTo(dc, x + bar / 2, y);
        }
        SetROP2(dc, oldRop);
        return;
    }
    const int oldRop = SetROP2(dc, R2_NOT);
    MoveToEx(dc, x, 0, nullptr);
    LineTo(dc, x, height);
    SetROP2(dc, oldRop);
}

void RFGridService::SelectDragColumn()
{
    RFReportRecord* r = Record();
    RFGridColumns* list = Columns();
    RFObjectRecord* lead = list->DragGob();
    if (!lead)
        return;
    // The selection text refers to the column by name, so a leader without one is given a name
    // first.
    if (!lead->name)
        rfUniqueObjectName(r, lead, nullptr);
    if (!lead->name)
        return;
    // Rows count from 1 in the text, so 1 to rows covers them all, while the ranges changed below
    // count from 0.
    const int32_t rows = rfRowCount(r);
    const std::u16string item = u"1/" + decimal(rows) + u"/" + lead->name;
    const bool shift = (GetKeyState(VK_SHIFT) & kKeyDown) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & kKeyDown) != 0;
    std::u16string text = item;
    // Without a modifier key, an earlier selection or rows, the new item simply replaces the
    // selection.
    if (r->selection && shListCount(r->selection) > 0 && rows > 0 && (shift || ctrl)) {
        auto* first = static_cast<RFSelectionRange*>(shListFirst(r->selection));
        // The column of the selection's first control anchors a range.
        int32_t anchor = list->dragColumn;
        if (shift && first) {
            first->firstRow = 0;
            first->lastRow = rows - 1;
            void* control = first->controls ? shListFirst(first->controls) : nullptr;
            for (int32_t i = 0; control && i <= list->Count(); ++i)
                if (list->IsColumnGob(i, static_cast<RFObjectRecord*>(control)))
                    anchor = i;
        }
        // The description is a buffer from the report's memory context: it is copied into text and
        // then freed here.
        WCHAR* current = rfSelectionDescribe(r);
        text = current ? current : u"";
        if (current)
            memFree(r->context, current);
        if (!text.empty())
            text += u';';
        text += item;
        // With the anchor at column 1 and the drag at column 3, the names of columns 1, 2 and 3
        // follow the item. With Ctrl alone shift is false, so the loop ends at once and the one
        // item is added.
        for (int32_t i = std::min<int32_t>(anchor, list->dragColumn);
             shift && i <= std::max<int32_t>(anchor, list->dragColumn); ++i) {
            RFObjectRecord* column = list->ColumnGob(i);
            text += u'/';
            // A column without a name goes in as # and its id, such as #4.
            if (column && column->name)
                text += column->name;
            else if (column && column->type == RF_GOB_COLUMN)
                text += u"#" + decimal(rfColumnRecord(column)->id);
        }
    }
    rfSelectionSet(r, text.c_str());
    // The new selection is painted now, before HeaderDrag draws its inverted marker. Painting it
    // later would cover the marker, and the erasing call would then draw one instead of removing
    // it.
    if (r->window)
        UpdateWindow(r->window);
}

// One step of a drag. A negative x is ignored, because a negative resizeLine means that nothing is
// drawn. With `final` set the step just erases; dropColumn and resizeLine keep their values for
// EndDrag.
void RFGridService::HeaderDrag(int32_t x, int32_t final)
{
    RFGridColumns* list = Columns();
    if (x < 0 || !list || list->dragColumn < 0)
        return;
    const bool drawn = list->resizeLine >= 0;
    if (list->moveMode && !drawn && !final)
        SelectDragColumn();
    if (list->moveMode) {
        const int32_t to = DropPosition(x);
        // Within the same drop position the marker already stands right, so it is left alone.
        if (drawn && !final && to == list->dropColumn)
            return;
        // Must come before dropColumn changes, because the old marker is found again through it.
        if (drawn)
            DrawFeedback(DropLineX(list->dropColumn), true);
        if (!final) {
            list->dropColumn = static_cast<int16_t>(to);
            DrawFeedback(DropLineX(to), true);
            list->resizeLine = x;
        }
        return;
    }
    if (drawn)
        DrawFeedback(list->resizeLine, false);
    if (!final) {
        DrawFeedback(x, false);
        list->resizeLine = x;
    }
}

// Runs to AllColumns rather than Count, so the hidden columns trimmed from the right end move too
// and keep their place after the others.
void RFGridService::ShiftColumns(int32_t column, int32_t d)
{
    RFReportRecord* r = Record();
    RFGridColumns* list = Columns();
    for (int32_t i = column + 1; i < list->AllColumns(); ++i)
        for (RFObjectRecord* o : list->Entry(i).controls) {
            RFValueCell** x = rfGridXSlot(r, o);
            // The width slot of a line holds its right end, not a width. The length is therefore
            // taken before x changes and the end is set again from it: a line from 50 to 90 moved
            // by 10 runs from 60 to 100.
            const int32_t lineWidth = o->type == RF_GOB_LINE ? rfGridWidth(r, o) : 0;
            const int32_t nx = rfGridPixels(r, x) + d;
            rfGridSetPixels(r, x, nx);
            if (o->type == RF_GOB_LINE)
                rfGridSetPixels(r, rfGridWidthSlot(r, o), nx + lineWidth);
        }
}

void RFGridService::EndResize()
{
    RFReportRecord* r = Record();
    RFGridColumns* list = Columns();
    const int32_t column = list->dragColumn;
    // No step was drawn, so the press was a plain click and the widths stay.
    if (list->resizeLine < 0)
        return;
    RFCursor wait;
    const int32_t pane = list->rightPane ? 1 : 0;
    // The release point in report coordinates.
    const int32_t right = list->resizeLine - (rfToWindowX(r, pane, 0, false));
    const int32_t x = list->X(column);
    const int32_t width = list->Width(column);
    int32_t d = 0;
    // For a column at 100, 80 wide, a release at 150 gives 150 - 180 = -30. A release left of 100
    // aims at the end of the column before, say 98 - 180 = -82, and the limit below makes that
    // -80, which closes the column.
    if (right < x)
        d = column > 0 ? list->X(column - 1) + list->Width(column - 1) - (x + width) : -width;
    else
        d = right - (x + width);
    d = std::max(d, -width);
    if (d == 0)
        return;
    r->stateA |= RF_A_SYNTAX_MODIFIED;
    const bool severalHeaders = r->header && r->header->next;
    for (RFObjectRecord* o : list->Entry(column).controls) {
        // A crosstab keeps its width, and the width slot of a line holds an end position that must
        // not be treated as a width.
        if (o->type == RF_GOB_CROSSTAB || o->type == RF_GOB_LINE)
            continue;
        // With two or more header bands, a text in one of them keeps its width if its band has
        // reportBand set, unless it leads the column. Under a single header the texts change with
        // their column.
        if (severalHeaders && o->type == RF_GOB_TEXT && o->band && o->band != r->detail &&
            o->band->reportBand && o != list->ColumnGob(column)) {
            bool header = false;
            for (RFBandRecord* h = r->header; h; h = h->next)
                header = header || h == o->band;
            if (header)
                continue;
        }
        RFValueCell** slot = rfGridWidthSlot(r, o);
        // A control narrower than the cut stops at 0: width 20 with d -30 becomes 0, not -10.
        rfGridSetPixels(r, slot, std::max(rfGridPixels(r, slot) + d, 0));
    }
    // The columns to the right move by the same d, so the gaps between them stay as they were.
    ShiftColumns(column, d);
    // The report is as wide as its controls reach now, and its scroll
    // range follows.
    rfComputeReportWidth(r);
    rfRelayoutReport(r);
    if (RFViewService* view = report_->ViewService())
        view->LayoutScrollBars(0);
}

void RFGridService::EndDrag()
{
    RFReportRecord* r = Record();
    RFGridColumns* list = Columns();
    if (!list)
        return;
    if (list->dragColumn >= 0) {
        bool changed = false;
        if (list->moveMode) {
            changed = list->MoveColumn() != 0;
            if (changed)
                r->stateA |= RF_A_SYNTAX_MODIFIED;
        } else {
            // EndResize returns nothing, so the width before and after tells whether the host must
            // hear of a change.
            const int32_t before = list->Width(list->dragColumn);
            EndResize();
            changed = list->Width(list->dragColumn) != before;
        }
        if (changed) {
            rfWindowEvent(r, RF_EVENT_SIZED, {});
            rfWindowEvent(r, RF_EVENT_GRID_ARRANGED, {});
            rfInvalidateReport(r, nullptr, FALSE);
            rfUpdateReport(r);
        }
    }
    // The list is fetched again because the host has run during the events and the report may hold
    // another list, or none, by now.
    if (RFGridColumns* still = Columns())
        still->ResetState();
}

void RFGridService::CancelDrag()
{
    RFGridColumns* list = Columns();
    if (!list || !list->headerCapture)
        return;
    // A final step only erases, and it does so at the stored position, so the x of 0 has no effect
    // on the drawing. No width or column order has changed up to here.
    HeaderDrag(0, 1);
    list->ResetState();
}

void RFGridService::PaintLines(RFPaintContext* paint)
{
    RFReportRecord* r = Record();
    RFGridColumns* list = Columns();
    // A nested child draws inside its parent's rows, whose lines are the
    // parent's.
    if (!paint || !paint->dc || !list || list->Count() < 0 || !LinesShown() ||
        (r->stateB & RF_B_NESTED))
        return;
    HDC dc = paint->dc;
    // The lines cross the bands: the last band's clip region gives way to
    // the region being repainted, and comes back at the end.
    struct SavedClip {
        // The destructor restores the DC on leaving the function, so the clip region set next
        // cannot leak into later painting.
        HDC dc;
        int saved;
        ~SavedClip() { RestoreDC(dc, saved); }
    } clip{dc, SaveDC(dc)};
    SelectClipRgn(dc, paint->update);
    const int32_t pane = paint->rightPane ? 1 : 0;
    // Black when printing; on screen the shadow colour over a detail band
    // of the button face's colour, else the button face's.
    COLORREF color = RGB(0, 0, 0);
    if (!printing(r)) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const bool onFace = r->detail && r->detail->color &&
            static_cast<COLORREF>(rfCellEvalLong(r, r->detail->color)) == face;
        color = GetSysColor(onFace ? COLOR_BTNSHADOW : COLOR_BTNFACE);
    }
    const int32_t left = rfToWindowX(r, pane, 0, true);
    const int32_t last = list->Count();
    int32_t right = ColumnLeft(last, pane) + list->Width(last);
    // On screen the lines stop at the client edge; a printed page has no such limit.
    if (r->output && r->output->clientWidth > 0 && !printing(r))
        right = std::min(right, r->output->clientWidth);
    const RFBandRecord* header = lastHeader(r);
    const int32_t headerTop = r->header ? r->header->area.top : 0;
    // The line lies on the last pixel row inside the band, and -1 stands for no header.
    const int32_t headerBottom = header ? header->area.bottom - 1 : -1;
    if (header)
        rfDrawLine(r, dc, left, headerBottom, right, headerBottom, color, false);
    // Under every row shown.
    int32_t rowsBottom = headerBottom;
    const RFOutputState* output = r->output;
    if (output && output->firstVisibleRow >= 0 && r->detail) {
        const int32_t detailBottom = r->detail->area.bottom;
        for (int32_t row = output->firstVisibleRow; row <= output->lastVisibleRow; ++row) {
            RECT rect{};
            if (!rfGetRowRect(r, &rect, row) || rect.bottom <= rect.top)
                continue;
            // Rows run downwards, so the first row whose line would fall at or below the detail
            // area's bottom ends the loop; rows without height were skipped before.
            const int32_t y = rect.bottom - 1;
            if (detailBottom > 0 && y >= detailBottom)
                break;
            rfDrawLine(r, dc, left, y, right, y, color, false);
            rowsBottom = std::max(rowsBottom, y);
        }
    }
    // At the right edge of every column; the last one also through the
    // header bands.
    for (int32_t i = 0; i <= last; ++i) {
        const int32_t width = list->Width(i);
        if (width == 0 && i > 0)
            continue;
        const int32_t x = ColumnLeft(i, pane) + width;
        // Inner lines start under the headers, so header texts that span columns are not cut.
        // Without a header the max turns the -1 into 0.
        const int32_t top = i == last ? headerTop : std::max(headerBottom, 0);
        rfDrawLine(r, dc, x, top, x, rowsBottom, color, false);
    }
}

// Leaders with ids 3 and 7 around a computed field give 3, 0 and 7 with tabs between them. Without
// a column list the text is empty.
std::u16string RFGridService::ColumnNumbers()
{
    RFGridColumns* list = Columns();
    std::u16string text;
    for (int32_t i = 0; list && i <= list->Count(); ++i) {
        RFObjectRecord* lead = list->ColumnGob(i);
        const int32_t number = lead && lead->type == RF_GOB_COLUMN ? rfColumnRecord(lead)->id : 0;
        if (i)
            text += u'\t';
        text += decimal(number);
    }
    return text;
}
