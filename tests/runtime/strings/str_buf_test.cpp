/*
 * Checks a string builder that is a plain struct of buffer, capacity and length, where all zeros
 * means empty. Appends allocate on demand and keep the text terminated, and freeing returns the
 * struct to its empty state so that it can be reused. The exact capacities are asserted, so a
 * change to the growth steps must be matched here. A failed growth throws an int and also leaves
 * an empty builder.
 */
#include <string>

#include <gtest/gtest.h>

#include "runtime/memory/heap.h"
#include "runtime/strings/str_buf.h"

TEST(ShStrBuf, GrowthFigures)
{
    ShStrBuf b{};
    // From nothing the capacity becomes 0 + 10 + 512 = 522.
    EXPECT_EQ(shStrBufAppendN(&b, u"0123456789", 10), 10u);
    EXPECT_EQ(b.capacity, 522u);
    EXPECT_EQ(std::u16string(b.buffer), u"0123456789");
    shStrBufFree(&b);

    ShStrBuf c{};
    // A single character grows the capacity by a fixed 501 and not by the text formula.
    shStrBufAppendChar(&c, u'x');
    EXPECT_EQ(c.capacity, 501u);
    EXPECT_EQ(c.length, 1u);
    EXPECT_EQ(std::u16string(c.buffer), u"x");
    shStrBufFree(&c);

    ShStrBuf z{};
    // Even an empty append allocates, 0 + 0 + 512 slots, so the buffer becomes a valid empty
    // string.
    EXPECT_EQ(shStrBufAppendN(&z, u"", 0), 0u);
    EXPECT_EQ(z.capacity, 512u);
    EXPECT_EQ(z.buffer[0], 0);
    shStrBufFree(&z);

    // Capacity 1000 and length 950, 100 more: 1000 + 100 + 250.
    ShStrBuf d{};
    const std::u16string chunk(950, u'a');
    shStrBufAppendN(&d, chunk.c_str(), 950);
    // The block is resized along with the capacity field, so that the builder's record matches its
    // memory.
    d.buffer = static_cast<WCHAR*>(VxHeap_realloc(d.buffer, 1000 * sizeof(WCHAR)));
    ASSERT_NE(d.buffer, nullptr);
    d.capacity = 1000;
    const std::u16string more(100, u'b');
    EXPECT_EQ(shStrBufAppendN(&d, more.c_str(), 100), 1050u);
    EXPECT_EQ(d.capacity, 1350u);
    EXPECT_EQ(std::u16string(d.buffer), chunk + more);
    shStrBufFree(&d);
}

TEST(ShStrBuf, CharGrowthAtTheEdgeAndAppendForms)
{
    ShStrBuf b{};
    for (int i = 0; i < 499; ++i)
        shStrBufAppendChar(&b, u'a');
    // 499 characters plus one more and the terminator make exactly 501, so the next append still
    // fits.
    EXPECT_EQ(b.capacity, 501u);
    shStrBufAppendChar(&b, u'b');  // two slots were free: no growth
    EXPECT_EQ(b.capacity, 501u);
    shStrBufAppendChar(&b, u'c');  // one slot free: grows by 501
    EXPECT_EQ(b.capacity, 1002u);
    EXPECT_EQ(b.length, 501u);

    ShStrBuf other{};
    shStrBufAppend(&other, u"xyz");
    EXPECT_EQ(shStrBufAppendStrBuf(&other, &other), 6u);  // appending itself survives the move
    EXPECT_EQ(std::u16string(other.buffer), u"xyzxyz");
    // 501 characters plus the six of "xyzxyz".
    EXPECT_EQ(shStrBufAppendStrBuf(&b, &other), 507u);
    // The text from index 499 on shows the join: "b" at 499, "c" at 500, then the appended
    // builder.
    EXPECT_EQ(std::u16string(b.buffer + 499), u"bcxyzxyz");
    shStrBufFree(&other);
    EXPECT_EQ(other.buffer, nullptr);
    EXPECT_EQ(other.capacity, 0u);
    EXPECT_EQ(other.length, 0u);
    shStrBufAppend(&other, u"again");  // a freed builder can be used again
    EXPECT_EQ(std::u16string(other.buffer), u"again");
    shStrBufFree(&other);
    shStrBufFree(&b);
}

TEST(ShStrBuf, FailedGrowthThrowsAndClearsTheBuilder)
{
    for (bool single : {true, false}) {
        ShStrBuf b{};
        shStrBufAppend(&b, u"start");
        // A capacity whose growth cannot be represented makes the resize fail.
        b.capacity = 0xFFFFFF00u;
        // Only the terminator's slot is left, so either append must grow. 0xFFFFFF00 + 501 already
        // passes 32 bits. The real block is far smaller than claimed, so nothing may be written
        // before the growth fails.
        b.length = b.capacity - 1;
        try {
            if (single)
                shStrBufAppendChar(&b, u'x');
            else
                shStrBufAppendN(&b, u"0123456789", 10);
            FAIL() << "no exception";
        } catch (int code) {
            EXPECT_EQ(code, -1);
        }
        // With all three fields cleared, the append and the free below start from an ordinary
        // empty builder.
        EXPECT_EQ(b.buffer, nullptr);
        EXPECT_EQ(b.capacity, 0u);
        EXPECT_EQ(b.length, 0u);
        shStrBufAppend(&b, u"ok");
        EXPECT_EQ(std::u16string(b.buffer), u"ok");
        shStrBufFree(&b);
    }
}
