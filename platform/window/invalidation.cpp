// What needs painting: update rectangles, their children, and UpdateWindow.

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/paint.h"
#include "platform/window/window_manager.h"

using namespace vx::window;

namespace {

// Takes r in client coordinates of w, clips it to the client area, merges it into the pending
// update and passes the clipped part down to the visible children.
void addUpdate(const WindowPtr& w, const RECT& r, bool erase, bool children)
{
    RECT bounds = clientBounds(*w);
    RECT part;
    if (!IntersectRect(&part, &r, &bounds))
        return;
    // The update is a bounding box: 0,0,10,10 joined with 50,50,60,60 becomes 0,0,60,60. Without
    // the pending flag the old rectangle is ignored.
    if (w->updatePending)
        UnionRect(&w->update, &w->update, &part);
    else
        w->update = part;
    w->updatePending = true;
    // Only ever set here, so a later call without erase does not cancel an earlier request.
    if (erase)
        w->eraseNeeded = true;
    if (!children || (w->style & WS_CLIPCHILDREN))
        return;
    for (HWND c : w->children) {
        WindowPtr cw = find(c);
        if (!cw || !(cw->style & WS_VISIBLE))
            continue;
        RECT inChild = part;
        RECT cc = clientArea(*cw);
        // From the parent's client coordinates to the child's: for a child at 20,30 whose client
        // area starts at 2,2, the point 50,50 becomes 28,18.
        OffsetRect(&inChild, -(cw->rect.left + cc.left), -(cw->rect.top + cc.top));
        addUpdate(cw, inChild, erase, true);
    }
}

void removeUpdate(Window& w, const RECT* r)
{
    if (!w.updatePending)
        return;
    RECT left;
    // The update is kept as one rectangle: it shrinks only by whole sides.
    if (!r || !SubtractRect(&left, &w.update, r)) {
        w.updatePending = false;
        w.eraseNeeded = false;
        w.update = RECT{};
        return;
    }
    // Taking 0,0,100,40 from 0,0,100,100 leaves 0,40,100,100, while a hole in the middle leaves
    // the whole rectangle pending.
    w.update = left;
}

void updateNow(HWND h)
{
    WindowPtr w = find(h);
    if (!w || !IsWindowVisible(h))
        return;
    if (w->updatePending)
        SendMessageW(h, WM_PAINT, 0, 0);
    // The paint handler may have destroyed the window.
    if (!find(h))
        return;
    // Parents paint before their children. The list is copied because a handler can add or remove
    // children during the loop.
    for (HWND c : std::vector<HWND>(w->children))
        updateNow(c);
}

}  // namespace

namespace vx::window {

void invalidateUnder(const Window& w)
{
    // The rectangle of w is in its parent's client coordinates, so it can be passed as it is;
    // siblings that overlap it are marked too.
    if (WindowPtr p = parentOf(w))
        addUpdate(p, w.rect, true, true);
}

}  // namespace vx::window

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    if (!hwnd) {
        // Children are not followed, since the loop visits the windows itself.
        for (HWND h : allWindows())
            if (WindowPtr w = find(h))
                addUpdate(w, clientBounds(*w), erase, false);
        return TRUE;
    }
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    addUpdate(w, rect ? *rect : clientBounds(*w), erase, true);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    removeUpdate(*w, rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        *rect = w->updatePending ? w->update : RECT{};
    if (erase && w->updatePending && w->eraseNeeded) {
        // Cleared before the message is sent, so a nested call from the handler does not erase a
        // second time.
        w->eraseNeeded = false;
        const vx::gdi::WindowDc dc(GetDC(hwnd));
        // Keeps the erase inside the update, so pixels that are still valid stay untouched.
        IntersectClipRect(dc, w->update.left, w->update.top, w->update.right, w->update.bottom);
        SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0);
    }
    return w->updatePending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd)
{
    if (!findOrFail(hwnd))
        return FALSE;
    updateNow(hwnd);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    if (flags & RDW_INVALIDATE)
        addUpdate(w, rect ? *rect : clientBounds(*w), (flags & RDW_ERASE) != 0,
            !(flags & RDW_NOCHILDREN));
    // Runs after the invalidation and before the update, so an area both invalidated and validated
    // in one call is not painted.
    if (flags & RDW_VALIDATE)
        removeUpdate(*w, rect);
    if (flags & RDW_UPDATENOW)
        updateNow(hwnd);
    return TRUE;
}
