// The page verb: the host plays the browser for an HTML page.  It reads the
// page, makes a plug-in instance for each EMBED element (the plug-in that
// the element's type or file names), hands each its files and a window of
// the element's size, runs the message loop until nothing is left to do,
// and writes the picture of the page's windows.  A plug-in's message is
// printed with the element it belongs to; the other elements go on.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/browser/page_browser.h"
#include "host/browser/page_reader.h"
#include "host/command/verbs.h"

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
    const bool written = browser.writePicture(output);
    browser.close();
    if (!written) {
        err << "reportflow: cannot write " << output << "\n";
        return 1;
    }
    out << output << ": " << options.width << " x " << options.height << ", " << page.embeds.size()
        << " EMBED element" << (page.embeds.size() == 1 ? "" : "s") << "\n";
    return 0;
}
