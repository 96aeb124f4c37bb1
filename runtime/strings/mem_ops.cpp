/*
 * Wraps the C library's byte operations. With a count of 0 the target is answered without a
 * library call, so null pointers are allowed then.
 */
#include "runtime/strings/mem_ops.h"

#include <cstring>

void* osMemMove(void* target, const void* source, size_t n)
{
    return n != 0 ? std::memmove(target, source, n) : target;
}

void* osMemMoveSafe(void* target, const void* source, size_t n)
{
    return osMemMove(target, source, n);
}

void* osMemSet(void* target, int value, size_t n)
{
    return n != 0 ? std::memset(target, static_cast<unsigned char>(value), n) : target;
}

int16_t osMemCompare(const void* a, const void* b, size_t n)
{
    // Unsigned bytes keep the difference within -255 to 255, which fits int16_t.
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    for (size_t i = 0; i < n; ++i)
        if (pa[i] != pb[i])
            return static_cast<int16_t>(pa[i] - pb[i]);
    return 0;
}
