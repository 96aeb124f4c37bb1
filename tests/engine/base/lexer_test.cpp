/*
 * Runs short texts through the lexer and compares the kinds and texts of the tokens. The table
 * tests go through one helper that peeks at the next kind, takes a token of that kind and repeats
 * until the end token. The other tests drive the lexer by hand to check push-back, skipping and
 * the position it reports. Lexers and tokens live in a memory context made for each test, so they
 * are released before it is destroyed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/lexer.h"

namespace {

struct Tok {
    int16_t kind;
    std::u16string text;
    bool operator==(const Tok&) const = default;
};

// GoogleTest calls this to print tokens when a comparison fails. Each character is narrowed on its
// own, which is enough for the ASCII texts used here.
void PrintTo(const Tok& t, std::ostream* os)
{
    *os << t.kind << ":" << std::string(t.text.begin(), t.text.end());
}

class LexerTest : public ::testing::Test {
protected:
    void SetUp() override { ctx = memContextCreate(0); }
    void TearDown() override { memContextDestroy(ctx); }

    // Scans every token of `text` by asking for whatever kind comes next.
    std::vector<Tok> scanAll(const char16_t* text, bool dates = true)
    {
        RFLexer* lx = rfLexCreate(ctx, nullptr, text);
        lx->datesAllowed = dates;
        std::vector<Tok> out;
        // The limit ends the loop even if the lexer stops advancing and never reaches TK_END.
        for (int guard = 0; guard < 100; ++guard) {
            int16_t kind = rfLexPeekKind(lx);
            RFToken* t = rfLexGetToken(lx, kind);
            // The text is copied because the token is released right after.
            out.push_back({kind, t->text()});
            rfTokenRelease(ctx, t);
            if (kind == TK_END)
                break;
        }
        rfLexFree(lx);
        return out;
    }
    MemContext* ctx = nullptr;
};

TEST_F(LexerTest, ScansTheTokenKinds)
{
    // A trailing d makes a decimal of 12d, but 12dx splits into 12 and the name dx; after a
    // fraction the d is taken anyway, so 1.5dx gives 1.5d and x. An e after digits counts as the
    // start of an exponent, which makes 12e in 12else an error. The escapes ~065, ~h41 and ~o101
    // are decimal, hexadecimal and octal for the same letter A.
    struct Case {
        const char16_t* text;
        std::vector<Tok> tokens;
    } cases[] = {
        {u"", {{TK_END, u""}}},
        {u"reportflow.color=255",
            {{TK_NAME, u"reportflow.color"}, {TK_OPERATOR, u"="}, {TK_INTEGER, u"255"},
                {TK_END, u""}}},
        {u"12dx", {{TK_INTEGER, u"12"}, {TK_NAME, u"dx"}, {TK_END, u""}}},
        {u"12d", {{TK_DECIMAL, u"12d"}, {TK_END, u""}}},
        {u"1.5dx", {{TK_DECIMAL, u"1.5d"}, {TK_NAME, u"x"}, {TK_END, u""}}},
        {u"12else", {{TK_ERROR, u"12e"}, {TK_NAME, u"lse"}, {TK_END, u""}}},
        {u".5 1.5E-3 12e5",
            {{TK_REAL, u".5"}, {TK_REAL, u"1.5E-3"}, {TK_REAL, u"12e5"}, {TK_END, u""}}},
        {u"a::b header.height x . y",
            {{TK_NAME, u"a::b"}, {TK_NAME, u"header.height"}, {TK_NAME, u"x"}, {TK_DOT, u"."},
                {TK_NAME, u"y"}, {TK_END, u""}}},
        {u"<= <> ;,",
            {{TK_OPERATOR, u"<="}, {TK_OPERATOR, u"<>"}, {TK_OPERATOR, u";"}, {TK_OPERATOR, u","},
                {TK_END, u""}}},
        {u"'it~'s' \"a~tb\" \"~q\" \"~300\" \"~065~h41~o101\"",
            {{TK_STRING, u"it's"}, {TK_STRING, u"a\tb"}, {TK_STRING, u"~q"}, {TK_STRING, u"~300"},
                {TK_STRING, u"AAA"}, {TK_END, u""}}},
        {u"#12 #define", {{TK_NUMBERREF, u"12"}, {TK_ERROR, u"define"}}},
        {u"#include abc.txt\nx", {{TK_NAME, u"x"}, {TK_END, u""}}},
        {u"2004-01-31 2004-1-31", {{TK_DATE, u"2004-01-31"}, {TK_ERROR, u"2004-1"}}},
        {u"2004-01-31 09:30:00.5 9:30:00",
            {{TK_DATETIME, u"2004-01-31 09:30:00.5"}, {TK_TIME, u"9:30:00"}, {TK_END, u""}}},
        {u"/* a\nb */ x // c", {{TK_NAME, u"x"}, {TK_END, u""}}},
        {u"`{}:()",
            {{TK_BACKQUOTE, u"`"}, {TK_LBRACE, u"{"}, {TK_RBRACE, u"}"}, {TK_COLON, u":"},
                {TK_LPAREN, u"("}, {TK_RPAREN, u")"}, {TK_END, u""}}},
    };
    for (const Case& c : cases) {
        std::vector<Tok> got = scanAll(c.text);
        // Some cases list tokens only up to an error, so whatever the lexer gives after that is
        // cut off. A result that is too short still differs in size and fails.
        got.resize(std::min(got.size(), c.tokens.size()));
        EXPECT_EQ(got, c.tokens)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).size();
    }
}

TEST_F(LexerTest, BrokenStringsAndEscapesEndAsErrors)
{
    for (const char16_t* text : {u"\"~299\"", u"\"~h00\"", u"\"~2x\"", u"\"abc", u"/* open"})
        EXPECT_EQ(scanAll(text).front().kind, TK_ERROR);
}

TEST_F(LexerTest, DatesCanBeSwitchedOff)
{
    // With dates off the hyphen is an operator, and 01 keeps its leading zero because the token
    // holds the source text.
    std::vector<Tok> expected{
        {TK_INTEGER, u"2004"}, {TK_OPERATOR, u"-"}, {TK_INTEGER, u"01"}, {TK_END, u""}};
    EXPECT_EQ(scanAll(u"2004-01", false), expected);
}

TEST_F(LexerTest, KeepsEveryPushedBackToken)
{
    RFLexer* lx = rfLexCreate(ctx, nullptr, u"a b c d e f g");
    std::vector<RFToken*> taken;
    for (int i = 0; i < 7; ++i)
        taken.push_back(rfLexGetToken(lx, TK_NAME));
    // Pushed back from g down to a, since the token pushed last is the first to be read again.
    for (int i = 6; i >= 0; --i)
        rfLexPushBack(lx, taken[i], TK_NAME);
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e", u"f", u"g"}) {
        RFToken* t = rfLexGetToken(lx, TK_NAME);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(std::u16string(t->text()), name);
        rfTokenRelease(ctx, t);
    }
    // Reaching the end here shows that no pushed back token was left over or given twice.
    EXPECT_EQ(rfLexPeekKind(lx), TK_END);
    rfLexFree(lx);
}

TEST_F(LexerTest, ReportsLineAndColumnAndTheRest)
{
    RFLexer* lx = rfLexCreate(ctx, nullptr, u"a\n  bc = rest of it");
    EXPECT_EQ(rfLexSkipToken(lx, TK_NAME), 1);
    EXPECT_EQ(rfLexSkipToken(lx, TK_OPERATOR), 0);  // a name comes next
    // A kind of -1 accepts whatever comes next, here the name that the skip before it refused and
    // left in place.
    EXPECT_EQ(rfLexSkipToken(lx, -1), 1);
    EXPECT_EQ(rfLexLine(lx), 2);
    EXPECT_EQ(rfLexColumn(lx), 5);  // just past "bc"
    EXPECT_EQ(rfLexSkipToken(lx, TK_OPERATOR), 1);
    // The rest starts at the token skipped last, so the equals sign is part of it although it was
    // already passed.
    RFToken* rest = rfLexGetToken(lx, TK_REST);
    EXPECT_EQ(std::u16string(rest->text()), u"= rest of it");
    EXPECT_EQ(rfLexPeekKind(lx), TK_END);
    rfLexFree(lx);
}

}  // namespace
