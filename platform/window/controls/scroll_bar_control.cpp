// The "SCROLLBAR" control: its range, page and position (SB_CTL), and the
// WM_HSCROLL or WM_VSCROLL it sends its parent when used.

#include "platform/gdi/gdi.h"
#include "platform/window/controls.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/control_procs.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

// Turns scroll bar messages into calls on the SB_CTL scroll functions, and key presses into scroll
// messages for the parent. No range or position is held here: paint and scroll read them back each
// time, so they show whatever was last set. A key does not move the thumb by itself; the parent
// receives the code and has to set the new position.
struct ScrollBarControl : ControlState { };

void scroll(HWND hwnd, const Window& w, WORD code)
{
    // Without a live parent nothing is sent. The position travels in a 16-bit half of wParam, so
    // 70000 arrives as 4464; a parent with a larger range has to read it with GetScrollInfo.
    if (WindowPtr p = find(w.parent))
        SendMessageW(w.parent, (w.style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL,
            MAKEWPARAM(code, static_cast<WORD>(GetScrollPos(hwnd, SB_CTL))),
            reinterpret_cast<LPARAM>(hwnd));
}

// The track and a thumb as long as the page's share of the range.
void paint(HWND hwnd, const Window& w)
{
    PaintScope scope(hwnd);
    if (!scope)
        return;
    HDC dc = scope.dc();
    RECT c = scope.client();
    FillRect(dc, &c, controlColors(hwnd, dc, WM_CTLCOLORSCROLLBAR));
    // The size and mask must be filled in before the call, since they tell GetScrollInfo what it
    // may write.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, SB_CTL, &si);
    drawThumb(dc, c, (w.style & SBS_VERT) != 0, si.nMin, si.nMax, si.nPage, si.nPos, 16);
}

}  // namespace

LRESULT scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowPtr w = find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE:
        w->control = std::make_shared<ScrollBarControl>();
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case SBM_SETPOS:
        return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
        return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // Read before the range changes, because a narrower range can pull the position in, and
        // the caller is owed the earlier one.
        int old = GetScrollPos(hwnd, SB_CTL);
        SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam),
            msg == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        return GetScrollRange(
            hwnd, SB_CTL, reinterpret_cast<int*>(wParam), reinterpret_cast<int*>(lParam));
    case SBM_SETSCROLLINFO:
        return SetScrollInfo(
            hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO:
        return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    case SBM_ENABLE_ARROWS:
        return EnableScrollBar(hwnd, SB_CTL, static_cast<UINT>(wParam));
    case WM_KEYDOWN:
        switch (static_cast<int>(wParam)) {
        case VK_UP:
        case VK_LEFT:
            scroll(hwnd, *w, SB_LINEUP);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            scroll(hwnd, *w, SB_LINEDOWN);
            break;
        case VK_PRIOR:
            scroll(hwnd, *w, SB_PAGEUP);
            break;
        case VK_NEXT:
            scroll(hwnd, *w, SB_PAGEDOWN);
            break;
        case VK_HOME:
            scroll(hwnd, *w, SB_TOP);
            break;
        case VK_END:
            scroll(hwnd, *w, SB_BOTTOM);
            break;
        default:
            // Other keys leave here, so they do not send a stray SB_ENDSCROLL.
            return 0;
        }
        // The parent may have destroyed this bar while handling the first message, so the handle
        // is looked up again before the closing one.
        if (find(hwnd))
            scroll(hwnd, *w, SB_ENDSCROLL);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_PAINT:
        paint(hwnd, *w);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erasing as done, since paint fills the whole client area; erasing first would
        // only flicker.
        return 1;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace vx::window
