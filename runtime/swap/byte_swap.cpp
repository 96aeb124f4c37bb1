/*
 * Reverses the byte order of stored fields in place, mostly through one helper that passes the
 * field's layout to storedSwap and returns the address after the field. Those addresses let the
 * array walk cross adjacent fields without knowing their size.
 */
#include "runtime/swap/byte_swap.h"

#include <algorithm>
#include <cstring>

#include "runtime/layout/value_layouts.h"

namespace {

// Swaps one stored record of a fixed size by its description and answers
// the address after it.
void* swapRecord(const StoredLayout& layout, void* field)
{
    auto* bytes = static_cast<uint8_t*>(field);
    storedSwap(layout, bytes, layout.storedSize, storedHostOrder(), nullptr);
    return bytes + layout.storedSize;
}

int32_t g_swapValue = 0;

}  // namespace

void* shSwapShort(void* field) { return swapRecord(kStoredShort, field); }

void* shSwapLong(void* field) { return swapRecord(kStoredLong, field); }

void* shSwapLongLong(void* field) { return swapRecord(kStoredLongLong, field); }

void* shSwapDouble(void* field) { return swapRecord(kStoredDouble, field); }

// Returns no address, so a caller walking a larger record must step past the decimal itself.
void shSwapDecimal(void* decimal) { swapRecord(kStoredDecimal, decimal); }

// The date-time record's first two fields; its five single bytes stay.
void shSwapLongShort(void* field, uintptr_t) { swapRecord(kStoredDateTime, field); }

void* shSwapLongCb(void* field, uintptr_t) { return shSwapLong(field); }

void shSwapArray(void* start, ShSwapFieldFn fn, uint32_t count, uintptr_t user)
{
    if (start == nullptr)
        return;
    void* at = start;
    // The stride comes from fn alone: shSwapLongCb with a count of 3 visits start, start + 4 and
    // start + 8.
    for (uint32_t i = 0; i < count; ++i)
        at = fn(at, user);
}

void shSwapNothing(void*, void*, void*, void*) { }

void shReverseCopy(uint32_t n, void* destination, const void* source)
{
    const auto* from = static_cast<const unsigned char*>(source);
    auto* to = static_cast<unsigned char*>(destination);
    // The ranges must not overlap, so this cannot reverse a buffer onto itself.
    std::reverse_copy(from, from + n, to);
}

double shSwappedDouble(const void* bytes)
{
    // Working on a byte copy leaves the source unchanged and puts no alignment demand on it.
    unsigned char copy[8];
    shReverseCopy(8, copy, bytes);
    double value;
    std::memcpy(&value, copy, sizeof value);
    return value;
}

void shSetSwapValue(int32_t value) { g_swapValue = value; }

int32_t shGetSwapValue() { return g_swapValue; }
