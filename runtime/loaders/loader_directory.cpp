/*
 * Picks the directory for outside libraries and loads them from it by full path. A configured
 * directory wins, and its string is shared under a lock; without one, the directory of this module
 * is worked out on each request.
 */
#include "runtime/loaders/loader_directory.h"

#include <mutex>

#include "platform/kernel/module.h"
#include "runtime/os/files/path_parts.h"

namespace {

std::mutex g_lock;
std::u16string g_configured;

std::u16string moduleDirectory()
{
    HMODULE self = nullptr;
    // The function's own address identifies the module that contains it, and the
    // unchanged-refcount flag leaves no reference to release.
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&moduleDirectory), &self))
        return {};
    WCHAR path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(self, path, MAX_PATH * 4);
    // A length equal to the buffer size means a truncated path, so it fails like zero.
    if (n == 0 || n >= MAX_PATH * 4)
        return {};
    WCHAR directory[MAX_PATH * 4];
    return osPathDirectory(path, directory, MAX_PATH * 4) > 0 ? std::u16string(directory)
                                                              : std::u16string();
}

}  // namespace

BOOL shSetLoaderDirectory(const WCHAR* absoluteDirectory)
{
    // Only the first character is tested: "/opt/lib" passes, "opt/lib" is refused.
    if (absoluteDirectory && !osIsPathSeparator(absoluteDirectory[0]))
        return FALSE;
    const std::lock_guard<std::mutex> hold(g_lock);
    // Null is kept as an empty string, which shLoaderDirectory takes as not configured.
    g_configured = absoluteDirectory ? absoluteDirectory : u"";
    return TRUE;
}

std::u16string shLoaderDirectory()
{
    {
        const std::lock_guard<std::mutex> hold(g_lock);
        if (!g_configured.empty())
            return g_configured;
    }
    return moduleDirectory();
}

HMODULE shLoadOutsideLibrary(const WCHAR* name)
{
    const std::u16string directory = shLoaderDirectory();
    if (directory.empty())
        return nullptr;
    std::u16string path = directory;
    if (!osIsPathSeparator(path.back()))
        path += u'/';
    path += name;
    return LoadLibraryW(path.c_str());
}

void* shEntryAddress(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}
