/*
 * Makes the three windows that query mode works with and brings the report view back to its start
 * after a switch. rfCreateQueryWindows stores the handles in the report record, ties the static to
 * the popup list and fills the list with the sort choices. The view side is reached through the
 * report's port: rfFillQueryWindowSlots puts redisplay into its slot. Both sides need a live
 * report window and give up early without one.
 */
#include "engine/window/query_windows.h"

#include <string>

#include "engine/base/messages.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/data/row_positions.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/sql/query_mode.h"
#include "engine/window/list_box_ctrl.h"
#include "engine/window/report_window.h"
#include "engine/window/static_ctrl.h"
#include "engine/window/window_hooks.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/window.h"

namespace {

// Without WS_VISIBLE the children start hidden.
constexpr DWORD kChildStyle = WS_CHILD | WS_TABSTOP | 0x84;
constexpr size_t kLongestChoice = 50;

HMENU controlId(int32_t id) { return reinterpret_cast<HMENU>(static_cast<intptr_t>(id)); }

// A child of the report window, kept when an earlier switch made it.
HWND keepOrMake(HWND window, const WCHAR* className, int32_t id, RFReportRecord* report)
{
    // A stored handle can outlive its window, so one that no longer names a window is replaced.
    if (window && IsWindow(window))
        return window;
    return CreateWindowExW(0, className, nullptr, kChildStyle, 0, 0, 0, 0, report->window,
        controlId(id), nullptr, report);
}

}  // namespace

bool rfCreateQueryWindows(RFReportRecord* report)
{
    HWND parent = report->window;
    if (!parent || !IsWindow(parent))
        return false;
    report->queryEdit = keepOrMake(report->queryEdit, u"edit", RF_QUERY_EDIT_ID, report);
    report->queryChoice =
        keepOrMake(report->queryChoice, RF_STATIC_CLASS, RF_QUERY_CHOICE_ID, report);
    // A fresh list starts empty; adding to a kept one would repeat the three choices.
    if (report->queryList && IsWindow(report->queryList))
        DestroyWindow(report->queryList);
    report->queryList = CreateWindowExW(0, RF_LISTBOX_CLASS, nullptr, WS_POPUP | WS_BORDER, 0, 0, 0,
        0, parent, nullptr, nullptr, report);
    // On failure the handles stay in the record, so a later call can keep the edit field and
    // static that were made.
    if (!report->queryEdit || !report->queryChoice || !report->queryList)
        return false;
    // The static may be kept from an earlier switch, so it must be told the new list's handle.
    SendMessageW(
        report->queryChoice, RF_ST_PARTNER, reinterpret_cast<WPARAM>(report->queryList), 0);
    for (uint32_t id : {RF_MSG_ASCENDING, RF_MSG_DESCENDING, RF_MSG_NOT_SORTED}) {
        // The text is cut to 50 UTF-16 units: a message of 60 loses its last 10.
        const std::u16string choice = rfMessage(id).substr(0, kLongestChoice);
        SendMessageW(report->queryList, RF_LB_ADD, 0, reinterpret_cast<LPARAM>(choice.c_str()));
    }
    const std::u16string notSorted = rfMessage(RF_MSG_NOT_SORTED);
    SetWindowTextW(report->queryChoice, notSorted.c_str());
    return true;
}

namespace {

// A drop-down of the sort row that leaving query sort would close belongs to
// the edit styles, which show none yet.
void redisplay(RFReportRecord* report, bool /*leftQuerySort*/)
{
    HWND window = report->window;
    if (!window || !IsWindow(window))
        return;
    rfRelayoutReport(report);
    rfComputeVisibleRows(report);
    if (RFViewService* view = report->object ? report->object->ViewService() : nullptr)
        view->LayoutScrollBars(0);
    // Scrolling goes through the window's own messages, so its scroll handling moves the view to
    // the top and the left edge.
    SendMessageW(window, WM_VSCROLL, SB_TOP, 0);
    SendMessageW(window, WM_HSCROLL, SB_LEFT, 0);
    rfInvalidateReport(report, nullptr, TRUE);
    rfWindowMoveTo(report, 0, 1);
}

}  // namespace

void rfFillQueryWindowSlots(RFReportPort& port) { port.queryRedisplay = redisplay; }
