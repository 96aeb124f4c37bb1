#pragma once
// The frame of a window in its picture: border, client edge, caption and
// the window's own scroll bars, drawn in the classic look.

#include "platform/window/window_manager.h"

namespace vx::window {

void paintFrame(HWND hwnd, const Window& w);

}  // namespace vx::window
