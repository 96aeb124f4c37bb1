// The report window's painting and its own state changes: the double-
// buffered paint, the background, size and move, focus, enable, the redraw
// switch, timers, the colours of its child windows and palettes.

#include <algorithm>
#include <optional>

#include "engine/base/band_record.h"
#include "engine/base/host_events.h"
#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_positions.h"
#include "engine/expr/colors.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/layout/band_areas.h"
#include "engine/layout/output_state_of.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/painter.h"
#include "engine/paint/text_measure.h"
#include "engine/window/report_window.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_geometry.h"
#include "engine/window/view_service.h"
#include "engine/window/window_hooks.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/timer.h"

namespace {

// Copies a saved bitmap to the top left of the target through a temporary memory DC. If that DC
// can't be created, it draws nothing and reports nothing.
void drawSnapshot(HDC target, HBITMAP snapshot, int32_t width, int32_t height)
{
    // The copy goes no further than the device's own resolution: a width of 2500 on a display 1920
    // pixels wide becomes 1920.
    width = std::min(width, GetDeviceCaps(target, HORZRES));
    height = std::min(height, GetDeviceCaps(target, VERTRES));
    const vx::gdi::MemoryDc memory(CreateCompatibleDC(target));
    if (!memory)
        return;
    // Declared after the memory DC and so destroyed before it, which takes the bitmap out while
    // the DC still exists.
    const vx::gdi::Selection selected(memory, snapshot);
    BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
}

}  // namespace

// Fills the rectangle with one solid colour, within whatever clip region the DC has at the time.
// It returns 1 even when an argument is null and nothing was painted. OnPaint and OnSize both call
// it directly.
int32_t RFReportflowCtrl::EraseBackground(RFReportRecord* record, HDC dc, const RECT* rect)
{
    if (!record || !dc || !rect)
        return 1;
    // The mask keeps the 24 colour bits. GDI reads the top byte of a COLORREF as a palette flag,
    // so a stray bit there would change how the colour is looked up.
    const COLORREF color = (record->stateA & RF_A_PRINT_PREVIEW)
        ? GetSysColor(COLOR_BTNFACE)
        : rfColorToRGB(static_cast<uint32_t>(record->color)) & 0xFFFFFF;
    const vx::gdi::GdiObject<HBRUSH> brush(CreateSolidBrush(color));
    const vx::gdi::Selection selected(dc, brush);
    PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
    return 1;
}

// Paints from WM_PAINT when dc is null, or into a DC the caller supplies. With a supplied DC the
// area is the given rectangle, else the update rectangle, else the whole client area. Drawing goes
// to an off-screen bitmap that is copied over in one step, so half-drawn states don't show. The
// record must be set, as it is read without a check.
LRESULT RFReportflowCtrl::OnPaint(HDC dc, const RECT* rect)
{
    RFReportRecord* r = record_;
    RFOutputState* output = rfOutputStateOf(r);
    const bool own = dc == nullptr;
    PAINTSTRUCT ps{};
    HDC target = nullptr;
    if (own) {
        target = BeginPaint(window_, &ps);
    } else {
        target = dc;
        ps.hdc = dc;
        if (rect)
            ps.rcPaint = *rect;
        else if (!GetUpdateRect(window_, &ps.rcPaint, FALSE))
            GetClientRect(window_, &ps.rcPaint);
    }
    const int32_t width = output ? output->clientWidth : 0;
    const int32_t height = output ? output->clientHeight : 0;
    // With no output state the size counts as 0 by 0, so that case ends here too: background,
    // perhaps the snapshot, and no layout or report drawing.
    if ((r->stateA & RF_A_PRINTING) || width <= 0 || height <= 0 || !target) {
        if (target) {
            EraseBackground(r, target, &ps.rcPaint);
            // While a job prints the report, the window shows itself as it
            // was when the job began.
            if (HBITMAP snapshot = r->print ? r->print->snapshot : nullptr)
                drawSnapshot(target, snapshot, width, height);
        }
        // BeginPaint has already validated the window. With a caller's DC nothing has, and without
        // ValidateRgn the system would go on sending WM_PAINT.
        if (own)
            EndPaint(window_, &ps);
        else
            ValidateRgn(window_, nullptr);
        return 0;
    }
    // Validating before the drawing starts means that an area invalidated during the drawing stays
    // marked for the next paint.
    if (!own)
        ValidateRgn(window_, nullptr);
    {
        // The buffer and its regions go before the painting ends.
        RECT area = ps.rcPaint;
        // The buffer begins at 0, 0, so an area of -5, -3, 200, 100 is cut to 0, 0, 200, 100.
        area.left = std::max<LONG>(area.left, 0);
        area.top = std::max<LONG>(area.top, 0);
        const vx::gdi::GdiObject<HRGN> clip(CreateRectRgnIndirect(&area));
        const vx::gdi::MemoryDc memory(CreateCompatibleDC(target));
        // The bitmap is made to match the target. A new memory DC holds a one-pixel monochrome
        // bitmap, and matching that would give a buffer without colour.
        const vx::gdi::GdiObject<HBITMAP> bitmap(
            memory ? CreateCompatibleBitmap(target, width, height) : nullptr);
        // Stays empty when there is no bitmap, and drawing then goes straight to the target. Being
        // declared last, it is destroyed first, so the bitmap is no longer selected when it is
        // deleted.
        std::optional<vx::gdi::Selection> selected;
        HDC into = target;
        if (bitmap) {
            selected.emplace(memory, bitmap);
            into = memory;
        }
        paintSetTextMapMode(into);
        RFPaintContext context = rfPaintContextFor(into);
        context.paint = &ps;
        context.callerDC = own ? 0 : 1;
        // Print preview shows the page the view is on, on its sheet.
        if (viewService_ && viewService_->InPreview()) {
            // The page is placed and its vertical position set before anything is drawn, as
            // PaintPreviewPages below draws the result.
            viewService_->PlacePreviewPage();
            viewService_->SetUpPreviewVertical();
        }
        SelectClipRgn(into, clip);
        EraseBackground(r, into, &area);
        // A split view is painted in two passes that share the buffer. With hSplit 200 and width
        // 800, the left pass is clipped to x 0 to 199 and the right pass to 200 to 799, so neither
        // draws over the other.
        if (r->hSplit > 0) {
            const vx::gdi::GdiObject<HRGN> left(CreateRectRgn(0, 0, r->hSplit, height));
            CombineRgn(left, left, clip, RGN_AND);
            SelectClipRgn(into, left);
        }
        if (viewService_ && viewService_->InPreview())
            viewService_->PaintPreviewPages(&context, clip);
        else
            rfPaintReport(report_, &context);
        if (r->hSplit > 0) {
            {
                const vx::gdi::GdiObject<HRGN> right(CreateRectRgn(r->hSplit, 0, width, height));
                CombineRgn(right, right, clip, RGN_AND);
                // SelectClipRgn takes a copy of the region, so this handle can be deleted at the
                // end of the block while the clip stays in force.
                SelectClipRgn(into, right);
            }
            // The second pass gets a fresh context, so nothing the first pass left in its own
            // carries over. rightPane is what tells the two apart.
            RFPaintContext second = rfPaintContextFor(into);
            second.paint = &ps;
            second.callerDC = context.callerDC;
            second.rightPane = 1;
            rfPaintReport(report_, &second);
            // The clip is widened to the full area again, as the split bar lies where the two
            // panes meet.
            SelectClipRgn(into, clip);
            if (viewService_)
                viewService_->PaintSplitBar(into);
        }
        // The current item's focus frame goes over what was painted.
        SelectClipRgn(into, clip);
        if (RFEditService* edit = report_ ? report_->EditService() : nullptr)
            edit->DrawFocusItem(into);
        if (bitmap) {
            // The copy names the full buffer, but this clip limits it to the area painted. The
            // rest of the bitmap was never drawn and must not reach the window.
            SelectClipRgn(target, clip);
            BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
            SelectClipRgn(target, nullptr);
        } else {
            SelectClipRgn(target, nullptr);
        }
    }
    if (own)
        EndPaint(window_, &ps);
    // The field follows its item when the view scrolled or was laid out.
    if (RFEditService* edit = report_ ? report_->EditService() : nullptr)
        edit->Reposition();
    return 0;
}

// Invalidates the focus row with a margin of 2 pixels on each side, without erasing. The update
// call runs even when no row has the focus or its rectangle can't be found.
void RFReportflowCtrl::RedrawFocus()
{
    RFReportRecord* r = record_;
    const int32_t row = r->focus.row;
    RECT rect{};
    if (row >= 0 && rfGetRowRect(r, &rect, row)) {
        InflateRect(&rect, 2, 2);
        rfInvalidateReport(record_, &rect, FALSE);
    }
    rfUpdateReport(record_);
}

LRESULT RFReportflowCtrl::HideEditField()
{
    if (RFEditService* edit = report_ ? report_->EditService() : nullptr)
        edit->HideEdit();
    return 0;
}

// Lays the report out for a new client size, erases newly exposed strips, then sends the resize
// event. Without an output state it does nothing and sends no event.
LRESULT RFReportflowCtrl::OnSize(WPARAM type, int32_t width, int32_t height)
{
    RFReportRecord* r = record_;
    RFOutputState* output = rfOutputStateOf(r);
    if (!output)
        return 0;
    const bool printing = (r->stateA & RF_A_PRINTING) != 0;
    // During a print job the flags are swapped, so the steps below take the preview path. That
    // keeps the job's row layout and scroll position, since the relayout further down is skipped
    // in preview.
    if (printing) {
        r->stateA &= ~RF_A_PRINTING;
        r->stateA |= RF_A_PRINT_PREVIEW;
    }
    // The old size has to be read before LayoutBands receives the new one, as the strips and the
    // relayout test compare the two.
    const int32_t oldWidth = output->clientWidth;
    const int32_t oldHeight = output->clientHeight;
    RFRegion(r).LayoutBands(width, height);
    if (window_ && IsWindowVisible(window_) && (width > oldWidth || height > oldHeight)) {
        const vx::gdi::WindowDc dc(GetDC(window_));
        if (width > oldWidth) {
            // The strip starts one pixel inside the old edge: growing from 400 to 500 erases 399
            // to 500. An old width of 0 starts at 0, not -1.
            RECT strip{std::max(oldWidth - 1, 0), 0, width, height};
            EraseBackground(r, dc, &strip);
        }
        if (height > oldHeight) {
            RECT strip{0, std::max(oldHeight - 1, 0), width, height};
            EraseBackground(r, dc, &strip);
        }
    }
    // Groups, autosized detail bands and individual row heights make rows differ in height. For
    // these a changed height means a full new layout and a return to the top.
    const bool varying =
        r->groups || (r->detail && r->detail->autosize) || (r->stateB & RF_B_OWN_ROW_HEIGHTS);
    if (varying && height != oldHeight && !(r->stateA & RF_A_PRINT_PREVIEW)) {
        rfLayoutReport(r, nullptr, 1);
        r->vScrollPosition = 0;
    }
    if (viewService_)
        viewService_->LayoutScrollBars(0);
    rfComputeVisibleRows(r);
    // A preview that fits its page into the view fits it again.
    if (!printing && (r->stateA & RF_A_PRINT_PREVIEW) && (r->stateA & RF_A_PREVIEW_FIT) &&
        rfWindowHooks().modify) {
        // A returned string is an error message owned by this code. It is freed and dropped, so a
        // failed zoom doesn't stop the resize.
        if (WCHAR* error = rfWindowHooks().modify(r, u"reportflow.print.preview.zoom=-1"))
            memFree(r->context, error);
    }
    // The flags go back before the event, so its handler sees the print job as running.
    if (printing) {
        r->stateA &= ~RF_A_PRINT_PREVIEW;
        r->stateA |= RF_A_PRINTING;
    }
    rfWindowEvent(r, RF_EVENT_RESIZE, {static_cast<intptr_t>(type), width, height});
    return 0;
}

LRESULT RFReportflowCtrl::OnMove()
{
    HideEditField();
    return rfWindowEvent(record_, RF_EVENT_MOVE, {});
}

// The focus event is sent when the flag goes from clear to set, so focus coming back from the edit
// field doesn't send it again.
LRESULT RFReportflowCtrl::OnSetFocus(HWND previous)
{
    RFReportRecord* r = record_;
    const bool had = (r->stateA & RF_A_HAS_FOCUS) != 0;
    r->stateA |= RF_A_HAS_FOCUS;
    if (previous != window_)
        RedrawFocus();
    if (!had)
        rfWindowEvent(r, RF_EVENT_FOCUS, {});
    // The field over the current item shows again and takes the focus.
    if (RFEditService* edit = report_ ? report_->EditService() : nullptr) {
        edit->Reposition();
        // The focus is checked again because the event handler above may have moved it. When a
        // child field takes it, OnKillFocus sees a child as the next window and leaves the flag
        // set.
        HWND field = edit->Field();
        if (field && IsWindow(field) && IsWindowVisible(field) &&
            !(r->stateA & RF_A_PRINT_PREVIEW) && GetFocus() == window_)
            SetFocus(field);
    }
    return 0;
}

LRESULT RFReportflowCtrl::OnKillFocus(HWND next)
{
    RFReportRecord* r = record_;
    // Outside preview, focus passing to this window or a child of it doesn't count as a loss. A
    // null next window does.
    if (!(r->stateA & RF_A_PRINT_PREVIEW) && next && (next == window_ || IsChild(window_, next)))
        return 0;
    HideEditField();
    if (input_.pressedButton && ButtonPushed()) {
        SetButtonPushed(false);
        rfInvalidateReport(record_, nullptr, FALSE);
    }
    const bool had = (r->stateA & RF_A_HAS_FOCUS) != 0;
    // Cleared before RedrawFocus, so the repaint already sees the report without focus.
    r->stateA &= ~RF_A_HAS_FOCUS;
    RedrawFocus();
    if (had)
        rfWindowEvent(r, RF_EVENT_FOCUS_LOST, {});
    return 0;
}

// Disabling a parent leaves its children's own enabled state as it was, so the direct children are
// switched here one by one.
LRESULT RFReportflowCtrl::OnEnable(BOOL enable)
{
    for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        EnableWindow(child, enable);
    return 0;
}

LRESULT RFReportflowCtrl::OnSetRedraw(WPARAM wParam, LPARAM lParam)
{
    RFReportRecord* r = record_;
    // The default handler runs first, so when redraw is switched on the window can paint again
    // before the invalidations below reach it.
    const LRESULT result = DefWindowProcW(window_, WM_SETREDRAW, wParam, lParam);
    if (!wParam) {
        r->stateB |= RF_B_REDRAW_OFF;
        return result;
    }
    r->stateB &= ~RF_B_REDRAW_OFF;
    for (HWND child : view_.children)
        if (child)
            InvalidateRect(child, nullptr, TRUE);
    // Aggregates kept pending while the report did not redraw, and a layout
    // that waited.
    rfAggrRefreshAndRedraw(r, -1, 0);
    if (r->stateA & RF_A_LAYOUT_PENDING) {
        rfRelayoutReport(r);
        if (viewService_)
            viewService_->LayoutScrollBars(0);
    }
    rfInvalidateReport(record_, nullptr, TRUE);
    return result;
}

LRESULT RFReportflowCtrl::OnTimer(UINT_PTR id)
{
    RFReportRecord* r = record_;
    if (id == RF_TIMER_CLOCK) {
        const auto now = static_cast<DWORD>(GetMessageTime());
        const auto interval = static_cast<DWORD>(std::max(r->timerInterval, 0));
        // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives
        // 32. An interval of 0 or less repaints on each clock message.
        if (now - input_.clockTick >= interval) {
            input_.clockTick = now;
            rfInvalidateReport(record_, nullptr, FALSE);
        }
        return 0;
    }
    if (id == RF_TIMER_AUTOSCROLL && viewService_) {
        POINT at{};
        GetCursorPos(&at);
        ScreenToClient(window_, &at);
        const int32_t row = r->focus.row;
        const RFOutputState* output = r->output;
        // With focus.row 5, a cursor above the window asks for row 5 and one below it asks for row
        // 7. Inside the window nothing scrolls, nor does row 0 scroll up.
        if (at.y < 0 && row > 0)
            viewService_->ScrollToRow(row);
        else if (output && at.y > output->clientHeight && row >= 0)
            viewService_->ScrollToRow(row + 2);
        return 0;
    }
    return DefWindowProcW(window_, WM_TIMER, id, 0);
}

LRESULT RFReportflowCtrl::OnCtlColor(UINT msg, HDC dc, HWND child)
{
    // Text and background get the same colour as the brush, so this child shows as a plain block.
    // Windows doesn't free the returned brush, so it has to stay valid after the call.
    if (msg == WM_CTLCOLORSTATIC && child && child == view_.children[4]) {
        SetTextColor(dc, GetSysColor(COLOR_SCROLLBAR));
        SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
        return reinterpret_cast<LRESULT>(rfScrollBarBrush());
    }
    // The field over the current item and its list take the column's
    // colours.
    if (RFEditService* edit = report_ ? report_->EditService() : nullptr)
        return reinterpret_cast<LRESULT>(edit->FieldColors(msg, dc, child));
    return 0;
}

LRESULT RFReportflowCtrl::OnPalette(UINT msg, HWND from)
{
    (void)msg;
    (void)from;
    // The display has true colour: realising a picture's palette changes
    // no colour, so nothing is repainted and no child needs telling.
    return 0;
}
