#include "plugin/report/report_mode.h"

#include <string>

#include "engine/api/report_libraries.h"
#include "engine/api/report_requests.h"
#include "engine/files/report_file_loaders.h"
#include "engine/window/report_window.h"
#include "platform/window/window.h"
#include "plugin/report/report_module.h"

namespace {

// The report window's style: child, visible, clipping siblings and
// children, border, both scroll bars, split and live scrolling.
constexpr DWORD kReportWindowStyle = 0x56B00003;

// The longest first file path taken (a longer one is refused, never cut).
constexpr size_t kMaxPath = 255;

}  // namespace

int32_t RF_PluginStart(HINSTANCE, const void*, const void* const* libraries, int32_t libraryCount,
    int32_t, int32_t width, int32_t height, int32_t, int32_t, HWND browserWindow,
    const void* objectName, const void*, int32_t*, void**, int32_t*, HWND* contentWindow,
    VXNP_CONTEXT*)
{
    const auto* const* list = reinterpret_cast<const WCHAR* const*>(libraries);
    const auto* name = static_cast<const WCHAR*>(objectName);
    if (!contentWindow || !list || libraryCount <= 0 || libraryCount > INT16_MAX)
        return -2;
    RFReportRecord* report = nullptr;
    std::u16string path;
    if (name) {
        report = rfLoadLibrary(list, static_cast<int16_t>(libraryCount), name, nullptr, 0);
    } else if (list[0]) {
        path = list[0];
        if (path.size() > kMaxPath)
            return -2;
        std::u16string error;
        report = rfLoadReportFile(path.c_str(), nullptr, false, &error);
    }
    if (!report)
        return -2;
    HWND window = rfCreateWindow(RF_REPORT_CLASS, nullptr, kReportWindowStyle, 0, 0, width, height,
        browserWindow, nullptr, rfModuleSettings().instance, report);
    *contentWindow = window;
    if (!window) {
        rfFreeReport(report);
        return -2;
    }
    // The rows come after the window's set-up, which would reset them, and
    // are then set up as every report's rows are.
    if (!path.empty()) {
        RFReportRecord* shown = rfReportOfWindow(window);
        if (rfLoadReportFileRows(path.c_str(), shown) == RF_FILE_OK && shown)
            rfSetUpRows(shown);
    }
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return 0;
}

VX_EXPORT int32_t RF_PluginStop(void**, int32_t*, int32_t*, HWND* contentWindow)
{
    if (contentWindow && *contentWindow) {
        if (IsWindow(*contentWindow))
            DestroyWindow(*contentWindow);
        *contentWindow = nullptr;
    }
    return 0;
}
