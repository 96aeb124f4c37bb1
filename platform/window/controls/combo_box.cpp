// The "COMBOBOX" control: a list of items with one selected, and the text
// of its edit part (for a drop-down list, the selected item's text).

#include <optional>

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/window/controls.h"
#include "platform/window/controls/control_call.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/control_procs.h"
#include "platform/window/controls/item_list.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

// current and text are kept apart on purpose: outside a drop-down list the text may match no item,
// and then current is -1 while the text stays. sorted is fixed when the control is created.
struct ComboBoxState : ControlState {
    explicit ComboBoxState(bool sorted) : items(sorted) { }
    ItemList items;
    int current = -1;
    std::u16string text;
    // Start of the selection in the low word and its end in the high word, as CB_GETEDITSEL
    // returns it.
    DWORD editSel = 0;
    size_t limit = 0;  // 0: none
    bool dropped = false;
    int itemHeight = 16;
};

// Both low bits are compared at once, since CBS_DROPDOWN alone shares a bit with CBS_DROPDOWNLIST.
bool listOnly(const Window& w) { return (w.style & 0x3) == CBS_DROPDOWNLIST; }

// Sets selection, text and edit selection together so that they agree. An index that is not valid,
// such as -1, clears the selection and the text. It sends no notification; chooseByUser adds that
// for keys and typed characters.
void select(HWND hwnd, ComboBoxState& s, int index)
{
    s.current = s.items.valid(index) ? index : -1;
    s.text = s.current >= 0 ? s.items.at(s.current).text : std::u16string();
    // Selects the whole text: five characters give 0x00050000, start 0 and end 5.
    s.editSel = MAKELONG(0, static_cast<WORD>(s.text.size()));
    InvalidateRect(hwnd, nullptr, TRUE);
}

void chooseByUser(HWND hwnd, ComboBoxState& s, int index)
{
    // Choosing the item that is already selected does nothing, so the parent gets CBN_SELCHANGE
    // only for a real change.
    if (index == s.current)
        return;
    select(hwnd, s, index);
    notifyParent(hwnd, CBN_SELCHANGE);
}

std::optional<ItemOp> itemOp(UINT msg)
{
    switch (msg) {
    case CB_ADDSTRING:
        return ItemOp::Add;
    case CB_INSERTSTRING:
        return ItemOp::Insert;
    case CB_DELETESTRING:
        return ItemOp::Delete;
    case CB_GETCOUNT:
        return ItemOp::Count;
    case CB_GETLBTEXT:
        return ItemOp::GetText;
    case CB_GETLBTEXTLEN:
        return ItemOp::GetTextLength;
    case CB_GETITEMDATA:
        return ItemOp::GetData;
    case CB_SETITEMDATA:
        return ItemOp::SetData;
    case CB_FINDSTRING:
        return ItemOp::Find;
    case CB_FINDSTRINGEXACT:
        return ItemOp::FindExact;
    default:
        // Empty for messages that are not plain list operations; comboBoxProc then goes on to its
        // own switch.
        return std::nullopt;
    }
}

// The text field and the drop-down button (the list itself is not drawn).
void paint(HWND hwnd, const ComboBoxState& s)
{
    PaintScope scope(hwnd);
    if (!scope)
        return;
    HDC dc = scope.dc();
    RECT c = scope.client();
    FillRect(dc, &c, controlColors(hwnd, dc, WM_CTLCOLOREDIT));
    scope.selectFont(s.font);
    int button = GetSystemMetrics(SM_CXVSCROLL);
    RECT text{c.left + 2, c.top, c.right - button, c.bottom};
    drawLine(dc, s.text, text, DT_LEFT | DT_NOPREFIX);
    RECT arrow{c.right - button, c.top, c.right, c.bottom};
    fillColor(dc, arrow, COLOR_BTNFACE);
    drawFrame3d(dc, arrow, s.dropped);
    int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2 - 1;
    // Builds a triangle pointing down from four one-pixel rows, each a pixel shorter at both ends:
    // 7 pixels wide (cx - 3 to cx + 4), then 5, 3 and 1.
    for (int row = 0; row < 4; ++row)
        fillColor(dc, RECT{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, COLOR_BTNTEXT);
}

}  // namespace

namespace {

// One handler for each message of the procedure below.

LRESULT onResetContent(HWND hwnd, UINT, Window& w, ComboBoxState& s, WPARAM, LPARAM)
{
    ItemList& items = s.items;
    items.clear();
    s.current = -1;
    // In a drop-down list the text is that of the selected item and goes with it; in the other
    // kinds it is the user's own and survives the reset.
    if (listOnly(w))
        s.text.clear();
    InvalidateRect(hwnd, nullptr, TRUE);
    return CB_OKAY;
}

LRESULT onSetCurSel(HWND hwnd, UINT, Window&, ComboBoxState& s, WPARAM wParam, LPARAM)
{
    ItemList& items = s.items;
    auto index = static_cast<int>(wParam);
    select(hwnd, s, index);
    // An index out of range, -1 included, has cleared the selection by now and still answers
    // CB_ERR.
    return items.valid(index) ? index : CB_ERR;
}

LRESULT onSelectString(HWND hwnd, UINT, Window&, ComboBoxState& s, WPARAM wParam, LPARAM lParam)
{
    ItemList& items = s.items;
    auto index = static_cast<int>(wParam);
    int i = lParam ? items.find(index, reinterpret_cast<LPCWSTR>(lParam), false) : -1;
    // A failed search leaves the selection as it was, unlike CB_SETCURSEL with a bad index.
    if (i < 0)
        return CB_ERR;
    select(hwnd, s, i);
    return i;
}

LRESULT onShowDropdown(HWND hwnd, UINT, Window&, ComboBoxState& s, WPARAM wParam, LPARAM)
{
    // Asking for the state it already has sends nothing. The flag is changed before the
    // notification, so the parent reads the new state from CB_GETDROPPEDSTATE in its handler.
    if ((wParam != 0) != s.dropped) {
        s.dropped = wParam != 0;
        notifyParent(hwnd, s.dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
    }
    return TRUE;
}

LRESULT onGetEditSel(HWND, UINT, Window&, ComboBoxState& s, WPARAM wParam, LPARAM lParam)
{
    // Either pointer may be null; the packed return value carries both ends anyway.
    if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = LOWORD(s.editSel);
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = HIWORD(s.editSel);
    return static_cast<LRESULT>(s.editSel);
}

LRESULT onSetEditSel(HWND, UINT, Window& w, ComboBoxState& s, WPARAM, LPARAM lParam)
{
    if (listOnly(w))
        return CB_ERR;
    s.editSel = static_cast<DWORD>(lParam);
    return TRUE;
}

LRESULT onLimitText(HWND, UINT, Window& w, ComboBoxState& s, WPARAM wParam, LPARAM)
{
    if (listOnly(w))
        return CB_ERR;
    // Applies to text set or typed from now on; text already in the field is not shortened.
    s.limit = wParam;
    return TRUE;
}

LRESULT onSetItemHeight(HWND, UINT, Window&, ComboBoxState& s, WPARAM, LPARAM lParam)
{
    s.itemHeight = static_cast<int>(lParam);
    return CB_OKAY;
}

LRESULT onSetText(HWND hwnd, UINT, Window& w, ComboBoxState& s, WPARAM, LPARAM lParam)
{
    ItemList& items = s.items;
    auto text = [&] { return toText(reinterpret_cast<LPCWSTR>(lParam)); };
    if (listOnly(w)) {
        // A drop-down list can show only the text of an item, so the new text must match one
        // exactly; otherwise nothing changes and the answer is CB_ERR.
        int i = items.find(-1, text(), true);
        if (i < 0)
            return CB_ERR;
        select(hwnd, s, i);
        return TRUE;
    }
    s.text = text();
    if (s.limit && s.text.size() > s.limit)
        s.text.resize(s.limit);
    // Searched after the cut, so the match is with the text really held: with a limit of 3,
    // "Apple" becomes "App" and selects an item "App". Without a match current is -1 and the text
    // stays, which is why select is not used here.
    s.current = items.find(-1, s.text, true);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT onGetText(HWND, UINT, Window&, ComboBoxState& s, WPARAM wParam, LPARAM lParam)
{
    return static_cast<LRESULT>(copyText(s.text, reinterpret_cast<LPWSTR>(lParam), wParam));
}

LRESULT onGetTextLength(HWND, UINT, Window&, ComboBoxState& s, WPARAM, LPARAM)
{
    return static_cast<LRESULT>(s.text.size());
}

LRESULT onPaint(HWND hwnd, UINT, Window&, ComboBoxState& s, WPARAM, LPARAM)
{
    paint(hwnd, s);
    return 0;
}

LRESULT onSetFocus(HWND hwnd, UINT, Window&, ComboBoxState&, WPARAM, LPARAM)
{
    notifyParent(hwnd, CBN_SETFOCUS);
    return 0;
}

LRESULT onKillFocus(HWND hwnd, UINT, Window&, ComboBoxState&, WPARAM, LPARAM)
{
    notifyParent(hwnd, CBN_KILLFOCUS);
    return 0;
}

LRESULT onLButtonDown(HWND hwnd, UINT, Window&, ComboBoxState& s, WPARAM, LPARAM)
{
    SetFocus(hwnd);
    // Taking the focus runs the parent's CBN_SETFOCUS handler, which may destroy the control, so
    // the window is looked up before it gets another message.
    if (find(hwnd))
        SendMessageW(hwnd, CB_SHOWDROPDOWN, !s.dropped, 0);
    return 0;
}

LRESULT onKeyDown(HWND hwnd, UINT, Window&, ComboBoxState& s, WPARAM wParam, LPARAM)
{
    ItemList& items = s.items;
    if (static_cast<int>(wParam) == VK_F4)
        SendMessageW(hwnd, CB_SHOWDROPDOWN, !s.dropped, 0);
    else if (auto to = itemAfterKey(s.current, items.count(), static_cast<int>(wParam));
             to && items.count() > 0)
        chooseByUser(hwnd, s, *to);
    return 0;
}

LRESULT onChar(HWND hwnd, UINT, Window& w, ComboBoxState& s, WPARAM wParam, LPARAM)
{
    ItemList& items = s.items;
    auto ch = static_cast<char16_t>(wParam);
    if (listOnly(w)) {
        // A character selects the next item that starts with it.
        int i = items.find(s.current, std::u16string(1, ch), false);
        // Without a match the selection stays and the parent hears nothing.
        if (i >= 0)
            chooseByUser(hwnd, s, i);
        return 0;
    }
    if (ch == 8) {
        if (!s.text.empty())
            s.text.pop_back();
    } else if (ch >= 0x20 && (!s.limit || s.text.size() < s.limit)) {
        // Typed characters go at the end of the text. Once the limit is reached they fall to the
        // branch below, which returns without a repaint or a notification.
        s.text.push_back(ch);
    } else {
        return 0;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    notifyParent(hwnd, CBN_EDITUPDATE);
    // The parent may destroy the control while handling CBN_EDITUPDATE; the second notification is
    // sent only if the window still exists.
    if (find(hwnd))
        notifyParent(hwnd, CBN_EDITCHANGE);
    return 0;
}

}  // namespace

LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto [w, s, result] = openControlCall<ComboBoxState>(
        hwnd, msg, wParam, lParam,
        [](Window& window, const CREATESTRUCTW*) {
            return std::make_shared<ComboBoxState>((window.style & CBS_SORT) != 0);
        },
        true);
    if (!s)
        return result;
    ItemList& items = s->items;
    if (auto op = itemOp(msg)) {
        // Noted before the call because itemMessage is given s->current too, and the test below
        // needs the selection as it was before the deletion.
        int before = s->current;
        LRESULT r = itemMessage(items, s->current, *op, wParam, lParam);
        // When the selected item was deleted, its text must go too. Deleting item 2 while 2 is
        // selected clears both; deleting item 0 then leaves the text alone.
        if (*op == ItemOp::Delete && r >= 0 && before == static_cast<int>(wParam))
            select(hwnd, *s, -1);
        return r;
    }
    // w and s are structured bindings, which a lambda could not capture directly before C++20, so
    // the capture list names references to them.
    auto handle = [&, &w = w, &s = s](
                      auto handler) { return handler(hwnd, msg, *w, *s, wParam, lParam); };
    switch (msg) {
    case CB_RESETCONTENT:
        return handle(onResetContent);
    case CB_SETCURSEL:
        return handle(onSetCurSel);
    case CB_GETCURSEL:
        // No selection is kept as -1, the same number as CB_ERR, so it can be returned as it is.
        return s->current;
    case CB_SELECTSTRING:
        return handle(onSelectString);
    case CB_SHOWDROPDOWN:
        return handle(onShowDropdown);
    case CB_GETDROPPEDSTATE:
        return s->dropped;
    case CB_GETEDITSEL:
        return handle(onGetEditSel);
    case CB_SETEDITSEL:
        return handle(onSetEditSel);
    case CB_LIMITTEXT:
        return handle(onLimitText);
    case CB_GETITEMHEIGHT:
        return s->itemHeight;
    case CB_SETITEMHEIGHT:
        return handle(onSetItemHeight);
    case WM_SETTEXT:
        return handle(onSetText);
    case WM_GETTEXT:
        return handle(onGetText);
    case WM_GETTEXTLENGTH:
        return handle(onGetTextLength);
    case WM_GETDLGCODE:
        // Asks a dialog to leave the arrow keys and characters to the control, which uses them to
        // move the selection and to type or search.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        return handle(onPaint);
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFOCUS:
        return handle(onSetFocus);
    case WM_KILLFOCUS:
        return handle(onKillFocus);
    case WM_LBUTTONDOWN:
        return handle(onLButtonDown);
    case WM_KEYDOWN:
        return handle(onKeyDown);
    case WM_CHAR:
        return handle(onChar);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace vx::window
