#pragma once
// The system's own bitmaps, loaded with LoadBitmapW and no instance: drawn
// here in the classic look, since no system supplies them on this platform.

#include "platform/base/handles.h"
#include "platform/base/types.h"

// The check-box bitmap: 4 columns (clear, checked, pushed clear, pushed
// checked) by 3 rows (check box, radio button, three-state box) of 13 by 13
// cells.
inline constexpr UINT OBM_CHECKBOXES = 32759;

namespace vx::gdi {

// A new bitmap of the system bitmap `id`, or null when there is none of
// that number.
HBITMAP systemBitmap(UINT id);

}  // namespace vx::gdi
