/*
 * Checks that a number in brackets is read as an index and that a missing, empty, unclosed,
 * non-numeric or too large one answers 0.
 */
#include <gtest/gtest.h>

#include "engine/model/bracket_index.h"

namespace {

TEST(BracketIndexTest, ReadsTheNumberInBrackets)
{
    struct Case {
        const char16_t* text;
        int result;
        int32_t index;
    } cases[] = {
        {u"header[3]", 1, 3},
        {u"header", 0, 0},
        {u"header[]", 0, 0},
        {u"header[3", 0, 0},
        {u"header[x]", 0, 0},
        {u"header[99999999999]", 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the 0 expected after a failure shows that the parser really wrote
        // it.
        int32_t index = -1;
        EXPECT_EQ(rfParseBracketIndex(c.text, &index), c.result);
        EXPECT_EQ(index, c.index);
    }
}

}  // namespace
