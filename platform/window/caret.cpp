/*
 * Keeps the state of a single caret for the process; a null owner means there is none, and most
 * calls then fail.
 */
#include "platform/window/caret.h"

#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

CaretState g_state;

// A null window stands for whichever window owns the caret now.
bool owns(HWND hwnd) { return g_state.owner && (!hwnd || hwnd == g_state.owner); }

}  // namespace

const CaretState& caret() { return g_state; }

void dropCaret(HWND hwnd)
{
    if (g_state.owner == hwnd)
        g_state = CaretState{};
}

}  // namespace vx::window

using namespace vx::window;

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
    if (!findOrFail(hwnd))
        return FALSE;
    // Replaces any earlier caret, whoever owned it. The new one starts with a hide count of 1, and
    // a width of 0 becomes 1.
    g_state = CaretState{hwnd, SIZE{width ? width : 1, height}, POINT{}, 1};
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!g_state.owner)
        return FALSE;
    g_state = CaretState{};
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    if (!g_state.owner)
        return FALSE;
    g_state.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(POINT* point)
{
    if (!point || !g_state.owner)
        return FALSE;
    *point = g_state.pos;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    if (!owns(hwnd) || g_state.hidden == 0)
        return FALSE;
    // Hides add up: a new caret hidden once more needs two shows.
    --g_state.hidden;
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    if (!owns(hwnd))
        return FALSE;
    ++g_state.hidden;
    return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }
