/*
 * Checks in-place byte order reversal of single fields and arrays. Each field function returns the
 * address just after its field, so calls can be chained through a packed record, and the array
 * function relies on the same return value to step along.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/swap/byte_swap.h"

TEST(ByteSwap, FieldsReverseAndChain)
{
    // A packed record of a short, a long and a double, 2 + 4 + 8 = 14 bytes. The long sits at
    // offset 2 and the double at 6, so the swaps must cope with unaligned fields.
    unsigned char record[] = {0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 1, 2, 3, 4, 5, 6, 7, 8};
    void* at = shSwapShort(record);
    EXPECT_EQ(at, record + 2);
    at = shSwapLong(at);
    EXPECT_EQ(at, record + 6);
    at = shSwapDouble(at);
    EXPECT_EQ(at, record + 14);
    const unsigned char expected[] = {0x34, 0x12, 0x04, 0x03, 0x02, 0x01, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(0, std::memcmp(record, expected, sizeof record));

    // Swapping a second time restores the original order.
    shSwapShort(record);
    EXPECT_EQ(record[0], 0x12);
    EXPECT_EQ(record[1], 0x34);
}

TEST(ByteSwap, LongLongAndSwappedDouble)
{
    unsigned char field[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(shSwapLongLong(field), field + 8);
    const unsigned char expected[8] = {8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(0, std::memcmp(field, expected, 8));

    double value = 1234.5;
    unsigned char reversed[8];
    // The reversed copy is kept as bytes, since read as a double it would be another value.
    shReverseCopy(8, reversed, &value);
    EXPECT_EQ(shSwappedDouble(reversed), 1234.5);
}

TEST(ByteSwap, DecimalSwapsEveryWordSoFlagsAndScaleChangePlaces)
{
    unsigned char decimal[16] = {};
    decimal[0] = 0x39;  // magnitude word 0 = 0x3039 (12345)
    decimal[1] = 0x30;
    decimal[14] = 1;  // flags: negative
    decimal[15] = 2;  // scale
    // All eight 16-bit words are swapped alike. Flags and scale are single bytes that share the
    // last word, so they trade places.
    shSwapDecimal(decimal);
    EXPECT_EQ(decimal[0], 0x30);
    EXPECT_EQ(decimal[1], 0x39);
    EXPECT_EQ(decimal[14], 2);
    EXPECT_EQ(decimal[15], 1);
}

TEST(ByteSwap, LongShortSwapsBothFieldsAndLeavesTheRest)
{
    unsigned char field[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Four bytes are reversed, then two, and the last two stay.
    shSwapLongShort(field, 0);
    const unsigned char expected[8] = {4, 3, 2, 1, 6, 5, 7, 8};
    EXPECT_EQ(0, std::memcmp(field, expected, 8));
}

namespace {
int g_calls = 0;
// Has the shape of a field callback. It must return the address after the field, because the array
// swap uses that as the next element.
void* countingSwap(void* field, uintptr_t user)
{
    ++g_calls;
    EXPECT_EQ(user, 7u);
    return shSwapLong(field);
}
}  // namespace

TEST(ByteSwap, ArrayChainsTheFieldFunctionAndIgnoresNullStart)
{
    uint32_t values[3] = {0x01020304, 0x05060708, 0x0A0B0C0D};
    // The counter is shared by the whole process, so it is reset before use.
    g_calls = 0;
    shSwapArray(values, countingSwap, 3, 7);
    EXPECT_EQ(g_calls, 3);
    EXPECT_EQ(values[0], 0x04030201u);
    EXPECT_EQ(values[2], 0x0D0C0B0Au);

    shSwapArray(nullptr, countingSwap, 3, 7);
    // Still 3: a null start makes no callback at all.
    EXPECT_EQ(g_calls, 3);
}
