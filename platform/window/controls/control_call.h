#pragma once
// The opening every system control's window procedure shares: WM_NCCREATE
// makes the control's state, later messages find it, and the font messages
// are answered from it.

#include <memory>

#include "platform/window/window_manager.h"

namespace vx::window {

// A message for a control.  When `state` is null the message was answered
// here and `result` is the answer; otherwise the procedure handles it with
// its window record and state.
template <typename State>
struct ControlCall {
    WindowPtr window;
    std::shared_ptr<State> state;
    LRESULT result = 0;
};

// `make(window, createStruct)` answers the new state on WM_NCCREATE.  A
// control that keeps its own text answers TRUE there; the others let
// DefWindowProcW keep the creation title.
template <typename State, typename Make>
ControlCall<State> openControlCall(
    HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Make make, bool keepsOwnText = false)
{
    ControlCall<State> call{find(hwnd), nullptr, 0};
    if (!call.window)
        return call;
    if (msg == WM_NCCREATE) {
        call.window->control = make(*call.window, reinterpret_cast<const CREATESTRUCTW*>(lParam));
        call.result = keepsOwnText ? TRUE : DefWindowProcW(hwnd, msg, wParam, lParam);
        return call;
    }
    auto state = std::dynamic_pointer_cast<State>(call.window->control);
    if (!state) {
        call.result = DefWindowProcW(hwnd, msg, wParam, lParam);
        return call;
    }
    if (!fontMessage(hwnd, *state, msg, wParam, lParam, &call.result))
        call.state = std::move(state);
    return call;
}

// The same for a state made by its default constructor.
template <typename State>
ControlCall<State> openControlCall(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return openControlCall<State>(hwnd, msg, wParam, lParam,
        [](Window&, const CREATESTRUCTW*) { return std::make_shared<State>(); });
}

}  // namespace vx::window
