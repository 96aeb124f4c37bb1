#include "runtime/swap/byte_swap.h"

#include <algorithm>
#include <cstring>

namespace {

void* reverseInPlace(void* field, size_t width)
{
    auto* bytes = static_cast<unsigned char*>(field);
    std::reverse(bytes, bytes + width);
    return bytes + width;
}

int32_t g_swapValue = 0;

}  // namespace

void* shSwapShort(void* field) { return reverseInPlace(field, 2); }

void* shSwapLong(void* field) { return reverseInPlace(field, 4); }

void* shSwapLongLong(void* field) { return reverseInPlace(field, 8); }

void* shSwapDouble(void* field) { return reverseInPlace(field, 8); }

void shSwapDecimal(void* decimal)
{
    void* word = decimal;
    for (int i = 0; i < 8; ++i)
        word = shSwapShort(word);
}

void shSwapLongShort(void* field, uintptr_t)
{
    shSwapShort(shSwapLong(field));
}

void* shSwapLongCb(void* field, uintptr_t) { return shSwapLong(field); }

void shSwapArray(void* start, ShSwapFieldFn fn, uint32_t count, uintptr_t user)
{
    if (start == nullptr)
        return;
    void* at = start;
    for (uint32_t i = 0; i < count; ++i)
        at = fn(at, user);
}

void shSwapNothing(void*, void*, void*, void*) {}

void shReverseCopy(uint32_t n, void* destination, const void* source)
{
    const auto* from = static_cast<const unsigned char*>(source);
    auto* to = static_cast<unsigned char*>(destination);
    std::reverse_copy(from, from + n, to);
}

double shSwappedDouble(const void* bytes)
{
    unsigned char copy[8];
    shReverseCopy(8, copy, bytes);
    double value;
    std::memcpy(&value, copy, sizeof value);
    return value;
}

void shSetSwapValue(int32_t value) { g_swapValue = value; }

int32_t shGetSwapValue() { return g_swapValue; }
