// The crosstab's header key texts and the clause texts of its generated
// controls.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crosstab/clause_text.h"
#include "engine/crosstab/header_keys.h"

namespace {

using Keys = std::vector<std::vector<std::u16string>>;

TEST(CrosstabHeaderKeys, TextsGiveTheInnerKeysAndTheOuterSpans)
{
    struct Case {
        Keys keys;
        int32_t levels;
        std::vector<std::u16string> texts;
    } cases[] = {
        {{{u"1999", u"Q1"}, {u"1999", u"Q2"}, {u"2000", u"Q1"}}, 2,
            {u"Q1\tQ2\tQ1", u"1999 2\t2000 1"}},
        {{{u"A"}, {u"B"}}, 1, {u"A\tB"}},
        // Three levels: the outer line follows the outer level, not the
        // middle one (both 1999 groups are one span of 3).
        {{{u"1999", u"H1", u"Q1"}, {u"1999", u"H1", u"Q2"}, {u"1999", u"H2", u"Q3"},
             {u"2000", u"H1", u"Q1"}},
            3, {u"Q1\tQ2\tQ3\tQ1", u"H1 2\tH2 1\tH1 1", u"1999 3\t2000 1"}},
        // Equal inner keys under different outer keys end a span.
        {{{u"a", u"x"}, {u"b", u"x"}}, 2, {u"x\tx", u"a 1\tb 1"}},
        // A tab in a key is written as a blank.
        {{{u"t\tab"}}, 1, {u"t ab"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rfCrosstabHeaderTexts(c.keys, c.levels), c.texts);
        Keys back;
        ASSERT_TRUE(rfCrosstabReadHeaderTexts(c.texts, static_cast<int32_t>(c.keys.size()), &back));
        // What was written reads back (a tab in a key comes back a blank).
        if (c.keys[0][0].find(u'\t') == std::u16string::npos) {
            EXPECT_EQ(back, c.keys);
        }
    }
}

TEST(CrosstabHeaderKeys, TheReaderRefusesTextsThatDoNotFit)
{
    struct Case {
        std::vector<std::u16string> texts;
        int32_t columns;
        bool fits;
    } cases[] = {
        {{u"Q1\tQ2\tQ1", u"1999 2\t2000 1"}, 3, true},
        {{u"Q1\tQ2", u"1999 2\t2000 1"}, 3, false},        // too few inner keys
        {{u"Q1\tQ2\tQ1", u"1999 two\t2000 1"}, 3, false},  // a span that is no number
        {{u"Q1\tQ2\tQ1", u"1999 2\t2000 2"}, 3, false},    // past the last column
        {{u"Q1\tQ2\tQ1", u"1999 -1\t2000 1"}, 3, false},   // negative
        {{u"Q1\tQ2\tQ1", u"1999 2"}, 3, false},            // spans short of the columns
        {{u"Q1\tQ2\tQ1", u"1999\t2000 3"}, 3, true},       // an item without a blank is skipped
        {{u"Q1\tQ2\tQ1", u"1999 2\t2000"}, 3, false},      // ... and its columns are missing
    };
    for (const Case& c : cases) {
        Keys keys;
        EXPECT_EQ(rfCrosstabReadHeaderTexts(c.texts, c.columns, &keys), c.fits)
            << std::string(c.texts.back().begin(), c.texts.back().end());
    }
    Keys keys;
    ASSERT_TRUE(rfCrosstabReadHeaderTexts({u"Q1\tQ2\tQ1", u"a b 2\t2000 1"}, 3, &keys));
    EXPECT_EQ(keys[0], (std::vector<std::u16string>{u"a b", u"Q1"}));
    EXPECT_EQ(keys[2], (std::vector<std::u16string>{u"2000", u"Q1"}));
}

TEST(CrosstabClauseText, ValuesAreEscapedInFullAndReadBack)
{
    RFClauseText clause(u"text(band=header alignment=\"0\" text=\"@year\" x=\"4\" "
                        u"font.face=\"Arial\" name=t_year )\r\n");
    EXPECT_EQ(clause.Keyword(), u"text");
    EXPECT_EQ(clause.Get(u"TEXT"), u"@year");
    EXPECT_EQ(clause.GetNumber(u"x", -1), 4);
    EXPECT_EQ(clause.Get(u"band"), u"header");
    const std::u16string hostile = u"a\" x=\"1\" ) destroy t_year ~ \n\t'";
    clause.Set(u"text", hostile);
    clause.SetNumber(u"x", 120);
    EXPECT_EQ(clause.Text(),
        u"text(band=header alignment=\"0\" text=\"a~\" x=~\"1~\" ) destroy t_year ~~ ~n~t~'\" "
        u"x=\"120\" font.face=\"Arial\" name=t_year )");
    RFClauseText again(clause.Text());
    EXPECT_EQ(again.Get(u"text"), hostile);
    EXPECT_EQ(again.Get(u"name"), u"t_year");
}

TEST(CrosstabClauseText, PlaceholdersAndRenames)
{
    struct Case {
        const char16_t* text;
        const char16_t* expanded;
    } cases[] = {
        {u"Year @year", u"Year 1999"},
        {u"@year of sales", u"1999 of sales"},
        {u"no placeholder", u"no placeholder"},
        {u"@a and @b", u"1999 and 1999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rfExpandAtReferences(u"1999", c.text), c.expanded);
    EXPECT_EQ(rfRenameInExpression(
                  u"sum(amount for all) + Amount2 + 'amount' + AMOUNT", u"amount", u"amount_1"),
        u"sum(amount_1 for all) + Amount2 + 'amount' + amount_1");
}

}  // namespace
