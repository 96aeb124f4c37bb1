/*
 * Turns a request path into a file's bytes and media type, or into nothing. The checks on the
 * path's text come first, then both folder and file are resolved on disk and compared, and only
 * then is the file measured and read. Each refusal gives the same empty result, so the caller
 * cannot tell them apart.
 */
#include "host/command/serve_files.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include <sys/stat.h>

#include "platform/base/ascii_case.h"

namespace {

struct Kind {
    std::string_view suffix;
    std::string_view type;
};

// Suffixes must be in lower case, as typeOf lowers the path before comparing: "Logo.PNG" matches
// ".png".
constexpr std::array<Kind, 9> kKinds = {{
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".xml", "application/xml"},
    {".xsl", "application/xml"},
    {".png", "image/png"},
    {".gif", "image/gif"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".bmp", "image/bmp"},
}};

// The largest resource file handed out.
constexpr off_t kFileMost = off_t{64} << 20;

std::optional<std::string_view> typeOf(const std::string& path)
{
    const std::string lower = vx::asciiLowered(path);
    for (const Kind& kind : kKinds)
        if (lower.size() > kind.suffix.size() && lower.ends_with(kind.suffix))
            return kind.type;
    return std::nullopt;
}

// Whether every part of the relative path is a plain name.
bool plainParts(std::string_view path)
{
    if (path.empty())
        return false;
    size_t start = 0;
    // With `<=`, a trailing slash still yields a last, empty part: for "a/" start becomes 2, the
    // size, and the path is refused.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == path.npos ? path.npos : slash - start);
        if (part.empty() || part[0] == '.')
            return false;
        // Without the cast, UTF-8 bytes from 0x80 up could be negative as char and count as
        // control characters.
        for (char c : part)
            if (static_cast<unsigned char>(c) < ' ' || c == '\\' || c == 0x7f)
                return false;
        if (slash == path.npos)
            break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

}  // namespace

std::optional<ServedFile> servedFile(const std::string& folder, const std::string& path)
{
    if (path.size() < 2 || path[0] != '/')
        return std::nullopt;
    const std::string relative = path.substr(1);
    const std::optional<std::string_view> type = typeOf(relative);
    if (!type || !plainParts(relative))
        return std::nullopt;
    const std::optional<std::string> root = realPath(folder);
    const std::optional<std::string> file = root ? realPath(*root + "/" + relative) : std::nullopt;
    // The slash after the root matters: without it "/srv/rep" would also accept
    // "/srv/report2/a.css".
    if (!file || !file->starts_with(*root + "/"))
        return std::nullopt;
    struct stat info { };
    if (::stat(file->c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kFileMost)
        return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    // An empty file makes this insertion set the fail bit on `bytes`, which is harmless as only
    // str() is used afterwards.
    bytes << in.rdbuf();
    return ServedFile{bytes.str(), std::string(*type)};
}
