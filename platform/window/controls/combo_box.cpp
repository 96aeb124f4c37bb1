// The "COMBOBOX" control: a list of items with one selected, and the text
// of its edit part (for a drop-down list, the selected item's text).

#include <algorithm>

#include "platform/window/controls.h"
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
    HFONT font = nullptr;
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

}  // namespace

LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowPtr w = find(hwnd);
    if (!w)
        return 0;
    if (msg == WM_NCCREATE) {
        w->control = std::make_shared<ComboBoxState>((w->style & CBS_SORT) != 0);
        return TRUE;
    }
    auto s = std::dynamic_pointer_cast<ComboBoxState>(w->control);
    if (!s)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    ItemList& items = s->items;
    auto index = static_cast<int>(wParam);
    auto text = [&] { return lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string(); };
    switch (msg) {
    case CB_ADDSTRING: {
        int i = items.add(text());
        if (s->current >= i)
            ++s->current;
        return i;
    }
    case CB_INSERTSTRING: {
        int i = items.insert(index, text());
        if (i >= 0 && s->current >= i)
            ++s->current;
        return i < 0 ? CB_ERR : i;
    }
    case CB_DELETESTRING: {
        int left = items.remove(index);
        if (left < 0)
            return CB_ERR;
        if (s->current == index)
            select(hwnd, *s, -1);
        else if (s->current > index)
            --s->current;
        return left;
    }
    case CB_RESETCONTENT:
        items.clear();
        s->current = -1;
        if (listOnly(*w))
            s->text.clear();
        InvalidateRect(hwnd, nullptr, TRUE);
        return CB_OKAY;
    case CB_GETCOUNT:
        return items.count();
    case CB_GETLBTEXT:
        return copyItemText(items, index, lParam, CB_ERR);
    case CB_GETLBTEXTLEN:
        return items.valid(index) ? static_cast<LRESULT>(items.at(index).text.size()) : CB_ERR;
    case CB_GETITEMDATA:
        return items.valid(index) ? items.at(index).data : CB_ERR;
    case CB_SETITEMDATA:
        if (!items.valid(index))
            return CB_ERR;
        items.at(index).data = lParam;
        return CB_OKAY;
    case CB_SETCURSEL:
        select(hwnd, *s, index);
        return items.valid(index) ? index : CB_ERR;
    case CB_GETCURSEL:
        return s->current;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return lParam ? items.find(index, reinterpret_cast<LPCWSTR>(lParam), msg == CB_FINDSTRINGEXACT) : CB_ERR;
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
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        if (!out || wParam == 0)
            return 0;
        size_t n = std::min(s->text.size(), static_cast<size_t>(wParam - 1));
        s->text.copy(out, n);
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(s->text.size());
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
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
    case WM_KEYDOWN: {
        int n = items.count();
        int to = s->current;
        switch (static_cast<int>(wParam)) {
        case VK_UP: to = std::max(s->current - 1, 0); break;
        case VK_DOWN: to = std::min(s->current + 1, n - 1); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        case VK_F4: SendMessageW(hwnd, CB_SHOWDROPDOWN, !s->dropped, 0); return 0;
        default: return 0;
        }
        if (n > 0)
            chooseByUser(hwnd, *s, to);
        return 0;
    }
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
