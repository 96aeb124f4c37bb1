/*
 * Tests the keyword search, the value readers and the answer writers on a parse context set up by
 * hand, without compiling a report. Readers take their tokens from the context's lexer, and
 * writers append to the context's text, which answer() returns.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "engine/base/text_buffer.h"
#include "engine/base/token_readers.h"
#include "engine/model/definition_object.h"

namespace {

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mem = memContextCreate(0);
        record.context = mem;
    }
    void TearDown() override
    {
        // The lexer is freed before the context it was allocated from. The keyword test never
        // creates one, so this call must also accept a null lexer.
        rfLexFree(ctx.lexer);
        memContextDestroy(mem);
    }
    RFParseContext* over(const char16_t* text)
    {
        // The context is reused, so the lexer of the previous text is freed before its pointer is
        // replaced.
        rfLexFree(ctx.lexer);
        rfContextInit(
            &ctx, RFContextKind::Compile, mem, nullptr, rfLexCreate(mem, nullptr, text), &record);
        return &ctx;
    }
    std::u16string answer() const { return ctx.text ? ctx.text : u""; }
    MemContext* mem = nullptr;
    RFReportRecord record{};
    RFParseContext ctx{};
};

TEST_F(ReaderTest, KeywordSearchIsCaseInsensitive)
{
    const RFKeywordEntry table[] = {{u"alpha", 1, 1}, {u"color", 7, 1}, {u"zoom", 9, 0}};
    EXPECT_EQ(rfKeywordSearch(u"Color", table, 3), 7);
    EXPECT_EQ(rfKeywordSearch(u"ZOOM", table, 3), 9);
    EXPECT_EQ(rfKeywordSearch(u"beta", table, 3), -1);
    // The count bounds the search: with 0 entries even a name in the table is not found.
    EXPECT_EQ(rfKeywordSearch(u"color", table, 0), -1);
}

TEST_F(ReaderTest, ReadsLongsAndTruthWords)
{
    int32_t v = 0;
    EXPECT_EQ(rfParseLong(over(u"(-5)"), &v), 0);
    EXPECT_EQ(v, -5);
    EXPECT_EQ(rfParseLong(over(u"+5"), &v), 0);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(rfParseLong(over(u"name"), &v), 1);
    EXPECT_EQ(rfLexPeekKind(ctx.lexer), TK_NAME);  // left for the next reader
    // Too large for 32 bits, so it is an error and not a wrapped value.
    EXPECT_EQ(rfParseLong(over(u"99999999999"), &v), 1);

    int error = 0;
    EXPECT_EQ(rfParseBoolean(over(u"yes"), &error), 1);
    EXPECT_EQ(rfParseBoolean(over(u"No"), &error), 0);
    EXPECT_EQ(error, 0);
    rfParseBoolean(over(u"'yes'"), &error);
    EXPECT_EQ(error, 1);
    // Cleared by hand so that the 0 expected below is the result of the next call alone.
    error = 0;
    EXPECT_EQ(RFObject::ParseBoolean(over(u"'yes'"), &error), 1);
    EXPECT_EQ(error, 0);
    // The result is the other way round from rfParseLong: here 1 means success and 0 failure.
    EXPECT_EQ(RFObject::ParseSignedLong(over(u"'-12'"), &v), 1);
    EXPECT_EQ(v, -12);
    EXPECT_EQ(RFObject::ParseSignedLong(over(u"'1x'"), &v), 0);
}

TEST_F(ReaderTest, AnswersAreSeparatedAndQuotedWhenNeeded)
{
    over(u"");
    RFObject::DescribeQuoted(&ctx, u"10");
    RFObject::DescribeQuoted(&ctx, u"what?");
    RFObject::DescribeQuoted(&ctx, u"say \"hi\"");
    RFObject::DescribeQuoted(&ctx, u"\"hi\" there");
    RFObject::DescribeValue(&ctx, nullptr);
    RFObject::DescribeYesNo(&ctx, true);
    // A text ending in a question mark is quoted, which keeps it apart from the bare "?" of a null
    // value. A text that starts with a quote is quoted and its inner quotes escaped, but quotes
    // further in change nothing.
    EXPECT_EQ(answer(), u"10\n\"what?\"\nsay \"hi\"\n\"~\"hi~\" there\"\n?\nyes");
    WCHAR* escaped = RFObject::EscapeText(&ctx, u"a\\b~c\"d");
    EXPECT_EQ(std::u16string(escaped), u"a~\\b~~c~\"d");
}

TEST_F(ReaderTest, AnswerTextGrowsAsItIsAppended)
{
    WCHAR* text = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;
    EXPECT_EQ(rfBufAppendString(mem, nullptr, &text, &capacity, &length, u"abc"), 3);
    EXPECT_EQ(capacity, 512);
    std::u16string big(600, u'x');
    EXPECT_EQ(rfBufAppendString(mem, nullptr, &text, &capacity, &length, big.c_str()), 603);
    // 603 characters do not fit into 512, so the block grows by the 600 added and 128 to spare,
    // giving 1240.
    EXPECT_EQ(capacity, 512 + 600 + 128);
    EXPECT_EQ(rfBufAppendChar(mem, nullptr, &text, &capacity, &length, u'!'), 604);
    EXPECT_EQ(std::u16string(text), u"abc" + big + u"!");
}

}  // namespace
