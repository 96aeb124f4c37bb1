// The report window's dispatcher: the standard window messages and the
// private message interface.

#include <algorithm>
#include <cstring>

#include "engine/base/control_record.h"
#include "engine/base/host_events.h"
#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/report_window_link.h"
#include "engine/base/save_as_args.h"
#include "engine/base/table_record.h"
#include "engine/base/window_messages.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/model/report_object.h"
#include "engine/paint/paint_context.h"
#include "engine/window/report_window.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_service.h"
#include "engine/window/wheel_scroller.h"
#include "engine/window/window_hooks.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/timer.h"

namespace {

// The WM_GETDLGCODE answer, 1 + 2 + 4: arrow keys, Tab and all other keys. Without it a dialog
// manager would take Tab and the arrows for moving between controls.
constexpr LRESULT kDialogCode = 7;

// The cast through int16_t keeps the sign. While the mouse is captured the pointer can lie left of
// or above the client area: a low word of 65531 must become -5.
int32_t lowX(LPARAM lParam) { return static_cast<int16_t>(LOWORD(lParam)); }
int32_t highY(LPARAM lParam) { return static_cast<int16_t>(HIWORD(lParam)); }

int32_t bufferCount(const RFDataBuffer* buffer) { return buffer ? buffer->Count() : 0; }

// Keys and clicks end what is left of a wheel notch.
bool endsWheelNotch(UINT msg)
{
    return msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_SYSCHAR || msg == WM_LBUTTONDOWN ||
        msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDOWN;
}

// The rows that fit in the view (in print preview, in a page), rows side by
// side counted; 0 when rows have no height.
int32_t rowsPerView(const RFReportRecord* r)
{
    // A row height of 0 is tested below, before it is used as a divisor.
    const int32_t rowHeight = rfDetailHeightPixels(r);
    const RFOutputState* output = r->output;
    if (rowHeight <= 0 || !output)
        return 0;
    // In print preview the page height counts, but only once it is above 0; until then the detail
    // area stands in for it.
    const int32_t height = (r->stateA & RF_A_PRINT_PREVIEW) && output->pageHeight > 0
        ? output->pageHeight
        : output->detailAreaHeight;
    // The division comes first, so only whole lines are multiplied, and the 1 allows for a row
    // that is cut off. A height of 600 with rows of 16 and two across gives 37 * 2 + 1 = 75.
    return height / rowHeight * std::max(output->rowsAcross, 1) + 1;
}

}  // namespace

// Offers a message to the window, input and mouse groups in turn and returns the first answer
// given. What they decline goes to PrivateMessage if it is in the private range, and to
// DefWindowProcW if nobody takes it.
LRESULT RFReportflowCtrl::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Runs before the groups, so the handler of the key or click already finds the wheel remainder
    // gone. The scroller is a temporary; the remainder has to live outside it.
    if (endsWheelNotch(msg))
        RFWheelScroller(this).Reset();
    using Group = LRESULT (RFReportflowCtrl::*)(UINT, WPARAM, LPARAM, bool*);
    for (Group group : {&RFReportflowCtrl::WindowStateMessage, &RFReportflowCtrl::InputMessage,
             &RFReportflowCtrl::MouseMessage}) {
        // A group only clears this flag, in its default branch, so it must start as true for each
        // group. PrivateMessage sets the flag itself.
        bool handled = true;
        const LRESULT result = (this->*group)(msg, wParam, lParam, &handled);
        // Only locals are used on the way out. After WM_DESTROY the report is freed, so no member
        // may be read between the group's call and this return.
        if (handled)
            return result;
    }
    if (msg == RF_MSG_RESET || (msg >= 1302 && msg <= 1366)) {
        bool handled = false;
        const LRESULT result = PrivateMessage(msg, wParam, lParam, &handled);
        if (handled)
            return result;
    }
    return DefWindowProcW(window_, msg, wParam, lParam);
}

// Answers the messages about the window's life, size, focus, painting and colours. A new case must
// return its own answer; only the default branch passes the message on.
LRESULT RFReportflowCtrl::WindowStateMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled)
{
    // A local copy, because WM_DESTROY still needs the handle for DefWindowProcW after
    // rfFreeReport, when window_ can no longer be read.
    HWND hwnd = window_;
    RFReportRecord* r = record_;
    switch (msg) {
    case WM_DESTROY: {
        // The timers and the capture are given up first, while the handle and the record are still
        // valid.
        KillTimer(hwnd, RF_TIMER_CLOCK);
        KillTimer(hwnd, RF_TIMER_AUTOSCROLL);
        if (GetCapture() == hwnd)
            ReleaseCapture();
        // Query mode's choice list is owned by the top-level window, not by
        // this one: it goes now, before the report it serves.
        if (r->queryList && IsWindow(r->queryList))
            DestroyWindow(r->queryList);
        // The window takes its report with it; nothing of this object or
        // the record is touched afterwards.
        rfDetachWindow(hwnd);
        // Cleared before the record is freed, so that the clean-up in rfFreeReport does not find a
        // window that is going away.
        r->window = nullptr;
        rfFreeReport(r);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_MOVE:
        return OnMove();
    case WM_SIZE:
        return OnSize(wParam, LOWORD(lParam), HIWORD(lParam));
    case WM_ACTIVATE:
        if (r->windowStyle & (RF_WS_DROPCHILD | RF_WS_NOACTIVATE))
            return MA_NOACTIVATE;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
        return OnSetFocus(reinterpret_cast<HWND>(wParam));
    case WM_KILLFOCUS:
        return OnKillFocus(reinterpret_cast<HWND>(wParam));
    case WM_ENABLE:
        return OnEnable(static_cast<BOOL>(wParam));
    case WM_SETREDRAW:
        return OnSetRedraw(wParam, lParam);
    case WM_PAINT:
        // In this processing style the default procedure takes the paint message. It validates the
        // update region, so WM_PAINT does not keep coming back.
        if (r->processing == RF_PROCESSING_RICH_TEXT)
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        return OnPaint(nullptr, nullptr);
    // Neither answer reaches DefWindowProcW, which would destroy the window. WM_CLOSE therefore
    // never closes it; the answer only tells the sender whether a print is running.
    case WM_CLOSE:
        return (r->stateA & RF_A_PRINTING) ? 1 : 0;
    // Says the background is already erased, so the system fills nothing and the picture comes
    // from WM_PAINT alone. This avoids flicker, but painting has to cover the whole area.
    case WM_ERASEBKGND:
        return 1;
    // The sense is the reverse of WM_CLOSE: 0 refuses the end of the session while a print is
    // running, 1 allows it.
    case WM_QUERYENDSESSION:
        return (r->stateA & RF_A_PRINTING) ? 0 : 1;
    case WM_SHOWWINDOW:
        // Showing the window also ends a redraw-off state. Hiding it puts the edit field away and
        // frees the paint cache.
        if (wParam) {
            r->stateB &= ~RF_B_REDRAW_OFF;
        } else {
            HideEditField();
            rfPaintCacheFree(r);
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    // System settings may have changed, so the scroll bar brush is dropped before the default
    // handling.
    case WM_WININICHANGE:
        rfFreeScrollBarBrush();
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
        return kDialogCode;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        // A zero answer means there is no brush for this control, and the system's default colours
        // apply.
        if (LRESULT brush =
                OnCtlColor(msg, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
            return brush;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        return OnPalette(msg, reinterpret_cast<HWND>(wParam));
    default:
        *handled = false;
        return 0;
    }
}

// Answers keys, commands, timers and scroll bars, under the same rule for the handled flag as
// WindowStateMessage.
LRESULT RFReportflowCtrl::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled)
{
    switch (msg) {
    case WM_KEYDOWN:
        return OnKeyDown(wParam, lParam);
    case WM_CHAR:
        return OnChar(wParam, lParam);
    case WM_SYSCHAR:
        return OnSysChar(wParam, lParam);
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_SYSCOMMAND:
        // The flag swallows one WM_SYSCOMMAND and is cleared at once, so the next one reaches the
        // system again. The RF_MSG_ACCELERATOR case clears it too.
        if (input_.systemKeyUsed) {
            input_.systemKeyUsed = false;
            return 0;
        }
        return DefWindowProcW(window_, msg, wParam, lParam);
    case WM_TIMER:
        return OnTimer(wParam);
    // The low word of wParam is the scroll code, the high word the thumb position, and lParam the
    // scroll bar control, null for the window's own bar. Without a view service the message is
    // answered with 0 and nothing scrolls.
    case WM_HSCROLL:
        if (viewService_)
            viewService_->HScroll(reinterpret_cast<HWND>(lParam),
                static_cast<int16_t>(HIWORD(wParam)), LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        if (viewService_)
            viewService_->VScroll(reinterpret_cast<HWND>(lParam),
                static_cast<int16_t>(HIWORD(wParam)), LOWORD(wParam));
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

LRESULT RFReportflowCtrl::MouseMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled)
{
    HWND hwnd = window_;
    RFReportRecord* r = record_;
    switch (msg) {
    case WM_CANCELMODE:
        // The system sends this when something such as a modal dialog takes over; a drag in
        // progress must then let go of the mouse.
        if (input_.captured)
            ReleaseCaptureState();
        return 0;
    case WM_SETCURSOR:
        // While the mouse is captured the shape is set outside the client area too. The message
        // carries no coordinates, so the pointer position is fetched. The answer 1 keeps the class
        // cursor from replacing the shape.
        if (input_.captured || LOWORD(lParam) == HTCLIENT) {
            POINT at{};
            GetCursorPos(&at);
            ScreenToClient(hwnd, &at);
            SetPointerShape(at.x, at.y);
            return 1;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_MOUSEACTIVATE:
        if (r->windowStyle & (RF_WS_DROPCHILD | RF_WS_NOACTIVATE))
            return MA_NOACTIVATE;
        // The window that has the focus is told before it loses it. The message is posted, so it
        // is read from the queue only after the SetFocus below has run.
        if (HWND focus = GetFocus(); focus && focus != hwnd)
            PostMessageW(focus, RF_MSG_LOSING_FOCUS, 0, 0);
        SetFocus(hwnd);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: {
        const int32_t code = msg == WM_NCLBUTTONDOWN ? RF_EVENT_NC_LEFT_DOWN
            : msg == WM_NCLBUTTONDBLCLK              ? RF_EVENT_NC_LEFT_DOUBLE
                                                     : RF_EVENT_NC_RIGHT_DOWN;
        // A nonzero answer from the event stops the default action, such as moving the window by
        // its title bar.
        if (const int32_t answer = rfWindowEvent(r, code, {}))
            return answer;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_MOUSEMOVE:
        return OnMouseMove(lowX(lParam), highY(lParam), wParam);
    case WM_LBUTTONDOWN: {
        // The report is updated before the click is handled, so OnLButtonDown works on the updated
        // state. The button bit is set before that call, and on release it is cleared before
        // OnLButtonUp.
        rfUpdateReport(r);
        r->stateB |= RF_B_LBUTTON_DOWN;
        return OnLButtonDown(lowX(lParam), highY(lParam), wParam);
    }
    case WM_LBUTTONUP:
        r->stateB &= ~RF_B_LBUTTON_DOWN;
        return OnLButtonUp(lowX(lParam), highY(lParam));
    case WM_LBUTTONDBLCLK:
        return OnLButtonDblClk(lowX(lParam), highY(lParam));
    case WM_RBUTTONDOWN:
        return OnRButtonDown(lowX(lParam), highY(lParam));
    // These are swallowed. For WM_RBUTTONUP that matters: DefWindowProcW would turn it into a
    // WM_CONTEXTMENU. WM_MBUTTONDOWN has already reset the wheel in Dispatch.
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSELEAVE:
    case WM_MBUTTONDOWN:
        return 0;
    case WM_RBUTTONDBLCLK:
        // With the event switched on, its answer is returned and the pointer row and object stay
        // as they are; they are cleared only when it is off. A pointer row of -1 is passed as 0.
        if (rfWindowEventOn(r, RF_EVENT_RIGHT_DOUBLE))
            return rfWindowEvent(r, RF_EVENT_RIGHT_DOUBLE,
                {lowX(lParam), highY(lParam), input_.pointerRow > 0 ? input_.pointerRow : 0});
        input_.pointerRow = -1;
        input_.pointerObject = nullptr;
        return 0;
    case WM_MOUSEWHEEL:
        // Processing styles 3 and 6 have no wheel.
        if (r->processing == 3 || r->processing == 6)
            return 0;
        return RFWheelScroller(this).OnMouseWheel(hwnd, lParam, wParam, rowsPerView(r), false);
    default:
        *handled = false;
        return 0;
    }
}

// Runs the private message interface. It sets the handled flag to true itself, and a case that
// declines must set it back to false. The table can be null, so each case that reads it tests it
// first.
LRESULT RFReportflowCtrl::PrivateMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled)
{
    RFReportRecord* r = record_;
    RFTableRecord* table = r->table;
    *handled = true;
    switch (msg) {
    case RF_MSG_RESET:
        // The runtime state is reset first, so the scroll bars are laid out for the state after
        // the reset.
        report_->ResetRuntime();
        if (viewService_)
            viewService_->LayoutScrollBars(0);
        return 0;
    case RF_MSG_PRINT:
        // A nested report does not print by itself; it answers -1, as does a report without a
        // print service. Bit 0 of wParam becomes the first argument of Print and bit 0x10 the
        // last, so 0x11 gives 1 and 1.
        if (r->stateB & RF_B_NESTED)
            return -1;
        // The caller's DC, when given, takes the pages.
        if (RFPrintService* print = report_->PrintService())
            return print->Print(static_cast<int32_t>(wParam & 1), reinterpret_cast<HDC>(lParam),
                (wParam & 0x10) ? 1 : 0);
        return -1;
    case RF_MSG_RESERVED_1304:
    case RF_MSG_RESERVED_1342:
    case RF_MSG_RESERVED_1362:
        return 0;
    case RF_MSG_RETRIEVE:
        return -1;
    case RF_MSG_SAVE_AS: {
        // Without a request the user is asked for the file (and for the
        // type when wParam gives none).
        if (lParam)
            return report_->SaveAs(reinterpret_cast<const RFSaveAsArgs*>(lParam));
        // Fields not set here are zero. The request lives on the stack and is valid only during
        // the SaveAs call.
        RFSaveAsArgs ask{};
        ask.type = static_cast<int32_t>(wParam);
        ask.encoding = RF_ENCODING_UTF16LE;
        return report_->SaveAs(&ask);
    }
    case RF_MSG_SCROLL_TO_ROW:
    case RF_MSG_NEXT_ROW:
    case RF_MSG_PREVIOUS_ROW:
    case RF_MSG_NEXT_PAGE:
    case RF_MSG_PREVIOUS_PAGE:
    case RF_MSG_FIRST_ROW:
    case RF_MSG_FIRST_COLUMN:
    case RF_MSG_LAST_ROW:
    case RF_MSG_LAST_COLUMN:
        return viewService_
            ? viewService_->ScrollCommand(static_cast<int32_t>(msg), static_cast<int32_t>(lParam))
            : 0;
    // Kept apart from the cases above because its argument, the column, comes in wParam, not in
    // lParam.
    case RF_MSG_GO_TO_COLUMN:
        return viewService_
            ? viewService_->ScrollCommand(static_cast<int32_t>(msg), static_cast<int32_t>(wParam))
            : 0;
    case RF_MSG_ROW_COUNT:
        return table ? bufferCount(table->primary) : 0;
    case RF_MSG_IMPORT_FILE:
        // The import's answer: lines imported, 0 for a cancelled file
        // dialog (a null request asks the person), or a negative code.
        return report_->ImportFile(reinterpret_cast<const RFImportArgs*>(lParam));
    case RF_MSG_FILTERED_COUNT:
        return table ? bufferCount(table->filterBuffer) : 0;
    // Returns directly, so these two skip the message hook below and go to DefWindowProcW.
    case RF_MSG_DEFAULT_1331:
    case RF_MSG_DEFAULT_1332:
        *handled = false;
        return 0;
    case RF_MSG_HIDE_EDIT:
        return HideEditField();
    case RF_MSG_ACCEPT_TEXT:
        return report_->AcceptEditText();
    case RF_MSG_SYSTEM_KEY:
        return input_.systemKey;
    case RF_MSG_ACCELERATOR: {
        const int32_t found = Accelerator(static_cast<WCHAR>(wParam));
        // Only a match takes the focus and clears the flag, which lets the next WM_SYSCOMMAND
        // through. With no match the focus stays where it is.
        if (found) {
            input_.systemKeyUsed = false;
            SetFocus(window_);
        }
        return found;
    }
    case RF_MSG_CANCEL_PRINT:
        if (!(r->stateA & RF_A_PRINTING))
            return -1;
        return report_->PrintService() ? report_->PrintService()->CancelPrint() : 0;
    case RF_MSG_UPDATE_CAPABILITY:
        return table && table->updateTable ? 1 : 0;
    case RF_MSG_COLUMN_COUNT:
        // One slot is not counted: 6 slots give 5 columns, and 0 slots give 0, not -1.
        return table ? std::max<int32_t>(table->columnSlots - 1, 0) : 0;
    case RF_MSG_CHARACTER_SIZE:
        if (HFONT font = reinterpret_cast<HFONT>(lParam)) {
            TEXTMETRICW tm{};
            {
                // The inner block ends the font selection first and then releases the DC, in
                // reverse order of declaration. Swapping the two lines would break that.
                const vx::gdi::WindowDc dc(GetDC(window_));
                const vx::gdi::Selection withFont(dc, font);
                GetTextMetricsW(dc, &tm);
            }
            // One pixel is added to each measure: a text height of 13 is stored as 14. A null font
            // leaves the old sizes.
            r->charHeight = static_cast<int16_t>(tm.tmHeight + 1);
            r->charWidth = static_cast<int16_t>(tm.tmAveCharWidth + 1);
        }
        return 0;
    case RF_MSG_HOST_DRAWING_OBJECT:
        hostDrawingObject_ = reinterpret_cast<HANDLE>(lParam);
        return 0;
    case RF_MSG_PRESSED_BUTTON: {
        RFObjectRecord* button = CurrentButton();
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (wParam > 0 && buffer && button && button->name) {
            // wParam is the buffer size in characters, the final zero included. With a size of 5,
            // a name of 7 characters is cut to 4 plus the zero.
            const size_t n = std::min<size_t>(
                std::char_traits<char16_t>::length(button->name), static_cast<size_t>(wParam) - 1);
            std::memcpy(buffer, button->name, n * sizeof(WCHAR));
            buffer[n] = 0;
        }
        // The row is answered plus one, whether or not a name was copied.
        return CurrentButtonRow() + 1;
    }
    case RF_MSG_DROP_CHILD_STYLE:
        return (r->windowStyle & RF_WS_DROPCHILD) ? 1 : 0;
    default:
        break;
    }
    LRESULT result = 0;
    // Private messages without a case above go to the hook, if one is set. Its result counts only
    // when it returns true.
    if (rfWindowHooks().message && rfWindowHooks().message(r, msg, wParam, lParam, &result))
        return result;
    *handled = false;
    return 0;
}

// Lets only the listed messages through to PrivateMessage. Some of them have no case there and so
// depend on the hook. Unlike Dispatch, it answers 0 for what stays unhandled and never calls
// DefWindowProcW.
LRESULT RFReportflowCtrl::SecondaryDispatch(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case RF_MSG_SET_SORT:
    case RF_MSG_SET_FILTER:
    case RF_MSG_IMPORT_FILE:
    case RF_MSG_SELECT_TEXT:
    case RF_MSG_GUARDED_NOTHING_1340:
    case RF_MSG_GUARDED_NOTHING_1341:
    case RF_MSG_RESERVED_1342:
    case RF_MSG_SET_ROW_VALUES:
    case RF_MSG_CHARACTER_SIZE:
    case RF_MSG_HOST_DRAWING_OBJECT: {
        bool handled = false;
        const LRESULT result = PrivateMessage(msg, wParam, lParam, &handled);
        return handled ? result : 0;
    }
    default:
        return 0;
    }
}

void RFReportflowCtrl::BroadcastToChildren(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The enumeration callback gets a single LPARAM, so the message travels as a pointer to this
    // local. That holds because EnumChildWindows and SendMessageW both finish before the function
    // returns.
    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    } m{msg, wParam, lParam};
    // The enumeration also visits children of children, so the message reaches the windows at
    // every depth.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            const auto* m = reinterpret_cast<const Message*>(data);
            SendMessageW(child, m->msg, m->wParam, m->lParam);
            // FALSE would end the enumeration at the first child.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&m));
}
