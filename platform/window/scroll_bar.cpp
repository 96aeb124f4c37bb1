/*
 * Keeps the scroll-bar state inside the window's record and matches the visible bar to it.
 * SetScrollInfo does the main work: it finds the state, writes the parts the mask names, clamps
 * them, then shows, hides or disables the bar and asks for a redraw. The range and position calls
 * wrap a SCROLLINFO around SetScrollInfo or GetScrollInfo, so the same limits hold for them.
 */
#include "platform/window/scroll_bar.h"

#include <algorithm>

#include "platform/window/paint.h"
#include "platform/window/window_manager.h"

using namespace vx::window;

namespace {

// A scroll-bar control keeps its state in vscroll, whichever way it points. SB_BOTH gives null, as
// does SB_CTL on a window of another class. The pointer leads into the record of w, so w must
// outlive its use.
ScrollState* stateOf(const WindowPtr& w, int bar)
{
    switch (bar) {
    case SB_HORZ:
        return &w->hscroll;
    case SB_VERT:
        return &w->vscroll;
    case SB_CTL:
        return (w->cls->name == u"SCROLLBAR") ? &w->vscroll : nullptr;
    default:
        return nullptr;
    }
}

// Keeps the last page full: with range 0..99 and page 10, top is 99 - 9 = 90, so position 95
// becomes 90. A page of 0 acts like 1 and lets the position reach max.
void clamp(ScrollState& s)
{
    UINT range = static_cast<UINT>(s.max - s.min) + 1;
    s.page = std::min(s.page, range);
    int top = s.max - std::max(static_cast<int>(s.page) - 1, 0);
    // The inner max keeps the upper bound from falling below s.min, which std::clamp requires.
    s.pos = std::clamp(s.pos, s.min, std::max(top, s.min));
    s.trackPos = std::clamp(s.trackPos, s.min, std::max(top, s.min));
}

bool needsScrolling(const ScrollState& s)
{
    // With range 0..99 a page of 99 still needs the bar, while a page of 100 shows everything.
    return s.max > s.min && (s.page == 0 || s.page <= static_cast<UINT>(s.max - s.min));
}

void redrawBar(HWND hwnd, int bar, BOOL redraw)
{
    if (!redraw)
        return;
    if (bar == SB_CTL)
        InvalidateRect(hwnd, nullptr, TRUE);
    else
        redrawFrame(hwnd);
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw)
{
    WindowPtr w = findOrFail(hwnd);
    ScrollState* s = w ? stateOf(w, bar) : nullptr;
    if (!s || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        // A maximum below the minimum becomes the minimum, giving a range of one position.
        s->max = std::max(info->nMax, info->nMin);
    }
    if (info->fMask & SIF_PAGE)
        s->page = info->nPage;
    if (info->fMask & SIF_POS)
        s->pos = info->nPos;
    // Runs after all parts are stored, so a new position is judged by the new range and page and
    // not the old ones.
    clamp(*s);
    if (bar != SB_CTL && (info->fMask & (SIF_RANGE | SIF_PAGE))) {
        bool needed = needsScrolling(*s);
        if (info->fMask & SIF_DISABLENOSCROLL) {
            s->disabledArrows = needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
            // A bar that is not needed keeps its place, disabled, when the window already has it,
            // but is not added when the window lacks it.
            if (needed || (w->style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)))
                ShowScrollBar(hwnd, bar, TRUE);
        } else {
            ShowScrollBar(hwnd, bar, needed);
        }
    }
    redrawBar(hwnd, bar, redraw);
    return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    WindowPtr w = findOrFail(hwnd);
    ScrollState* s = w ? stateOf(w, bar) : nullptr;
    if (!s || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s->page;
    if (info->fMask & SIF_POS)
        info->nPos = s->pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s->trackPos;
    return TRUE;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, min, max, 0, 0, 0};
    // SetScrollInfo answers 0 both for a failure and for a valid position 0, so the last error is
    // cleared first and tells them apart.
    SetLastError(ERROR_SUCCESS);
    SetScrollInfo(hwnd, bar, &info, redraw);
    return GetLastError() == ERROR_SUCCESS;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &info))
        return FALSE;
    if (min)
        *min = info.nMin;
    if (max)
        *max = info.nMax;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    // Read before the change, since SetScrollInfo answers the new position and this call the old
    // one.
    int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    // A control is a window of its own, so it is shown or hidden as one; no style bit of a parent
    // is involved.
    if (bar == SB_CTL)
        return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
    DWORD bits = (bar == SB_HORZ) ? WS_HSCROLL
        : (bar == SB_VERT)        ? WS_VSCROLL
                                  : (WS_HSCROLL | WS_VSCROLL);
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    // SetScrollInfo comes here on each range or page change, so an unchanged style must not cause
    // another frame change.
    if (style != w->style) {
        // The client area changes: the window hears of its new size.
        w->style = style;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
            SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    // SB_BOTH covers the window's two bars but not a control; stateOf filters out a bar the window
    // cannot have.
    for (int b : {SB_HORZ, SB_VERT, SB_CTL})
        if (static_cast<UINT>(b) == bar || (bar == SB_BOTH && b != SB_CTL))
            if (ScrollState* s = stateOf(w, b))
                s->disabledArrows = arrows;
    return TRUE;
}

namespace vx::window {

void setScrollTrackPos(HWND hwnd, int bar, int pos)
{
    WindowPtr w = find(hwnd);
    if (ScrollState* s = w ? stateOf(w, bar) : nullptr) {
        s->trackPos = pos;
        // A thumb dragged past an end is held to the same limits as the position.
        clamp(*s);
    }
}

}  // namespace vx::window
