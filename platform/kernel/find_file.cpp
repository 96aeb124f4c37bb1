/*
 * Runs a directory search in two stages. Starting one turns the pattern into an absolute directory
 * and a list of matching names, held by an object in the kernel handle table. Each step then takes
 * the next name from that list and looks up its attributes, times and size at that moment, so
 * entries deleted since the start are passed over and entries created since are not seen. The
 * position lives in the object and has no lock of its own.
 */
#include "platform/kernel/find_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/base/wide_string.h"
#include "platform/kernel/file_system.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/native_path.h"
#include "platform/kernel/time.h"

namespace {

class FindObject : public KernelObject {
public:
    FindObject(std::string directory, std::vector<std::string> names)
        : directory_(std::move(directory)), names_(std::move(names))
    {
    }
    // CloseHandle refuses a search handle; FindClose ends it.
    bool closedByCloseHandle() const override { return false; }

    // Fills the data of the next entry that still exists.
    bool next(WIN32_FIND_DATAW& data)
    {
        while (position_ < names_.size()) {
            // The position moves on before the entry is examined, so a name that cannot be filled
            // in is skipped once and not tried again.
            const std::string& name = names_[position_++];
            if (fill(name, data))
                return true;
        }
        return false;
    }

private:
    bool fill(const std::string& name, WIN32_FIND_DATAW& data) const
    {
        const std::string path = directory_ + "/" + name;
        struct stat st { };
        // stat follows a symbolic link and describes its target; when the target is gone, lstat
        // describes the link itself, so a dangling link is still listed.
        if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0)
            return false;
        const std::u16string wide = utf8ToUtf16(name);
        // cFileName holds MAX_PATH units including the terminator, so a name of MAX_PATH units or
        // more is left out instead of being cut.
        if (wide.size() >= static_cast<size_t>(MAX_PATH))
            return false;
        // Clearing everything also supplies the terminator of cFileName, since the copy below
        // writes only the characters.
        std::memset(&data, 0, sizeof data);
        data.dwFileAttributes = fileAttributes(name, st);
        // struct stat has no creation time here, so the last write stands in for it.
        data.ftCreationTime = fileTimeFromTimespec(st.st_mtim);
        data.ftLastAccessTime = fileTimeFromTimespec(st.st_atim);
        data.ftLastWriteTime = fileTimeFromTimespec(st.st_mtim);
        // Directories report size 0. A file of 5368709120 bytes (5 GiB) gives high 1 and low
        // 1073741824.
        const auto size = S_ISDIR(st.st_mode) ? uint64_t{0} : static_cast<uint64_t>(st.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
        wide.copy(data.cFileName, wide.size());
        return true;
    }

    std::string directory_;
    std::vector<std::string> names_;
    size_t position_ = 0;
};

bool hasWildcard(const std::u16string& text)
{
    return text.find_first_of(u"*?") != std::u16string::npos;
}

}  // namespace

bool wildcardMatch(const char16_t* pattern, const char16_t* name)
{
    // Taken literally, "*.*" would demand a dot and miss names without one.
    if (crt::wcscmp(pattern, u"*.*") == 0)
        return true;
    // Greedy matching with one back-tracking point at the last "*".
    const char16_t* star = nullptr;
    const char16_t* resume = nullptr;
    // With "*ab" against "aab", the star first takes nothing, "a" matches and "b" fails on the
    // second "a"; the star then takes one character and "ab" matches the rest.
    while (*name) {
        if (*pattern == u'*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == u'?' || (*pattern && CharLowerW(*pattern) == CharLowerW(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern may only be stars, which match nothing.
    while (*pattern == u'*')
        ++pattern;
    return *pattern == 0;
}

HANDLE FindFirstFileW(LPCWSTR patternText, LPWIN32_FIND_DATAW data)
{
    const std::optional<std::string> pattern = nativePath(patternText);
    if (!pattern)
        return INVALID_HANDLE_VALUE;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string directory = parentDirectory(*pattern);
    if (directory[0] != '/') {  // the entries are looked at later, maybe from elsewhere
        const std::optional<std::string> cwd = currentDirectory();
        if (!cwd)
            return INVALID_HANDLE_VALUE;
        directory = *cwd + "/" + directory;
    }
    const std::string::size_type slash = pattern->rfind('/');
    const std::string last = slash == std::string::npos ? *pattern : pattern->substr(slash + 1);
    if (last.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::u16string wildcard = utf8ToUtf16(last);

    std::vector<std::string> names;
    struct stat st { };
    // An existing exact name wins without reading the directory. Otherwise the scan below can
    // still find it in another case.
    if (!hasWildcard(wildcard) && lstat(pattern->c_str(), &st) == 0) {
        names.push_back(last);
    } else {
        DIR* dir = opendir(directory.c_str());
        if (!dir) {
            const int err = errno;
            SetLastError(
                err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : osErrorFromErrno(err));
            return INVALID_HANDLE_VALUE;
        }
        while (const dirent* entry = readdir(dir))
            if (wildcardMatch(wildcard.c_str(), utf8ToUtf16(entry->d_name).c_str()))
                names.push_back(entry->d_name);
        closedir(dir);
    }

    auto search = std::make_shared<FindObject>(directory, std::move(names));
    // The first entry is fetched before the handle is made, so a search without results never
    // enters the table.
    if (!search->next(*data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return addKernelHandle(std::move(search));
}

BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW data)
{
    const std::shared_ptr<FindObject> search = findKernelObject<FindObject>(handle);
    if (!search)
        return FALSE;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!search->next(*data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    // Checking the kind first keeps this call from removing the handle of some other kernel
    // object.
    if (!findKernelObject<FindObject>(handle))
        return FALSE;
    return removeKernelHandle(handle) ? TRUE : FALSE;
}
