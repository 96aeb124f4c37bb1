/*
 * Builds absolute names, searches directory lists and forms temporary file names. Full names and
 * search hits both pass through absolutePath, which folds them, and then answerPath, which
 * converts them to UTF-16 and applies the shared buffer rule. Folding works on the text alone, so
 * symbolic links are not resolved. The file system is asked only for the current directory, for
 * the existence of a search candidate and to create a temporary file.
 */
#include "platform/kernel/path_name.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/base/wide_string.h"
#include "platform/kernel/native_path.h"

namespace {

// The absolute, folded form of a POSIX path.
std::optional<std::string> absolutePath(const std::string& path)
{
    // With the current directory "/w", "a/./b/../c/" becomes "/w/a/c/". The path must not be
    // empty, because its last character is read below; nativePath already refuses empty names.
    std::string whole = path;
    if (path.empty() || path[0] != '/') {
        const std::optional<std::string> cwd = currentDirectory();
        if (!cwd)
            return std::nullopt;
        whole = *cwd + "/" + path;
    }
    std::vector<std::string> parts;
    for (std::string& part : splitPathList(whole, '/')) {
        if (part == "..") {
            // At the root ".." has nothing to remove and is dropped, so "/../a" gives "/a".
            if (!parts.empty())
                parts.pop_back();
        } else if (part != ".") {
            parts.push_back(std::move(part));
        }
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    // Splitting loses a trailing slash, so it is restored from the input. When all components
    // folded away, the result is the root itself.
    if (result.empty() || path.back() == '/')
        result += "/";
    return result;
}

DWORD answerPath(const std::string& path, DWORD size, LPWSTR buffer, LPWSTR* filePart)
{
    const std::u16string wide = utf8ToUtf16(path);
    const DWORD result = copyToCallerBuffer(wide, size, buffer);
    if (filePart && result < size) {
        // For "/tmp/a" slash is 4 and the last component starts at buffer + 5; in "/tmp/" nothing
        // follows the slash, so the answer is null.
        const std::u16string::size_type slash = wide.rfind(u'/');
        *filePart = slash + 1 < wide.size() ? buffer + slash + 1 : nullptr;
    }
    return result;
}

}  // namespace

DWORD GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* filePart)
{
    const std::optional<std::string> path = nativePath(name);
    if (!path)
        return 0;
    const std::optional<std::string> full = absolutePath(*path);
    if (!full)
        return 0;
    return answerPath(*full, size, buffer, filePart);
}

DWORD SearchPathW(
    LPCWSTR path, LPCWSTR fileName, LPCWSTR extension, DWORD size, LPWSTR buffer, LPWSTR* filePart)
{
    std::optional<std::string> name = nativePath(fileName);
    if (!name)
        return 0;
    if (extension && *extension) {
        const std::string::size_type slash = name->rfind('/');
        // The dot is looked for only from the last slash on, so "lib.d/tool" still gets the
        // extension while "lib.d/tool.txt" keeps its own.
        if (name->find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) {
            const std::optional<std::string> ext = nativePath(extension);
            if (!ext)
                return 0;
            *name += *ext;
        }
    }

    std::vector<std::string> candidates;
    if ((*name)[0] == '/') {
        candidates.push_back(*name);
    } else if (path) {
        // A list that cannot be converted yields no candidates, so the call ends as not found.
        const std::optional<std::string> list = nativePath(path);
        for (const std::string& dir : list ? splitPathList(*list, ';') : std::vector<std::string>())
            candidates.push_back(dir + (dir.back() == '/' ? "" : "/") + *name);
    }
    for (const std::string& candidate : candidates) {
        struct stat st { };
        // The first candidate that exists wins, and a directory counts as well as a file.
        if (stat(candidate.c_str(), &st) != 0)
            continue;
        const std::optional<std::string> full = absolutePath(candidate);
        if (!full)
            return 0;
        return answerPath(*full, size, buffer, filePart);
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer)
{
    const char* tmpdir = std::getenv("TMPDIR");
    std::string dir = tmpdir && tmpdir[0] == '/' ? tmpdir : "/tmp";
    if (dir.back() != '/')
        dir += '/';
    return copyToCallerBuffer(utf8ToUtf16(dir), size, buffer);
}

UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR buffer)
{
    if (!path || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string stem = path;
    // An empty path gets no separator: adding one would move the name from the current directory
    // to the root.
    if (!stem.empty() && stem.back() != u'/' && stem.back() != u'\\')
        stem += u'/';
    if (prefix)
        stem += std::u16string(prefix).substr(0, 3);
    const auto nameOf = [&stem](UINT number) {
        // The number is at most FFFF here, so four digits and the terminator fit.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", number);
        return stem + utf8ToUtf16(hex) + u".tmp";
    };
    const auto answer = [buffer](const std::u16string& name, UINT number) -> UINT {
        if (name.size() + 1 > static_cast<size_t>(MAX_PATH)) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        copyToCallerBuffer(name, MAX_PATH, buffer);
        return number;
    };

    // Only these bits count, so 0x10000 becomes 0 and asks for a chosen number.
    unique &= 0xFFFF;
    if (unique != 0)
        return answer(nameOf(unique), unique);

    // Start somewhere different in each process and at each call; walk the
    // 65535 numbers until a file can be created that did not exist.
    const auto ticks =
        static_cast<UINT>(std::chrono::steady_clock::now().time_since_epoch().count());
    const UINT start = (ticks ^ (static_cast<UINT>(getpid()) << 7)) % 0xFFFF;
    for (UINT i = 0; i < 0xFFFF; ++i) {
        // Visits 1 to 65535 once each: a start of 65534 gives 65535, then 1. Zero is left out
        // because it is the failure result.
        const UINT number = (start + i) % 0xFFFF + 1;
        const std::u16string name = nameOf(number);
        // Tested before the file is created, so that a name too long for the buffer leaves no
        // empty file behind.
        if (name.size() + 1 > static_cast<size_t>(MAX_PATH))
            return answer(name, number);
        const std::optional<std::string> native = nativePath(name.c_str());
        if (!native)
            return 0;
        // O_EXCL makes the existence test and the creation one step, so two processes cannot both
        // be given the same new file.
        const int fd = open(native->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return answer(name, number);
        }
        // Only a name already taken is worth another number; a missing directory or a refused
        // permission would fail for the others too.
        if (errno != EEXIST) {
            setFileError(*native);
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
