// The default answers of a window to the messages its procedure leaves.

#include <algorithm>
#include <utility>

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/window/frame_paint.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window_manager.h"

using namespace vx::window;

namespace {

// Gives the standard answers for messages a window procedure does not handle itself, working on
// the window's record. Text and icons are stored there, while painting, focus and closing go on to
// other functions. Some messages to a child climb to its parent, whose answer can settle them.
// Changing a captioned window's text goes through redrawFrame, whose WM_NCPAINT comes back here to
// paint the frame. hitTest names the part of a window under a screen point, trying the client area
// before the parts around it.
LRESULT hitTest(const Window& w, POINT screen)
{
    RECT r = screenRect(w);
    if (!PtInRect(&r, screen))
        return HTNOWHERE;
    RECT c = clientArea(w);
    // The client rectangle is measured from the window's own corner, so the point is too: for a
    // window at (100, 50), screen (110, 60) becomes (10, 10).
    POINT p{screen.x - r.left, screen.y - r.top};
    if (PtInRect(&c, p))
        return HTCLIENT;
    if ((w.style & WS_VSCROLL) && p.y >= c.top && p.y < c.bottom)
        return HTVSCROLL;
    if ((w.style & WS_HSCROLL) && p.x >= c.left && p.x < c.right && p.y >= c.bottom)
        return HTHSCROLL;
    // WS_CAPTION is two bits, one of them WS_BORDER, so both must be present; a plain border would
    // pass a non-zero test.
    if ((w.style & WS_CAPTION) == WS_CAPTION && p.y < c.top)
        return HTCAPTION;
    return HTBORDER;
}

}  // namespace

namespace vx::window {

// A visible window gets WM_NCPAINT at once, where 1 stands for the whole frame; a hidden one is
// only marked as pending.
void redrawFrame(HWND hwnd)
{
    if (IsWindowVisible(hwnd))
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    else if (WindowPtr w = find(hwnd))
        w->framePending = true;
}

}  // namespace vx::window

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowPtr w = find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // A name can be a resource number in place of a pointer, and reading that as a string
        // would crash.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = toText(reinterpret_cast<LPCWSTR>(lParam));
        if ((w->style & WS_CAPTION) == WS_CAPTION)
            redrawFrame(hwnd);
        return TRUE;
    case WM_NCPAINT:
        paintFrame(hwnd, *w);
        return 0;
    case WM_GETTEXT:
        return static_cast<LRESULT>(copyText(w->text, reinterpret_cast<LPWSTR>(lParam), wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_SETICON:
        // wParam indexes the icons array, and being unsigned needs only the upper check.
        if (wParam > ICON_BIG)
            return 0;
        return reinterpret_cast<LRESULT>(
            std::exchange(w->icons[wParam], reinterpret_cast<HICON>(lParam)));
    case WM_GETICON:
        return wParam <= ICON_BIG ? reinterpret_cast<LRESULT>(w->icons[wParam]) : 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Even with nothing to draw, the pair is needed to validate the update area; otherwise
        // WM_PAINT would keep coming.
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls->background;
        if (!brush || !wParam)
            return 0;
        // A class brush may be a system colour number + 1.
        auto value = reinterpret_cast<uintptr_t>(brush);
        // COLOR_WINDOW is 5, so a class brush of 6 selects system colour 5; real handles lie above
        // this range.
        if (value >= 1 && value <= static_cast<uintptr_t>(COLOR_MENUBAR) + 1)
            brush = GetSysColorBrush(static_cast<int>(value) - 1);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        auto dc = reinterpret_cast<HDC>(wParam);
        // Edit and list boxes get window colours, the others the button face. The returned brushes
        // belong to the system and must not be deleted.
        bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        if (msg == WM_CTLCOLORSCROLLBAR) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
        }
        SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
    }
    case WM_SETREDRAW:
        // Flips only the style bit, without showing, hiding or repainting anything, so the caller
        // has to invalidate after turning drawing back on.
        if (wParam)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
        return 0;
    case WM_SETCURSOR:
        // A child lets its parent choose first.
        if ((w->style & WS_CHILD) && w->parent &&
            SendMessageW(w->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        return FALSE;
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent) {
            LRESULT r = SendMessageW(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            // Zero means the parent had no opinion, and the window is then activated.
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
        // Each default handler passes the wheel one level up, until a procedure handles it or a
        // window without a parent answers 0.
        if ((w->style & WS_CHILD) && w->parent)
            return SendMessageW(w->parent, WM_MOUSEWHEEL, wParam, lParam);
        return 0;
    case WM_NCHITTEST:
        return hitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SYSCOMMAND:
        // The low four bits are for the system's own use and are masked off, so 0xF063 still
        // counts as a close. WM_CLOSE is sent, not DestroyWindow called, so the procedure can
        // refuse.
        if ((wParam & 0xFFF0) == 0xF060)  // SC_CLOSE
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_WINDOWPOSCHANGED:
        // WM_WINDOWPOSCHANGED is what leads to the size and move messages here, so a procedure
        // that keeps it to itself does not get them from this path.
        if (auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam))
            sendSizeAndMove(hwnd, *w, !(pos->flags & SWP_NOSIZE), !(pos->flags & SWP_NOMOVE));
        return 0;
    case WM_ACTIVATE:
        if ((w->style & WS_CAPTION) == WS_CAPTION)
            redrawFrame(hwnd);
        // An activated window takes the focus unless it (or a child) has it.
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
            HWND focus = GetFocus();
            if (focus != hwnd && !IsChild(hwnd, focus))
                SetFocus(hwnd);
        }
        return 0;
    case WM_GETMINMAXINFO:
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    default:
        return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    // Keeps the record alive while the earlier procedure runs.
    WindowPtr keep = find(hwnd);
    return proc(hwnd, msg, wParam, lParam);
}
