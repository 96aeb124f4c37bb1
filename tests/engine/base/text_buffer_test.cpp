// The answer text grows in its memory context and always keeps room for its
// terminator, from an empty start as well as from a partly filled text.

#include <string>

#include <gtest/gtest.h>

#include "engine/base/text_buffer.h"

namespace {

class TextBufferTest : public ::testing::Test {
protected:
    void SetUp() override { context = memContextCreate(0); }
    void TearDown() override { memContextDestroy(context); }

    // The text holds exactly `expected`, and its block its terminator too.
    void expectText(const std::u16string& expected)
    {
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(length, static_cast<int32_t>(expected.size()));
        EXPECT_EQ(std::u16string(text), expected);
        EXPECT_GE(memSize(context, text), (expected.size() + 1) * sizeof(WCHAR));
        EXPECT_GE(capacity, length + 1);
    }

    MemContext* context = nullptr;
    WCHAR* text = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;
};

TEST_F(TextBufferTest, AStringLongerThanTheFirstGrowthFitsWithItsTerminator)
{
    // Lengths around the smallest growth step, from an empty text and after a
    // short first string.
    for (const char16_t* prefix : {u"", u"release 11;\r\n"}) {
        for (size_t n : {1u, 511u, 512u, 513u, 529u, 4000u}) {
            text = nullptr;
            capacity = length = 0;
            std::u16string expected = prefix;
            rfBufAppendString(context, nullptr, &text, &capacity, &length, prefix);
            std::u16string body(n, u'a');
            rfBufAppendString(context, nullptr, &text, &capacity, &length, body.c_str());
            expected += body;
            SCOPED_TRACE(n);
            expectText(expected);
            memFree(context, text);
        }
    }
}

TEST_F(TextBufferTest, CharactersAndStringsAppendInOrder)
{
    std::u16string expected;
    for (int i = 0; i < 700; ++i) {
        rfBufAppendChar(context, nullptr, &text, &capacity, &length, u'x');
        expected += u'x';
        if (i % 100 == 0) {
            rfBufAppendString(context, nullptr, &text, &capacity, &length, u"\t~\"");
            expected += u"\t~\"";
        }
    }
    expectText(expected);
    memFree(context, text);
}

}  // namespace
