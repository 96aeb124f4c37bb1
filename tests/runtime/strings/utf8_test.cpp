/*
 * Checks conversion between UTF-16 and UTF-8 in both directions, and the raw encoder for a single
 * value. The converters are called twice: with a null target they only measure, then they fill a
 * buffer of that size plus a terminator. Ill-formed input turns into U+FFFD and does not stop the
 * conversion.
 */
#include <string>

#include <gtest/gtest.h>

#include "runtime/strings/utf8.h"

TEST(Utf8, SurrogatePairsAreOneFourByteSequence)
{
    const struct {
        const char16_t* text;
        const char* utf8;
    } cases[] = {
        {u"\u00e9", "\xC3\xA9"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {u"a\u3042", "a\xE3\x81\x82"},
        {u"\xD83D", "\xEF\xBF\xBD"},  // a lone surrogate becomes U+FFFD
        {u"", ""},
    };
    for (const auto& c : cases) {
        // The measured length leaves out the terminator, so the buffer needs n + 1.
        const size_t n = osWcsToUtf8(nullptr, c.text, 0);
        EXPECT_EQ(n, std::string(c.utf8).size());
        // The '#' filling exposes a missing terminator, because the string read back would then be
        // too long.
        std::string out(n + 1, '#');
        EXPECT_EQ(osWcsToUtf8(out.data(), c.text, out.size()), n);
        EXPECT_EQ(std::string(out.c_str()), std::string(c.utf8));
    }
    EXPECT_EQ(osWcsToUtf8(nullptr, nullptr, 0), 0u);
}

TEST(Utf8, DecodesToSurrogatePairsAndReplacesBadInput)
{
    const struct {
        const char* utf8;
        std::u16string text;
    } cases[] = {
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"\xC3\xA9x", u"\u00e9x"},
        {"\xC0\xAF", u"\xFFFD\xFFFD"},            // overlong
        {"\xED\xA0\xBD", u"\xFFFD\xFFFD\xFFFD"},  // an encoded surrogate: one per ill-formed byte
        {"\xE3\x81", u"\xFFFD"},                  // cut short
        {"\xF8\x88\x80\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD"},
    };
    // An ill-formed sequence gives one U+FFFD per byte, so the overlong pair gives two, but a
    // valid start cut short by the end of the text gives one for the whole piece. The five-byte
    // form is refused here although osUtf8Encode can write it.
    for (const auto& c : cases) {
        const size_t n = osUtf8ToWcs(nullptr, c.utf8, 0);
        EXPECT_EQ(n, c.text.size()) << c.utf8;
        std::u16string out(n + 1, u'#');
        osUtf8ToWcs(out.data(), c.utf8, out.size());
        EXPECT_EQ(std::u16string(out.c_str()), c.text) << c.utf8;
    }
}

TEST(Utf8, TargetsNeverOverflowOrSplitASequence)
{
    char small[4];
    // The result is the full length needed, 1 + 4, not what was written. After "a" the four-byte
    // sequence does not fit, so it is dropped whole.
    EXPECT_EQ(osWcsToUtf8(small, u"a\xD83D\xDE00", sizeof small), 5u);
    EXPECT_STREQ(small, "a");
    char16_t units[3];
    // One slot is free besides the terminator's, but a surrogate pair needs two, so neither half
    // is written.
    EXPECT_EQ(osUtf8ToWcs(units, "a\xF0\x9F\x98\x80", 3), 3u);
    EXPECT_EQ(std::u16string(units), u"a");
}

TEST(Utf8, EncodeWritesOneToSixBytes)
{
    const struct {
        uint32_t cp;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7FF, "\xDF\xBF"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x200000, "\xF8\x88\x80\x80\x80"},
        {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
    };
    for (const auto& c : cases) {
        char buffer[8] = {};
        char* cursor = buffer;
        // The encoder moves the cursor past its bytes and writes no terminator that the check
        // relies on. Values above U+10FFFF get five or six bytes.
        osUtf8Encode(&cursor, c.cp);
        EXPECT_EQ(std::string(buffer, cursor), c.bytes) << c.cp;
    }
}
