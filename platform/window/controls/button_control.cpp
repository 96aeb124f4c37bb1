// The "BUTTON" control: push buttons, check boxes (two and three states),
// radio buttons and group boxes, with BN_CLICKED to the parent.

#include "platform/window/controls.h"
#include "platform/window/controls/control_procs.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

struct ButtonState : ControlState {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    HFONT font = nullptr;
};

DWORD kind(const Window& w) { return w.style & BS_TYPEMASK; }

bool isRadio(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

// An automatic button changes its own state when clicked.
void toggle(HWND hwnd, const Window& w, ButtonState& s)
{
    switch (kind(w)) {
    case BS_AUTOCHECKBOX:
        s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        s.check = (s.check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        // The other automatic radio buttons of the parent's group go off.
        if (WindowPtr p = find(w.parent)) {
            for (HWND c : p->children) {
                WindowPtr cw = find(c);
                auto other = cw ? std::dynamic_pointer_cast<ButtonState>(cw->control) : nullptr;
                if (other && c != hwnd && kind(*cw) == BS_AUTORADIOBUTTON)
                    other->check = BST_UNCHECKED;
            }
        }
        s.check = BST_CHECKED;
        break;
    default:
        return;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void click(HWND hwnd, Window& w, ButtonState& s)
{
    toggle(hwnd, w, s);
    notifyParent(hwnd, BN_CLICKED);
}

}  // namespace

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowPtr w = find(hwnd);
    if (!w)
        return 0;
    if (msg == WM_NCCREATE) {
        w->control = std::make_shared<ButtonState>();
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    auto s = std::dynamic_pointer_cast<ButtonState>(w->control);
    if (!s)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    DWORD k = kind(*w);
    switch (msg) {
    case BM_GETCHECK:
        return static_cast<LRESULT>(s->check);
    case BM_SETCHECK:
        if (k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_GROUPBOX)
            return 0;
        s->check = (k == BS_3STATE || k == BS_AUTO3STATE) ? wParam % 3 : (wParam ? BST_CHECKED : BST_UNCHECKED);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_GETSTATE:
        return static_cast<LRESULT>(s->check) | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        s->pushed = wParam != 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_SETSTYLE:
        w->style = (w->style & ~0xFFFFu) | LOWORD(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        if (!(w->style & WS_DISABLED) && k != BS_GROUPBOX)
            click(hwnd, *w, *s);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:
        if (k == BS_GROUPBOX)
            return DLGC_STATIC;
        if (isRadio(k))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (k == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (k == BS_PUSHBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        s->pushed = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        if (k == BS_GROUPBOX)
            return 0;
        SetFocus(hwnd);
        SetCapture(hwnd);
        s->pushed = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        if (!s->pushed)
            return 0;
        s->pushed = false;
        ReleaseCapture();
        RECT c;
        GetClientRect(hwnd, &c);
        if (PtInRect(&c, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            click(hwnd, *w, *s);
        if (find(hwnd))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_KEYUP:
        if (wParam == VK_SPACE && k != BS_GROUPBOX)
            click(hwnd, *w, *s);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace vx::window
