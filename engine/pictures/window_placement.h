#pragma once
// Dialog placement on the work area.

#include "platform/base/handles.h"

// Places the window without resizing it: centred across the work area,
// centred down it when it is at least three quarters of its height, else with
// its top at a third of the area less a quarter of its own height.
void osCenterWindow(HWND window);
