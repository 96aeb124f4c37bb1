/*
 * Turns wheel messages into WM_VSCROLL messages sent to the report window, or into a zoom change
 * made through the Describe and Modify hooks. OnMouseWheel chooses between the two, adds the
 * remainder kept in the control's input state, and works out whole notches and their unit. Because
 * that remainder lives in the control and not here, Reset clears it there.
 */
#include "engine/window/wheel_scroller.h"

#include <cstdlib>
#include <string>

#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/window_messages.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/window_hooks.h"
#include "platform/display/system_metrics.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int32_t kZoomStep = 10;
// Stands in as the current zoom when the describe hook is missing or its answer is not a usable
// number.
constexpr int32_t kDefaultZoom = 100;

}  // namespace

int32_t rfWheelScrollLines()
{
    UINT lines = 0;
    if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        return -1;
    // The system reports "one page per notch" as the largest UINT, which would not fit the signed
    // result, so it becomes -1 like a failed query.
    return lines > 0x7fffffffu ? -1 : static_cast<int32_t>(lines);
}

RFWheelScroller::RFWheelScroller(RFReportflowCtrl* control)
    : control_(control), record_(control ? control->Record() : nullptr)
{
}

void RFWheelScroller::Reset()
{
    if (control_)
        control_->Input().wheelRemainder = 0;
}

void RFWheelScroller::Zoom(HWND window, bool up)
{
    const bool preview = (record_->stateA & RF_A_PRINT_PREVIEW) != 0;
    const char16_t* path = preview ? u"reportflow.print.preview.zoom" : u"reportflow.zoom";
    int32_t zoom = kDefaultZoom;
    const RFWindowHooks& hooks = rfWindowHooks();
    if (hooks.describe) {
        if (WCHAR* answer = hooks.describe(record_, path)) {
            const std::u16string text(answer);
            memFree(record_->context, answer);
            // The answer is narrowed to char for strtol, which stops at the first character that
            // is not a digit. An answer without digits leaves end at the start, and the default
            // zoom stays.
            const std::string digits(text.begin(), text.end());
            char* end = nullptr;
            const long value = std::strtol(digits.c_str(), &end, 10);
            if (end != digits.c_str() && value > 0 && value < 100000)
                zoom = static_cast<int32_t>(value);
        }
    }
    // With a current zoom of 120, a wheel turn up sends the path followed by "=130".
    zoom += up ? kZoomStep : -kZoomStep;
    const std::string statement = "=" + std::to_string(zoom);
    const std::u16string request = path + std::u16string(statement.begin(), statement.end());
    if (hooks.modify)
        if (WCHAR* error = hooks.modify(record_, request.c_str()))
            memFree(record_->context, error);
    const RFOutputState* output = record_->output;
    // firstVisibleRow counts from 0 and is negative when there is none; the scroll message counts
    // from 1, so the fallback is row 1.
    const int32_t first = output && output->firstVisibleRow >= 0 ? output->firstVisibleRow : 0;
    SendMessageW(window, RF_MSG_SCROLL_TO_ROW, 0, first + 1);
}

int32_t RFWheelScroller::OnMouseWheel(
    HWND window, LPARAM lParam, WPARAM wParam, int32_t rowsPerView, bool forceScroll)
{
    (void)lParam;
    if (!control_ || !record_)
        return 0;
    RFInputState& input = control_->Input();
    const int32_t message = GET_WHEEL_DELTA_WPARAM(wParam);
    const bool up = message > 0;
    // A zoom returns before the remainder is read, so a part notch left from scrolling stays as it
    // was.
    if ((LOWORD(wParam) & MK_CONTROL) && !forceScroll) {
        Zoom(window, up);
        return 0;
    }
    // With a remainder of 80, a further 60 makes 140: one notch of 120 is scrolled and 20 is kept.
    const int32_t delta = forceScroll ? WHEEL_DELTA : message + input.wheelRemainder;
    const int32_t lines = rfWheelScrollLines();
    // Whole pages are used when the view holds fewer rows than a notch would scroll: 2 rows
    // against 3 lines, for example. A rowsPerView of 0 says nothing about the view and is left out
    // of this test.
    const bool byPage = lines < 0 || (rowsPerView > 0 && rowsPerView < lines) ||
        (record_->stateC & RF_C_SCROLLBYPAGE);
    const WPARAM direction =
        up ? (byPage ? SB_PAGEUP : SB_LINEUP) : (byPage ? SB_PAGEDOWN : SB_LINEDOWN);
    for (int32_t notch = std::abs(delta) / WHEEL_DELTA; notch > 0; --notch) {
        if (byPage) {
            SendMessageW(window, WM_VSCROLL, direction, 0);
            continue;
        }
        // Drawing is off while the lines of one notch are sent, so the view is repainted once per
        // notch and not once per line.
        SendMessageW(window, WM_SETREDRAW, FALSE, 0);
        for (int32_t line = 0; line < lines; ++line)
            SendMessageW(window, WM_VSCROLL, direction, 0);
        SendMessageW(window, WM_SETREDRAW, TRUE, 0);
        rfRepaintReport(record_, FALSE);
    }
    if (!forceScroll)
        input.wheelRemainder = (up ? 1 : -1) * (std::abs(delta) % WHEEL_DELTA);
    return 0;
}
