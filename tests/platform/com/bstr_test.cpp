/*
 * Checks counted wide strings from allocation to release. The length in front of the text gives
 * units and bytes without a scan, so zeros inside the text survive, and null, empty and oversized
 * requests each have a fixed answer.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/com/bstr.h"

TEST(Bstr, CopiesTextAndKeepsLengthPrefix)
{
    BSTR s = SysAllocString(u"h\u00e9llo");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::u16string(s), u"h\u00e9llo");
    EXPECT_EQ(SysStringLen(s), 5u);
    // Five UTF-16 units of two bytes each; the terminator is not counted.
    EXPECT_EQ(SysStringByteLen(s), 10u);
    SysFreeString(s);
}

TEST(Bstr, LengthFormKeepsEmbeddedZerosAndZeroFillsWithoutText)
{
    const char16_t text[] = {u'a', 0, u'b'};
    BSTR s = SysAllocStringLen(text, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(std::u16string(s, 3), std::u16string(text, 3));
    // The terminator sits just past the counted units, at index 3 for length 3.
    EXPECT_EQ(s[3], 0);
    SysFreeString(s);

    BSTR blank = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(SysStringLen(blank), 4u);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(blank[i], 0);
    SysFreeString(blank);
}

TEST(Bstr, NullAndOversizedRequests)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    // 0x80000000 units of two bytes make 2^32 bytes, one more than a 32-bit byte count can hold.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);

    // An empty text still gives an allocated string, which has to be freed like the others.
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}
