/*
 * Paints button faces and edges directly through GDI. Callers turn a height into a border width
 * with rfButtonBorderWidth and pass that width to rfDrawButtonEdges, which draws one ring for 1
 * and a second, one pixel further in, for 2. Each ring is two passes of rfButtonLine, and pressing
 * swaps the light and dark sides.
 */
#include "engine/edit_mask/button_drawing.h"

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"

namespace {

constexpr int kWideBorderFrom = 5;
constexpr int kThinBorderFrom = 3;

}  // namespace

int rfButtonBorderWidth(int height)
{
    return height >= kWideBorderFrom ? 2 : height >= kThinBorderFrom ? 1 : 0;
}

void rfButtonLine(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    // LineTo stops short of its end point, so the pixel at (x2, y2) stays unpainted.
    LineTo(dc, x2, y2);
}

void rfFillButtonRect(HDC dc, const RECT& rect, COLORREF colour)
{
    vx::gdi::GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush.get());
}

void rfDrawButtonEdges(HDC dc, const RECT& r, int border, bool pressed)
{
    auto edge = [&](int inset, int bottomRight, int topLeft) {
        vx::gdi::GdiObject<HPEN> dark(CreatePen(PS_SOLID, 1, GetSysColor(bottomRight)));
        {
            vx::gdi::Selection s(dc, dark.get());
            rfButtonLine(dc, r.left + inset, r.bottom - 1 - inset, r.right - 1 - inset,
                r.bottom - 1 - inset);
            // Runs one pixel further down than the corner, filling the pixel the bottom line left
            // open.
            rfButtonLine(
                dc, r.right - 1 - inset, r.top + inset, r.right - 1 - inset, r.bottom - inset);
        }
        vx::gdi::GdiObject<HPEN> light(CreatePen(PS_SOLID, 1, GetSysColor(topLeft)));
        vx::gdi::Selection s(dc, light.get());
        rfButtonLine(dc, r.left + inset, r.top + inset, r.right - 1 - inset, r.top + inset);
        rfButtonLine(dc, r.left + inset, r.top + inset, r.left + inset, r.bottom - 1 - inset);
    };
    if (border > 0)
        edge(0, pressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW,
            pressed ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
    if (border > 1)
        edge(1, pressed ? COLOR_3DLIGHT : COLOR_BTNSHADOW,
            pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
}
