// Where the resource files of an XHTML page go; see the header.

#include "web/xhtml/resource_locator.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/kernel/native_path.h"

namespace {

// Works out where a resource file is written and how the page refers to it. rfXhtmlLocateResource
// splits the publish path into a directory and a file prefix, derives a base URL from the
// directory when none is given, and appends prefix and name part to both results. It uses
// rfXhtmlCheckDirectory twice, first only to look and then to create. The client id is worked out
// apart from this.
constexpr std::u16string_view kWebPrefix = u"webRF";
constexpr std::u16string_view kControlPrefix = u"objWebReportflowControl";
constexpr std::u16string_view kControlShort = u"rf";
constexpr std::u16string_view kWindowsFileUrl = u"file:///";
constexpr std::u16string_view kPosixFileUrl = u"file://";

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

size_t lastSeparator(std::u16string_view path)
{
    const size_t slash = path.rfind(u'/');
    const size_t backslash = path.rfind(u'\\');
    // npos is the largest size_t, so a missing separator has to be sorted out before the two
    // positions are compared.
    if (slash == std::u16string_view::npos)
        return backslash;
    if (backslash == std::u16string_view::npos)
        return slash;
    return slash > backslash ? slash : backslash;
}

char16_t separatorOf(std::u16string_view path)
{
    return path.find(u'\\') != std::u16string_view::npos ? u'\\' : u'/';
}

// The file URL of a publish directory, or empty when it is not absolute.
std::u16string directoryUrl(std::u16string_view directory)
{
    std::u16string url;
    if (directory.find(u'\\') != std::u16string_view::npos) {
        url = kWindowsFileUrl;
        for (char16_t c : directory)
            url += c == u':' ? u'|' : (c == u'\\' ? u'/' : c);
    } else if (!directory.empty() && directory.front() == u'/') {
        url = kPosixFileUrl;
        url += directory;
    }
    while (url.size() > kWindowsFileUrl.size() && url.back() == u'/')
        url.pop_back();
    return url;
}

}  // namespace

int32_t rfXhtmlCheckDirectory(std::u16string_view path, bool create)
{
    const std::u16string name(path);
    const std::optional<std::string> native = nativePath(name.c_str());
    if (!native)
        return RF_XHTML_NOT_DIRECTORY;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(*native, error);
    if (std::filesystem::is_directory(status))
        return RF_XHTML_DIRECTORY;
    if (std::filesystem::exists(status) || !create)
        return RF_XHTML_NOT_DIRECTORY;
    // The error code keeps this overload from throwing; its value is not looked at.
    std::filesystem::create_directories(*native, error);
    return RF_XHTML_DIRECTORY;
}

RFXhtmlResourceLocation rfXhtmlLocateResource(std::u16string_view resourceBase,
    std::u16string_view publishPath, std::u16string_view prefix, std::u16string_view namePart)
{
    std::u16string directory(publishPath);
    std::u16string filePrefix(prefix);
    // Only a path that is not an existing directory is examined for a file name, so an existing
    // directory "/pub/v1.2" keeps its last part.
    if (!publishPath.empty() &&
        rfXhtmlCheckDirectory(publishPath, false) == RF_XHTML_NOT_DIRECTORY) {
        const size_t cut = lastSeparator(publishPath);
        const std::u16string_view last =
            cut == std::u16string_view::npos ? publishPath : publishPath.substr(cut + 1);
        const size_t dot = last.rfind(u'.');
        // Without a dot in the last part the path counts as a directory still to be made, and the
        // given prefix stays. "/pub/a.b.htm" gives the directory "/pub/" and the prefix "a.b".
        if (dot != std::u16string_view::npos) {
            directory = cut == std::u16string_view::npos
                ? std::u16string()
                : std::u16string(publishPath.substr(0, cut + 1));
            filePrefix = last.substr(0, dot);
        }
    }
    std::u16string baseUrl(resourceBase);
    if (baseUrl.empty())
        baseUrl = directoryUrl(directory);

    RFXhtmlResourceLocation location{baseUrl, directory};
    // When the directory cannot be used, the caller gets the base URL and the directory without
    // any file name.
    if (!directory.empty() && rfXhtmlCheckDirectory(directory, true) == RF_XHTML_NOT_DIRECTORY)
        return location;
    if (!location.url.empty() && location.url.back() != u'/')
        location.url += u'/';
    location.url += filePrefix;
    location.url += namePart;
    if (!location.path.empty()) {
        if (!isSeparator(location.path.back()))
            location.path += separatorOf(location.path);
        location.path += filePrefix;
        location.path += namePart;
    }
    return location;
}

std::u16string rfXhtmlClientId(std::u16string_view objectName, int32_t resourceNumber)
{
    std::u16string id;
    if (objectName.starts_with(kWebPrefix)) {
        id = kWebPrefix;
        const std::string number = std::to_string(resourceNumber);
        id.append(number.begin(), number.end());
    } else {
        id = objectName;
    }
    // An id built from "webRF" cannot match here, so only copied names are shortened:
    // "objWebReportflowControl7" becomes "rf7".
    if (id.starts_with(kControlPrefix))
        id.replace(0, kControlPrefix.size(), kControlShort);
    return id;
}
