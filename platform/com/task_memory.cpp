// The task allocator, and the names that Stat hands out through it.

#include <algorithm>
#include <cstdlib>

#include "platform/com/storage.h"

// A size of zero still asks for one byte, since malloc(0) may answer null and a caller would take
// that for a failure.
void* CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }
void CoTaskMemFree(void* block) { std::free(block); }

HRESULT vxStatWithName(STATSTG* stat, DWORD flags, std::u16string_view name)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    if (flags & STATFLAG_NONAME)
        return S_OK;
    // The extra character holds the terminating zero: a name of 5 takes room for 6.
    stat->pwcsName = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof(WCHAR) * (name.size() + 1)));
    if (!stat->pwcsName)
        return STG_E_INSUFFICIENTMEMORY;
    std::copy(name.begin(), name.end(), stat->pwcsName);
    stat->pwcsName[name.size()] = 0;
    return S_OK;
}
