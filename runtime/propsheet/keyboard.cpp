// The sheet's keyboard interface: Escape presses Cancel, F1 Help, Enter the
// default button; Tab and Shift+Tab move among the tab stops of the page
// and the sheet; Ctrl+Tab and Ctrl+Shift+Tab select the next or previous
// page whose tab is enabled and not skipped.  The key-up of a handled key
// is eaten.

#include <vector>

#include "platform/window/input.h"
#include "platform/window/window.h"
#include "runtime/propsheet/sheet_state.h"

namespace {

bool tabStop(HWND hwnd)
{
    auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    return (style & WS_TABSTOP) && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

// The tab stops of the current page, then those of the sheet.
std::vector<HWND> tabStops(HWND sheet, const PropSheet& s)
{
    std::vector<HWND> stops;
    HWND page = s.current >= 0 ? s.pages[static_cast<size_t>(s.current)]->window : nullptr;
    for (HWND c = page ? GetWindow(page, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
        if (tabStop(c))
            stops.push_back(c);
    for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (c != page && tabStop(c))
            stops.push_back(c);
    return stops;
}

void moveFocus(HWND sheet, const PropSheet& s, bool back)
{
    std::vector<HWND> stops = tabStops(sheet, s);
    if (stops.empty())
        return;
    HWND focus = GetFocus();
    size_t at = stops.size();
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == focus || IsChild(stops[i], focus))
            at = i;
    size_t n = stops.size();
    size_t next = at == n ? (back ? n - 1 : 0) : (back ? (at + n - 1) % n : (at + 1) % n);
    SetFocus(stops[next]);
}

bool selectable(HWND sheet, int index)
{
    TCITEMW item{};
    item.mask = TCIF_EXTRA13 | TCIF_EXTRA14;
    HWND tab = GetDlgItem(sheet, IDC_SHEET_TAB);
    return SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) &&
           item.extra[6] == 0 && item.extra[7] != 0;
}

void switchPage(HWND sheet, PropSheet& s, bool back)
{
    auto n = static_cast<int>(s.pages.size());
    for (int step = 1; step < n; ++step) {
        int i = ((s.current + (back ? -step : step)) % n + n) % n;
        if (selectable(sheet, i)) {
            activatePage(sheet, s, i, true);
            return;
        }
    }
}

}  // namespace

bool sheetKeyboard(HWND sheet, PropSheet& s, const MSG* msg)
{
    if (!msg || (msg->hwnd != sheet && !IsChild(sheet, msg->hwnd)))
        return false;
    if (msg->message == WM_KEYUP && s.swallowKeyUp && msg->wParam == s.swallowKeyUp) {
        s.swallowKeyUp = 0;
        return true;
    }
    if (msg->message != WM_KEYDOWN)
        return false;
    auto code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (code & DLGC_WANTALLKEYS)
        return false;
    bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    switch (static_cast<int>(msg->wParam)) {
    case VK_ESCAPE:
        pressSheetButton(sheet, s, PSBTN_CANCEL);
        break;
    case VK_F1:
        if (HWND help = GetDlgItem(sheet, IDHELP); help && IsWindowEnabled(help))
            pressSheetButton(sheet, s, PSBTN_HELP);
        break;
    case VK_RETURN:
        if (s.defaultButton && IsWindowEnabled(s.defaultButton))
            pressSheetButton(sheet, s, sheetButtonOfControl(GetDlgCtrlID(s.defaultButton)));
        break;
    case VK_TAB:
        if (ctrl)
            switchPage(sheet, s, shift);
        else if (!(code & DLGC_WANTTAB))
            moveFocus(sheet, s, shift);
        else
            return false;
        break;
    default:
        return false;
    }
    s.swallowKeyUp = msg->wParam;
    return true;
}
