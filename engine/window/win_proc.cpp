// rfWinProc and the trap around every message, the making and freeing of
// report windows, and the small helpers of the window layer.

#include <cstring>
#include <new>

#include "engine/base/group_record.h"
#include "engine/base/host_events.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/report_watch.h"
#include "engine/base/report_window_link.h"
#include "engine/data/row_positions.h"
#include "engine/grouping/group_breaks.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/window/report_window.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_service.h"
#include "engine/window/window_hooks.h"
#include "platform/window/paint.h"

namespace {

// Four bytes are compared, so the terminating null after "vrf" must match too.
bool isReport(const RFReportRecord* record)
{
    return record && std::memcmp(record->signature, "vrf", 4) == 0;
}

bool hasOwnGroupSort(const RFReportRecord* record)
{
    for (const RFGroupRecord* g = record->groups; g; g = g->next)
        if (g->sort)
            return true;
    return false;
}

// WM_CREATE of a window that carries no record yet: its control object.
LRESULT createControl(HWND hwnd, const CREATESTRUCTW* create)
{
    // The control is built before its record is known; Create is what ties the two together.
    auto* control = new RFReportflowCtrl;
    if (!control)
        return 0;
    const LRESULT result = control->Create(hwnd, create);
    // The record is read back from the window, not assumed. When it names another control, or
    // there is none, nothing else owns this object and it is deleted here.
    RFReportRecord* record = rfReportOfWindow(hwnd);
    if (!record || record->control != control) {
        delete control;
        return result;
    }
    // Groups with a sort of their own are rebuilt once the window exists. The steps depend on each
    // other: groups, then layout, then visible rows, then the bars.
    if (hasOwnGroupSort(record)) {
        // Saved before the rebuild and layout, which could change the position that is put back
        // below.
        const int32_t kept = record->vScrollPosition;
        rfGroupsRebuild(record);
        rfLayoutReport(record, nullptr, 1);
        rfComputeVisibleRows(record);
        if (RFViewService* view = record->object->ViewService()) {
            view->LayoutScrollBars(0);
            // RF_SB_TO_OFFSET makes the position a pixel offset, not a value on the 0 to 10000
            // scale of the bars.
            view->VScroll(hwnd, kept > 0 ? kept : 0, RF_SB_TO_OFFSET);
        }
        rfInvalidateReport(record, nullptr, TRUE);
    }
    return result;
}

}  // namespace

RFReportRecord* rfReportOfWindow(HWND hwnd)
{
    if (!hwnd || !IsWindow(hwnd))
        return nullptr;
    WCHAR name[16];
    if (GetClassNameW(hwnd, name, 16) == 0 || std::u16string_view(name) != RF_REPORT_CLASS)
        return nullptr;
    auto* record = reinterpret_cast<RFReportRecord*>(GetWindowLongPtrW(hwnd, 0));
    // The window word is accepted only when it points at a record with the report signature; a
    // null word gives null as well.
    return isReport(record) ? record : nullptr;
}

LRESULT rfWinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Windows sends this message before WM_CREATE, when no record exists yet, so it is answered
    // ahead of the record lookup. The wide limits let a report be sized from nothing up to 32767
    // pixels.
    if (msg == WM_GETMINMAXINFO) {
        if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) {
            info->ptMinTrackSize = POINT{0, 0};
            info->ptMaxTrackSize = POINT{32767, 32767};
        }
        return 0;
    }
    RFReportRecord* record = rfFromWindow(hwnd);
    if (!record) {
        if (msg == WM_CREATE)
            return createControl(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // The trap: a host that destroys the report during an event unwinds
    // here, and nothing of the freed record is read again.
    RFReportWatch watch(record, true);
    try {
        // A data-only report leaves the standard messages to Windows except WM_DESTROY and
        // WM_SIZE. Messages from WM_USER up, the private ones, still reach the control.
        if ((record->windowStyle & RF_WS_DATA_ONLY) && msg != WM_DESTROY && msg != WM_SIZE &&
            msg < WM_USER)
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        if (msg == WM_NCHITTEST) {
            // A non-zero answer from the host is used as the hit-test code itself; 0 leaves the
            // choice to Windows.
            const int32_t answer = rfWindowEvent(record, RF_EVENT_HIT_TEST, {});
            return answer ? answer : DefWindowProcW(hwnd, msg, wParam, lParam);
        }
        if (RFReportflowCtrl* control = record->control)
            return control->Dispatch(msg, wParam, lParam);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    } catch (const RFReportGone&) {
        return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

// Calls the window procedure directly, without going through Windows. Only a rich-text report
// takes the SendMessageW route, which runs whatever procedure the window has at that moment.
LRESULT rfSendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const RFReportRecord* record = rfReportOfWindow(hwnd);
    if (record && record->processing == RF_PROCESSING_RICH_TEXT)
        return SendMessageW(hwnd, msg, wParam, lParam);
    return rfWinProc(hwnd, msg, wParam, lParam);
}

namespace {

// Shared by both creation functions. A null result has two meanings: the window could not be made,
// or the report was prepared to run without one.
HWND createReportWindow(DWORD exStyle, const WCHAR* windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, HMENU menu, RFReportRecord* record, bool storeStyle)
{
    if (!record)
        return nullptr;
    // A split report needs the horizontal scroll style, so it is added whether or not the caller
    // asked for it.
    if (style & RF_WS_SPLIT)
        style |= WS_HSCROLL;
    if (style & RF_WS_RTL)
        exStyle |= WS_EX_LEFTSCROLLBAR | WS_EX_RTLREADING;
    // Only a data-only report that is not right-to-left can go without a window, and only while
    // the always-windowed switch is off.
    if (!(style & RF_WS_RTL) && (style & RF_WS_DATA_ONLY) && !rfAlwaysWindowed()) {
        if (storeStyle)
            record->windowStyle = style;
        if (rfWindowHooks().prepareWindowless)
            rfWindowHooks().prepareWindowless(record);
        return nullptr;
    }
    // The record travels as the creation parameter, so code handling WM_CREATE can find it in the
    // CREATESTRUCT.
    HWND hwnd = CreateWindowExW(exStyle, RF_REPORT_CLASS, windowName,
        style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, width, height, parent, menu,
        rfWindowModule(), record);
    if (hwnd && width != CW_USEDEFAULT && width != 0 && height != 0) {
        // A size message with a real change lays the bands out first.
        MoveWindow(hwnd, x, y, width + 5, height, FALSE);
        // Windows sends no WM_SIZE for an unchanged size, hence the detour: a width of 400 goes to
        // 405 and back to 400.
        MoveWindow(hwnd, x, y, width, height, TRUE);
        rfInvalidateReport(record, nullptr, TRUE);
    }
    return hwnd;
}

}  // namespace

HWND rfCreateWindow(const WCHAR* className, const WCHAR* windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, RFReportRecord* record)
{
    (void)className;
    (void)instance;
    return createReportWindow(
        WS_EX_LEFT, windowName, style, x, y, width, height, parent, menu, record, true);
}

HWND rfCreateWindowEx(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style,
    int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
    RFReportRecord* record)
{
    (void)className;
    (void)instance;
    return createReportWindow(
        exStyle, windowName, style, x, y, width, height, parent, menu, record, false);
}

int32_t rfFreeReport(RFReportRecord* record)
{
    if (!record)
        return 0;
    // The watches are told first, so that message handlers still on the stack can learn that the
    // record is gone. The record's control pointer is cleared before the control is deleted, so
    // nothing reached from its destructor finds it through the record.
    RFReportWatch::ReportDestroyed(record);
    if (RFReportflowCtrl* control = record->control) {
        record->control = nullptr;
        delete control;
    }
    rfDestroyReport(record);
    return 1;
}

LONG_PTR rfSetWindowReport(HWND hwnd, RFReportRecord* record)
{
    if (!hwnd || !IsWindow(hwnd))
        return 0;
    // Returns the window word's previous value, so 0 may mean either a window that held no record
    // or a bad handle.
    return SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(record));
}

int32_t rfGetCtrlOfReport(RFReportRecord* record, RFReportflowCtrl** out)
{
    RFReportflowCtrl* control = isReport(record) ? record->control : nullptr;
    // Written on failure too, so the caller's pointer becomes null and keeps no old value.
    if (out)
        *out = control;
    return control ? 1 : 0;
}

int32_t rfGetCtrlOfWindow(HWND hwnd, RFReportflowCtrl** out)
{
    return rfGetCtrlOfReport(rfReportOfWindow(hwnd), out);
}

int32_t rfPaintWindowTo(HWND hwnd, HDC dc, const RECT* rect)
{
    RFReportflowCtrl* control = nullptr;
    if (!rfGetCtrlOfWindow(hwnd, &control) || !dc)
        return 0;
    // Painting can raise host events that destroy the report, so it runs under the same kind of
    // watch as rfWinProc.
    RFReportWatch watch(control->Record(), true);
    try {
        control->OnPaint(dc, rect);
    } catch (const RFReportGone&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

RFReportflowCtrl* rfControlOf(const RFReportRecord* record)
{
    return isReport(record) ? record->control : nullptr;
}
