// The "SysTabControl32" control: a row of tabs above a display area.  Each
// item keeps its text, image, value and the owner's eight extra words; a
// click or the Left and Right keys change the selection, asking the parent
// first (TCN_SELCHANGING, non-zero keeps the old tab) and telling it after
// (TCN_SELCHANGE).  A tab whose word 14 is zero is disabled and cannot be
// chosen by click or key.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/window/controls.h"
#include "platform/window/controls/control_call.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/control_procs.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/rect.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

// Keeps a list of tabs with a current index, and answers the messages that read, change or draw
// them. tabControlProc fetches the window record and the state, then passes both to one handler
// per message. Changes to the items or the selection only invalidate the window; drawing waits for
// WM_PAINT. The layout is not stored: tabRects works it out from the items each time, so painting,
// clicks and TCM_GETITEMRECT agree. Clicks and keys select through choose, which consults the
// parent, while TCM_SETCURSEL sets the index directly.
constexpr int kTabHeight = 20;
constexpr int kTabPadding = 12;
// A fixed width per UTF-16 unit stands in for measuring the text, so the layout needs no device
// context and does not depend on the font.
constexpr int kCharWidth = 6;
constexpr int kImageSize = 16;
constexpr int kImageWidth = kImageSize + 4;
constexpr size_t kExtraWords = 8;
// The LPARAM counts towards the size: with an 8-byte LPARAM the limit is 8 + 8 * 4 = 40 bytes.
constexpr int kMaxExtraBytes = static_cast<int>(sizeof(LPARAM) + kExtraWords * sizeof(DWORD));

struct TabItem {
    std::u16string text;
    DWORD state = 0;
    int image = -1;
    LPARAM value = 0;
    // The last word starts at 1 so that a tab whose owner supplies no extra words can still be
    // chosen.
    DWORD extra[kExtraWords] = {0, 0, 0, 0, 0, 0, 0, 1};  // enabled
};

struct TabState : ControlState {
    std::vector<TabItem> items;
    // Either -1 for no selection or a valid index into items; handlers that add or remove items
    // must keep it so.
    int current = -1;
    LPARAM imageList = 0;
    // Starts at the LPARAM alone, which means that TCIF_PARAM copies no extra words until
    // TCM_SETITEMEXTRA raises it.
    int extraBytes = static_cast<int>(sizeof(LPARAM));
};

TabImageDrawer g_imageDrawer = nullptr;

bool enabled(const TabItem& item) { return item.extra[7] != 0; }

// Lays the tabs edge to edge from x = 2, in item order. Four characters without an image take 12 +
// 4 * 6 = 36 pixels, giving {2, 2, 38, 20}; a second such tab with an image is 20 wider and runs
// from 38 to 94.
std::vector<RECT> tabRects(const TabState& s)
{
    std::vector<RECT> rects;
    int x = 2;
    for (const TabItem& item : s.items) {
        int width = kTabPadding + static_cast<int>(item.text.size()) * kCharWidth +
            (item.image >= 0 ? kImageWidth : 0);
        rects.push_back(RECT{x, 2, x + width, kTabHeight});
        x += width;
    }
    return rects;
}

// Copies only the fields named in the mask, so a new item keeps its defaults and an existing one
// its old values for the rest.
void store(TabItem& item, const TCITEMW& in, const TabState& s)
{
    if ((in.mask & TCIF_TEXT) && in.pszText)
        item.text = in.pszText;
    if (in.mask & TCIF_IMAGE)
        item.image = in.iImage;
    // Only bits in the state mask change: state 0101 with mask 0011 and new bits 0010 becomes
    // 0110.
    if (in.mask & TCIF_STATE)
        item.state = (item.state & ~in.dwStateMask) | (in.dwState & in.dwStateMask);
    if (in.mask & TCIF_PARAM) {
        item.value = in.lParam;
        // Cannot go below zero, because onSetItemExtra refuses sizes smaller than an LPARAM. With
        // an 8-byte LPARAM, 16 bytes mean two words; the item's later words stay as they were.
        size_t words =
            static_cast<size_t>(s.extraBytes - static_cast<int>(sizeof(LPARAM))) / sizeof(DWORD);
        for (size_t i = 0; i < words && i < kExtraWords; ++i)
            item.extra[i] = in.extra[i];
    }
    // These two masks set a single word each, whatever extra size was agreed.
    if (in.mask & TCIF_EXTRA13)
        item.extra[6] = in.extra[6];
    if (in.mask & TCIF_EXTRA14)
        item.extra[7] = in.extra[7];
}

void load(const TabItem& item, TCITEMW& out)
{
    // The size is checked while still signed; a negative one would turn into a huge size_t.
    if ((out.mask & TCIF_TEXT) && out.cchTextMax > 0)
        copyText(item.text, out.pszText, static_cast<size_t>(out.cchTextMax));
    if (out.mask & TCIF_IMAGE)
        out.iImage = item.image;
    if (out.mask & TCIF_STATE)
        out.dwState = item.state & out.dwStateMask;
    if (out.mask & TCIF_PARAM) {
        out.lParam = item.value;
        for (size_t i = 0; i < kExtraWords; ++i)
            out.extra[i] = item.extra[i];
    }
    if (out.mask & TCIF_EXTRA13)
        out.extra[6] = item.extra[6];
    if (out.mask & TCIF_EXTRA14)
        out.extra[7] = item.extra[7];
}

// The header lives on the stack, which is enough because SendMessageW returns only after the
// parent has handled it. The parent's answer is passed back for choose to act on.
LRESULT notify(HWND hwnd, UINT code)
{
    NMHDR header{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
    return SendMessageW(
        GetParent(hwnd), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// A person choosing a tab: the parent may keep the old one.
void choose(HWND hwnd, TabState& s, int index)
{
    if (index < 0 || index >= static_cast<int>(s.items.size()) || index == s.current ||
        !enabled(s.items[static_cast<size_t>(index)]))
        return;
    // Asked while current still names the old tab, so the parent can query it and save its page
    // before the change.
    if (notify(hwnd, TCN_SELCHANGING))
        return;
    // Set before TCN_SELCHANGE, so a parent that asks for the selection while handling it gets the
    // new tab.
    s.current = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    notify(hwnd, TCN_SELCHANGE);
}

void paint(HWND hwnd, const TabState& s, const Window& w)
{
    PaintScope scope(hwnd);
    if (!scope)
        return;
    HDC dc = scope.dc();
    RECT c = scope.client();
    fillColor(dc, c, COLOR_BTNFACE);
    // Begins at the bottom edge of the tabs, so the two frames meet.
    RECT body{c.left, kTabHeight, c.right, c.bottom};
    drawFrame3d(dc, body, false);
    scope.selectFont(nullptr);
    SetBkMode(dc, TRANSPARENT);
    std::vector<RECT> rects = tabRects(s);
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT r = rects[i];
        // The selected tab is drawn two pixels taller, from 0 instead of 2. This touches only the
        // copy, so the area that takes clicks is unchanged.
        if (static_cast<int>(i) == s.current)
            r.top -= 2;
        RECT frame = r;
        drawFrame3d(dc, frame, false);
        const TabItem& item = s.items[i];
        if (item.image >= 0) {
            // Centres the image vertically: a tab from 2 to 20 puts it at (22 - 16) / 2 = 3. With
            // no list or drawer nothing is drawn, but the text still moves right, since tabRects
            // has reserved the room.
            if (s.imageList && g_imageDrawer)
                g_imageDrawer(s.imageList, item.image, dc, frame.left + 2,
                    (frame.top + frame.bottom - kImageSize) / 2);
            frame.left += kImageWidth;
        }
        SetTextColor(dc,
            GetSysColor(
                enabled(item) && !(w.style & WS_DISABLED) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        drawLine(dc, item.text, frame, DT_CENTER);
    }
}

}  // namespace

// One drawer serves every tab control. Setting it repaints nothing, and null leaves the images
// out.
void setTabImageDrawer(TabImageDrawer draw) { g_imageDrawer = draw; }

namespace {

// One handler for each message of the procedure below.

LRESULT onGetItemCount(HWND, UINT, Window&, TabState& s, WPARAM, LPARAM)
{
    auto count = static_cast<int>(s.items.size());
    return count;
}

// The size is fixed before the first item: once there are items the request is refused, so all of
// them are stored under the same size.
LRESULT onSetItemExtra(HWND, UINT, Window&, TabState& s, WPARAM wParam, LPARAM)
{
    auto count = static_cast<int>(s.items.size());
    auto index = static_cast<int>(wParam);
    if (static_cast<int>(wParam) < static_cast<int>(sizeof(LPARAM)) ||
        static_cast<int>(wParam) > kMaxExtraBytes || count > 0)
        return FALSE;
    s.extraBytes = index;
    return TRUE;
}

LRESULT onInsertItem(HWND hwnd, UINT, Window&, TabState& s, WPARAM wParam, LPARAM lParam)
{
    auto count = static_cast<int>(s.items.size());
    auto index = static_cast<int>(wParam);
    const auto* in = reinterpret_cast<const TCITEMW*>(lParam);
    if (!in || index < 0)
        return -1;
    // An index past the end appends.
    index = std::min(index, count);
    TabItem item;
    store(item, *in, s);
    s.items.insert(s.items.begin() + index, std::move(item));
    // Keeps the same tab selected when one is put at or before it: with current 1, an insertion at
    // 1 makes it 2.
    if (s.current >= index)
        ++s.current;
    // With nothing selected, tab 0 becomes current, wherever the new one went, and the parent is
    // not told.
    if (s.current < 0)
        s.current = 0;
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

LRESULT onSetOrGetItem(HWND hwnd, UINT msg, Window&, TabState& s, WPARAM wParam, LPARAM lParam)
{
    auto count = static_cast<int>(s.items.size());
    auto index = static_cast<int>(wParam);
    auto* io = reinterpret_cast<TCITEMW*>(lParam);
    if (!io || index < 0 || index >= count)
        return FALSE;
    if (msg == TCM_SETITEMW) {
        store(s.items[static_cast<size_t>(index)], *io, s);
        InvalidateRect(hwnd, nullptr, TRUE);
    } else {
        load(s.items[static_cast<size_t>(index)], *io);
    }
    return TRUE;
}

LRESULT onDeleteItem(HWND hwnd, UINT, Window&, TabState& s, WPARAM wParam, LPARAM)
{
    auto count = static_cast<int>(s.items.size());
    auto index = static_cast<int>(wParam);
    if (index < 0 || index >= count)
        return FALSE;
    s.items.erase(s.items.begin() + index);
    // Deleting the selected tab leaves no selection; no neighbour takes over. Deleting an earlier
    // one shifts the index, so current 2 becomes 1.
    if (s.current == index)
        s.current = -1;
    else if (s.current > index)
        --s.current;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT onDeleteAllItems(HWND hwnd, UINT, Window&, TabState& s, WPARAM, LPARAM)
{
    s.items.clear();
    s.current = -1;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// Sends no notifications and accepts a disabled tab, unlike choose. The answer -1 means either a
// bad index or that nothing was selected before.
LRESULT onSetCurSel(HWND hwnd, UINT, Window&, TabState& s, WPARAM wParam, LPARAM)
{
    auto count = static_cast<int>(s.items.size());
    auto index = static_cast<int>(wParam);
    int old = s.current;
    if (index < 0 || index >= count)
        return -1;
    s.current = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

LRESULT onGetItemRect(HWND, UINT, Window&, TabState& s, WPARAM wParam, LPARAM lParam)
{
    auto count = static_cast<int>(s.items.size());
    auto index = static_cast<int>(wParam);
    auto* r = reinterpret_cast<RECT*>(lParam);
    if (!r || index < 0 || index >= count)
        return FALSE;
    *r = tabRects(s)[static_cast<size_t>(index)];
    return TRUE;
}

LRESULT onAdjustRect(HWND, UINT, Window&, TabState&, WPARAM wParam, LPARAM lParam)
{
    // FALSE: the display area of a window rectangle; TRUE: the reverse.
    auto* r = reinterpret_cast<RECT*>(lParam);
    if (!r)
        return 0;
    // For FALSE, {0, 0, 200, 100} becomes {4, 24, 196, 96}, with the top also giving up the tab
    // row; TRUE flips the sign and restores it.
    int sign = wParam ? -1 : 1;
    r->left += sign * 4;
    r->right -= sign * 4;
    r->top += sign * (kTabHeight + 4);
    r->bottom -= sign * 4;
    return 0;
}

LRESULT onSetImageList(HWND, UINT, Window&, TabState& s, WPARAM, LPARAM lParam)
{
    LPARAM old = s.imageList;
    s.imageList = lParam;
    return old;
}

LRESULT onLButtonDown(HWND hwnd, UINT, Window&, TabState& s, WPARAM, LPARAM lParam)
{
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // A copy, so the loop keeps its bounds even if the parent changes the items while being
    // notified. PtInRect leaves out the right edge, so adjoining tabs never both match.
    std::vector<RECT> rects = tabRects(s);
    for (size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], p))
            choose(hwnd, s, static_cast<int>(i));
    return 0;
}

LRESULT onKeyDown(HWND hwnd, UINT, Window&, TabState& s, WPARAM wParam, LPARAM)
{
    auto count = static_cast<int>(s.items.size());
    int step = wParam == VK_LEFT ? -1 : wParam == VK_RIGHT ? 1 : 0;
    // Passes over disabled tabs and stops at either end without wrapping. Other keys give step 0
    // and skip the loop. With no selection, Right begins at tab 0 and Left finds nothing.
    for (int i = s.current + step; step && i >= 0 && i < count; i += step)
        if (enabled(s.items[static_cast<size_t>(i)])) {
            choose(hwnd, s, i);
            break;
        }
    return 0;
}

LRESULT onPaint(HWND hwnd, UINT, Window& w, TabState& s, WPARAM, LPARAM)
{
    paint(hwnd, s, w);
    return 0;
}

}  // namespace

LRESULT tabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto [w, s, result] = openControlCall<TabState>(hwnd, msg, wParam, lParam);
    if (!s)
        return result;
    // The bindings are captured by name with initialisers, because C++17 lambdas cannot capture
    // structured bindings directly.
    auto handle = [&, &w = w, &s = s](
                      auto handler) { return handler(hwnd, msg, *w, *s, wParam, lParam); };
    switch (msg) {
    case TCM_GETITEMCOUNT:
        return handle(onGetItemCount);
    case TCM_SETITEMEXTRA:
        return handle(onSetItemExtra);
    case TCM_INSERTITEMW:
        return handle(onInsertItem);
    case TCM_SETITEMW:
    case TCM_GETITEMW:
        return handle(onSetOrGetItem);
    case TCM_DELETEITEM:
        return handle(onDeleteItem);
    case TCM_DELETEALLITEMS:
        return handle(onDeleteAllItems);
    case TCM_GETCURSEL:
        return s->current;
    case TCM_SETCURSEL:
        return handle(onSetCurSel);
    case TCM_GETITEMRECT:
        return handle(onGetItemRect);
    case TCM_ADJUSTRECT:
        return handle(onAdjustRect);
    case TCM_SETIMAGELIST:
        return handle(onSetImageList);
    case TCM_GETIMAGELIST:
        return s->imageList;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        return handle(onLButtonDown);
    case WM_KEYDOWN:
        return handle(onKeyDown);
    case WM_PAINT:
        return handle(onPaint);
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace vx::window
