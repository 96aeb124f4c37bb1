#pragma once
// The class procedure of the list box and the static: the control object
// made on WM_CREATE lives in window word 0 and answers every later message.

#include "engine/window/window_ctrl.h"

template <typename Ctrl>
LRESULT rfCtrlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* ctrl = reinterpret_cast<RFCtrl*>(GetWindowLongPtrW(hwnd, 0));
    if (!ctrl) {
        if (msg != WM_CREATE)
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        auto* made = new Ctrl;
        if (!made)
            return -1;
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(made));
        return made->Create(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    }
    return ctrl->WndProc(msg, wParam, lParam);
}
