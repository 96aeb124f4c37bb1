// The render verb: the picture of a report as its window shows it at a
// size, written as PNG.  The report is shown in a report window of that
// size under a host window, scrolled to the row asked for, and the
// window's picture is written.  A label report, and a report in print
// preview (a report that holds report controls is put there when it is
// set up), shows its first page on the preview sheet.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/data/table_rows.h"
#include "engine/model/report_object.h"
#include "engine/print/preview_paint.h"
#include "engine/window/report_window.h"
#include "engine/window/view_geometry.h"
#include "engine/window/view_service.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/paint.h"

namespace {

// Paints the report through a report window of the size with row `row`
// (from 0) at the top; the window takes the report with it.
bool paintThroughWindow(RFReportRecord* report, HDC dc, int32_t width, int32_t height, int32_t row)
{
    HWND host = CreateWindowExW(0, u"STATIC", u"reportflow", WS_POPUP | WS_VISIBLE, 0, 0, width,
        height, nullptr, nullptr, nullptr, nullptr);
    HWND window = host ? rfCreateWindow(nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, width,
                             height, host, nullptr, nullptr, report)
                       : nullptr;
    if (!window) {
        if (host)
            DestroyWindow(host);
        rfDestroyReport(report);
        return false;
    }
    RFViewService* view = report->object->ViewService();
    if (view && row > 0 && row < rfRowCount(report))
        view->VScroll(window, rfRowTop(report, row), RF_SB_TO_OFFSET);
    UpdateWindow(window);
    RECT all{0, 0, width, height};
    const bool painted = rfPaintWindowTo(window, dc, &all) != 0;
    DestroyWindow(host);
    return painted;
}

}  // namespace

int verbRender(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& words = args.words;
    std::string path, output;
    std::vector<std::string> statements;
    int32_t width = 800, height = 600, row = 1, page = 0;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool more = i + 1 < words.size();
        if (w == "-o" && more && output.empty()) {
            output = words[++i];
        } else if (w == "--width" && more && verbNumber(words[i + 1], 1, 16384, &width)) {
            ++i;
        } else if (w == "--height" && more && verbNumber(words[i + 1], 1, 16384, &height)) {
            ++i;
        } else if (w == "--row" && more && verbNumber(words[i + 1], 1, INT32_MAX, &row)) {
            ++i;
        } else if (w == "--preview") {
            page = std::max(page, 1);
        } else if (w == "--page" && more && verbNumber(words[i + 1], 1, INT32_MAX, &page)) {
            ++i;
        } else if (w == "-m" && more) {
            statements.push_back(words[++i]);
        } else if (path.empty() && !w.empty() && w[0] != '-') {
            path = w;
        } else {
            return verbUsage(words[0], err);
        }
    }
    if (path.empty() || output.empty())
        return verbUsage(words[0], err);
    HostReport report;
    // Without print preview the report goes into a window, which lays out
    // its rows itself.
    const HostReport::Shown shown =
        page > 0 ? HostReport::Shown::Windowless : HostReport::Shown::InWindow;
    if (int status = openHostReport(report, path, args.trusted, err, shown))
        return status;
    if (!report.modifyAll(statements, err))
        return 1;
    const vx::gdi::GdiObject<HBITMAP> bitmap(CreateBitmap(width, height, 1, 32, nullptr));
    bool painted = false;
    {
        const vx::gdi::MemoryDc dc(CreateCompatibleDC(nullptr));
        const vx::gdi::Selection onBitmap(dc, bitmap);
        // Print preview shows a printed page with its sheet (--page alone
        // asks for it too).
        painted = page > 0 ? rfPaintPreviewPage(report.record(), dc, width, height, page) > 0
                           : paintThroughWindow(report.release(), dc, width, height, row - 1);
    }
    const bool written = painted && WriteBitmapPng(bitmap, output.c_str());
    if (!painted) {
        err << path << ": the report cannot be painted\n";
        return 1;
    }
    if (!written) {
        err << "reportflow: cannot write " << output << "\n";
        return 1;
    }
    out << output << ": " << width << " x " << height << "\n";
    return 0;
}
