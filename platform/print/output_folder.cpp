/*
 * Picks the directory for printed files from the environment and turns any given name into a
 * single file name that can be joined to it.
 */
#include "platform/print/output_folder.h"

#include <cstdlib>

#include "platform/base/utf.h"
#include "platform/settings/config_directory.h"

namespace vx::print {

namespace {

constexpr size_t kLongestName = 100;

}  // namespace

std::string outputFolder()
{
    if (const char* own = std::getenv("VX_PRINT_DIR"); own && *own)
        return own;
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask, and the choice
    // falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/reportflow/output";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/reportflow/output";
    return ".reportflow-output";
}

std::u16string outputFolderPath(const std::u16string& fileName)
{
    const std::string folder = outputFolder();
    if (vx::settings::makeDirectories(folder) != 0)
        return {};
    const size_t slash = fileName.find_last_of(u"/\\");
    const std::u16string last =
        slash == std::u16string::npos ? fileName : fileName.substr(slash + 1);
    return utf8ToUtf16(folder) + u"/" + documentFileName(last);
}

std::u16string documentFileName(const std::u16string& documentName)
{
    std::u16string name;
    for (char16_t c : documentName) {
        const bool highSurrogate = c >= 0xD800 && c < 0xDC00;
        // A surrogate pair is never cut: with 99 characters taken, a high surrogate counts as two
        // and ends the name.
        if (name.size() + (highSurrogate ? 2 : 1) > kLongestName)
            break;
        // A dot still counts as leading after underscores, so "..a/b" becomes "__a_b".
        const bool leadingDot = c == u'.' && name.find_first_not_of(u'_') == std::u16string::npos;
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || leadingDot)
            c = u'_';
        name += c;
    }
    return name.empty() ? u"Reportflow" : name;
}

}  // namespace vx::print
