/*
 * Passes text drawing and window repaints on to the system and stores the outcome of each such
 * call in one error field. Drawing works on a private copy of the text, while the two repaint
 * calls first check the report's windowless flag and then leave the stored error as it was. The
 * factory answers null when memory runs out.
 */
#include "export/screen_renderer.h"

#include <new>
#include <string>

#include "engine/base/report_record.h"
#include "platform/base/error_codes.h"
#include "platform/gdi/gdi.h"
#include "platform/window/paint.h"

namespace {

// Tabs are expanded, one character wide.
constexpr UINT kTabFormat = DT_EXPANDTABS | DT_TABSTOP;
constexpr int kTabLength = 1;

}  // namespace

int32_t RFScreenRenderer::drawText(
    HDC dc, const WCHAR* text, int32_t count, RECT* rect, UINT format)
{
    // The drawing may change its text (DT_MODIFYSTRING): it gets a copy.
    std::u16string copy;
    // A null text draws as an empty one, whatever the count; a negative count means the text runs
    // to its terminating zero.
    if (text)
        copy = count < 0 ? std::u16string(text) : std::u16string(text, static_cast<size_t>(count));
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), kTabLength, 0, 0, 0};
    const int result = DrawTextExW(dc, copy.data(), count < 0 ? -1 : static_cast<int>(copy.size()),
        rect, format | kTabFormat, &params);
    // DrawTextExW answers the text height, and 0 when it fails.
    Record(result > 0);
    return result;
}

int32_t RFScreenRenderer::invalidate(HWND window, const RECT* rect, BOOL erase)
{
    if (Windowless())
        return 1;
    const bool done = InvalidateRect(window, rect, erase) != FALSE;
    Record(done);
    return done ? 1 : 0;
}

int32_t RFScreenRenderer::reset() { return 0; }

int32_t RFScreenRenderer::update(HWND window)
{
    if (Windowless())
        return 1;
    const bool done = UpdateWindow(window) != FALSE;
    Record(done);
    return done ? 1 : 0;
}

// Has to run straight after the call it judges, since a later system call may replace the code
// GetLastError gives.
void RFScreenRenderer::Record(bool succeeded) { error_ = succeeded ? 0 : GetLastError(); }

bool RFScreenRenderer::Windowless() const
{
    return report_ && (report_->reportFlags & RF_REPORT_WINDOWLESS);
}

RFRenderingEngine* rfCreateScreenRenderer(RFReportRecord* report)
{
    return new (std::nothrow) RFScreenRenderer(report);
}
