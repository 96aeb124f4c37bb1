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

struct ComboBoxState : ControlState {
    explicit ComboBoxState(bool sorted) : items(sorted) {}
    ItemList items;
    int current = -1;
    std::u16string text;
    DWORD editSel = 0;
    size_t limit = 0;  // 0: none
    bool dropped = false;
    int itemHeight = 16;
};

bool listOnly(const Window& w) { return (w.style & 0x3) == CBS_DROPDOWNLIST; }

void select(HWND hwnd, ComboBoxState& s, int index)
{
    s.current = s.items.valid(index) ? index : -1;
    s.text = s.current >= 0 ? s.items.at(s.current).text : std::u16string();
    s.editSel = MAKELONG(0, static_cast<WORD>(s.text.size()));
    InvalidateRect(hwnd, nullptr, TRUE);
}

void chooseByUser(HWND hwnd, ComboBoxState& s, int index)
{
    if (index == s.current)
        return;
    select(hwnd, s, index);
    notifyParent(hwnd, CBN_SELCHANGE);
}

std::optional<ItemOp> itemOp(UINT msg)
{
    switch (msg) {
    case CB_ADDSTRING: return ItemOp::Add;
    case CB_INSERTSTRING: return ItemOp::Insert;
    case CB_DELETESTRING: return ItemOp::Delete;
    case CB_GETCOUNT: return ItemOp::Count;
    case CB_GETLBTEXT: return ItemOp::GetText;
    case CB_GETLBTEXTLEN: return ItemOp::GetTextLength;
    case CB_GETITEMDATA: return ItemOp::GetData;
    case CB_SETITEMDATA: return ItemOp::SetData;
    case CB_FINDSTRING: return ItemOp::Find;
    case CB_FINDSTRINGEXACT: return ItemOp::FindExact;
    default: return std::nullopt;
    }
}

// The text field and the drop-down button (the list itself is not drawn).
void paint(HWND hwnd, const ComboBoxState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    RECT c;
    GetClientRect(hwnd, &c);
    FillRect(dc, &c, controlColors(hwnd, dc, WM_CTLCOLOREDIT));
    HFONT old = selectControlFont(dc, s.font);
    int button = GetSystemMetrics(SM_CXVSCROLL);
    RECT text{c.left + 2, c.top, c.right - button, c.bottom};
    drawLine(dc, s.text, text, DT_LEFT | DT_NOPREFIX);
    RECT arrow{c.right - button, c.top, c.right, c.bottom};
    fillColor(dc, arrow, COLOR_BTNFACE);
    drawFrame3d(dc, arrow, s.dropped);
    int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2 - 1;
    for (int row = 0; row < 4; ++row)
        fillColor(dc, RECT{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, COLOR_BTNTEXT);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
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
        int before = s->current;
        LRESULT r = itemMessage(items, s->current, *op, wParam, lParam);
        if (*op == ItemOp::Delete && r >= 0 && before == static_cast<int>(wParam))
            select(hwnd, *s, -1);
        return r;
    }
    auto index = static_cast<int>(wParam);
    auto text = [&] { return toText(reinterpret_cast<LPCWSTR>(lParam)); };
    switch (msg) {
    case CB_RESETCONTENT:
        items.clear();
        s->current = -1;
        if (listOnly(*w))
            s->text.clear();
        InvalidateRect(hwnd, nullptr, TRUE);
        return CB_OKAY;
    case CB_SETCURSEL:
        select(hwnd, *s, index);
        return items.valid(index) ? index : CB_ERR;
    case CB_GETCURSEL:
        return s->current;
    case CB_SELECTSTRING: {
        int i = lParam ? items.find(index, reinterpret_cast<LPCWSTR>(lParam), false) : -1;
        if (i < 0)
            return CB_ERR;
        select(hwnd, *s, i);
        return i;
    }
    case CB_SHOWDROPDOWN:
        if ((wParam != 0) != s->dropped) {
            s->dropped = wParam != 0;
            notifyParent(hwnd, s->dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s->dropped;
    case CB_GETEDITSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = LOWORD(s->editSel);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = HIWORD(s->editSel);
        return static_cast<LRESULT>(s->editSel);
    case CB_SETEDITSEL:
        if (listOnly(*w))
            return CB_ERR;
        s->editSel = static_cast<DWORD>(lParam);
        return TRUE;
    case CB_LIMITTEXT:
        if (listOnly(*w))
            return CB_ERR;
        s->limit = wParam;
        return TRUE;
    case CB_GETITEMHEIGHT:
        return s->itemHeight;
    case CB_SETITEMHEIGHT:
        s->itemHeight = static_cast<int>(lParam);
        return CB_OKAY;
    case WM_SETTEXT: {
        if (listOnly(*w)) {
            int i = items.find(-1, text(), true);
            if (i < 0)
                return CB_ERR;
            select(hwnd, *s, i);
            return TRUE;
        }
        s->text = text();
        if (s->limit && s->text.size() > s->limit)
            s->text.resize(s->limit);
        s->current = items.find(-1, s->text, true);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case WM_GETTEXT:
        return static_cast<LRESULT>(copyText(s->text, reinterpret_cast<LPWSTR>(lParam), wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(s->text.size());
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        paint(hwnd, *s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFOCUS:
        notifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        notifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (find(hwnd))
            SendMessageW(hwnd, CB_SHOWDROPDOWN, !s->dropped, 0);
        return 0;
    case WM_KEYDOWN:
        if (static_cast<int>(wParam) == VK_F4)
            SendMessageW(hwnd, CB_SHOWDROPDOWN, !s->dropped, 0);
        else if (auto to = itemAfterKey(s->current, items.count(), static_cast<int>(wParam)); to && items.count() > 0)
            chooseByUser(hwnd, *s, *to);
        return 0;
    case WM_CHAR: {
        auto ch = static_cast<char16_t>(wParam);
        if (listOnly(*w)) {
            // A character selects the next item that starts with it.
            int i = items.find(s->current, std::u16string(1, ch), false);
            if (i >= 0)
                chooseByUser(hwnd, *s, i);
            return 0;
        }
        if (ch == 8) {
            if (!s->text.empty())
                s->text.pop_back();
        } else if (ch >= 0x20 && (!s->limit || s->text.size() < s->limit)) {
            s->text.push_back(ch);
        } else {
            return 0;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        notifyParent(hwnd, CBN_EDITUPDATE);
        if (find(hwnd))
            notifyParent(hwnd, CBN_EDITCHANGE);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace vx::window
