#pragma once
// RFCursor: a system cursor (the hourglass unless another is named) shown
// for the length of a scope; the cursor shown before comes back at its end.

#include "platform/window/cursor.h"

class RFCursor {
public:
    explicit RFCursor(LPCWSTR shape = IDC_WAIT) : previous_(SetCursor(LoadCursorW(nullptr, shape)))
    {
    }
    ~RFCursor() { SetCursor(previous_); }
    RFCursor(const RFCursor&) = delete;
    RFCursor& operator=(const RFCursor&) = delete;

private:
    HCURSOR previous_;
};
