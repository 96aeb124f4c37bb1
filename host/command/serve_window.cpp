/*
 * Makes a zero-sized window, never shown, whose extra bytes carry the report record's pointer.
 */
#include "host/command/serve_window.h"

#include "platform/window/window.h"

namespace {

constexpr const WCHAR* kClassName = u"ReportflowServeHost";

}  // namespace

ServeWindow::ServeWindow(RFReportRecord* record)
{
    // Runs once per process, since registering the same class name again would fail.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        // Reserves the room that SetWindowLongPtrW writes at offset 0.
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.lpszClassName = kClassName;
        return RegisterClassW(&wc) != 0;
    }();
    if (registered)
        window_ =
            CreateWindowExW(0, kClassName, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (window_)
        SetWindowLongPtrW(window_, 0, reinterpret_cast<LONG_PTR>(record));
}

ServeWindow::~ServeWindow()
{
    if (window_)
        DestroyWindow(window_);
}
