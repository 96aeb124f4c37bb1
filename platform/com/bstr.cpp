/*
 * Keeps each string in one malloc block: four bytes of byte count, the characters, then a zero
 * unit. Callers hold a pointer to the characters, so freeing and measuring step back over the
 * prefix to reach the block, and a pointer that did not come from these allocators must not be
 * passed to them.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

unsigned char* blockOf(BSTR text) { return reinterpret_cast<unsigned char*>(text) - kPrefix; }

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // The byte count must fit the 32-bit prefix.
    if (length > (UINT32_MAX - kPrefix - sizeof(OLECHAR)) / sizeof(OLECHAR))
        return nullptr;
    // "abc" gives 6 here, in a block of 4 + 6 + 2 = 12 bytes; the check above keeps the product
    // from wrapping.
    const uint32_t bytes = length * static_cast<uint32_t>(sizeof(OLECHAR));
    auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, &bytes, kPrefix);
    auto* chars = reinterpret_cast<OLECHAR*>(block + kPrefix);
    if (text != nullptr)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (text == nullptr)
        return nullptr;
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    if (length > UINT32_MAX)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(length));
}

void SysFreeString(BSTR text)
{
    if (text != nullptr)
        std::free(blockOf(text));
}

UINT SysStringByteLen(BSTR text)
{
    if (text == nullptr)
        return 0;
    uint32_t bytes;
    std::memcpy(&bytes, blockOf(text), kPrefix);
    return bytes;
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }
