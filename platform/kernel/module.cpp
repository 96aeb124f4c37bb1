/*
 * Offers the Win32 module calls on top of the dynamic loader. Names are first turned into shared
 * library paths, relative ones being taken from the directory of the module that holds this code,
 * and then opened with dlopen. The handle given out is the loader's own handle, which is compared
 * with the list of loaded objects before symbols are looked up, a library is released or a file
 * name is read. An empty path stands for the program itself throughout. Each successful load adds
 * a reference that FreeLibrary gives back.
 */
#include "platform/kernel/module.h"

#include <cstring>
#include <optional>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/ascii_case.h"
#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/base/wide_string.h"
#include "platform/kernel/native_path.h"

namespace {

std::string programPath()
{
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    // readlink writes no terminator and answers the length, so the string is cut to it; a failure
    // leaves it empty.
    path.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return path;
}

// The loaded object that contains an address: its path (empty for the
// program itself), or nothing.
std::optional<std::string> objectPathOf(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    // The link map is asked for because its l_name is empty for the main program, which the
    // callers use to recognise it.
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return std::nullopt;
    return std::string(map->l_name ? map->l_name : "");
}

// The directory of the module that holds this layer.
const std::string& libraryDirectory()
{
    static const std::string dir = [] {
        // The function's own address identifies the module it was linked into. If that is the
        // program, or the lookup fails, the executable's directory is used. The result is computed
        // once.
        const std::optional<std::string> self =
            objectPathOf(reinterpret_cast<const void*>(&libraryDirectory));
        return parentDirectory(self && !self->empty() ? *self : programPath());
    }();
    return dir;
}

// The file a module name stands for; nothing (last error set) for a bad name.
std::optional<std::string> libraryPath(LPCWSTR name)
{
    std::optional<std::string> path = nativePath(name);
    if (!path)
        return std::nullopt;
    const std::string::size_type slash = path->rfind('/');
    // Only the last component is renamed: "sub/Zip.dll" becomes "sub/libzip.so" below the library
    // directory, while an absolute directory is kept as it is.
    const std::string file =
        moduleLibraryFileName(slash == std::string::npos ? *path : path->substr(slash + 1));
    if (slash == std::string::npos)
        return libraryDirectory() + "/" + file;
    const std::string dir = path->substr(0, slash + 1);
    return dir[0] == '/' ? dir + file : libraryDirectory() + "/" + dir + file;
}

HMODULE asModule(void* handle) { return static_cast<HMODULE>(handle); }

// The loaded object with the given handle (in this C library a handle is
// the object's link map), or null.
const link_map* loadedObject(HMODULE module)
{
    // Opening the program itself gives an entry into the loader's list; the walk back to its head
    // makes the search cover every object in it.
    void* program = dlopen(nullptr, RTLD_LAZY);
    link_map* map = nullptr;
    if (!program || dlinfo(program, RTLD_DI_LINKMAP, &map) != 0)
        return nullptr;
    while (map && map->l_prev)
        map = map->l_prev;
    for (; map; map = map->l_next)
        if (static_cast<void*>(map) == static_cast<void*>(module))
            return map;
    return nullptr;
}

// Among the loaded objects, the path of the one whose file is named so.
std::optional<std::string> loadedObjectNamed(const std::string& fileName)
{
    struct Search {
        const std::string* fileName;
        std::optional<std::string> found;
    } search{&fileName, std::nullopt};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            const std::string_view::size_type slash = path.rfind('/');
            // The program has an empty path and is passed over; returning 1 ends the iteration at
            // the first match.
            if (!path.empty() &&
                path.substr(slash == std::string_view::npos ? 0 : slash + 1) == *s->fileName) {
                s->found = std::string(path);
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

// Opens an already loaded object again by its path (empty: the program);
// the count goes up.
void* reopen(const std::string& path, int extraFlags = 0)
{
    // RTLD_NOLOAD makes this answer null instead of loading anything. Every success must be
    // matched by a dlclose or handed to the caller.
    return dlopen(path.empty() ? nullptr : path.c_str(), RTLD_LAZY | RTLD_NOLOAD | extraFlags);
}

}  // namespace

std::string moduleLibraryFileName(std::string_view name)
{
    // Names already in shared library form, such as "libfoo.so.1", keep their spelling and case.
    if (name.ends_with(".so") || name.find(".so.") != std::string_view::npos)
        return std::string(name);
    std::string lower(name);
    for (char& c : lower)
        c = vx::asciiLower(c);
    // Lowering comes first so that the extension matches in any case: "Render.DLL" becomes
    // "librender.so".
    if (lower.ends_with(".dll"))
        lower.resize(lower.size() - 4);
    // A module whose name already carries the prefix ("libzrt") keeps it.
    return (lower.starts_with("lib") ? "" : "lib") + lower + ".so";
}

HMODULE LoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags)
{
    // LOAD_WITH_ALTERED_SEARCH_PATH is accepted but changes nothing below.
    if (file || (flags & ~(DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::optional<std::string> path = libraryPath(name);
    if (!path)
        return nullptr;
    // Lazy binding lets a library load although functions it refers to are unresolved; RTLD_NOW
    // makes that an error at once. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // later.
    void* handle = dlopen(
        path->c_str(), ((flags & DONT_RESOLVE_DLL_REFERENCES) ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL);
    if (!handle) {
        // The file is there but does not load: either a library it needs
        // is missing, or it is no library.
        struct stat st { };
        const char* why = dlerror();
        const bool missing = stat(path->c_str(), &st) != 0 ||
            (why && std::strstr(why, "cannot open shared object file"));
        SetLastError(missing ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    return asModule(handle);
}

HMODULE LoadLibraryW(LPCWSTR name) { return LoadLibraryExW(name, nullptr, 0); }

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    // dlsym would follow the handle as a pointer, so it must first be found among the loaded
    // objects.
    if (!module || !loadedObject(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Win32 passes ordinals as small numbers in place of the pointer: 7 >> 16 is 0, so it is
    // refused before dlsym could read it as text.
    if (!name || (reinterpret_cast<uintptr_t>(name) >> 16) == 0) {  // no name, or an ordinal
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* symbol = dlsym(module, name);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module || !loadedObject(module) || dlclose(module) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR nameOrAddress, HMODULE* module)
{
    if (!module) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = nullptr;
    std::optional<std::string> path;
    if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
        // With this flag the argument is an address inside a module and is not read as text.
        path = objectPathOf(nameOrAddress);
    } else if (!nameOrAddress) {
        // A null name means the program, written as the empty path that reopen understands.
        path = std::string();
    } else {
        const std::optional<std::string> wanted = libraryPath(nameOrAddress);
        if (!wanted)
            return FALSE;
        if (void* probe = reopen(*wanted)) {  // loaded from the library directory
            // The probe raised the reference count only to test for presence, so it is given back
            // at once.
            dlclose(probe);
            path = wanted;
        } else {
            // Falls back to the bare file name, which finds libraries loaded from other
            // directories. The path from libraryPath contains a slash in every case.
            path = loadedObjectNamed(wanted->substr(wanted->rfind('/') + 1));
        }
    }
    // RTLD_NODELETE keeps a pinned module loaded even after its count drops to 0.
    void* handle =
        path ? reopen(*path, (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) ? RTLD_NODELETE : 0) : nullptr;
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    // Takes back the reference that reopen added; for the program, which is not unloaded, this is
    // skipped.
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) && !path->empty())
        dlclose(handle);  // still loaded: it was before
    *module = asModule(handle);
    return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR name)
{
    HMODULE module = nullptr;
    // On failure module stays null and the last error is already set.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &module);
    return module;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    std::string path;
    if (!module) {
        path = programPath();
    } else {
        const link_map* map = loadedObject(module);
        if (!map) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        // The loader gives the program an empty name, so its path comes from the system instead.
        path = map->l_name && map->l_name[0] ? map->l_name : programPath();
    }
    const std::u16string wide = utf8ToUtf16(path);
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A path that does not fit is cut and terminated: "/a/bcd" with size 4 stores "/a/" and
    // answers 4, the full size, with the error set.
    if (wide.size() + 1 > size) {
        wide.copy(buffer, size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return copyToCallerBuffer(wide, size, buffer);
}
