#pragma once
// Drawing helpers shared by the system controls.

#include <string_view>

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/window/paint.h"

namespace vx::window {

// One painting of a control: BeginPaint and the client rectangle at the
// start; the font it selected put back, and EndPaint, at the end.
class PaintScope {
public:
    explicit PaintScope(HWND hwnd);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    // Whether there is a DC to paint on.
    explicit operator bool() const { return dc_ != nullptr; }
    HDC dc() const { return dc_; }
    const RECT& client() const { return client_; }
    // Selects the control's font (the default GUI font for none) until the end.
    void selectFont(HFONT font);

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
    RECT client_{};
    HFONT oldFont_ = nullptr;
    bool fontSelected_ = false;
};

// Asks the parent for the control's colours (WM_CTLCOLOR*, the default
// answer when it gives none) and answers the background brush.
HBRUSH controlColors(HWND control, HDC dc, UINT ctlColorMessage);
// The control's font, or the default GUI font when it has none.
HGDIOBJ controlFont(HFONT font);
// Selects the control's font, or the default GUI font; answers the old one.
HFONT selectControlFont(HDC dc, HFONT font);
// A two-pixel 3D frame inside the rectangle, raised or sunken; the rectangle
// shrinks to what is inside it.
void drawFrame3d(HDC dc, RECT& rect, bool sunken);
void fillColor(HDC dc, const RECT& rect, int sysColor);
// One line of text at the rectangle, vertically centred.
void drawLine(HDC dc, std::u16string_view text, RECT rect, UINT align);
// The raised thumb of a scroll bar on its track: as long as the page's share
// of the range (at least 8 pixels; `plainLength` without a page), placed by
// the position.  Nothing for an empty track or range.
void drawThumb(HDC dc, const RECT& track, bool vertical, int min, int max, UINT page, int pos,
    int plainLength);

}  // namespace vx::window
