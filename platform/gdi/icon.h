#pragma once
// Icons and cursors made from bitmaps.

#include "platform/gdi/gdi_object.h"

namespace vx::gdi {

inline Icon* findIcon(HICON h) { return find<Icon>(h, OBJ_ICON_KIND); }

// A new icon owning the surfaces (mask: RGB24 black and white, twice the
// height when there is no colour image).
HICON newIcon(CairoSurface mask, CairoSurface color, bool isIcon, DWORD xHotspot, DWORD yHotspot);

}  // namespace vx::gdi
