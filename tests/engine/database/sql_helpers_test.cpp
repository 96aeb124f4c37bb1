/*
 * Exercises the helpers that take SQL text apart and rebuild it: finding words, escaping, dropping
 * comments, quoting names and reading connection parameters. Those that return text give a new
 * copy from the block's memory context, and the fixture's take turns it into a string and frees
 * it. Blank filling and comment stripping write into a buffer of the caller instead. Name quoting
 * and parameter lookup also depend on fields of the block, which the tests set before the call.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/database/sql_helpers.h"
#include "recording_driver.h"
#include "runtime/memory/mem_context.h"

namespace {

class SqlHelpers : public ::testing::Test {
protected:
    RecordingDriver driver;
    // Declared after driver, because members are initialised in this order and the block comes
    // from the driver.
    DBITransaction* block = driver.block();

    // The text of a new copy, freed.
    std::u16string take(char16_t* text)
    {
        // A null result reads as (null), which keeps it apart from an empty text; the parameter
        // tests rely on that.
        std::u16string out = text ? text : u"(null)";
        if (text)
            memFree(block->context, text);
        return out;
    }
};

// Each case starts at an index within one text. At 18, "rom" is refused because of the f before
// it, so the match looks at the character in front of the pointer too. The start of a text is
// checked with sqlStartsWithWord.
TEST_F(SqlHelpers, MatchWordAtClauseBoundaries)
{
    const char16_t* text = u"select a,where b from where";
    struct Case {
        size_t at;
        const char16_t* word;
        int32_t expected;
    } cases[] = {
        {9, u"where", 1},   // after a comma, before a blank
        {9, u"WHERE", 1},   // without regard to case
        {22, u"where", 1},  // at the end of the text
        {18, u"rom", 0},    // the end of a longer word
        {17, u"from", 1},
        {7, u"a", 1},  // a one-character word anywhere
        {7, u"A", 1},
        {8, u",", 1},
        {2, u"lect", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sqlMatchWord(text + c.at, c.word), c.expected) << c.at;
    EXPECT_EQ(sqlStartsWithWord(u"SELECT,x", u"select"), 1);
    EXPECT_EQ(sqlStartsWithWord(u"selected", u"select"), 0);
    EXPECT_EQ(sqlStartsWithWordTrim(u" \r\n\tselect x", u"SELECT"), 1);
}

TEST_F(SqlHelpers, QuotesEscapesAndReplacements)
{
    EXPECT_EQ(take(sqlDoubleQuotes(block, u"O'Neil's")), u"O''Neil''s");
    EXPECT_EQ(take(sqlDoubleQuotes(block, nullptr)), u"");
    EXPECT_EQ(take(sqlEscapeBreaks(block, u"a~b\nc\rd")), u"a~~b~nc~rd");
    // Pairs are read from the left: in "~~n" the first two characters make one tilde and the n
    // stays a letter, so no line break appears.
    EXPECT_EQ(take(sqlUnescapeBreaks(block, u"a~~b~nc~rd~~n")), u"a~b\nc\rd~n");
    const char16_t* original = u"tilde ~ and\nbreak ~n kept";
    // The escaped copy is the input of the next call, so it is kept here and freed by hand.
    char16_t* escaped = sqlEscapeBreaks(block, original);
    EXPECT_EQ(take(sqlUnescapeBreaks(block, escaped)), original);
    memFree(block->context, escaped);
    // Scanning goes on after the inserted text; the skip pair is passed over.
    EXPECT_EQ(take(sqlReplaceAll(block, u"aaa", u"a", u"aa", nullptr)), u"aaaaaa");
    // The pair that is already doubled is skipped, and only the single quote before z is doubled.
    EXPECT_EQ(take(sqlReplaceAll(block, u"x''y'z", u"'", u"''", u"''")), u"x''y''z");
    char16_t blanks[4] = {u'x', u'x', u'x', 0};
    // Two blanks are written from the start and no terminator is added, so the third x remains.
    sqlFillBlanks(blanks, 2);
    EXPECT_EQ(std::u16string(blanks), u"  x");
}

TEST_F(SqlHelpers, StripCommentsKeepsLiteralsAndLineEnds)
{
    char16_t out[64];
    // Dashes inside a literal are kept. A line comment ends before \n or \r and the line end
    // stays. A block comment leaves nothing in its place, so the blanks on both sides of it
    // remain.
    ASSERT_EQ(sqlStripComments(u"select '--x' -- gone\nfrom t /* c */ // gone\rwhere", out, 64), 1);
    EXPECT_EQ(std::u16string(out), u"select '--x' \nfrom t  \rwhere");
    ASSERT_EQ(sqlStripComments(u"a /* unclosed", out, 64), 1);
    EXPECT_EQ(std::u16string(out), u"a ");
    EXPECT_EQ(sqlStripComments(u"x", out, 64), 0);
    EXPECT_EQ(sqlStripComments(nullptr, out, 64), 0);
    EXPECT_EQ(sqlStripComments(u"abcdef", out, 0), 0);
    EXPECT_EQ(sqlStripComments(u"abcdef", out, 6), 0);  // five characters fit, not six
    EXPECT_EQ(sqlStripComments(u"abcdef", out, 7), 1);
    std::u16string huge(1048576, u'x');
    EXPECT_EQ(sqlStripComments(huge.c_str(), out, 64), 0);
}

// Each part between periods is quoted on its own, and parts already in quotes stay as they are,
// including a period inside them.
TEST_F(SqlHelpers, QuoteNameByParts)
{
    EXPECT_EQ(take(sqlQuoteName(u"owner.table", block, 0, 0)), u"\"owner\".\"table\"");
    EXPECT_EQ(take(sqlQuoteName(u"\"Owner\".table", block, 0, 0)), u"\"Owner\".\"table\"");
    EXPECT_EQ(take(sqlQuoteName(u"\"a.b\".c", block, 0, 0)), u"\"a.b\".\"c\"");
    // With 2 as the last argument the name is put in capitals before it is quoted.
    EXPECT_EQ(take(sqlQuoteName(u"emp", block, 0, 2)), u"\"EMP\"");
    // A quote inside a name cannot end the quoted name.
    EXPECT_EQ(take(sqlQuoteName(u"x\"y", block, 0, 0)), u"\"x\"\"y\"");
    // A third argument of 1 leaves the name unquoted, as does the block option set below.
    EXPECT_EQ(take(sqlQuoteName(u"a.b", block, 1, 0)), u"a.b");
    block->options = DBI_OPT_NEVER_QUOTE;
    EXPECT_EQ(take(sqlQuoteName(u"a.b", block, 0, 0)), u"a.b");
}

TEST_F(SqlHelpers, ConnectParameters)
{
    char16_t parm[] = u"Port=5433, SQLCache = 12 ,Options='a=1, b=''2''',Flag";
    block->dbParm = parm;
    EXPECT_EQ(take(dbiConnectParameter(block, u"sqlcache")), u"12");
    EXPECT_EQ(take(dbiConnectParameter(block, u"PORT")), u"5433");
    // Quotes around a value protect its comma, and the doubled quotes inside come back as single
    // ones.
    EXPECT_EQ(take(dbiConnectParameter(block, u"options")), u"a=1, b='2'");
    // A name without an equals sign is present with an empty value, while an unknown name gives
    // null.
    EXPECT_EQ(take(dbiConnectParameter(block, u"flag")), u"");
    EXPECT_EQ(take(dbiConnectParameter(block, u"missing")), u"(null)");
    block->dbParm = nullptr;
    EXPECT_EQ(take(dbiConnectParameter(block, u"port")), u"(null)");
}

}  // namespace
