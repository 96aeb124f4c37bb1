/*
 * Resolves the library and its entry point anew on each call, then passes both arguments through
 * unchanged.
 */
#include "runtime/loaders/java_vm_loader.h"

#include "platform/base/error_codes.h"
#include "platform/kernel/module.h"
#include "runtime/loaders/loader_directory.h"

HRESULT shCreateJavaVM(void* first, void* second)
{
    constexpr const WCHAR* kLibrary = u"vxjvm110.dll";
    // A module already in the process is reused, so repeated calls add no further load reference.
    HMODULE module = GetModuleHandleW(kLibrary);
    if (!module)
        module = shLoadOutsideLibrary(kLibrary);
    if (!module)
        return E_FAIL;
    using CreateJavaVM = HRESULT (*)(void*, void*);
    const auto create = shEntryAs<CreateJavaVM>(shEntryAddress(module, "VX_CreateJavaVM"));
    return create ? create(first, second) : E_FAIL;
}
