// The "LISTBOX" control: items, the single or multiple selection, the top
// index and the LBN_* notifications.

#include <algorithm>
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

constexpr int kItemHeight = 16;

struct ListBoxState : ControlState {
    explicit ListBoxState(bool sorted) : items(sorted) {}
    ItemList items;
    int current = -1;  // the selection of a single-selection list, the caret of a multiple one
    int top = 0;
    int itemHeight = kItemHeight;
};

bool multiple(const Window& w) { return (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

void notify(HWND hwnd, const Window& w, WORD code)
{
    if (w.style & LBS_NOTIFY)
        notifyParent(hwnd, code);
}

int itemAt(HWND hwnd, const ListBoxState& s, LPARAM lParam)
{
    RECT c;
    GetClientRect(hwnd, &c);
    int y = GET_Y_LPARAM(lParam);
    if (y < 0 || y >= c.bottom)
        return -1;
    int i = s.top + y / s.itemHeight;
    return s.items.valid(i) ? i : -1;
}

std::optional<ItemOp> itemOp(UINT msg)
{
    switch (msg) {
    case LB_ADDSTRING: return ItemOp::Add;
    case LB_INSERTSTRING: return ItemOp::Insert;
    case LB_DELETESTRING: return ItemOp::Delete;
    case LB_GETCOUNT: return ItemOp::Count;
    case LB_GETTEXT: return ItemOp::GetText;
    case LB_GETTEXTLEN: return ItemOp::GetTextLength;
    case LB_GETITEMDATA: return ItemOp::GetData;
    case LB_SETITEMDATA: return ItemOp::SetData;
    case LB_FINDSTRING: return ItemOp::Find;
    case LB_FINDSTRINGEXACT: return ItemOp::FindExact;
    default: return std::nullopt;
    }
}

void paint(HWND hwnd, const Window& w, const ListBoxState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    RECT c;
    GetClientRect(hwnd, &c);
    FillRect(dc, &c, controlColors(hwnd, dc, WM_CTLCOLORLISTBOX));
    COLORREF textColor = GetTextColor(dc);
    HFONT old = selectControlFont(dc, s.font);
    for (int i = std::max(s.top, 0); i < s.items.count(); ++i) {
        RECT r{0, (i - s.top) * s.itemHeight, c.right, (i - s.top + 1) * s.itemHeight};
        if (r.top >= c.bottom)
            break;
        bool selected = multiple(w) ? s.items.at(i).selected : i == s.current;
        if (selected) {
            fillColor(dc, r, COLOR_HIGHLIGHT);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        RECT text = r;
        text.left += 2;
        drawLine(dc, s.items.at(i).text, text, DT_LEFT | DT_NOPREFIX);
        SetTextColor(dc, textColor);
    }
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto [w, s, result] = openControlCall<ListBoxState>(
        hwnd, msg, wParam, lParam,
        [](Window& window, const CREATESTRUCTW*) {
            return std::make_shared<ListBoxState>((window.style & LBS_SORT) != 0);
        });
    if (!s)
        return result;
    ItemList& items = s->items;
    if (auto op = itemOp(msg)) {
        LRESULT r = itemMessage(items, s->current, *op, wParam, lParam);
        if (*op == ItemOp::Add || *op == ItemOp::Insert || *op == ItemOp::Delete)
            InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    auto index = static_cast<int>(wParam);
    switch (msg) {
    case LB_RESETCONTENT:
        items.clear();
        s->current = -1;
        s->top = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_SETCURSEL:
        if (multiple(*w))
            return LB_ERR;
        s->current = items.valid(index) ? index : -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return (index == -1 || !items.valid(index)) ? LB_ERR : index;
    case LB_GETCURSEL:
        return s->current;
    case LB_SETSEL: {
        if (!multiple(*w))
            return LB_ERR;
        auto which = static_cast<int>(lParam);
        if (which == -1) {
            for (int i = 0; i < items.count(); ++i)
                items.at(i).selected = wParam != 0;
        } else if (items.valid(which)) {
            items.at(which).selected = wParam != 0;
            s->current = which;
        } else {
            return LB_ERR;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case LB_GETSEL:
        if (!items.valid(index))
            return LB_ERR;
        return multiple(*w) ? items.at(index).selected : (index == s->current);
    case LB_GETSELCOUNT: {
        if (!multiple(*w))
            return LB_ERR;
        int n = 0;
        for (int i = 0; i < items.count(); ++i)
            n += items.at(i).selected;
        return n;
    }
    case LB_GETSELITEMS: {
        if (!multiple(*w) || !lParam)
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        for (int i = 0; i < items.count() && n < index; ++i)
            if (items.at(i).selected)
                out[n++] = i;
        return n;
    }
    case LB_SELECTSTRING: {
        int i = lParam ? items.find(index, reinterpret_cast<LPCWSTR>(lParam), false) : -1;
        if (i < 0)
            return LB_ERR;
        if (multiple(*w))
            items.at(i).selected = true;
        s->current = i;
        InvalidateRect(hwnd, nullptr, TRUE);
        return i;
    }
    case LB_GETTOPINDEX:
        return s->top;
    case LB_SETTOPINDEX:
        if (!items.valid(index) && index != 0)
            return LB_ERR;
        s->top = index;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_SETCARETINDEX:
        if (!items.valid(index))
            return LB_ERR;
        s->current = index;
        return 0;
    case LB_GETCARETINDEX:
        return s->current;
    case LB_GETITEMHEIGHT:
        return s->itemHeight;
    case LB_SETITEMHEIGHT:
        if (LOWORD(static_cast<DWORD_PTR>(lParam)) == 0 || LOWORD(static_cast<DWORD_PTR>(lParam)) > 255)
            return LB_ERR;
        s->itemHeight = LOWORD(static_cast<DWORD_PTR>(lParam));
        return 0;
    case LB_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || !items.valid(index))
            return LB_ERR;
        RECT c;
        GetClientRect(hwnd, &c);
        *r = RECT{0, (index - s->top) * s->itemHeight, c.right, (index - s->top + 1) * s->itemHeight};
        return 0;
    }
    case LB_ITEMFROMPOINT: {
        int i = itemAt(hwnd, *s, lParam);
        return i < 0 ? MAKELONG(static_cast<WORD>(items.count()), 1) : i;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        paint(hwnd, *w, *s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFOCUS:
        notify(hwnd, *w, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        notify(hwnd, *w, LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        int i = itemAt(hwnd, *s, lParam);
        if (i < 0 || !find(hwnd))
            return 0;
        if (multiple(*w))
            items.at(i).selected = !items.at(i).selected;
        s->current = i;
        InvalidateRect(hwnd, nullptr, TRUE);
        notify(hwnd, *w, msg == WM_LBUTTONDOWN ? LBN_SELCHANGE : LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: {
        auto to = itemAfterKey(s->current, items.count(), static_cast<int>(wParam));
        if (to && items.count() > 0 && *to != s->current) {
            s->current = *to;
            InvalidateRect(hwnd, nullptr, TRUE);
            notify(hwnd, *w, LBN_SELCHANGE);
        }
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace vx::window
