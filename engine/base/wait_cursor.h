#pragma once
// RFCursor: a pointer shown for the length of a scope (the wait cursor of
// every long operation, the hourglass unless another system cursor is
// named), the previous one put back at its end.

#include "platform/window/cursor.h"

class RFCursor {
public:
    explicit RFCursor(LPCWSTR systemCursor = IDC_WAIT)
        : previous_(SetCursor(LoadCursorW(nullptr, systemCursor)))
    {
        ShowCursor(TRUE);
    }
    ~RFCursor()
    {
        ShowCursor(FALSE);
        SetCursor(previous_);
    }
    RFCursor(const RFCursor&) = delete;
    RFCursor& operator=(const RFCursor&) = delete;

private:
    HCURSOR previous_;
};
