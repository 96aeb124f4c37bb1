// The "BUTTON" control: push buttons, check boxes (two and three states),
// radio buttons and group boxes, with BN_CLICKED to the parent.

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/window/controls.h"
#include "platform/window/controls/control_call.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/control_procs.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

// What a button keeps between messages. Its kind is not stored here but read from the window's
// style each time, so BM_SETSTYLE can change it on a living button.
struct ButtonState : ControlState {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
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
        // Goes round unchecked (0), checked (1), indeterminate (2) and back to 0, which relies on
        // the BST values being consecutive.
        s.check = (s.check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        // The other automatic radio buttons of the parent's group go off.
        if (WindowPtr p = find(w.parent)) {
            for (HWND c : p->children) {
                WindowPtr cw = find(c);
                // Children of other classes keep another type of state; the cast gives null for
                // them and they are passed over.
                auto other = cw ? std::dynamic_pointer_cast<ButtonState>(cw->control) : nullptr;
                if (other && c != hwnd && kind(*cw) == BS_AUTORADIOBUTTON)
                    other->check = BST_UNCHECKED;
            }
        }
        s.check = BST_CHECKED;
        break;
    default:
        // The other kinds do not change themselves. Their owner gets BN_CLICKED and sets the check
        // with BM_SETCHECK if it wants one.
        return;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void paint(HWND hwnd, const Window& w, const ButtonState& s)
{
    PaintScope scope(hwnd);
    if (!scope)
        return;
    HDC dc = scope.dc();
    RECT c = scope.client();
    DWORD k = kind(w);
    bool pushLike = k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_OWNERDRAW;
    HBRUSH back = controlColors(hwnd, dc, pushLike ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    scope.selectFont(s.font);
    SetTextColor(dc, GetSysColor((w.style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    if (pushLike) {
        RECT r = c;
        if (k == BS_DEFPUSHBUTTON) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            // Moves the face inside the one-pixel default frame, which the fill below would
            // otherwise paint over.
            InflateRect(&r, -1, -1);
        }
        fillColor(dc, r, COLOR_BTNFACE);
        drawFrame3d(dc, r, s.pushed);
        if (s.pushed)
            OffsetRect(&r, 1, 1);
        drawLine(dc, w.text, r, DT_CENTER);
        // Comes after the shift for a pushed button, so the focus rectangle moves together with
        // the label.
        if (s.focused) {
            InflateRect(&r, -1, -1);
            DrawFocusRect(dc, &r);
        }
    } else if (k == BS_GROUPBOX) {
        FillRect(dc, &c, back);
        SIZE size{};
        GetTextExtentPoint32W(dc, w.text.c_str(), static_cast<int>(w.text.size()), &size);
        // The frame's top edge runs through the middle of the caption: with text 16 pixels high it
        // starts 8 pixels down.
        RECT frame{c.left, c.top + size.cy / 2, c.right, c.bottom};
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
        // Clears the frame line behind the caption, with a small gap. For text 40 pixels wide, 8
        // to 50 is filled, and after the shift by one the text has 9 to 51.
        RECT label{c.left + 8, c.top, c.left + 10 + size.cx, c.top + size.cy};
        FillRect(dc, &label, back);
        OffsetRect(&label, 1, 0);
        drawLine(dc, w.text, label, DT_LEFT);
    } else {
        FillRect(dc, &c, back);
        constexpr int kBox = 13;
        // Centres the box in the height of the client area: 21 pixels high gives (21 - 13) / 2, so
        // the box runs from 4 to 17.
        int top = (c.bottom - kBox) / 2;
        RECT box{c.left, top, c.left + kBox, top + kBox};
        fillColor(dc, box, COLOR_WINDOW);
        RECT inner = box;
        drawFrame3d(dc, inner, true);
        if (s.check != BST_UNCHECKED) {
            InflateRect(&inner, -2, -2);
            fillColor(dc, inner, s.check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        }
        RECT text{c.left + kBox + 4, c.top, c.right, c.bottom};
        drawLine(dc, w.text, text, DT_LEFT);
    }
}

void click(HWND hwnd, Window& w, ButtonState& s)
{
    // The state changes before the parent hears of it, so a BM_GETCHECK from its BN_CLICKED
    // handler reads the new value. The notification comes last because that handler may destroy
    // the button.
    toggle(hwnd, w, s);
    notifyParent(hwnd, BN_CLICKED);
}

}  // namespace

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto [w, s, result] = openControlCall<ButtonState>(hwnd, msg, wParam, lParam);
    // Without a state there is no button to work on, and the result that came with the call is the
    // answer.
    if (!s)
        return result;
    DWORD k = kind(*w);
    switch (msg) {
    case BM_GETCHECK:
        return static_cast<LRESULT>(s->check);
    case BM_SETCHECK:
        if (k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_GROUPBOX)
            return 0;
        // Three-state kinds wrap the value into 0 to 2; for the others any nonzero value means
        // checked, so 2 is stored as 1.
        s->check = (k == BS_3STATE || k == BS_AUTO3STATE) ? wParam % 3
                                                          : (wParam ? BST_CHECKED : BST_UNCHECKED);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_GETSTATE:
        return static_cast<LRESULT>(s->check) | (s->pushed ? BST_PUSHED : 0) |
            (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        s->pushed = wParam != 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_SETSTYLE:
        // Replaces only the low half, where the button styles are. The WS_ bits in the high half
        // stay: 0x50010001 with wParam 0 becomes 0x50010000.
        w->style = (w->style & ~0xFFFFu) | LOWORD(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        if (!(w->style & WS_DISABLED) && k != BS_GROUPBOX)
            click(hwnd, *w, *s);
        return 0;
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
        // Gives up a press in progress: a later WM_LBUTTONUP finds pushed false and does not
        // click.
        s->pushed = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        if (k == BS_GROUPBOX)
            return 0;
        SetFocus(hwnd);
        // With the capture, the button is told of the release even when the mouse has left it.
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
        // Releasing outside cancels the click. The coordinates are signed, so a point left of or
        // above the button is negative and fails the test.
        if (PtInRect(&c, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            click(hwnd, *w, *s);
        // The parent may have destroyed the button during the click, so the handle is looked up
        // again before it is used.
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
    case WM_SETTEXT:
        // The text has to be stored before the repaint, since paint draws w.text.
        DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case WM_PAINT:
        paint(hwnd, *w, *s);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, because paint fills the client area itself and a
        // separate erase would flicker.
        return 1;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace vx::window
