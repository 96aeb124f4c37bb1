// Changing a detail row's height and moving or resizing a control with the
// mouse: during the drag only an inverted line or frame is drawn; the
// report changes when the button is released.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/host_events.h"
#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/data/row_positions.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/report_expressions.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/expr/window_coords.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/window/hit_test.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_geometry.h"
#include "engine/window/view_service.h"
#include "engine/window/window_hooks.h"
#include "engine/window/window_utilities.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/paint.h"
#include "runtime/memory/mem_context.h"

namespace {

// Runs two mouse drags over the report window, each as a start, drag and end call that share the
// fields of input_. The row drag draws an inverted line and on release gives that row a height of
// its own and lays the report out again. The control drag keeps its start point, last drawn frame
// and edge deltas in an allocated block, and on release sends the new position to the modify hook
// as attribute text. Start must come first: the drag and end calls act on the row or block it
// sets, and the end call clears them.
constexpr int16_t kLongKind = 36;
// Columns with one of these edit styles can have a constant height replaced at the first row
// resize; columns without them are skipped.
constexpr uint32_t kStretchingStyles =
    RF_STYLE_EDIT | RF_STYLE_CHECKBOX | RF_STYLE_RADIO | RF_STYLE_INKEDIT;
constexpr COLORREF kFrameColor = RGB(193, 193, 193);

// The edges each handle kind moves: left, top, right, bottom.
constexpr bool kMoves[10][4] = {
    {false, false, false, false},
    {false, true, false, false},
    {true, true, false, false},
    {false, true, true, false},
    {true, false, false, false},
    {false, false, true, false},
    {false, false, false, true},
    {true, false, false, true},
    {false, false, true, true},
    {true, true, true, true},
};

// Copies char by char without a code page, so it suits ASCII text only, which is what the callers
// here pass.
std::u16string widen(const char* text) { return std::u16string(text, text + std::strlen(text)); }

// A height attribute that keeps the control's bottom margin when its row
// grows: "<height>\trowheight()-(<margin>)" in report units.
RFValueCell* marginHeight(RFReportRecord* report, int32_t height, int32_t margin)
{
    // Two 32-bit numbers of up to 11 characters plus the fixed text come to 37 characters, so 64
    // leaves room.
    char text[64];
    std::snprintf(text, sizeof text, "%d\trowheight()-(%d)", height, margin);
    return rfExprCompileOrWarn(report, widen(text).c_str(), kLongKind, 0);
}

// The first row resize of a report: detail columns that edit in place and
// computed fields keep their bottom margin.  A height that is an
// expression already keeps its own meaning.
void keepBottomMargins(RFReportRecord* report)
{
    RFBandRecord* detail = report->detail;
    if (!detail)
        return;
    const int32_t band = detail->height;
    for (RFObjectRecord* o = detail->firstObject; o; o = o->next) {
        RFValueCell** height = nullptr;
        RFValueCell* y = nullptr;
        if (o->type == RF_GOB_COLUMN &&
            (rfColumnStyleBit(rfColumnRecord(o)->style) & kStretchingStyles)) {
            // Points at the record's own field rather than at the cell, so that the new cell can
            // be put in its place below.
            height = &rfColumnRecord(o)->height;
            y = rfColumnRecord(o)->y;
        } else if (o->type == RF_GOB_COMPUTE) {
            height = &reinterpret_cast<RFComputeRecord*>(o)->height;
            y = reinterpret_cast<RFComputeRecord*>(o)->y;
        }
        // Objects of other types, those without a height cell and those whose height already has
        // an expression are left as they are.
        if (!height || !*height || (*height)->expression)
            continue;
        const int32_t h = rfCellConstLong(report, *height);
        const int32_t top = y ? rfCellConstLong(report, y) : 0;
        // When the expression does not compile, the old constant height stays in use.
        if (RFValueCell* cell = marginHeight(report, h, band - top - h))
            *height = cell;
    }
}

}  // namespace

void RFReportflowCtrl::RowResizeStart(int32_t x, int32_t y, int32_t row)
{
    (void)x;
    input_.resizeRow = row;
    input_.resizeStartY = input_.resizeLastY = y;
    // Keeps the first drag call from inverting a line at the start position, where none has been
    // drawn yet; that would leave a stray line instead of erasing one.
    input_.noLineYet = true;
}

void RFReportflowCtrl::RowResizeDrag(int32_t x, int32_t y)
{
    (void)x;
    RFReportRecord* r = record_;
    const int32_t row = input_.resizeRow;
    // A row of -1 means that no row resize is running; RowResizeEnd sets it.
    if (row < 0 || !r->output)
        return;
    const int32_t height = rfRowBottom(r, row) - rfRowTop(r, row);
    // The pointer may not go above the row's top. With a height of 40, a start at 200 and y at
    // 150, 40 - 50 gives -10, so the line stays where it was last drawn.
    if (height - (input_.resizeStartY - y) < 0)
        return;
    const vx::gdi::WindowDc dc(GetDC(window_));
    // In this mode, drawing the same line a second time restores the pixels beneath it. The old
    // line is therefore erased by drawing it again at resizeLastY before the new one is drawn at
    // y.
    const int old = SetROP2(dc, R2_NOTXORPEN);
    const int32_t width = r->output->clientWidth;
    if (!input_.noLineYet) {
        MoveToEx(dc, 0, input_.resizeLastY, nullptr);
        LineTo(dc, width, input_.resizeLastY);
    }
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, width, y);
    input_.noLineYet = false;
    input_.resizeLastY = y;
    SetROP2(dc, old);
}

void RFReportflowCtrl::RowResizeEnd(int32_t x, int32_t y)
{
    (void)x;
    RFReportRecord* r = record_;
    input_.dragKind = 0;
    const int32_t row = input_.resizeRow;
    RFLayoutEntry* entry = row >= 0 ? rfLayoutEntryOf(r, row) : nullptr;
    // A press and release at the same y changes nothing, so a mere click does not give the row a
    // fixed height.
    if (entry && y != input_.resizeStartY && r->detail) {
        const int32_t height = rfRowBottom(r, row) - rfRowTop(r, row);
        if (height - (input_.resizeStartY - y) >= 0) {
            const RFUnitScale scale = rfReportUnitScale(r);
            // A row resized for the first time starts from the detail band's height; a later
            // resize builds on the ownHeight it already has.
            if (!(entry->flag & RF_LAYOUT_FIXED_HEIGHT)) {
                entry->flag |= RF_LAYOUT_FIXED_HEIGHT;
                entry->ownHeight = r->detail->height;
            }
            // This bit belongs to the whole report, so the height cells are rewritten once, at the
            // first resized row, and not again for later rows.
            if (!(r->stateB & RF_B_OWN_ROW_HEIGHTS)) {
                r->stateB |= RF_B_OWN_ROW_HEIGHTS;
                keepBottomMargins(r);
            }
            // The drag distance is in pixels but ownHeight is in report units, so it is converted
            // before it is added, and the sum stops at 0. The pixel height is then derived from
            // the units, which keeps the two in step.
            entry->ownHeight =
                std::max(entry->ownHeight + rfPixelsToUnitsY(scale, y - input_.resizeStartY), 0);
            entry->height = rfUnitsToPixelsY(scale, entry->ownHeight);
            // The layout has to take in the new row height before the scroll bars and the visible
            // rows are worked out from it.
            rfLayoutReport(r, nullptr, 0);
            if (viewService_)
                viewService_->LayoutScrollBars(0);
            rfComputeVisibleRows(r);
        }
    }
    // Reached even when the height did not change, because the last inverted line is still on the
    // screen and the repaint removes it.
    input_.resizeRow = -1;
    rfRepaintReport(record_, TRUE);
}

void RFReportflowCtrl::ObjectSizeStart(int32_t x, int32_t y, int32_t row)
{
    RFReportRecord* r = record_;
    // A block left from a drag that never reached ObjectSizeEnd is released here, so at most one
    // exists at a time.
    if (input_.sizing)
        memFree(r->context, input_.sizing);
    input_.sizing =
        static_cast<RFSizingBlock*>(memAlloc(r->context, sizeof(RFSizingBlock), nullptr));
    // Without a block, ObjectSizeDrag and ObjectSizeEnd return at once, so a failed allocation
    // only means that the drag does nothing.
    if (!input_.sizing)
        return;
    *input_.sizing = RFSizingBlock{};
    input_.sizing->startX = x;
    input_.sizing->startY = y;
    input_.sizing->row = row;
    RFObjectRecord* object = nullptr;
    RFBandRecord* band = nullptr;
    int32_t at = -1;
    rfHitTest(r, x, y, &object, &at, &band, nullptr);
    // When the hit test finds no object, the one SetPointerShape stored while the pointer hovered
    // over a handle stays in use.
    if (object)
        input_.sizedObject = object;
    if (input_.sizedObject) {
        const int32_t pane = rfPaneAtX(r, x);
        const int32_t top = band ? band->area.top : 0;
        input_.sizing->start = rfGetBandObjectRect(r, input_.sizedObject, top, at, pane);
    }
}

void RFReportflowCtrl::ObjectSizeDrag(int32_t x, int32_t y)
{
    RFSizingBlock* s = input_.sizing;
    const int16_t kind = input_.dragKind;
    if (!s || kind < RF_DRAG_TOP || kind > RF_DRAG_MOVE)
        return;
    // Start minus pointer, later subtracted from the edges. Dragging the right edge from x 100 to
    // 130 gives dx = -30, and right - (-30) moves that edge 30 pixels to the right.
    const int32_t dx = s->startX - x, dy = s->startY - y;
    const bool* moves = kMoves[kind];
    const int16_t deltas[4] = {static_cast<int16_t>(moves[0] ? dx : 0),
        static_cast<int16_t>(moves[1] ? dy : 0), static_cast<int16_t>(moves[2] ? dx : 0),
        static_cast<int16_t>(moves[3] ? dy : 0)};
    const RECT next{s->start.left - deltas[0], s->start.top - deltas[1], s->start.right - deltas[2],
        s->start.bottom - deltas[3]};
    // A frame turned inside out or without area is refused. As drawn and deltas stay untouched on
    // these returns, the release applies the last frame that was accepted.
    if (next.right <= next.left || next.bottom <= next.top)
        return;
    // With the last frame at left 5, a move to left -3 is refused and the frame stays at 5; the
    // same goes for the top.
    if ((next.left < 0 && next.left < s->drawn.left) || (next.top < 0 && next.top < s->drawn.top))
        return;
    {
        const vx::gdi::WindowDc dc(GetDC(window_));
        const int old = SetROP2(dc, R2_NOTXORPEN);
        // The previous frame is inverted again to erase it, which works only if its rectangle is
        // exactly the one drawn before; hence drawn is updated after each frame.
        if (s->hasFrame)
            DrawSizingFrame(dc, s->drawn.left, s->drawn.top, s->drawn.right, s->drawn.bottom);
        DrawSizingFrame(dc, next.left, next.top, next.right, next.bottom);
        SetROP2(dc, old);
    }
    s->drawn = next;
    s->hasFrame = true;
    std::copy(deltas, deltas + 4, s->deltas);
}

void RFReportflowCtrl::DrawSizingFrame(
    HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    // The pen draws inside the enlarged rectangle. With a frame size of 4 and a border of 1 it is
    // 3 pixels wide, so the outline lies around the control and not over it.
    const vx::gdi::GdiObject<HPEN> pen(
        CreatePen(PS_INSIDEFRAME, fx - GetSystemMetrics(SM_CXBORDER), kFrameColor));
    const vx::gdi::Selection withPen(dc, pen);
    // Without a brush the interior is not filled; otherwise the whole control would be inverted
    // along with the outline.
    const vx::gdi::Selection withBrush(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, left - fx, top - fy, right + fx, bottom + fy);
}

void RFReportflowCtrl::ObjectSizeEnd(int32_t x, int32_t y)
{
    (void)x;
    (void)y;
    RFReportRecord* r = record_;
    RFSizingBlock* s = input_.sizing;
    if (!s)
        return;
    RFObjectRecord* object = input_.sizedObject;
    // The release point is ignored; what counts are the deltas of the last accepted frame.
    const bool moved = s->deltas[0] || s->deltas[1] || s->deltas[2] || s->deltas[3];
    if (object && moved && object->type != RF_GOB_CROSSTAB) {
        r->stateA |= RF_A_PREVIEW_LAID_OUT;
        if (RFPrintService* print = report_->PrintService())
            print->MeasurePage();
        const RFUnitScale scale = rfReportUnitScale(r);
        // Outside a row the block holds -1, which is raised to 0 so that a valid row index is set
        // before the rectangle is asked for.
        r->evaluationRow = std::max(s->row, 0);
        RECT now{};
        report_->GobRect(object, &now, 0);
        // The deltas are applied to the rectangle fetched now, not to the one stored when the drag
        // began.
        const int32_t left = now.left - s->deltas[0];
        const int32_t right = now.right - s->deltas[2];
        const int32_t top = now.top - s->deltas[1];
        const int32_t bottom = now.bottom - s->deltas[3];
        const bool line = object->type == RF_GOB_LINE;
        const bool nested = object->type == RF_GOB_REPORT;
        WCHAR* name = rfGetObjectName(r, object, 0);
        if (name) {
            const std::u16string n(name);
            memFree(r->context, name);
            // Builds one assignment such as name.x='40' with a trailing space, so that several can
            // simply be joined into one request.
            auto set = [&](const char* attribute, int32_t units) {
                char value[32];
                std::snprintf(value, sizeof value, "='%d' ", units);
                return n + u"." + widen(attribute) + widen(value);
            };
            // A line is described by its end points x1 and x2, other objects by position and
            // extent. Edges at 40 and 160 give x2 from 160 for a line but a width from 120 for the
            // rest.
            std::u16string request = set(line ? "x1" : "x", rfPixelsToUnitsX(scale, left)) +
                set(line ? "x2" : "width", rfPixelsToUnitsX(scale, line ? right : right - left));
            // A nested report gets only x and width; a vertical drag does not change it.
            if (!nested)
                request += set(line ? "y1" : "y", rfPixelsToUnitsY(scale, top)) +
                    set(line ? "y2" : "height",
                        rfPixelsToUnitsY(scale, line ? bottom : bottom - top));
            // Text returned by the hook is an error message that this method must free; it is not
            // shown to the user.
            if (rfWindowHooks().modify)
                if (WCHAR* error = rfWindowHooks().modify(r, request.c_str()))
                    memFree(r->context, error);
        }
    }
    // The drag state is cleared before the event goes out, so a handler finds no drag in progress.
    // The event is sent even if nothing moved.
    memFree(r->context, s);
    input_.sizing = nullptr;
    input_.sizedObject = nullptr;
    input_.dragKind = 0;
    rfRepaintReport(record_, TRUE);
    rfWindowEvent(r, RF_EVENT_SIZED, {});
}
