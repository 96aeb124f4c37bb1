/*
 * Finds the handle of the module containing an address, without adding a reference to it; null if
 * none is found.
 */
#include "plugin/shell/library_module.h"

#include "platform/kernel/module.h"

HINSTANCE npOwnModule(const void* address)
{
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        static_cast<LPCWSTR>(address), &module);
    return module;
}
