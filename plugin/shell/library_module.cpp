#include "plugin/shell/library_module.h"

#include <string>

#include "platform/kernel/module.h"
#include "plugin/shell/np_module.h"
#include "runtime/os/files/path_parts.h"

namespace {

constexpr DWORD kPathUnits = MAX_PATH * 4;

}  // namespace

HINSTANCE npOwnModule(const void* address)
{
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        static_cast<LPCWSTR>(address), &module);
    return module;
}

HMODULE npLoadBesideModule(const WCHAR* name)
{
    WCHAR path[kPathUnits];
    const DWORD n = GetModuleFileNameW(npModule(), path, kPathUnits);
    if (n == 0 || n >= kPathUnits)
        return nullptr;
    WCHAR directory[kPathUnits];
    if (osPathDirectory(path, directory, kPathUnits) <= 0)
        return nullptr;
    std::u16string file = directory;
    if (file.empty())
        return nullptr;
    if (!osIsPathSeparator(file.back()))
        file += u'/';
    file += name;
    return LoadLibraryW(file.c_str());
}
