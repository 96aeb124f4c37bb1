#pragma once
// The growth rules shared by the string builder and the growable buffers in
// memory contexts.

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

// Room for n more characters: n plus a quarter of the old capacity; a
// buffer of fewer than 512 characters gets 512 extra instead, so that a new
// builder starts with room (0 + 10 gives 522, 1000 + 100 gives 1350).
inline uint64_t osGrownCapacity(uint32_t capacity, size_t n)
{
    const uint32_t extra = capacity < 512 ? 512 : capacity / 4;
    return uint64_t{capacity} + n + extra;
}

// A single character grows the capacity by a fixed amount.
inline constexpr uint32_t kCharGrowth = 501;

// Where text lies inside buffer (in characters), or -1 when it lies outside:
// text taken from the buffer itself must follow the buffer when it moves.
inline ptrdiff_t osOffsetInBuffer(const WCHAR* buffer, uint32_t capacity, const WCHAR* text)
{
    const auto start = reinterpret_cast<uintptr_t>(buffer);
    const auto at = reinterpret_cast<uintptr_t>(text);
    if (start == 0 || at < start || at >= start + size_t{capacity} * sizeof(WCHAR))
        return -1;
    return static_cast<ptrdiff_t>((at - start) / sizeof(WCHAR));
}
