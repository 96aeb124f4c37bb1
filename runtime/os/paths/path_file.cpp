/*
 * Makes the directories on the way to a file and then the file itself. osCreatePathFile resolves
 * the path to an absolute, folded text first, then walks over its separators from the root down.
 * osMakeDirs instead extends its base text name by name, without folding "." or "..". Directories
 * already made are left in place when a later step fails.
 */
#include "runtime/os/paths/path_file.h"

#include <memory>
#include <string>

#include "platform/base/error_codes.h"
#include "platform/kernel/file.h"
#include "platform/kernel/file_system.h"
#include "runtime/os/files/path_parts.h"
#include "runtime/os/paths/os_path.h"

namespace {

// The directory exists or is made now.
bool ensureDirectory(const std::u16string& path)
{
    // Creation is tried first because it also fails for a directory that exists. The attributes
    // then tell that case from a file of the same name, which is refused.
    if (CreateDirectoryW(path.c_str(), nullptr))
        return true;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

HANDLE osCreatePathFile(const WCHAR* path, bool replace)
{
    WCHAR current[MAX_PATH];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, current);
    // A buffer that is too small is reported by a count of MAX_PATH or more.
    if (!path || n == 0 || n >= MAX_PATH)
        return INVALID_HANDLE_VALUE;
    // The output separator must be "/", since the directory loop below looks for that character
    // only.
    const std::unique_ptr<OsPath> resolver(osPathCreate(nullptr, false, u"/\\", u"/", false, u"/"));
    OsPathParse parsed;
    if (!resolver || !resolver->parse(path, parsed))
        return INVALID_HANDLE_VALUE;
    if (!parsed.absolute) {
        // A relative path starts at the current directory.
        OsPathParse base;
        if (!resolver->parse(current, base) || !base.absolute)
            return INVALID_HANDLE_VALUE;
        // Put in front before folding, so "../x/f.txt" in "/home/u" becomes "/home/x/f.txt". The
        // flag for a final name remains that of the given path.
        parsed.components.insert(
            parsed.components.begin(), base.components.begin(), base.components.end());
        parsed.absolute = true;
    }
    if (!OsPath::normalize(parsed))
        return INVALID_HANDLE_VALUE;
    const std::u16string full = resolver->write(parsed);

    // Starts at 1 to skip the root. "/a/b/f.txt" makes "/a" and "/a/b"; the last component has no
    // separator after it and is left out.
    for (size_t i = 1; i < full.size(); ++i)
        if (full[i] == u'/' && !ensureDirectory(full.substr(0, i)))
            return INVALID_HANDLE_VALUE;
    if (!parsed.endsWithName) {
        // A path to a directory: the directories stay, no file is made.
        ensureDirectory(full);
        return INVALID_HANDLE_VALUE;
    }
    if (GetFileAttributesW(full.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (!replace)
            return INVALID_HANDLE_VALUE;
        // A read-only file could not be deleted otherwise. A directory of this name makes the
        // deletion fail.
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(full.c_str()))
            return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(full.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
}

int osMakeDirs(const WCHAR* relativePath, const WCHAR* base)
{
    if (!relativePath || !base)
        return 0;
    // The base is not created on its own. An empty base leaves the names relative to the current
    // directory.
    std::u16string path = base;
    const WCHAR* p = relativePath;
    while (*p) {
        while (osIsPathSeparator(*p))
            ++p;
        const WCHAR* end = p;
        while (*end && !osIsPathSeparator(*end))
            ++end;
        // Only the terminator is left, after trailing separators or in an empty path.
        if (end == p)
            break;
        if (!path.empty() && !osIsPathSeparator(path.back()))
            path += u'/';
        path.append(p, end);
        if (!ensureDirectory(path))
            return 0;
        p = end;
    }
    return 1;
}
