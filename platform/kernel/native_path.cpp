/*
 * Converts names, error numbers and result text between the wide-character calls and POSIX. The
 * functions that return an optional set the last error before they give nothing, so a caller only
 * has to return its own failure value.
 */
#include "platform/kernel/native_path.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/base/wide_string.h"

std::optional<std::string> nativePath(LPCWSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    if (!*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    std::optional<std::string> path = utf16ToUtf8Exact(name);
    if (!path) {
        SetLastError(ERROR_INVALID_NAME);
        return std::nullopt;
    }
    for (char& c : *path)
        if (c == '\\')
            c = '/';
    return path;
}

// Trailing slashes are skipped first, then the slashes before the last component, so "a//b/" gives
// "a". For "/x" and "/" stop reaches 0, which stands for the root.
std::string parentDirectory(const std::string& path)
{
    std::string::size_type end = path.size();
    while (end > 1 && path[end - 1] == '/')  // "a/b/" names b
        --end;
    const std::string::size_type slash = path.rfind('/', end - 1);
    if (slash == std::string::npos)
        return ".";
    std::string::size_type stop = slash;
    while (stop > 0 && path[stop - 1] == '/')
        --stop;
    return stop == 0 ? "/" : path.substr(0, stop);
}

DWORD fileErrorFromErrno(int err, const std::string& path)
{
    if (err == ENOTDIR)
        return ERROR_PATH_NOT_FOUND;
    if (err == ENOENT) {
        struct stat st { };
        const std::string dir = parentDirectory(path);
        return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                  : ERROR_PATH_NOT_FOUND;
    }
    return osErrorFromErrno(err);
}

void setFileError(const std::string& path)
{
    // Saved before anything else, since the stat in fileErrorFromErrno can overwrite errno.
    const int err = errno;
    SetLastError(fileErrorFromErrno(err, path));
}

DWORD copyToCallerBuffer(std::u16string_view text, DWORD size, LPWSTR buffer)
{
    // For "abc" needed is 4: a size of 4 copies the text and returns 3, a size of 3 copies nothing
    // and returns 4.
    const auto needed = static_cast<DWORD>(text.size() + 1);
    if (!buffer || size < needed)
        return needed;
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return needed - 1;
}

std::optional<std::string> currentDirectory()
{
    std::string dir(256, '\0');
    // ERANGE means only that the buffer is too small, so it doubles from 256 until the path fits;
    // other errors end the call.
    while (!getcwd(dir.data(), dir.size())) {
        if (errno != ERANGE) {
            SetLastError(osErrorFromErrno(errno));
            return std::nullopt;
        }
        dir.resize(dir.size() * 2);
    }
    dir.resize(dir.find('\0'));
    return dir;
}

std::vector<std::string> splitPathList(const std::string& list, char separator)
{
    std::vector<std::string> entries;
    std::string::size_type start = 0;
    while (start <= list.size()) {
        std::string::size_type end = list.find(separator, start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            entries.push_back(list.substr(start, end - start));
        // Steps over the separator; after the last entry this passes list.size() and ends the
        // loop. "a;;b" gives "a" and "b".
        start = end + 1;
    }
    return entries;
}
