/*
 * Lists a directory's files and subdirectories into a dialog control, or tells whether there are
 * such entries. Each public call first has resolve turn the caller's path pattern into a full
 * directory and a wildcard, which also overwrites the caller's buffer. forEachEntry then walks the
 * directory, once with the wildcard for files and once with "*" for subdirectories, so the
 * wildcard does not filter the latter. The callback decides by the flags what counts, and its
 * answer says whether to stop: filling goes on to the end, checking stops at the first hit.
 */
#include "runtime/os/files/dir_list.h"

#include <string>

#include "platform/kernel/file.h"
#include "platform/kernel/file_system.h"
#include "platform/kernel/find_file.h"
#include "platform/kernel/path_name.h"
#include "platform/ui/dialog.h"
#include "runtime/os/files/path_parts.h"

namespace {

// The two kinds of control need different messages for the same steps, so fill takes the pair as
// an argument.
struct ListMessages {
    UINT reset;
    UINT add;
};
constexpr ListMessages kListBox{LB_RESETCONTENT, LB_ADDSTRING};
constexpr ListMessages kComboBox{CB_RESETCONTENT, CB_ADDSTRING};

// The directory to list and the wildcard pattern of a path pattern.
struct Listing {
    std::u16string directory;  // full path
    std::u16string pattern;
};

// Splits the path pattern, resolves its directory against the current
// directory and writes the wildcard pattern over the path; false when the
// directory is not there or too long.
bool resolve(WCHAR* spec, Listing& out)
{
    if (!spec)
        return false;
    const std::u16string text(spec);
    WCHAR directory[263];
    if (text.find_first_of(u"?*") != std::u16string::npos) {
        if (osPathDirectory(spec, directory, 263) < 0)
            return false;
        WCHAR name[MAX_PATH];
        if (osPathFileName(spec, name, MAX_PATH) < 0)
            return false;
        out.pattern = name;
    } else {
        if (text.size() >= 263)
            return false;
        text.copy(directory, text.size());
        directory[text.size()] = 0;
        out.pattern = u"*.*";
    }
    WCHAR full[MAX_PATH];
    const DWORD n = directory[0] ? GetFullPathNameW(directory, MAX_PATH, full, nullptr)
                                 : GetCurrentDirectoryW(MAX_PATH, full);
    // When the buffer is too small, both calls answer the room they need, so MAX_PATH or more
    // means that full holds no usable path.
    if (n == 0 || n >= MAX_PATH)
        return false;
    const DWORD attributes = GetFileAttributesW(full);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    out.directory = full;
    // Done last, so that a failure leaves the caller's text alone. The directory part is lost
    // here: passing the same buffer to a second call searches the current directory instead.
    out.pattern.copy(spec, out.pattern.size());
    spec[out.pattern.size()] = 0;
    return true;
}

// Calls take(name, attributes) for every entry of the directory that
// matches the pattern until it answers true; whether one did.
template <class Take>
bool forEachEntry(const std::u16string& directory, const WCHAR* pattern, Take take)
{
    WCHAR search[MAX_PATH + 8];
    if (osPathJoin(directory.c_str(), pattern, search, MAX_PATH + 8) < 0)
        return false;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(search, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool taken = false;
    do
        taken = take(data.cFileName, data.dwFileAttributes);
    while (!taken && FindNextFileW(find, &data));
    FindClose(find);
    return taken;
}

bool hiddenOrSystemAllowed(DWORD attributes, UINT flags)
{
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) && !(flags & OS_DDL_HIDDEN))
        return false;
    return !(attributes & FILE_ATTRIBUTE_SYSTEM) || (flags & OS_DDL_SYSTEM);
}

bool fileListed(DWORD attributes, UINT flags)
{
    if (attributes & FILE_ATTRIBUTE_DIRECTORY || !hiddenOrSystemAllowed(attributes, flags))
        return false;
    constexpr DWORD kNamed = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY |
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // The listing flags share their low bits with the file attributes, which makes this mask work.
    // With 0x8001 (exclusive, read-only) a file with attributes 0x21 leaves 0x01 and is listed,
    // while one with 0x20 leaves 0 and is not. Without the exclusive flag, read-only and archive
    // files always pass.
    return !(flags & OS_DDL_EXCLUSIVE) || (attributes & flags & kNamed);
}

bool directoryListed(const WCHAR* name, DWORD attributes, UINT flags)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && std::u16string_view(name) != u"." &&
        hiddenOrSystemAllowed(attributes, flags);
}

int fill(HWND dialog, WCHAR* spec, int listId, int staticId, UINT flags, ListMessages messages)
{
    Listing listing;
    if (!resolve(spec, listing))
        return 0;
    // Comes before the listId test, so a caller can show the directory without filling a box, and
    // after resolve, so a bad path leaves both controls unchanged.
    if (staticId != 0)
        SetDlgItemTextW(dialog, staticId, listing.directory.c_str());
    if (listId == 0)
        return 1;
    SendDlgItemMessageW(dialog, listId, messages.reset, 0, 0);
    auto add = [&](const std::u16string& item) {
        SendDlgItemMessageW(
            dialog, listId, messages.add, 0, reinterpret_cast<LPARAM>(item.c_str()));
    };
    // Only the drives flag on its own skips the files; together with other flags they still go
    // through fileListed.
    if (flags != OS_DDL_DRIVES)
        forEachEntry(
            listing.directory, listing.pattern.c_str(), [&](const WCHAR* name, DWORD attributes) {
                if (fileListed(attributes, flags))
                    add(name);
                return false;
            });
    if (flags & OS_DDL_DIRECTORY)
        forEachEntry(listing.directory, u"*", [&](const WCHAR* name, DWORD attributes) {
            if (directoryListed(name, attributes, flags))
                add(u"[" + std::u16string(name) + u"]");
            return false;
        });
    return 1;
}

}  // namespace

int osDirList(HWND dialog, WCHAR* pathSpec, int listId, int staticId, UINT flags)
{
    return fill(dialog, pathSpec, listId, staticId, flags, kListBox);
}

int osDirListCombo(HWND dialog, WCHAR* pathSpec, int listId, int staticId, UINT flags)
{
    return fill(dialog, pathSpec, listId, staticId, flags, kComboBox);
}

int osDirCheck(HWND, WCHAR* pathSpec, UINT flags)
{
    Listing listing;
    if (!resolve(pathSpec, listing))
        return 0;
    if (flags != OS_DDL_DRIVES &&
        forEachEntry(listing.directory, listing.pattern.c_str(),
            [&](const WCHAR*, DWORD attributes) { return fileListed(attributes, flags); }))
        return 1;
    // The parent entry ".." does not count here, although fill lists it, because a directory with
    // nothing else in it can have one too.
    if ((flags & OS_DDL_DIRECTORY) &&
        forEachEntry(listing.directory, u"*", [&](const WCHAR* name, DWORD attributes) {
            return directoryListed(name, attributes, flags) && std::u16string_view(name) != u"..";
        }))
        return 1;
    return (flags & OS_DDL_DRIVES) ? 1 : 0;
}
