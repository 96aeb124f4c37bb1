/*
 * Turns the running program's file name into a short host name, and a host name into a product
 * name. shGetHostProgram cuts the directories off the module path and passes the rest to
 * shHostOfProgram, which searches a fixed table. A program outside the table still gets the name
 * "vx", so only the answer tells it from a listed host.
 */
#include "runtime/startup/host_program.h"

#include "platform/base/wide_string.h"
#include "platform/kernel/module.h"
#include "platform/resources/load_string.h"
#include "runtime/module/module_instance.h"

namespace {

struct HostRow {
    const char16_t* program;  // without ".exe"
    const char16_t* host;
};
// Looked for in this order.
constexpr HostRow kHosts[] = {
    {u"vx110", u"vx"},
    {u"lg110", u"lg"},
    {u"lx110", u"lg"},
    {u"rf110", u"rf"},
    {u"javaw", u"dbcomponents"},
};
constexpr UINT kFirstProduct = 7029;
constexpr UINT kLastProduct = 7031;

}  // namespace

bool shHostOfProgram(LPCWSTR baseName, LPWSTR name, int size)
{
    WCHAR stem[MAX_PATH] = {};
    if (baseName)
        crt::wcsncpy(stem, baseName, MAX_PATH - 1);
    size_t n = crt::wcslen(stem);
    // "lx110.exe" has n = 9, so the cut at index 5 leaves "lx110". A bare ".exe" has n = 4 and
    // stays whole.
    if (n > 4 && crt::_wcsicmp(stem + n - 4, u".exe") == 0)
        stem[n - 4] = 0;
    for (const HostRow& row : kHosts) {
        if (crt::_wcsicmp(stem, row.program) == 0) {
            lstrcpynW(name, row.host, size);
            return true;
        }
    }
    lstrcpynW(name, u"vx", size);
    return false;
}

HMODULE shGetHostProgram(LPWSTR name, int size)
{
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // An answer of MAX_PATH means the path was cut, so it counts as no path; the empty name then
    // gives "vx" and null.
    if (n == 0 || n >= MAX_PATH)
        path[0] = 0;
    const WCHAR* base = path;
    for (const WCHAR* p = path; *p; ++p)
        if (*p == u'/' || *p == u'\\')
            base = p + 1;
    return shHostOfProgram(base, name, size) ? GetModuleHandleW(nullptr) : nullptr;
}

LPWSTR shGetProductName(LPCWSTR hostName, LPWSTR product, int size)
{
    if (!product || size <= 0)
        return product;
    product[0] = 0;
    if (!hostName)
        return product;
    for (UINT id = kFirstProduct; id <= kLastProduct; ++id) {
        WCHAR entry[64];
        if (LoadStringW(shInstance(), id, entry, 64) <= 0)
            continue;
        WCHAR* space = crt::wcschr(entry, u' ');
        // Only the first space splits the entry, so the product name may hold spaces itself.
        if (!space)
            continue;
        *space = 0;
        if (crt::_wcsicmp(entry, hostName) == 0) {
            lstrcpynW(product, space + 1, size);
            break;
        }
    }
    return product;
}
