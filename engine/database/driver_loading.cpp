/*
 * Turns a DBMS name into a loaded driver library and a transaction block that calls it.
 * dbiLoadDriver runs the chain: file name, library, entry point, block, then the handshake if the
 * options ask for it. A step that fails gives back what the earlier ones took and leaves the
 * output null, so callers test the block and not the return value, which is 0 either way. The
 * options and the host kind together decide where a library is looked for and whether
 * dbiFreeLibrary releases it.
 */
#include "engine/database/driver_loading.h"

#include <cstring>
#include <string>

#include "engine/database/requests.h"
#include "platform/base/ascii_case.h"
#include "platform/base/utf.h"
#include "platform/base/wide_string.h"
#include "platform/kernel/module.h"
#include "runtime/context/context_service.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr char16_t kTraceDriver[] = u"vxtra110";

bool isLetterOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The folder "drivers" beside the module that holds the engine, with a
// trailing "/".
std::u16string driverFolder()
{
    HMODULE self = nullptr;
    WCHAR path[4096];
    // The function's own address identifies the module this code was linked into, whatever its
    // file is called. The reference count is left alone, so there is no handle to free.
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&driverFolder), &self))
        return {};
    const DWORD n = GetModuleFileNameW(self, path, 4096);
    // A length equal to the buffer size means the path was cut, and a cut path would name a wrong
    // folder.
    if (n == 0 || n >= 4096)
        return {};
    std::u16string folder(path, n);
    const size_t slash = folder.rfind(u'/');
    if (slash == std::u16string::npos)
        return {};
    // The slash is kept: "/opt/app/libx.so" becomes "/opt/app/" and then "/opt/app/drivers/".
    folder.resize(slash + 1);
    return folder + u"drivers/";
}

HMODULE loadFromDriverFolder(const char16_t* fileName)
{
    const std::u16string folder = driverFolder();
    // Without a folder the bare file name would go through the default search here, a step
    // dbiLoadLibrary takes itself as its last resort.
    if (folder.empty())
        return nullptr;
    return LoadLibraryW((folder + fileName).c_str());
}

}  // namespace

bool dbiDriverFileName(const char16_t* dbms, char16_t out[DBI_DRIVER_NAME_CHARS])
{
    out[0] = 0;
    if (!dbms)
        return false;
    char16_t three[4] = {};
    for (int i = 0; i < 3; ++i) {
        // The terminator is neither letter nor digit, so a name shorter than three characters is
        // refused here before anything past its end is read.
        if (!isLetterOrDigit(dbms[i]))
            return false;
        three[i] = static_cast<char16_t>(vx::asciiLower(static_cast<char>(dbms[i])));
    }
    if (std::u16string_view(three) == u"sql")
        return false;
    const std::u16string name = u"vx" + std::u16string(three) + u"110";
    // Two, three and three characters plus the terminator take 9 of the 16 places in `out`.
    std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    return true;
}

DBIDriverCallback dbiDriverEntry(const char16_t* fileName, HMODULE module)
{
    // The name is lower-cased first, so the trace driver is recognised in any case, with or
    // without ".dll".
    std::u16string lower(fileName ? fileName : u"");
    for (char16_t& c : lower)
        c = CharLowerW(c);
    const char* entry =
        lower == kTraceDriver || lower == u"vxtra110.dll" ? "TraceMainDispatcher" : "VX_DB_Rout";
    return reinterpret_cast<DBIDriverCallback>(
        reinterpret_cast<void*>(GetProcAddress(module, entry)));
}

HMODULE dbiLoadLibrary(const char16_t* fileName, uint32_t options)
{
    // With the bit dropped, a library already in the process is preferred to the one in the driver
    // folder.
    if (ctxGetHostKind() != 0)
        options &= ~DBI_OPT_OWN_DIRECTORY;
    // An already loaded driver is taken with a count of its own, so that
    // every handle this answers is freed alike.
    HMODULE loaded = nullptr;
    if (!(options & DBI_OPT_OWN_DIRECTORY) && GetModuleHandleExW(0, fileName, &loaded))
        return loaded;
    if (HMODULE module = loadFromDriverFolder(fileName))
        return module;
    return LoadLibraryW(fileName);
}

void dbiFreeLibrary(HMODULE module, uint32_t options)
{
    if (module && ctxGetHostKind() == 0 && (options & DBI_OPT_OWN_DIRECTORY))
        FreeLibrary(module);
}

int32_t dbiLoadDriver(MemContext* context, uint32_t options, const char16_t* dbms, void* reserved,
    DBITransaction** out)
{
    (void)reserved;
    *out = nullptr;
    char16_t fileName[DBI_DRIVER_NAME_CHARS];
    if (!context || !dbiDriverFileName(dbms, fileName))
        return 0;
    HMODULE module = dbiLoadLibrary(fileName, options);
    if (!module)
        return 0;
    DBIDriverCallback entry = dbiDriverEntry(fileName, module);
    auto* block = static_cast<DBITransaction*>(memAlloc(context, sizeof(DBITransaction), nullptr));
    // The block and the entry point are checked together, so one exit undoes both; FreeLibrary
    // returns the count dbiLoadLibrary took.
    if (!entry || !block) {
        if (block)
            memFree(context, block);
        FreeLibrary(module);
        return 0;
    }
    // A driver carries its own heap, made on its first request and kept for
    // the library's life, so a driver once loaded stays loaded: freeing its
    // last handle would leave that heap's memory behind.
    HMODULE pinned = nullptr;
    // Any address inside the library names it, so the entry point serves. Once pinned, the library
    // survives the FreeLibrary of a failed handshake, which then only gives back this call's
    // count.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN |
            GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(entry)), &pinned);
    std::memset(static_cast<void*>(block), 0, sizeof(DBITransaction));
    block->callback = entry;
    block->module = module;
    block->options = options;
    block->context = context;
    size_t n = 0;
    // A long DBMS name is cut to DBI_DBMS_CHARS - 1 characters; the memset above has already
    // supplied the terminator.
    for (; dbms[n] && n + 1 < DBI_DBMS_CHARS; ++n)
        block->dbms[n] = dbms[n];
    if (options & (DBI_OPT_HANDSHAKE_A | DBI_OPT_HANDSHAKE_B)) {
        block->argument1 = static_cast<int32_t>(sizeof(DBITransaction));
        block->error = 0;
        // The driver is given the block's size in argument1 and must answer exactly
        // DBI_INTERFACE_VERSION with no error; anything else counts as a failed load.
        if (dbiAsk(block, DBI_REQ_HANDSHAKE) != DBI_INTERFACE_VERSION || block->error != 0) {
            FreeLibrary(module);
            memFree(context, block);
            return 0;
        }
        // Both words are cleared so that the caller's first request does not start with the
        // handshake's values.
        block->argument1 = 0;
        block->result = 0;
    }
    *out = block;
    return 0;
}
