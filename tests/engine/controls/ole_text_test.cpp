/*
 * Checks that a locked global block of UTF-16 text grows in place of its owner, keeping the old
 * text, and that an impossible request changes nothing.
 */
#include <climits>

#include <gtest/gtest.h>

#include "engine/controls/ole_text.h"

namespace {

TEST(OleGlobalText, GrowsInStepsAndKeepsTheText)
{
    int32_t capacity = 10;
    // The block is movable and zero-filled. Growing can change both the handle and the locked
    // pointer, so both are passed by address.
    HGLOBAL block = GlobalAlloc(GHND, capacity * sizeof(char16_t));
    auto* text = static_cast<char16_t*>(GlobalLock(block));
    ASSERT_NE(text, nullptr);
    text[0] = u'a';
    text[7] = u'z';
    EXPECT_TRUE(rfOleGrowGlobalText(2, &capacity, 8, &block, &text));
    EXPECT_EQ(capacity, 10) << "room enough: nothing changes";

    EXPECT_TRUE(rfOleGrowGlobalText(1500, &capacity, 8, &block, &text));
    // The 8 characters in use and 1500 more do not fit in 10, and the capacity rises by 2000.
    EXPECT_EQ(capacity, 2010);
    EXPECT_EQ(text[0], u'a');
    EXPECT_EQ(text[7], u'z');
    EXPECT_EQ(text[2009], 0) << "the growth is zeroed";

    // A need no block can hold fails and leaves the block as it was.
    char16_t* before = text;
    // Adding the 8 used characters to this need would exceed int32_t.
    EXPECT_FALSE(rfOleGrowGlobalText(INT32_MAX, &capacity, 8, &block, &text));
    EXPECT_EQ(capacity, 2010);
    EXPECT_EQ(text, before);
    GlobalUnlock(block);
    GlobalFree(block);
}

}  // namespace
