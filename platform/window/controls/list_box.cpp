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

// Per-window state, created by the factory in listBoxProc. Whether the list sorts is fixed at that
// moment from LBS_SORT.
struct ListBoxState : ControlState {
    explicit ListBoxState(bool sorted) : items(sorted) { }
    ItemList items;
    int current = -1;  // the selection of a single-selection list, the caret of a multiple one
    // Index of the item drawn in the first row; row positions and hit tests are both counted from
    // it.
    int top = 0;
    // Must stay above zero, because itemAt divides by it.
    int itemHeight = kItemHeight;
};

// Both styles are handled alike: selection then lives in each item's selected flag instead of in
// current.
bool multiple(const Window& w) { return (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

void notify(HWND hwnd, const Window& w, WORD code)
{
    if (w.style & LBS_NOTIFY)
        notifyParent(hwnd, code);
}

// Maps a client point to an item by its y alone; x is not checked. With top 3, height 16 and y 40
// the result is 3 + 40 / 16 = 5. A point below the last item gives -1.
int itemAt(HWND hwnd, const ListBoxState& s, LPARAM lParam)
{
    RECT c;
    GetClientRect(hwnd, &c);
    int y = GET_Y_LPARAM(lParam);
    // Negative y needs its own test: division truncates toward zero, so -5 / 16 would count as the
    // first row.
    if (y < 0 || y >= c.bottom)
        return -1;
    int i = s.top + y / s.itemHeight;
    return s.items.valid(i) ? i : -1;
}

// Translates the messages that itemMessage can answer; an empty result sends listBoxProc on to its
// own switch.
std::optional<ItemOp> itemOp(UINT msg)
{
    switch (msg) {
    case LB_ADDSTRING:
        return ItemOp::Add;
    case LB_INSERTSTRING:
        return ItemOp::Insert;
    case LB_DELETESTRING:
        return ItemOp::Delete;
    case LB_GETCOUNT:
        return ItemOp::Count;
    case LB_GETTEXT:
        return ItemOp::GetText;
    case LB_GETTEXTLEN:
        return ItemOp::GetTextLength;
    case LB_GETITEMDATA:
        return ItemOp::GetData;
    case LB_SETITEMDATA:
        return ItemOp::SetData;
    case LB_FINDSTRING:
        return ItemOp::Find;
    case LB_FINDSTRINGEXACT:
        return ItemOp::FindExact;
    default:
        return std::nullopt;
    }
}

void paint(HWND hwnd, const Window& w, const ListBoxState& s)
{
    PaintScope scope(hwnd);
    if (!scope)
        return;
    HDC dc = scope.dc();
    RECT c = scope.client();
    // controlColors runs before the text colour is read, since answering WM_CTLCOLORLISTBOX may
    // set colours on the DC. The colour read here is the one put back after each row.
    FillRect(dc, &c, controlColors(hwnd, dc, WM_CTLCOLORLISTBOX));
    COLORREF textColor = GetTextColor(dc);
    scope.selectFont(s.font);
    for (int i = std::max(s.top, 0); i < s.items.count(); ++i) {
        RECT r{0, (i - s.top) * s.itemHeight, c.right, (i - s.top + 1) * s.itemHeight};
        // Stops at the first row that starts below the client area, so a partly visible last row
        // is still drawn. At a client height of 100 and rows of 16, the row at 96 is drawn and the
        // one at 112 ends the loop.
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
        // Undoes the highlight colour, which would otherwise carry over to the rows after a
        // selected one.
        SetTextColor(dc, textColor);
    }
}

}  // namespace

namespace {

// One handler for each message of the procedure below.

LRESULT onResetContent(HWND hwnd, UINT, Window&, ListBoxState& s, WPARAM, LPARAM)
{
    ItemList& items = s.items;
    items.clear();
    // Both indexes refer to items that are now gone, so they return to their starting values along
    // with the clearing.
    s.current = -1;
    s.top = 0;
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT onSetCurSel(HWND hwnd, UINT, Window& w, ListBoxState& s, WPARAM wParam, LPARAM)
{
    ItemList& items = s.items;
    auto index = static_cast<int>(wParam);
    if (multiple(w))
        return LB_ERR;
    // An index out of range clears the selection, and so does -1. The clearing takes effect and is
    // repainted even though LB_ERR is returned in both cases.
    s.current = items.valid(index) ? index : -1;
    InvalidateRect(hwnd, nullptr, TRUE);
    return (index == -1 || !items.valid(index)) ? LB_ERR : index;
}

LRESULT onSetSel(HWND hwnd, UINT, Window& w, ListBoxState& s, WPARAM wParam, LPARAM lParam)
{
    ItemList& items = s.items;
    if (!multiple(w))
        return LB_ERR;
    auto which = static_cast<int>(lParam);
    // wParam says whether to select and lParam names the item; -1 applies the flag to every item
    // and leaves the caret where it is, while a single index also moves the caret there.
    if (which == -1) {
        for (int i = 0; i < items.count(); ++i)
            items.at(i).selected = wParam != 0;
    } else if (items.valid(which)) {
        items.at(which).selected = wParam != 0;
        s.current = which;
    } else {
        return LB_ERR;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT onGetSel(HWND, UINT, Window& w, ListBoxState& s, WPARAM wParam, LPARAM)
{
    ItemList& items = s.items;
    auto index = static_cast<int>(wParam);
    if (!items.valid(index))
        return LB_ERR;
    // Answers 1 or 0, taken from the item's flag in a multiple list and from current in a single
    // one.
    return multiple(w) ? items.at(index).selected : (index == s.current);
}

LRESULT onGetSelCount(HWND, UINT, Window& w, ListBoxState& s, WPARAM, LPARAM)
{
    ItemList& items = s.items;
    if (!multiple(w))
        return LB_ERR;
    int n = 0;
    for (int i = 0; i < items.count(); ++i)
        n += items.at(i).selected;
    return n;
}

LRESULT onGetSelItems(HWND, UINT, Window& w, ListBoxState& s, WPARAM wParam, LPARAM lParam)
{
    ItemList& items = s.items;
    auto index = static_cast<int>(wParam);
    if (!multiple(w) || !lParam)
        return LB_ERR;
    auto* out = reinterpret_cast<int*>(lParam);
    int n = 0;
    // Here wParam is the capacity of the output array, not an item index. With items 1, 3 and 4
    // selected and room for 2, it writes 1 and 3 and returns 2.
    for (int i = 0; i < items.count() && n < index; ++i)
        if (items.at(i).selected)
            out[n++] = i;
    return n;
}

LRESULT onSelectString(HWND hwnd, UINT, Window& w, ListBoxState& s, WPARAM wParam, LPARAM lParam)
{
    ItemList& items = s.items;
    auto index = static_cast<int>(wParam);
    // A prefix search that begins after wParam, so -1 starts at the first item and a repeated call
    // with the last result moves on to the next match.
    int i = lParam ? items.find(index, reinterpret_cast<LPCWSTR>(lParam), false) : -1;
    if (i < 0)
        return LB_ERR;
    // Adds the match to the selection; flags already set on other items stay set.
    if (multiple(w))
        items.at(i).selected = true;
    s.current = i;
    InvalidateRect(hwnd, nullptr, TRUE);
    return i;
}

LRESULT onSetTopIndex(HWND hwnd, UINT, Window&, ListBoxState& s, WPARAM wParam, LPARAM)
{
    ItemList& items = s.items;
    auto index = static_cast<int>(wParam);
    // Index 0 is accepted even when the list is empty, as it is also the initial top.
    if (!items.valid(index) && index != 0)
        return LB_ERR;
    s.top = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT onSetCaretIndex(HWND, UINT, Window&, ListBoxState& s, WPARAM wParam, LPARAM)
{
    ItemList& items = s.items;
    auto index = static_cast<int>(wParam);
    if (!items.valid(index))
        return LB_ERR;
    // Shares its field with the single selection, so LB_GETCURSEL reports this value too.
    s.current = index;
    return 0;
}

LRESULT onSetItemHeight(HWND, UINT, Window&, ListBoxState& s, WPARAM, LPARAM lParam)
{
    // Accepts 1 to 255 from the low word; refusing zero keeps the division in itemAt defined.
    if (LOWORD(static_cast<DWORD_PTR>(lParam)) == 0 || LOWORD(static_cast<DWORD_PTR>(lParam)) > 255)
        return LB_ERR;
    s.itemHeight = LOWORD(static_cast<DWORD_PTR>(lParam));
    return 0;
}

// Uses the same row arithmetic as paint. Items scrolled off the top get negative coordinates:
// index 1 with top 3 and height 16 spans -32 to -16.
LRESULT onGetItemRect(HWND hwnd, UINT, Window&, ListBoxState& s, WPARAM wParam, LPARAM lParam)
{
    ItemList& items = s.items;
    auto index = static_cast<int>(wParam);
    auto* r = reinterpret_cast<RECT*>(lParam);
    if (!r || !items.valid(index))
        return LB_ERR;
    RECT c;
    GetClientRect(hwnd, &c);
    *r = RECT{0, (index - s.top) * s.itemHeight, c.right, (index - s.top + 1) * s.itemHeight};
    return 0;
}

LRESULT onItemFromPoint(HWND hwnd, UINT, Window&, ListBoxState& s, WPARAM, LPARAM lParam)
{
    ItemList& items = s.items;
    int i = itemAt(hwnd, s, lParam);
    // A high word of 1 tells the caller that the point hit no item.
    return i < 0 ? MAKELONG(static_cast<WORD>(items.count()), 1) : i;
}

LRESULT onPaint(HWND hwnd, UINT, Window& w, ListBoxState& s, WPARAM, LPARAM)
{
    paint(hwnd, w, s);
    return 0;
}

LRESULT onSetFocus(HWND hwnd, UINT, Window& w, ListBoxState&, WPARAM, LPARAM)
{
    notify(hwnd, w, LBN_SETFOCUS);
    return 0;
}

LRESULT onKillFocus(HWND hwnd, UINT, Window& w, ListBoxState&, WPARAM, LPARAM)
{
    notify(hwnd, w, LBN_KILLFOCUS);
    return 0;
}

LRESULT onLButtonDown(HWND hwnd, UINT msg, Window& w, ListBoxState& s, WPARAM, LPARAM lParam)
{
    ItemList& items = s.items;
    SetFocus(hwnd);
    int i = itemAt(hwnd, s, lParam);
    // SetFocus sends messages synchronously, and their handlers may change the list or destroy the
    // window. The item is therefore looked up afterwards, and the window is checked again before
    // the state is touched.
    if (i < 0 || !find(hwnd))
        return 0;
    if (multiple(w))
        items.at(i).selected = !items.at(i).selected;
    s.current = i;
    InvalidateRect(hwnd, nullptr, TRUE);
    // Sent last, so a parent that queries the list while handling it sees the new selection. A
    // double click reports LBN_DBLCLK instead of LBN_SELCHANGE.
    notify(hwnd, w, msg == WM_LBUTTONDOWN ? LBN_SELCHANGE : LBN_DBLCLK);
    return 0;
}

LRESULT onKeyDown(HWND hwnd, UINT, Window& w, ListBoxState& s, WPARAM wParam, LPARAM)
{
    ItemList& items = s.items;
    auto to = itemAfterKey(s.current, items.count(), static_cast<int>(wParam));
    // The count test matters because Home yields 0 even for an empty list. A key that leaves the
    // index unchanged, such as Up on item 0, causes neither a repaint nor a notification.
    if (to && items.count() > 0 && *to != s.current) {
        s.current = *to;
        InvalidateRect(hwnd, nullptr, TRUE);
        notify(hwnd, w, LBN_SELCHANGE);
    }
    return 0;
}

}  // namespace

// Fetches the window and its state, then tries the shared item operations, the list box's own
// messages and finally DefWindowProcW. Without a state, the result from openControlCall is the
// answer.
LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto [w, s, result] = openControlCall<ListBoxState>(
        hwnd, msg, wParam, lParam, [](Window& window, const CREATESTRUCTW*) {
            return std::make_shared<ListBoxState>((window.style & LBS_SORT) != 0);
        });
    if (!s)
        return result;
    ItemList& items = s->items;
    if (auto op = itemOp(msg)) {
        LRESULT r = itemMessage(items, s->current, *op, wParam, lParam);
        // Only these operations can change the rows on screen, so the others return without a
        // repaint.
        if (*op == ItemOp::Add || *op == ItemOp::Insert || *op == ItemOp::Delete)
            InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    // The init-captures give the structured bindings names a lambda may capture under C++17 rules.
    // Handlers share one signature so that this single call fits them all.
    auto handle = [&, &w = w, &s = s](
                      auto handler) { return handler(hwnd, msg, *w, *s, wParam, lParam); };
    switch (msg) {
    case LB_RESETCONTENT:
        return handle(onResetContent);
    case LB_SETCURSEL:
        return handle(onSetCurSel);
    case LB_GETCURSEL:
        // With nothing selected this is -1, the same value as LB_ERR.
        return s->current;
    case LB_SETSEL:
        return handle(onSetSel);
    case LB_GETSEL:
        return handle(onGetSel);
    case LB_GETSELCOUNT:
        return handle(onGetSelCount);
    case LB_GETSELITEMS:
        return handle(onGetSelItems);
    case LB_SELECTSTRING:
        return handle(onSelectString);
    case LB_GETTOPINDEX:
        return s->top;
    case LB_SETTOPINDEX:
        return handle(onSetTopIndex);
    case LB_SETCARETINDEX:
        return handle(onSetCaretIndex);
    case LB_GETCARETINDEX:
        return s->current;
    case LB_GETITEMHEIGHT:
        return s->itemHeight;
    case LB_SETITEMHEIGHT:
        return handle(onSetItemHeight);
    case LB_GETITEMRECT:
        return handle(onGetItemRect);
    case LB_ITEMFROMPOINT:
        return handle(onItemFromPoint);
    case WM_GETDLGCODE:
        // Asks the dialog manager to pass arrow keys and characters here instead of using them for
        // navigation, which onKeyDown relies on inside dialogs.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        return handle(onPaint);
    case WM_ERASEBKGND:
        // Claims the background as erased, because paint fills the whole client area itself;
        // erasing first would only add flicker.
        return 1;
    case WM_SETFOCUS:
        return handle(onSetFocus);
    case WM_KILLFOCUS:
        return handle(onKillFocus);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return handle(onLButtonDown);
    case WM_KEYDOWN:
        return handle(onKeyDown);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace vx::window
