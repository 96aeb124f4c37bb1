// The page verb: the host plays the browser for an HTML page.  It reads the
// page, makes a plug-in instance for each EMBED element (the plug-in that
// the element's type or file names), hands each its files and a window of
// the element's size, runs the message loop until nothing is left to do,
// and writes the picture of the page's windows.  A plug-in's message is
// printed with the element it belongs to; the other elements go on, and the
// verb fails when any element did not start.  A report file of the page that
// cannot be read is named as damaged beside the plug-in's message.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/api/report_requests.h"
#include "host/browser/page_browser.h"
#include "host/browser/page_reader.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"
#include "platform/base/ascii_case.h"

namespace {

// The largest page read.
constexpr std::uintmax_t kMostPageBytes = 16u << 20;

// The folder of the running program, where the plug-ins are.
std::string programFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

// Whether the element did not start: no plug-in, no instance, or the
// plug-in told of an error while it started.
bool failed(const PageInstance& instance)
{
    return !instance.plugin || !instance.created || !instance.messages.empty();
}

// Why the report file an element names inside the page's folder cannot be
// shown, or empty when it can (or names no report file there).
std::string damage(const PageInstance& instance, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const std::optional<std::string> source = instance.element.attribute("src");
    if (!source || source->empty())
        return {};
    std::error_code error;
    const fs::path base = fs::weakly_canonical(folder, error);
    const fs::path file = fs::weakly_canonical(folder / *source, error);
    const auto [end, rest] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (error || end != base.end() || !fs::is_regular_file(file, error))
        return {};
    RFReportRecord* record = nullptr;
    std::string why;
    switch (loadReportFile(file.string(), false, &record, &why)) {
    case ImageFile::Loaded:
        rfDestroyReport(record);
        return {};
    case ImageFile::Failed:
        return why;
    case ImageFile::None:
        break;
    }
    return vx::asciiLowered(file.extension().string()) == ".rfr"
        ? "it cannot be read as a report file"
        : "";
}

}  // namespace

int verbPage(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& words = args.words;
    std::string path, output;
    PageOptions options;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool more = i + 1 < words.size();
        if (w == "-o" && more && output.empty()) {
            output = words[++i];
        } else if (w == "--width" && more && verbNumber(words[i + 1], 16, 8192, &options.width)) {
            ++i;
        } else if (w == "--height" && more && verbNumber(words[i + 1], 16, 8192, &options.height)) {
            ++i;
        } else if (w == "--log") {
            options.log = true;
        } else if (path.empty() && !w.empty() && w[0] != '-') {
            path = w;
        } else {
            return verbUsage(words[0], err);
        }
    }
    if (path.empty() || output.empty())
        return verbUsage(words[0], err);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMostPageBytes) {
        err << "reportflow: cannot read the page " << path << "\n";
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const PageReading page = readPage(text.str());
    std::string folder = std::filesystem::path(path).parent_path().string();
    PageBrowser browser(folder.empty() ? "." : folder, programFolder(), options, out, err);
    browser.show(page, path);
    int failures = 0;
    for (const auto& instance : browser.instances()) {
        if (!failed(*instance))
            continue;
        ++failures;
        if (const std::string why = damage(*instance, folder.empty() ? "." : folder); !why.empty())
            err << "EMBED " << instance->number << " (line " << instance->element.line
                << "): the report file " << *instance->element.attribute("src")
                << " is damaged: " << why << "\n";
    }
    const bool written = browser.writePicture(output);
    browser.close();
    if (!written) {
        err << "reportflow: cannot write " << output << "\n";
        return 1;
    }
    out << output << ": " << options.width << " x " << options.height << ", " << page.embeds.size()
        << " EMBED element" << (page.embeds.size() == 1 ? "" : "s") << "\n";
    if (failures > 0) {
        err << "reportflow: " << failures << " of " << page.embeds.size()
            << " EMBED elements did not start\n";
        return 1;
    }
    return 0;
}
