// The "spin" child window of an edit mask: its up and down buttons, drawn
// in the classic 3D style, and the steps a held button repeats.

#include <algorithm>

#include "engine/edit_mask/button_drawing.h"
#include "engine/edit_mask/mask_window.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/timer.h"

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatMilliseconds = 150;
// Null while the window has no mask object or the object has no spin, which the window procedure
// has to allow for.
RFMaskSpin* spinOf(RFEditMask* object)
{
    return object && object->part ? object->part->spin.get() : nullptr;
}

// Draws a triangle line by line, each line two pixels shorter than the last. In a 16 by 10 button
// with border 1, s is 9, so there are 4 rows with a base of 7, and the spans are 7, 5, 3 and 1. A
// pressed arrow moves one pixel right and down.
void arrow(HDC dc, const RECT& r, int border, bool up, bool pressed)
{
    const int h = r.bottom - r.top;
    const int a = (r.right - r.left) - 2 * border;
    const int s = std::min(std::max(a * 2 / 3, 2), std::max(2 * h - 4 * border - 1, 2));
    const int height = s / 2;
    const int base = std::max(2 * (s / 2) - 1, 2);
    const int x = r.left + border + (a - base) / 2 + (pressed ? 1 : 0);
    const int y = r.top + border + (h - 2 * border - s / 2 + 1) / 2 + (pressed ? 1 : 0);
    vx::gdi::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, RF_BUTTON_ARROW_COLOUR));
    vx::gdi::Selection s1(dc, pen.get());
    for (int i = 0; i < height; ++i) {
        // The widest row is drawn first: at the bottom for the up arrow, at the top for the down
        // arrow.
        const int row = up ? y + height - 1 - i : y + i;
        if (base - 2 * i <= 0)
            break;
        rfButtonLine(dc, x + i, row, x + base - i, row);
    }
}

}  // namespace

void RFMaskSpin::DrawSpinButtons([[maybe_unused]] RFEditMask& object, HDC dc, const RECT* given)
{
    RECT rect{};
    if (given)
        rect = *given;
    else if (window)
        GetClientRect(window, &rect);
    if (background) {
        RECT wide = rect;
        wide.left -= 2;
        rfFillButtonRect(dc, wide, background);
    }
    // Rounding up gives both buttons the same height when the height is odd: from 0 to 21 the
    // middle is 11, and the lower button runs from 11 to 22.
    const int middle = (rect.top + rect.bottom + 1) / 2;
    const int half = middle - rect.top;
    const RECT upper{rect.left, rect.top, rect.right, middle};
    const RECT lower{rect.left, middle, rect.right, middle + half};
    const int border = rfButtonBorderWidth(half);
    rfFillButtonRect(dc, upper, GetSysColor(COLOR_BTNFACE));
    rfFillButtonRect(dc, lower, GetSysColor(COLOR_BTNFACE));
    rfDrawButtonEdges(dc, upper, border, upRequest);
    rfDrawButtonEdges(dc, lower, border, downRequest);
    arrow(dc, upper, border, true, upRequest);
    arrow(dc, lower, border, false, downRequest);
}

// The requests carry the state between messages: a press sets one, the timer repeats the step
// while it is set, and the drawing shows that button pressed.
LRESULT CALLBACK emSpinWinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Handled before the lookup because it stores the object that the lookup finds. The window
    // must be created with its RFEditMask as the creation parameter.
    if (msg == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        emSetObject(hwnd, static_cast<RFEditMask*>(cs->lpCreateParams));
        return 0;
    }
    RFEditMask* object = emGetObject(hwnd);
    RFMaskSpin* spin = spinOf(object);
    switch (msg) {
    case WM_DESTROY:
        emRemoveObject(hwnd);
        return 0;
    case WM_SETREDRAW:
        if (wParam)
            ShowWindow(hwnd, SW_HIDE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        // BeginPaint runs even without a spin, since it validates the window; otherwise WM_PAINT
        // would keep coming.
        HDC dc = BeginPaint(hwnd, &ps);
        if (spin)
            spin->DrawSpinButtons(*object, dc, nullptr);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        if (!spin)
            return 0;
        RECT client{};
        GetClientRect(hwnd, &client);
        const int y = static_cast<short>(HIWORD(lParam));
        // Tested before any request, capture or timer is set, so a read-only field has nothing to
        // undo.
        if (object->readOnly) {
            emBeep();
            return 0;
        }
        (y < (client.top + client.bottom) / 2 ? spin->upRequest : spin->downRequest) = true;
        // With the capture, the release and the moves arrive here even when the pointer is outside
        // the window.
        SetCapture(hwnd);
        spin->captured = true;
        SetFocus(object->window);
        // The first step happens at once; the timer adds the next ones every 150 ms.
        spin->Step(*object);
        SetTimer(hwnd, kRepeatTimer, kRepeatMilliseconds, nullptr);
        InvalidateRect(hwnd, nullptr, TRUE);
        object->Notify(RF_NOTIFY_SPIN);
        object->NotifyChange();
        return 0;
    }
    case WM_TIMER:
        // The timer keeps running while the pointer is outside, but with both requests cleared it
        // does nothing.
        if (spin && (spin->upRequest || spin->downRequest)) {
            spin->Step(*object);
            object->NotifyChange();
        }
        return 0;
    case WM_LBUTTONUP:
        if (!spin)
            return 0;
        spin->upRequest = spin->downRequest = false;
        spin->savedUp = spin->savedDown = false;
        ReleaseCapture();
        spin->captured = false;
        KillTimer(hwnd, kRepeatTimer);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_MOUSEMOVE: {
        if (!spin || !spin->captured)
            return 0;
        RECT client{};
        GetClientRect(hwnd, &client);
        // Under capture the coordinates can be negative, so the words are read as signed.
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const bool inside = PtInRect(&client, p) != FALSE;
        const bool active = spin->upRequest || spin->downRequest;
        // Leaving the window saves the request and clears it, which pauses the repeats; coming
        // back restores it. The button first pressed stays the active one, even if the pointer
        // returns over the other half.
        if (active && !inside) {
            spin->savedUp = spin->upRequest;
            spin->savedDown = spin->downRequest;
            spin->upRequest = spin->downRequest = false;
        } else if (!active && inside) {
            spin->upRequest = spin->savedUp;
            spin->downRequest = spin->savedDown;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}
