// The sheet's keyboard interface: Escape presses Cancel, F1 Help, Enter the
// default button; Tab and Shift+Tab move among the tab stops of the page
// and the sheet; Ctrl+Tab and Ctrl+Shift+Tab select the next or previous
// page whose tab is enabled and not skipped; the arrow keys move within a
// group of buttons; a typed character (or Alt with one) finds the label or
// button whose text marks it with an ampersand.  The key-up of a handled
// key is eaten.

#include <string>
#include <vector>

#include "platform/base/wide_string.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "runtime/propsheet/sheet_state.h"

namespace {

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

LRESULT dialogCode(HWND hwnd) { return SendMessageW(hwnd, WM_GETDLGCODE, 0, 0); }

bool usable(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

bool tabStop(HWND hwnd) { return (styleOf(hwnd) & WS_TABSTOP) && usable(hwnd); }

// The controls of the current page, then those of the sheet, in order.
std::vector<HWND> controls(HWND sheet, const PropSheet& s)
{
    std::vector<HWND> all;
    HWND page = s.current >= 0 ? s.pages[static_cast<size_t>(s.current)]->window : nullptr;
    for (HWND c = page ? GetWindow(page, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
        all.push_back(c);
    for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (c != page)
            all.push_back(c);
    return all;
}

// The position of the control holding the focus in `list`, or its size.
size_t focusIndex(const std::vector<HWND>& list)
{
    HWND focus = GetFocus();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == focus || IsChild(list[i], focus))
            return i;
    return list.size();
}

void moveFocus(HWND sheet, const PropSheet& s, bool back)
{
    std::vector<HWND> stops;
    for (HWND c : controls(sheet, s))
        if (tabStop(c))
            stops.push_back(c);
    if (stops.empty())
        return;
    size_t n = stops.size(), at = focusIndex(stops);
    size_t next = at == n ? (back ? n - 1 : 0) : (back ? (at + n - 1) % n : (at + 1) % n);
    focusControl(stops[next]);
}

// The arrow keys move the focus to the previous or next button of the
// focused button's group (the siblings from a WS_GROUP control up to the
// next one); the tab stop goes along, and a radio button is clicked, which
// checks it.
bool moveInGroup(bool back)
{
    HWND focus = GetFocus();
    if (!focus || !(dialogCode(focus) & DLGC_BUTTON))
        return false;
    HWND first = focus;
    while (!(styleOf(first) & WS_GROUP)) {
        HWND before = GetWindow(first, GW_HWNDPREV);
        if (!before)
            break;
        first = before;
    }
    std::vector<HWND> group{first};
    for (HWND c = GetWindow(first, GW_HWNDNEXT); c && !(styleOf(c) & WS_GROUP);
         c = GetWindow(c, GW_HWNDNEXT))
        group.push_back(c);
    size_t n = group.size(), at = focusIndex(group);
    for (size_t step = 1; at < n && step < n; ++step) {
        HWND c = group[back ? (at + n - step) % n : (at + step) % n];
        LRESULT code = dialogCode(c);
        if (!(code & DLGC_BUTTON) || !usable(c))
            continue;
        if ((styleOf(focus) & WS_TABSTOP) && !(styleOf(c) & WS_TABSTOP)) {
            SetWindowLongW(focus, GWL_STYLE, static_cast<LONG>(styleOf(focus) & ~WS_TABSTOP));
            SetWindowLongW(c, GWL_STYLE, static_cast<LONG>(styleOf(c) | WS_TABSTOP));
        }
        focusControl(c);
        if (code & DLGC_RADIOBUTTON)
            SendMessageW(c, BM_CLICK, 0, 0);
        return true;
    }
    return true;
}

// The character after the single ampersand of the text, or 0; "&&" stands
// for an ampersand of the text itself.
WCHAR mnemonicOf(HWND hwnd)
{
    WCHAR text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    for (const WCHAR* p = text; *p; ++p) {
        if (*p != u'&')
            continue;
        if (p[1] != u'&')
            return p[1];
        ++p;
    }
    return 0;
}

// A label passes the focus to the next tab stop after it, a button is
// clicked by a space key.  The search starts after the focus so that
// repeated presses go round the controls sharing a character.
bool mnemonic(HWND sheet, const PropSheet& s, WCHAR ch)
{
    std::vector<HWND> all = controls(sheet, s);
    size_t n = all.size(), at = focusIndex(all);
    WCHAR want = CharUpperW(ch);
    for (size_t step = 1; step <= n; ++step) {
        size_t i = at == n ? step - 1 : (at + step) % n;
        HWND c = all[i];
        LRESULT code = dialogCode(c);
        bool label = (code & DLGC_STATIC) && !(code & DLGC_BUTTON);
        if (!label && !(code & DLGC_BUTTON))
            continue;
        if (!usable(c) || (label && (styleOf(c) & SS_NOPREFIX)) ||
            CharUpperW(mnemonicOf(c)) != want)
            continue;
        if (!label) {
            SendMessageW(c, WM_KEYDOWN, VK_SPACE, 0);
            SendMessageW(c, WM_KEYUP, VK_SPACE, 0);
            return true;
        }
        for (size_t k = 1; k < n; ++k)
            if (tabStop(all[(i + k) % n])) {
                focusControl(all[(i + k) % n]);
                break;
            }
        return true;
    }
    return false;
}

bool selectable(HWND sheet, int index)
{
    TCITEMW item{};
    item.mask = TCIF_EXTRA13 | TCIF_EXTRA14;
    HWND tab = GetDlgItem(sheet, IDC_SHEET_TAB);
    return SendMessageW(
               tab, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) &&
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

// A key-down: answers whether the sheet handled it.
bool keyDown(HWND sheet, PropSheet& s, const MSG* msg, LRESULT code)
{
    bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    switch (static_cast<int>(msg->wParam)) {
    case VK_ESCAPE:
        pressSheetButton(sheet, s, PSBTN_CANCEL);
        return true;
    case VK_F1:
        if (HWND help = GetDlgItem(sheet, IDHELP); help && IsWindowEnabled(help))
            pressSheetButton(sheet, s, PSBTN_HELP);
        return true;
    case VK_RETURN:
        if (s.defaultButton && IsWindowEnabled(s.defaultButton))
            pressSheetButton(sheet, s, sheetButtonOfControl(GetDlgCtrlID(s.defaultButton)));
        return true;
    case VK_TAB:
        if (ctrl)
            switchPage(sheet, s, shift);
        else if (!(code & DLGC_WANTTAB))
            moveFocus(sheet, s, shift);
        else
            return false;
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return !(code & DLGC_WANTARROWS) &&
            moveInGroup(msg->wParam == VK_LEFT || msg->wParam == VK_UP);
    default:
        return false;
    }
}

}  // namespace

void focusControl(HWND control)
{
    SetFocus(control);
    if (dialogCode(control) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
}

bool sheetKeyboard(HWND sheet, PropSheet& s, const MSG* msg)
{
    if (!msg || (msg->hwnd != sheet && !IsChild(sheet, msg->hwnd)))
        return false;
    UINT m = msg->message;
    if ((m == WM_KEYUP || m == WM_SYSKEYUP) && s.swallowKeyUp && msg->wParam == s.swallowKeyUp) {
        s.swallowKeyUp = 0;
        return true;
    }
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_CHAR && m != WM_SYSCHAR)
        return false;
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN)
        s.lastKeyDown = msg->wParam;
    auto code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    bool handled = false;
    if (m == WM_KEYDOWN)
        handled = !(code & DLGC_WANTALLKEYS) && keyDown(sheet, s, msg, code);
    else if (m == WM_CHAR)
        handled = !(code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS)) && msg->wParam > u' ' &&
            mnemonic(sheet, s, static_cast<WCHAR>(msg->wParam));
    else if (m == WM_SYSCHAR)
        handled = msg->wParam > u'0' && mnemonic(sheet, s, static_cast<WCHAR>(msg->wParam));
    // A button may have closed a modeless sheet, and its state with it.
    if (handled && IsWindow(sheet))
        s.swallowKeyUp = m == WM_KEYDOWN ? msg->wParam : s.lastKeyDown;
    return handled;
}
