#pragma once
// The size of the screen the layer stands in for, as the window manager
// tells it (no display exists).

#include "platform/display/system_metrics.h"

namespace vx::gdi {

inline int screenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
inline int screenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

}  // namespace vx::gdi
