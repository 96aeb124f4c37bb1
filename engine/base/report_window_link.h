#pragma once
// The report window's link to its report: the window keeps the report
// record in its first window word.

#include "platform/window/window.h"

struct RFReportRecord;

// The record in the window's first word; null when the handle is no window
// or the word is 0.  The record is not checked: callers that serve only
// live reports ask the control interface (rfInterfaceStateOfWindow).
inline RFReportRecord* rfFromWindow(HWND window)
{
    return window && IsWindow(window)
        ? reinterpret_cast<RFReportRecord*>(GetWindowLongPtrW(window, 0))
        : nullptr;
}

// Clears the window's first word when the handle is a window, so that the
// window names no report any more.
inline void rfDetachWindow(HWND window)
{
    if (window && IsWindow(window))
        SetWindowLongPtrW(window, 0, 0);
}
