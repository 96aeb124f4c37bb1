#pragma once
// Drawing helpers shared by the system controls.

#include <string_view>

#include "platform/base/handles.h"
#include "platform/base/types.h"

namespace vx::window {

// Asks the parent for the control's colours (WM_CTLCOLOR*, the default
// answer when it gives none) and answers the background brush.
HBRUSH controlColors(HWND control, HDC dc, UINT ctlColorMessage);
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
void drawThumb(HDC dc, const RECT& track, bool vertical, int min, int max, UINT page, int pos, int plainLength);

}  // namespace vx::window
