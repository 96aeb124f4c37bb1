// The "STATIC" control: a text, a rectangle or a frame, and an image.

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/window/controls.h"
#include "platform/window/controls/control_call.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/control_procs.h"
#include "platform/window/paint.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

// Draws a static control according to the type bits of its style, and keeps one image handle on
// the owner's behalf. Each message first goes through openControlCall, which yields the window
// record and this state; paint then reads the text and style from the record and the font from the
// state. Changes of text or image only invalidate the window, so drawing waits for WM_PAINT.
struct StaticState : ControlState {
    HANDLE image = nullptr;
};

void paint(HWND hwnd, const Window& w, const StaticState& s)
{
    PaintScope scope(hwnd);
    if (!scope)
        return;
    HDC dc = scope.dc();
    RECT c = scope.client();
    // The type is a number, not a set of flags, so it is masked out and compared whole: SS_ICON
    // (3) would otherwise look like SS_CENTER (1) together with SS_RIGHT (2).
    DWORD type = w.style & SS_TYPEMASK;
    switch (type) {
    case SS_BLACKRECT:
        fillColor(dc, c, COLOR_WINDOWFRAME);
        break;
    case SS_GRAYRECT:
        fillColor(dc, c, COLOR_BTNSHADOW);
        break;
    case SS_WHITERECT:
        fillColor(dc, c, COLOR_WINDOW);
        break;
    case SS_BLACKFRAME:
        FrameRect(dc, &c, GetSysColorBrush(COLOR_WINDOWFRAME));
        break;
    case SS_GRAYFRAME:
        FrameRect(dc, &c, GetSysColorBrush(COLOR_BTNSHADOW));
        break;
    case SS_WHITEFRAME:
        FrameRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
        break;
    case SS_ETCHEDHORZ:
        // Two one-pixel rows, dark above light, give the groove; the rest of the client area is
        // left untouched.
        fillColor(dc, RECT{c.left, c.top, c.right, c.top + 1}, COLOR_BTNSHADOW);
        fillColor(dc, RECT{c.left, c.top + 1, c.right, c.top + 2}, COLOR_BTNHIGHLIGHT);
        break;
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: {
        FillRect(dc, &c, controlColors(hwnd, dc, WM_CTLCOLORSTATIC));
        // Has to follow the WM_CTLCOLORSTATIC step, whose handling sets a text colour of its own
        // and would undo the grey.
        if (w.style & WS_DISABLED)
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        scope.selectFont(s.font);
        // SS_RIGHT alone gives DT_RIGHT, DT_EXPANDTABS and DT_WORDBREAK; SS_SIMPLE gives
        // left-aligned text on a single line. Unless SS_NOPREFIX is set, an ampersand underlines
        // the next character.
        UINT format = (type == SS_CENTER         ? DT_CENTER
                              : type == SS_RIGHT ? DT_RIGHT
                                                 : DT_LEFT) |
            DT_EXPANDTABS |
            ((type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) ? DT_SINGLELINE : DT_WORDBREAK) |
            ((w.style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, w.text.c_str(), static_cast<int>(w.text.size()), &c, format);
        break;
    }
    default:
        FillRect(dc, &c, controlColors(hwnd, dc, WM_CTLCOLORSTATIC));
        break;
    }
}

}  // namespace

LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto [w, s, result] = openControlCall<StaticState>(hwnd, msg, wParam, lParam);
    // With no state, the result is already the answer, and neither w nor s may be used.
    if (!s)
        return result;
    switch (msg) {
    case WM_SETTEXT:
        // The default handling stores the text, which the repaint then reads.
        DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case STM_SETICON:
    case STM_SETIMAGE: {
        HANDLE old = s->image;
        // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam. The old handle goes
        // back to the caller and nothing is freed here.
        s->image =
            reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(s->image);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_PAINT:
        paint(hwnd, *w, *s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the control is transparent to the mouse, so clicks reach the window
        // beneath it.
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
