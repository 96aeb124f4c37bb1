#pragma once
// RFScreenRenderer: the output engine of a report on the screen, which
// every report record holds from its set-up on (without a window, or when
// its report window's control is made).  It draws the painter's plain text
// and repaints the report window; a report set up without a window has
// nothing to repaint, so both repaints answer 1 without asking the system.
// Every call keeps the system's error code of a failure (0 after a call
// that succeeded).

#include <cstdint>

#include "engine/base/rendering_engine.h"

class RFScreenRenderer final : public RFRenderingEngine {
public:
    explicit RFScreenRenderer(RFReportRecord* report) : report_(report) { }

    int32_t drawText(HDC dc, const WCHAR* text, int32_t count, RECT* rect, UINT format) override;
    int32_t run() override { return 0; }
    int32_t invalidate(HWND window, const RECT* rect, BOOL erase) override;
    int32_t reset() override;
    int32_t update(HWND window) override;

    // The system's error code of the last call that failed, 0 after one
    // that succeeded.
    DWORD LastError() const { return error_; }

private:
    // Keeps the error of a failed call (or clears it after a success).
    void Record(bool succeeded);
    bool Windowless() const;

    DWORD error_ = 0;
    RFReportRecord* report_;
};

// The factory that the save-as layer's registration installs.
RFRenderingEngine* rfCreateScreenRenderer(RFReportRecord* report);
