// The render verb: the picture of a report as its window shows it at a
// size, written as PNG.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/paint/windowless_paint.h"
#include "engine/print/preview_paint.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"
#include "platform/gdi/gdi.h"

namespace {

bool number(const std::string& text, int32_t low, int32_t high, int32_t* value)
{
    try {
        size_t used = 0;
        const long long v = std::stoll(text, &used);
        if (used != text.size() || v < low || v > high)
            return false;
        *value = static_cast<int32_t>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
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
        } else if (w == "--width" && more && number(words[i + 1], 1, 16384, &width)) {
            ++i;
        } else if (w == "--height" && more && number(words[i + 1], 1, 16384, &height)) {
            ++i;
        } else if (w == "--row" && more && number(words[i + 1], 1, INT32_MAX, &row)) {
            ++i;
        } else if (w == "--preview") {
            page = std::max(page, 1);
        } else if (w == "--page" && more && number(words[i + 1], 1, INT32_MAX, &page)) {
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
    if (int status = openHostReport(report, path, args.trusted, err))
        return status;
    if (!report.modifyAll(statements, err))
        return 1;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Print preview shows a printed page with its sheet (--page alone asks
    // for it too).
    const bool painted = page > 0 ? rfPaintPreviewPage(report.record(), dc, width, height, page) > 0
                                  : rfPaintWindowless(report.record(), dc, width, height, row - 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    const bool written = painted && WriteBitmapPng(bitmap, output.c_str());
    DeleteObject(bitmap);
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
