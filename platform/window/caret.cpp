#include "platform/window/caret.h"

#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

CaretState state;

bool owns(HWND hwnd) { return state.owner && (!hwnd || hwnd == state.owner); }

}  // namespace

const CaretState& caret() { return state; }

void dropCaret(HWND hwnd)
{
    if (state.owner == hwnd)
        state = CaretState{};
}

}  // namespace vx::window

using namespace vx::window;

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
    if (!findOrFail(hwnd))
        return FALSE;
    state = CaretState{hwnd, SIZE{width ? width : 1, height}, POINT{}, 1};
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!state.owner)
        return FALSE;
    state = CaretState{};
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    if (!state.owner)
        return FALSE;
    state.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(POINT* point)
{
    if (!point || !state.owner)
        return FALSE;
    *point = state.pos;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    if (!owns(hwnd) || state.hidden == 0)
        return FALSE;
    --state.hidden;
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    if (!owns(hwnd))
        return FALSE;
    ++state.hidden;
    return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }
