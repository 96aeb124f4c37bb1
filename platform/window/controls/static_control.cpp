// The "STATIC" control: a text, a rectangle or a frame, and an image.

#include "platform/window/controls.h"
#include "platform/window/controls/control_procs.h"
#include "platform/window/paint.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

struct StaticState : ControlState {
    HANDLE image = nullptr;
    HFONT font = nullptr;
};

}  // namespace

LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowPtr w = find(hwnd);
    if (!w)
        return 0;
    if (msg == WM_NCCREATE) {
        w->control = std::make_shared<StaticState>();
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    auto s = std::dynamic_pointer_cast<StaticState>(w->control);
    if (!s)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SETTEXT:
        DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case STM_SETICON:
    case STM_SETIMAGE: {
        HANDLE old = s->image;
        s->image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(s->image);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return (w->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (w->style & SS_NOTIFY)
            notifyParent(hwnd, msg == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace vx::window
