#pragma once
// The mouse wheel of the report window: whole notches scroll lines or pages
// (the part of a notch not yet used is kept for the next message), and with
// Ctrl each message zooms the report, or the preview page in print preview,
// by 10 percent keeping the first visible row on top.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFReportRecord;
class RFReportflowCtrl;

class RFWheelScroller {
public:
    explicit RFWheelScroller(RFReportflowCtrl* control);

    // `rowsPerView` rows fit in the view (0 when rows have no height);
    // `forceScroll` scrolls one notch whatever the delta, never zooms, and
    // keeps the remainder as it is.  0.
    int32_t OnMouseWheel(
        HWND window, LPARAM lParam, WPARAM wParam, int32_t rowsPerView, bool forceScroll);
    // Forgets the part of a notch not yet used.
    void Reset();

private:
    void Zoom(HWND window, bool up);

    RFReportflowCtrl* control_;
    RFReportRecord* record_;
};

// Lines to scroll per notch: the system's setting, -1 when it has none
// (negative: a page per notch).
int32_t rfWheelScrollLines();
