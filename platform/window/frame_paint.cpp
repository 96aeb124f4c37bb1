/*
 * Paints the part of a window outside its client area, working from the outside in: border,
 * caption, client edge, then scroll bars and the corner between them. paintFrame keeps one
 * rectangle in window coordinates and shrinks it after the border and the caption, so a later step
 * draws inside what the earlier ones left. The scroll bars are placed from clientArea instead, so
 * its insets must agree with the widths drawn here.
 */
#include "platform/window/frame_paint.h"

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/input.h"
#include "platform/window/scroll_bar.h"

namespace vx::window {
namespace {

// A small arrow pointing the given way (0 up, 1 down, 2 left, 3 right).
void arrow(HDC dc, RECT r, int way)
{
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Four one-pixel lines form the triangle. Up and left widen, down and right narrow: for way 0
    // the rows are 1, 3, 5 and 7 pixels wide, starting at cy - 2.
    for (int i = 0; i < 4; ++i) {
        int d = way == 0 || way == 2 ? i : 3 - i;
        RECT line = way < 2 ? RECT{cx - d, cy - 2 + i, cx + d + 1, cy - 1 + i}
                            : RECT{cx - 2 + i, cy - d, cx - 1 + i, cy + d + 1};
        fillColor(dc, line, COLOR_BTNTEXT);
    }
}

void button(HDC dc, RECT r, int way)
{
    fillColor(dc, r, COLOR_BTNFACE);
    drawFrame3d(dc, r, false);
    arrow(dc, r, way);
}

void scrollBar(HDC dc, RECT r, const ScrollState& s, bool vertical)
{
    // The bar's thickness is also the length of each end button, so a vertical bar of 17 by 100
    // leaves a track of 66.
    int size = vertical ? r.right - r.left : r.bottom - r.top;
    fillColor(dc, r, COLOR_SCROLLBAR);
    RECT first = vertical ? RECT{r.left, r.top, r.right, r.top + size}
                          : RECT{r.left, r.top, r.left + size, r.bottom};
    RECT last = vertical ? RECT{r.left, r.bottom - size, r.right, r.bottom}
                         : RECT{r.right - size, r.top, r.right, r.bottom};
    button(dc, first, vertical ? 0 : 2);
    button(dc, last, vertical ? 1 : 3);
    int track = (vertical ? r.bottom - r.top : r.right - r.left) - 2 * size;
    int range = s.max - s.min + 1;
    // Both limits count, so 0 to 99 is a range of 100. A page of 100 or more would show
    // everything, and the bar then keeps its buttons but gets no thumb; a page of 0 does not
    // suppress it.
    if (track <= 8 || range <= 1 || (s.page && static_cast<int>(s.page) >= range))
        return;
    RECT between = vertical ? RECT{r.left, first.bottom, r.right, last.top}
                            : RECT{first.right, r.top, last.left, r.bottom};
    drawThumb(dc, between, vertical, s.min, s.max, s.page, s.pos, size);
}

}  // namespace

void paintFrame(HWND hwnd, const Window& w)
{
    RECT in = frameInsets(w.style, w.exStyle);
    if (!in.left && !in.top && !in.right && !in.bottom)
        return;
    const vx::gdi::WindowDc dc(GetWindowDC(hwnd));
    if (!dc)
        return;
    // The window DC has its origin at the window's own corner, so only the size of w.rect is used.
    RECT r{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
    if ((w.style & (WS_THICKFRAME | WS_DLGFRAME)) || (w.exStyle & WS_EX_DLGMODALFRAME)) {
        int edge = GetSystemMetrics((w.style & WS_THICKFRAME) ? SM_CXFRAME : SM_CXDLGFRAME);
        fillColor(dc, r, COLOR_BTNFACE);
        RECT inner = r;
        drawFrame3d(dc, inner, false);
        InflateRect(&r, -edge, -edge);
    } else if (w.style & WS_BORDER) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME; a plain nonzero test would give a
    // caption to a window that has only a border.
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        int height =
            GetSystemMetrics((w.exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        // The last row of the caption height is left out of the bar and filled with the face
        // colour below.
        RECT bar{r.left, r.top, r.right, r.top + height - 1};
        bool active = GetActiveWindow() == hwnd;
        fillColor(dc, bar, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        fillColor(dc, RECT{r.left, bar.bottom, r.right, r.top + height}, COLOR_BTNFACE);
        const vx::gdi::Selection withFont(dc, controlFont(nullptr));
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        // Moved after the fill, so the colour still reaches the left edge while the text starts 4
        // pixels in.
        bar.left += 4;
        drawLine(dc, w.text, bar, DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        r.top += height;
    }
    if (w.exStyle & WS_EX_CLIENTEDGE)
        drawFrame3d(dc, r, true);
    else if (w.exStyle & WS_EX_STATICEDGE) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&r, -1, -1);
    }
    RECT client = clientArea(w);
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    bool left = (w.exStyle & WS_EX_LEFTSCROLLBAR) != 0;
    if (w.style & WS_VSCROLL)
        scrollBar(dc,
            left ? RECT{client.left - cx, client.top, client.left, client.bottom}
                 : RECT{client.right, client.top, client.right + cx, client.bottom},
            w.vscroll, true);
    if (w.style & WS_HSCROLL)
        scrollBar(dc, RECT{client.left, client.bottom, client.right, client.bottom + cy}, w.hscroll,
            false);
    // Each bar spans only its side of the client area, so the square where they meet belongs to
    // neither and is filled here.
    if ((w.style & WS_VSCROLL) && (w.style & WS_HSCROLL))
        fillColor(dc,
            left ? RECT{client.left - cx, client.bottom, client.left, client.bottom + cy}
                 : RECT{client.right, client.bottom, client.right + cx, client.bottom + cy},
            COLOR_BTNFACE);
}

}  // namespace vx::window
