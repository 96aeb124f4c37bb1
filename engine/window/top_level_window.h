#pragma once
// The top of a window's parent chain.

#include "platform/base/handles.h"

// Follows the parents of `window` to the top; with `stopAtPopup` it stops
// at the first window whose style has WS_POPUP.  Null for a null window.
HWND rfTopLevelWindow(HWND window, bool stopAtPopup);
