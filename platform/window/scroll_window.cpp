// Scrolling a window's picture: the pixels move, what they uncover is
// marked for painting.

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/window_manager.h"

using namespace vx::window;

// Works out what moved and what was left bare. With scroll {0, 0, 100, 100}, dy -10 and no clip,
// the target is {0, 0, 100, 90}, copied from 10 rows lower, and {0, 90, 100, 100} is uncovered.
BOOL ScrollDC(
    HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect)
{
    if (!dc || !scroll)
        return FALSE;
    RECT area = *scroll;
    if (clip && !IntersectRect(&area, &area, clip))
        area = RECT{};
    RECT moved = *scroll;
    OffsetRect(&moved, dx, dy);
    RECT target;
    // A move further than the area's size leaves no target: nothing is copied and the whole area
    // counts as uncovered.
    if (!IntersectRect(&target, &moved, &area))
        target = RECT{};
    if (!IsRectEmpty(&target)) {
        // The pixels that land on the target come from the target moved back.
        BitBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
            dc, target.left - dx, target.top - dy, SRCCOPY);
    }
    const vx::gdi::GdiObject<HRGN> uncovered(CreateRectRgnIndirect(&area));
    const vx::gdi::GdiObject<HRGN> covered(CreateRectRgnIndirect(&target));
    CombineRgn(uncovered, uncovered, covered, RGN_DIFF);
    if (update)
        CombineRgn(update, uncovered, nullptr, RGN_COPY);
    // Gives the caller a zero rectangle when nothing was uncovered, as with dx and dy both 0.
    if (updateRect && GetRgnBox(uncovered, updateRect) == NULLREGION)
        *updateRect = RECT{};
    return TRUE;
}

// The order matters: pixels move first, then the paint request already waiting, then the children,
// and the uncovered strip is invalidated last so that it is not shifted too.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip, HRGN update,
    RECT* updateRect, UINT flags)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return ERROR;
    RECT client;
    GetClientRect(hwnd, &client);
    RECT scroll = rect ? *rect : client;
    RECT bounds = client;
    if (clip && !IntersectRect(&bounds, &bounds, clip))
        bounds = RECT{};
    // CombineRgn needs an existing region as its target, so an empty one is made first.
    const vx::gdi::GdiObject<HRGN> uncovered(CreateRectRgn(0, 0, 0, 0));
    {
        const vx::gdi::WindowDc dc(GetDC(hwnd));
        ScrollDC(dc, dx, dy, &scroll, &bounds, uncovered, nullptr);
    }
    // What was waiting to be painted moves with the pixels.
    if (w->updatePending) {
        OffsetRect(&w->update, dx, dy);
        // What was waiting but has been scrolled out of the client area no longer needs painting.
        if (!IntersectRect(&w->update, &w->update, &client))
            w->updatePending = false;
    }
    if (!rect || (flags & SW_SCROLLCHILDREN)) {
        // Walks a copy of the list, because moving a child can run handlers that create or destroy
        // children; find then skips those already gone.
        for (HWND c : std::vector<HWND>(w->children)) {
            WindowPtr cw = find(c);
            if (!cw)
                continue;
            RECT r = cw->rect;
            SetWindowPos(c, nullptr, r.left + dx, r.top + dy, 0, 0,
                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    RECT box{};
    int kind = GetRgnBox(uncovered, &box);
    if (update)
        CombineRgn(update, uncovered, nullptr, RGN_COPY);
    if (updateRect)
        *updateRect = box;
    // The handlers run by moving children may have destroyed this window.
    if ((flags & SW_INVALIDATE) && IsWindow(hwnd))
        InvalidateRgn(hwnd, uncovered, (flags & SW_ERASE) != 0);
    return kind;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip)
{
    // An empty uncovered region is still a success, so the answer is compared with ERROR alone.
    return ScrollWindowEx(hwnd, dx, dy, rect, clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE) !=
        ERROR;
}
