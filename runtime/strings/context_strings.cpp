/*
 * Makes new copies of texts, which the caller must release in the way that fits their source.
 * Copies in a context come from memAlloc, the others from operator new or the BSTR allocator. The
 * converting functions call the system twice, once to measure and once to fill the new block, and
 * give the block back if the second count differs.
 */
#include "runtime/strings/context_strings.h"

#include <cstring>
#include <new>

#include "platform/base/wide_string.h"
#include "platform/nls/code_pages.h"
#include "runtime/memory/mem_context.h"

WCHAR* osStrDup(MemContext* context, const WCHAR* text, MemSubPool* subPool)
{
    if (text == nullptr)
        return nullptr;
    const size_t bytes = (crt::wcslen(text) + 1) * sizeof(WCHAR);
    auto* copy = static_cast<WCHAR*>(memAlloc(context, bytes, subPool));
    if (copy != nullptr)
        std::memcpy(copy, text, bytes);
    return copy;
}

WCHAR* osStrDupCopy(MemContext* context, const WCHAR* text, MemSubPool* subPool)
{
    return osStrDup(context, text, subPool);
}

WCHAR* osStrDupHeap(const WCHAR* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t n = crt::wcslen(text) + 1;
    // The nothrow form reports failure as null, as the context copies do, instead of throwing.
    auto* copy = new (std::nothrow) WCHAR[n];
    if (copy != nullptr)
        std::memcpy(copy, text, n * sizeof(WCHAR));
    return copy;
}

char* osStrDupToMbs(MemContext* context, const WCHAR* text, MemSubPool* subPool)
{
    if (text == nullptr)
        return nullptr;
    // With length -1 the terminator is converted and counted too, so "abc" gives 4. Zero therefore
    // means failure, not empty text, which gives 1.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return nullptr;
    auto* copy = static_cast<char*>(memAlloc(context, static_cast<size_t>(bytes), subPool));
    // A different count means the copy is incomplete, so it is freed rather than handed out.
    if (copy != nullptr &&
        WideCharToMultiByte(CP_ACP, 0, text, -1, copy, bytes, nullptr, nullptr) != bytes) {
        memFree(context, copy);
        return nullptr;
    }
    return copy;
}

WCHAR* osMbsToWcsDup(MemContext* context, const char* text, MemSubPool* subPool)
{
    if (text == nullptr)
        return nullptr;
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 0)
        return nullptr;
    // The count is in UTF-16 units, so it is multiplied to get the bytes for memAlloc.
    auto* copy =
        static_cast<WCHAR*>(memAlloc(context, static_cast<size_t>(units) * sizeof(WCHAR), subPool));
    if (copy != nullptr && MultiByteToWideChar(CP_ACP, 0, text, -1, copy, units) != units) {
        memFree(context, copy);
        return nullptr;
    }
    return copy;
}

BSTR osMbsToBstr(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 0)
        return nullptr;
    // SysAllocStringLen adds room for a terminator beyond the length it is given. "abc" measures 4
    // units, so 3 are asked for, and the second conversion still has room for all 4.
    BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(units - 1));
    if (result != nullptr && MultiByteToWideChar(CP_ACP, 0, text, -1, result, units) != units) {
        SysFreeString(result);
        return nullptr;
    }
    return result;
}
