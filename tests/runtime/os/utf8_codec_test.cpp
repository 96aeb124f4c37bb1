/*
 * Exercises text conversion between UTF-8, UTF-16, hex escapes, line-end styles and byte orders,
 * using short literals with known results. A fixture makes one memory context per test and
 * destroys it afterwards; strings allocated in it are not freed one by one here. Many checks
 * concern input that stops or goes wrong midway, where a sequence merely cut short must be told
 * apart from one that is invalid. Buffers that may hold NULs are compared by explicit length.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "runtime/memory/mem_context.h"
#include "runtime/os/text/hex_escape.h"
#include "runtime/os/text/line_ends.h"
#include "runtime/os/text/text_conversion.h"
#include "runtime/os/text/utf8_codec.h"

namespace {

class TextCodecTest : public ::testing::Test {
protected:
    void SetUp() override { ctx = memContextCreate(0); }
    void TearDown() override { memContextDestroy(ctx); }
    MemContext* ctx = nullptr;
};

}  // namespace

TEST_F(TextCodecTest, Utf8ConversionsInContexts)
{
    char* bytes = shUtf16ToUtf8(u"a\U0001F600\u00e9", ctx);
    ASSERT_NE(bytes, nullptr);
    EXPECT_STREQ(bytes, "a\xF0\x9F\x98\x80\xC3\xA9");
    // One noncharacter fails the whole conversion: the valid "a" before it is not returned on its
    // own.
    EXPECT_EQ(shUtf16ToUtf8(u"a\uFFFF", ctx), nullptr);
    EXPECT_EQ(shUtf16ToUtf8(nullptr, ctx), nullptr);

    int32_t cut = 0;
    // The length 4 ends the input inside a three-byte sequence: E3 announces three bytes and two
    // are there, so cut is 2 and the text stops at "ab".
    WCHAR* text = shUtf8ToUtf16("ab\xE3\x81", ctx, nullptr, 0, 4, &cut);
    EXPECT_EQ(std::u16string(text), u"ab");
    EXPECT_EQ(cut, 2);
    // NUL-terminated input: the NUL ends the cut sequence.
    text = shUtf8ToUtf16("x\xF0\x9F", ctx, nullptr, 0, 0, &cut);
    EXPECT_EQ(std::u16string(text), u"x");
    EXPECT_EQ(cut, 2);
    // Decoding ends at an overlong form.
    text = shUtf8ToUtf16("ok\xC1\xBFno", ctx, nullptr, 0, 0, &cut);
    // C1 BF is invalid rather than incomplete, so cut is 0 although input is left over.
    EXPECT_EQ(std::u16string(text), u"ok");
    EXPECT_EQ(cut, 0);

    auto* prefixed =
        reinterpret_cast<char*>(shUtf8ToUtf16Text("h\xC3\xA9", nullptr, nullptr, 1, 0));
    // The prefix counts bytes, not characters: two UTF-16 units make 4. The text starts right
    // behind it. This block was made without a context, so the test frees it itself.
    uint32_t length = 0;
    std::memcpy(&length, prefixed, 4);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::u16string(reinterpret_cast<WCHAR*>(prefixed + 4)), u"h\u00e9");
    MemFreePtr(prefixed);
}

TEST_F(TextCodecTest, SingleUnitsAndBoundaries)
{
    char out[4];
    EXPECT_EQ(shUtf8EncodeUnit(out, u'\u20ac'), 3);
    EXPECT_EQ(std::string(out, 3), "\xE2\x82\xAC");
    // Neither a noncharacter nor half of a surrogate pair has an encoding here.
    EXPECT_EQ(shUtf8EncodeUnit(out, 0xFFFE), -1);
    EXPECT_EQ(shUtf8EncodeUnit(out, 0xD800), -1);
    WCHAR unit = 0;
    EXPECT_EQ(shUtf8DecodeUnit(&unit, "\xC3\xA9"), 2);
    EXPECT_EQ(unit, 0xE9);
    // Three kinds of refusal: an overlong form, an encoded surrogate (ED A0 80 would be D800), and
    // a sequence ended early by the NUL.
    EXPECT_EQ(shUtf8DecodeUnit(&unit, "\xC0\xAF"), -1);
    EXPECT_EQ(shUtf8DecodeUnit(&unit, "\xED\xA0\x80"), -1);
    EXPECT_EQ(shUtf8DecodeUnit(&unit, "\xE2\x82"), -1);
    EXPECT_EQ(shUtf8SeqLength(0x41), 1);
    EXPECT_EQ(shUtf8SeqLength(0xC3), 2);
    EXPECT_EQ(shUtf8SeqLength(0xE2), 3);
    EXPECT_EQ(shUtf8SeqLength(0x80), -1);
    EXPECT_EQ(shUtf8SyncOffset("a"), 0);
    // Two continuation bytes are passed over to reach "b" at offset 2. The literal is split
    // because "b" would otherwise be read as another hex digit of \xAC.
    EXPECT_EQ(shUtf8SyncOffset("\x82\xAC"
                               "b"),
        2);
    // F4 can lead a sequence, as U+10FFFF starts with it; F5 lies beyond the Unicode range and
    // gives -1.
    EXPECT_EQ(shUtf8SyncOffset("\xF4\x8F\xBF\xBF"), 0);
    EXPECT_EQ(shUtf8SyncOffset("\xF5"), -1);
}

TEST_F(TextCodecTest, HexUnescaping)
{
    // The count after HEX is in characters, and each takes four hex digits with the low byte
    // first: "4230" is U+3042. A malformed escape is kept whole, even where its first character
    // was readable.
    struct Case {
        std::string bytes;
        std::u16string text;
        // Bytes left for a later call. "$$HEX9$$e900" promises nine characters and brings one, so
        // its 8 + 4 = 12 bytes all wait.
        int32_t unconsumed;
    } cases[] = {
        {"$$HEX2$$e900e800$$ENDHEX$$", u"\u00e9\u00e8", 0},
        {"ab$$HEX9$$e900", u"ab", 12},
        {"ab$$H", u"ab", 3},
        {"x$$HEX1$$4230$$ENDHEX$$y\xe9", u"x\u3042y\u00e9", 0},
        // Malformed escapes stay as they are.
        {"$$HEXz$$e900e800e700$$ENDHEX$$.", u"$$HEXz$$e900e800e700$$ENDHEX$$.", 0},
        {"$$HEX2$$e900e8zz$$ENDHEX$$....", u"$$HEX2$$e900e8zz$$ENDHEX$$....", 0},
    };
    for (const Case& c : cases) {
        // Both outputs start at -1, so a value that is never written cannot pass for 0.
        int32_t chars = -1;
        int32_t unconsumed = -1;
        WCHAR* text = osHexUnescapeText(
            c.bytes.data(), static_cast<int32_t>(c.bytes.size()), &chars, &unconsumed, ctx);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(text, static_cast<size_t>(chars)), c.text) << c.bytes;
        EXPECT_EQ(unconsumed, c.unconsumed) << c.bytes;
    }
    EXPECT_EQ(osHexEscapeText(u"", 0, nullptr, ctx), nullptr);

    // At the end of the bytes an unfinished "$$HEX" or count is plain text,
    // while an escape cut within its characters stays unconsumed.
    const Case atEnd[] = {
        {"ab$", u"ab$", 0},
        {"ab$$HEX", u"ab$$HEX", 0},
        {"ab$$HEX12$", u"ab$$HEX12$", 0},
        {"$$HEX1$$e900$$ENDHEX$$$$", u"\u00e9$$", 0},
        {"ab$$HEX9$$e900", u"ab", 12},
    };
    for (const Case& c : atEnd) {
        int32_t chars = -1;
        int32_t unconsumed = -1;
        // The final true marks the end of the bytes, which is what turns a trailing "$$HEX" into
        // plain text.
        WCHAR* text = osHexUnescapeText(
            c.bytes.data(), static_cast<int32_t>(c.bytes.size()), &chars, &unconsumed, ctx, true);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(text, static_cast<size_t>(chars)), c.text) << c.bytes;
        EXPECT_EQ(unconsumed, c.unconsumed) << c.bytes;
    }
}

TEST_F(TextCodecTest, LineEndsAndSmallHelpers)
{
    const std::u16string text = u"\na\rb\r\nc\r";
    WCHAR out[32];
    // Three letters and four line ends of two units each: 3 + 8 = 11.
    EXPECT_EQ(osLineEndCount(text.data(), 8, 0, LINE_END_PAIR, 1), 11);
    EXPECT_EQ(osLineEndConvert(text.data(), 8, out, 32, 0, LINE_END_PAIR, 1), 1);
    EXPECT_EQ(std::u16string(out, 11), u"\r\na\r\nb\r\nc\r\n");
    // Dropping the two LFs from 8 units leaves 6; dropping the three CRs below leaves 5.
    EXPECT_EQ(osLineEndCount(text.data(), 8, 1, LINE_END_DROP_LF, 0), 6);
    EXPECT_EQ(osLineEndConvert(text.data(), 8, out, 32, 1, LINE_END_DROP_CR, 0), 1);
    EXPECT_EQ(std::u16string(out, 5), u"\nab\nc");
    EXPECT_EQ(osLineEndConvert(text.data(), 8, out, 32, 0, LINE_END_DROP_CR, 0), 0);
    // Never beyond the target's capacity.
    out[3] = u'#';
    osLineEndConvert(text.data(), 8, out, 3, 0, LINE_END_PAIR, 1);
    // Index 3 is the first unit past the capacity of 3, while the full result needs 11, so an
    // overrun would replace the mark.
    EXPECT_EQ(out[3], u'#');

    WCHAR swapped[] = {0x4100, 0xFEFF, 0x00E9, 0};
    // 0x4100 becomes "A" and 0x00E9 becomes 0xE900, but the byte order mark 0xFEFF is left as it
    // is.
    EXPECT_EQ(osSwapTextBytes(swapped), 0);
    EXPECT_EQ(std::u16string(swapped), u"A\uFEFF\ue900");
    EXPECT_EQ(osSwapTextBytes(nullptr), -1);

    WCHAR wide[4];
    // The count, not the NUL, ends the conversion, so the byte after the NUL is converted too.
    EXPECT_EQ(osMbsToWcsKeepNul(wide, "a\0\xe9", 3), 3);
    EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"a\0\u00e9", 3));
    // Without a target the call just reports the size.
    EXPECT_EQ(osMbsToWcsKeepNul(nullptr, "abc", 3), 3);
    char narrow[4];
    EXPECT_EQ(osWcsToMbsKeepNul(narrow, u"a\0\u00e9", 3), 3);
    EXPECT_EQ(std::string(narrow, 3), std::string("a\0\xe9", 3));
}
