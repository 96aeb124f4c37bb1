/*
 * Declares the message handlers of the system controls, each with the four standard window
 * procedure arguments. The edit, date picker and month calendar procedures find their state
 * through openControlCall, which makes it on WM_NCCREATE, so that message must come first.
 */
#pragma once
// The window procedures of the system controls.

#include "platform/window/messages.h"

namespace vx::window {

LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT tabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT datePickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT monthCalendarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace vx::window
