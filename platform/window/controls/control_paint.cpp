/*
 * Paints the shared parts of the system controls: backgrounds in the parent's colours, text, 3D
 * frames and scroll thumbs. A control opens a PaintScope in its WM_PAINT, stops if it has no DC,
 * and selects its font through the scope, so that the destructor can undo the selection before it
 * ends the painting. The other functions work on any DC the caller hands them and keep no state of
 * their own.
 */
#include "platform/window/controls/control_paint.h"

#include <algorithm>
#include <cstdint>

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace vx::window {

// ps_ is declared before dc_, so it is cleared first and then filled by BeginPaint; the other
// order would wipe what BeginPaint wrote.
PaintScope::PaintScope(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_))
{
    if (dc_)
        GetClientRect(hwnd, &client_);
}

PaintScope::~PaintScope()
{
    if (!dc_)
        return;
    // The font goes back while the DC is still held; EndPaint releases it.
    if (fontSelected_)
        SelectObject(dc_, oldFont_);
    EndPaint(hwnd_, &ps_);
}

void PaintScope::selectFont(HFONT font)
{
    HFONT old = selectControlFont(dc_, font);
    // The DC's own font is kept from the first call, so a second selection does not overwrite it.
    if (!fontSelected_)
        oldFont_ = old;
    fontSelected_ = true;
}

HBRUSH controlColors(HWND control, HDC dc, UINT ctlColorMessage)
{
    HWND parent = GetParent(control);
    LRESULT brush = parent ? SendMessageW(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(control))
                           : 0;
    // The answered brush still belongs to whoever gave it, so callers must not delete it.
    if (!brush)
        brush = DefWindowProcW(control, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
            reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(brush);
}

HGDIOBJ controlFont(HFONT font)
{
    return font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT);
}

HFONT selectControlFont(HDC dc, HFONT font)
{
    return static_cast<HFONT>(SelectObject(dc, controlFont(font)));
}

void fillColor(HDC dc, const RECT& rect, int sysColor)
{
    FillRect(dc, &rect, GetSysColorBrush(sysColor));
}

void drawFrame3d(HDC dc, RECT& r, bool sunken)
{
    auto edge = [&](int outerLight, int outerDark) {
        fillColor(dc, RECT{r.left, r.top, r.right, r.top + 1}, outerLight);
        fillColor(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, outerLight);
        fillColor(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, outerDark);
        fillColor(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, outerDark);
        InflateRect(&r, -1, -1);
    };
    if (sunken) {
        edge(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        edge(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    } else {
        edge(COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        edge(COLOR_3DLIGHT, COLOR_BTNSHADOW);
    }
}

void drawLine(HDC dc, std::u16string_view text, RECT rect, UINT align)
{
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(
        dc, text.data(), static_cast<int>(text.size()), &rect, align | DT_SINGLELINE | DT_VCENTER);
}

void drawThumb(
    HDC dc, const RECT& track, bool vertical, int min, int max, UINT page, int pos, int plainLength)
{
    int length = vertical ? track.bottom - track.top : track.right - track.left;
    int range = max - min + 1;
    if (range <= 0 || length <= 0)
        return;
    // With a track of 100, a range of 0 to 99 and a page of 10, the thumb is 100 * 10 / 100 = 10
    // long.
    int thumb = page
        ? std::max<int>(8, static_cast<int>(static_cast<int64_t>(length) * page / range))
        : plainLength;
    thumb = std::min(thumb, length);
    // The last position is one page short of the range: here travel is 90, so position 90 puts the
    // thumb at 90 * 90 / 90 = 90, flush with the end.
    int travel = range - std::max<int>(static_cast<int>(page), 1);
    int at = travel > 0
        ? static_cast<int>(static_cast<int64_t>(length - thumb) * (pos - min) / travel)
        : 0;
    RECT r = vertical ? RECT{track.left, track.top + at, track.right, track.top + at + thumb}
                      : RECT{track.left + at, track.top, track.left + at + thumb, track.bottom};
    fillColor(dc, r, COLOR_BTNFACE);
    drawFrame3d(dc, r, false);
}

}  // namespace vx::window
