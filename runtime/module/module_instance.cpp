/*
 * Keeps the process's instance handle and finds the directory a module was loaded from.
 */
#include "runtime/module/module_instance.h"

#include "platform/kernel/module.h"

namespace {
HINSTANCE g_instance = nullptr;
}

HINSTANCE shInstance() { return g_instance; }

void shSetInstance(HINSTANCE instance) { g_instance = instance; }

LPWSTR shModulePath(int size, HMODULE module, LPWSTR path)
{
    if (!path || size <= 0)
        return path;
    path[0] = 0;
    DWORD n = GetModuleFileNameW(module, path, static_cast<DWORD>(size));
    // A result equal to size means the path was cut short, so an empty string is returned instead.
    if (n == 0 || n >= static_cast<DWORD>(size)) {
        path[0] = 0;
        return path;
    }
    DWORD cut = 0;
    for (DWORD i = 0; i < n; ++i)
        if (path[i] == u'\\' || path[i] == u'/' || path[i] == u':')
            cut = i + 1;
    path[cut] = 0;
    return path;
}
