#pragma once
// The caret of the focus window: its owner, size, position and hide count.
// Only the state is kept; the edit control draws its own caret.

#include "platform/window/window.h"

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
UINT GetCaretBlinkTime();

namespace vx::window {

struct CaretState {
    HWND owner = nullptr;
    SIZE size{};
    POINT pos{};
    int hidden = 1;  // a new caret is hidden until shown
};

const CaretState& caret();
// Destroys the caret when the window owns it.
void dropCaret(HWND hwnd);

}  // namespace vx::window
