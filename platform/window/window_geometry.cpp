// Window and client rectangles and the mapping between screen and client
// coordinates.

#include "platform/display/system_metrics.h"
#include "platform/window/window_manager.h"

using namespace vx::window;

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = clientBounds(*w);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = screenRect(*w);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w || !point)
        return FALSE;
    // The origin already includes the frame and the place of every parent, so one addition is
    // enough.
    POINT o = clientOriginOnScreen(*w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = clientOriginOnScreen(*w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// A null handle stands for the screen, whose origin is 0,0. Both handles are resolved before any
// point is changed, so a failure leaves the points as they were.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT a{0, 0}, b{0, 0};
    if ((from && !ClientToScreen(from, &a)) || (to && !ClientToScreen(to, &b)))
        return 0;
    // With client origins at 100,50 and 30,20 every point moves by 70,30.
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The shift is packed as two 16-bit halves, also when points is null. Windows with the same
    // origin give 0, just as a failure does.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    // The scroll bars are part of the client area for this calculation.
    RECT in = frameInsets(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle);
    // Grows a client rectangle outwards: with insets of 3 and a top inset of 23, {0, 0, 200, 100}
    // becomes {-3, -23, 203, 103}.
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    if (menu)
        rect->top -= GetSystemMetrics(SM_CYMENU);
    return TRUE;
}

namespace {

// The deepest visible child of w under the screen point.
HWND childAt(const WindowPtr& w, POINT screen, bool deep)
{
    // Children are listed from the top of the z-order, so the first hit wins and siblings below it
    // are not tried. A child is searched only where its parent contains the point, and w itself is
    // the answer when no child does.
    for (HWND c : w->children) {
        WindowPtr cw = find(c);
        if (!cw || !(cw->style & WS_VISIBLE))
            continue;
        RECT r = screenRect(*cw);
        if (PtInRect(&r, screen))
            return deep ? childAt(cw, screen, true) : c;
    }
    return w->handle;
}

}  // namespace

HWND WindowFromPoint(POINT point)
{
    for (HWND h : topLevel()) {
        WindowPtr w = find(h);
        // Hidden and minimized windows are passed over, so a window behind them can be hit.
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE))
            continue;
        RECT r = screenRect(*w);
        if (PtInRect(&r, point))
            return childAt(w, point, true);
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    WindowPtr p = findOrFail(parent);
    if (!p)
        return nullptr;
    RECT client = clientBounds(*p);
    if (!PtInRect(&client, point))
        return nullptr;
    // The point and the children's rectangles are both in the parent's client coordinates, so
    // nothing is converted. Only direct children are tried, hidden ones included.
    for (HWND h : p->children) {
        WindowPtr w = find(h);
        if (w && PtInRect(&w->rect, point))
            return h;
    }
    return parent;
}
