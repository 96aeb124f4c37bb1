// Painting: BeginPaint and EndPaint, and invalidation by region.

#include "platform/window/paint.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/window/caret.h"
#include "platform/window/window_manager.h"

using namespace vx::window;

namespace {

// The region's rectangle when the region is one.
bool simpleBox(HRGN region, RECT* box) { return region && GetRgnBox(region, box) == SIMPLEREGION; }

}  // namespace

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase)
{
    RECT box;
    if (!region)
        return InvalidateRect(hwnd, nullptr, erase);
    if (GetRgnBox(region, &box) == ERROR)
        return FALSE;
    return InvalidateRect(hwnd, &box, erase);
}

BOOL ValidateRgn(HWND hwnd, HRGN region)
{
    RECT box;
    if (!region)
        return ValidateRect(hwnd, nullptr);
    // The bounding box of an L-shaped region would also cover pixels outside it. An empty region
    // ends here too, and the answer then says just whether the window exists.
    if (!simpleBox(region, &box))
        return IsWindow(hwnd);
    return ValidateRect(hwnd, &box);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w || !paint)
        return nullptr;
    HideCaret(hwnd);
    // The flag is cleared before the send, so a BeginPaint made from inside the WM_NCPAINT handler
    // does not send it again.
    if (w->framePending) {
        w->framePending = false;
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
        // The handler may have destroyed the window, so the handle is looked up again.
        if (!find(hwnd))
            return nullptr;
    }
    // The pending state is copied and cleared before WM_ERASEBKGND goes out, so what that handler
    // invalidates stays pending for the next paint. With nothing pending the area is empty and the
    // clip lets no drawing through.
    RECT area = w->updatePending ? w->update : RECT{};
    bool erase = w->updatePending && w->eraseNeeded;
    w->updatePending = false;
    w->eraseNeeded = false;
    w->update = RECT{};
    HDC dc = GetDC(hwnd);
    if (!dc) {
        // Balances the HideCaret above, as a caller given no DC has nothing to pass to EndPaint.
        ShowCaret(hwnd);
        return nullptr;
    }
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    BOOL erased =
        erase ? (SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0) : FALSE;
    *paint = PAINTSTRUCT{dc, erase && !erased, area, FALSE, FALSE, {}};
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    ReleaseDC(hwnd, paint->hdc);
    ShowCaret(hwnd);
    return TRUE;
}
