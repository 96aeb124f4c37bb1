/*
 * Checks that strings are ordered by letter first and by case only on a tie, and that case mapping
 * reaches beyond ASCII.
 */
#include "runtime/strings/collate.h"

#include <gtest/gtest.h>

#include "runtime/strings/char_case.h"

TEST(Collate, CaseOnlyBreaksTiesWithLowerCaseFirst)
{
    const struct {
        const char16_t *a, *b;
        int cased, noCase;
    } cases[] = {
        {u"a", u"B", -1, -1},   {u"b", u"A", 1, 1},      {u"a", u"A", -1, 0},
        {u"abc", u"ab", 1, 1},  {u"", nullptr, 0, 0},    {u"\u00e9", u"\u00c9", -1, 0},
        {u"Ab", u"aB", 1, 0},   {u"same", u"same", 0, 0},
    };
    for (const auto& c : cases) {
        // The message reads a[0], so a row may leave b null but not a. For "Ab" against "aB" the
        // first case difference decides: A sorts after a, giving 1.
        EXPECT_EQ(osStrCollate(c.a, c.b), c.cased) << static_cast<int>(c.a[0]);
        EXPECT_EQ(osStrCollateNoCase(c.a, c.b), c.noCase) << static_cast<int>(c.a[0]);
    }
    EXPECT_EQ(osCharCompare(u'a', u'A'), -1);
    EXPECT_EQ(osCharCompareNoCase(u'a', u'A'), 0);
}

TEST(CharCase, MapsBeyondAsciiAndLeavesSurrogates)
{
    EXPECT_EQ(osCharUpper(u'\u00e9'), u'\u00c9');
    EXPECT_EQ(osCharLower(u'\u0416'), u'\u0436');
    EXPECT_EQ(osCharUpper(u'\xd83d'), u'\xd83d');
    EXPECT_EQ(osCharUpper(u'1'), u'1');
}
