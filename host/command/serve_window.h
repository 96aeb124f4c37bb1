#pragma once
// The window that holds the report `reportflow serve` serves, as a report
// window would hold it (its first window word names the report record), so
// that the web actions reach the report through the control interface.
// Destroyed with its holder.

#include "platform/base/handles.h"

struct RFReportRecord;

class ServeWindow {
public:
    explicit ServeWindow(RFReportRecord* record);
    ~ServeWindow();
    ServeWindow(const ServeWindow&) = delete;
    ServeWindow& operator=(const ServeWindow&) = delete;
    // Null when no window could be made.
    HWND get() const { return window_; }

private:
    HWND window_ = nullptr;
};
