/*
 * Checks the conversions between code pages and UTF-16 against iconv, byte tables built in place
 * and literal values. toWide() and toBytes() wrap the usual pair of calls, one to ask for the size
 * and one to convert, so tests that use them also check that both answers agree. Tests of buffer
 * sizes, flags and errors call the functions directly, and set the last error to 0 first where an
 * older value could hide a missing one.
 */
#include <bit>
#include <cerrno>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <iconv.h>

#include "platform/base/error_codes.h"
#include "platform/nls/code_pages.h"

namespace {

// glibc's iconv is the oracle: the bytes of a UTF-16 text in a code page.
std::string iconvEncode(const char* codePage, std::u16string_view text)
{
    // Naming the byte order matches char16_t as it lies in memory and leaves no byte-order mark to
    // be interpreted.
    iconv_t cd =
        iconv_open(codePage, std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // Four bytes per unit and some slack are ample for the one- and two-byte pages tested here.
    std::string out(text.size() * 4 + 8, '\0');
    // iconv takes a non-const pointer to its input, hence the cast; it advances the pointer but
    // does not write to the text.
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * 2;
    char* o = out.data();
    size_t oLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &oLeft), static_cast<size_t>(-1));
    iconv_close(cd);
    // oLeft is the room left over, so this cuts the string to the bytes written.
    out.resize(out.size() - oLeft);
    return out;
}

std::u16string toWide(UINT cp, std::string_view bytes, DWORD flags = 0)
{
    // A null output of size 0 asks for the length only. The length is passed explicitly, so no
    // terminator is counted or added.
    int n =
        MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    // Zero means an error or empty input; both come back as an empty string.
    if (n > 0) {
        EXPECT_EQ(MultiByteToWideChar(
                      cp, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n),
            n);
    }
    return out;
}

std::string toBytes(
    UINT cp, std::u16string_view text, BOOL* used = nullptr, const char* def = nullptr)
{
    // `used` goes to both calls, so after a conversion it holds the answer of the second one.
    int n = WideCharToMultiByte(
        cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, def, used);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0) {
        EXPECT_EQ(WideCharToMultiByte(
                      cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, def, used),
            n);
    }
    return out;
}

TEST(CodePages, AgreeWithIconvAndRoundTrip)
{
    // The rows cover single-byte pages and, from 932 on, double-byte ones. The Japanese row mixes
    // half-width katakana, which take one byte, with full-width ones, which take two.
    const struct {
        UINT cp;
        const char* iconvName;
        std::u16string text;
    } cases[] = {
        {1252, "CP1252", u"Caf\u00E9 \u20AC 5 \u2013 \u00FC\u00DF"},
        {1250, "CP1250", u"\u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148"},
        {1251, "CP1251", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {1253, "CP1253", u"\u0391\u03B8\u03AE\u03BD\u03B1"},
        {437, "CP437", u"\u2554\u2550\u2557 \u00E9"},
        {850, "CP850", u"\u00C9t\u00E9 \u00D8"},
        {932, "CP932", u"\u65E5\u672C\u8A9E abc \uFF76\uFF80\u30AB\u30CA"},
        {936, "CP936", u"\u4E2D\u6587 text"},
        {949, "CP949", u"\uD55C\uAD6D\uC5B4 text"},
        {950, "BIG5", u"\u4E2D\u6587 text"},
    };
    for (const auto& c : cases) {
        std::string bytes = iconvEncode(c.iconvName, c.text);
        EXPECT_EQ(toBytes(c.cp, c.text), bytes) << c.cp;
        // The strict flag makes a byte without a mapping fail instead of passing as a default
        // character.
        EXPECT_EQ(toWide(c.cp, bytes, MB_ERR_INVALID_CHARS), c.text) << c.cp;
    }
}

TEST(CodePages, EveryAnsiByteRoundTrips)
{
    for (UINT cp : {1250u, 1251u, 1252u, 1254u}) {
        std::string all;
        // Byte 0 is left out; the other 255 values are covered.
        for (int b = 1; b < 256; ++b)
            all.push_back(static_cast<char>(b));
        std::u16string wide = toWide(cp, all);
        // In these pages one byte is one character, so the lengths must match before the contents
        // are compared.
        ASSERT_EQ(wide.size(), all.size()) << cp;
        EXPECT_EQ(toBytes(cp, wide), all) << cp;
    }
    // Bytes 1252 leaves unassigned are the C1 controls of the same number.
    EXPECT_EQ(toWide(1252, "\x81\x8D\x90", MB_ERR_INVALID_CHARS), u"\u0081\u008D\u0090");
}

TEST(CodePages, BufferSizeRules)
{
    char16_t out[8];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);  // with the terminator
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, out, 8), 4);
    EXPECT_EQ(std::u16string(out), u"abc");
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, out, 8), 3);
    SetLastError(0);
    // Three characters and the terminator need 4 places. A buffer of 3 fails instead of receiving
    // a cut text.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, out, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    char bytes[4];
    // U+00E9 takes two bytes, "a" one and the terminator one, which makes 4; the next call offers
    // 3.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9a", -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9a", -1, bytes, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    // The calls are stored as functions so that the loop can clear the last error right before
    // each one. The rows are a zero length, a missing source, an unknown page, flags the page does
    // not take, and a default character given for UTF-8.
    const struct {
        std::function<int()> call;
        DWORD error;
    } bad[] = {
        {[&] { return MultiByteToWideChar(CP_ACP, 0, "abc", 0, out, 8); }, ERROR_INVALID_PARAMETER},
        {[&] { return MultiByteToWideChar(CP_ACP, 0, nullptr, 3, out, 8); },
            ERROR_INVALID_PARAMETER},
        {[&] { return MultiByteToWideChar(12345, 0, "abc", 3, out, 8); }, ERROR_INVALID_PARAMETER},
        {[&] { return MultiByteToWideChar(CP_ACP, MB_COMPOSITE, "abc", 3, out, 8); },
            ERROR_INVALID_FLAGS},
        {[&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "abc", 3, out, 8); },
            ERROR_INVALID_FLAGS},
        {[&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 4, "?", nullptr); },
            ERROR_INVALID_PARAMETER},
        {[&] {
             return WideCharToMultiByte(
                 CP_ACP, WC_ERR_INVALID_CHARS, u"a", 1, bytes, 4, nullptr, nullptr);
         },
            ERROR_INVALID_FLAGS},
    };
    // A failure prints the row's index, as the calls have no name of their own.
    for (size_t i = 0; i < std::size(bad); ++i) {
        SetLastError(0);
        EXPECT_EQ(bad[i].call(), 0) << i;
        EXPECT_EQ(GetLastError(), bad[i].error) << i;
    }
}

TEST(CodePages, InvalidUtf8)
{
    const struct {
        std::string bytes;
        std::u16string lenient;
    } cases[] = {
        {"a\xC3", u"a\uFFFD"},                              // cut off by the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xE2\x82x", u"\uFFFDx"},                          // one replacement per maximal subpart
        {"\xFF", u"\uFFFD"},
    };
    // The same bytes are converted twice: leniently, with replacements, and strictly, where the
    // whole call must fail.
    for (const auto& c : cases) {
        EXPECT_EQ(toWide(CP_UTF8, c.bytes), c.lenient);
        char16_t out[8];
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(),
                      static_cast<int>(c.bytes.size()), out, 8),
            0);
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    }
    EXPECT_EQ(toWide(CP_UTF8, "\xF0\x9F\x98\x80", MB_ERR_INVALID_CHARS), u"\U0001F600");
    EXPECT_EQ(toBytes(CP_UTF8, u"\U0001F600"), "\xF0\x9F\x98\x80");
    // A lone surrogate has no UTF-8 form and becomes U+FFFD, or an error when the strict flag is
    // given below.
    EXPECT_EQ(toBytes(CP_UTF8, u"a\xD800"), "a\xEF\xBF\xBD");
    char bytes[8];
    EXPECT_EQ(WideCharToMultiByte(
                  CP_UTF8, WC_ERR_INVALID_CHARS, u"a\xD800", 2, bytes, 8, nullptr, nullptr),
        0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePages, IncompleteDoubleByteCharacter)
{
    // A chunk that ends inside a double-byte character fails strictly; the
    // same chunk one byte shorter converts.
    std::string chunk = "ab\x93\xFA\x96";  // "ab", U+65E5, then a lone lead byte
    char16_t out[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, chunk.data(), 5, out, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    // Four bytes give three characters, because 93 FA is a single one. A reader working in chunks
    // can hold back the last byte and retry this way.
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, chunk.data(), 4, out, 8), 3);
    EXPECT_EQ(std::u16string(out, 3), u"ab\u65E5");
    // Without the flag the cut character becomes the default character.
    EXPECT_EQ(toWide(932, chunk), u"ab\u65E5\u30FB");
    // A lead byte with a byte that cannot trail: default, and the byte stays.
    EXPECT_EQ(toWide(932, "\x93 "), u"\u30FB ");
}

TEST(CodePages, UnrepresentableCharactersUseTheDefaultCharacter)
{
    // Starts as TRUE, so the FALSE below proves that the call wrote it.
    BOOL used = TRUE;
    EXPECT_EQ(toBytes(1252, u"a\u20AC", &used), "a\x80");
    EXPECT_FALSE(used);
    // The surrogate pair counts as one character: four units between "a" and "b" give three
    // question marks.
    EXPECT_EQ(toBytes(1252, u"a\u0100\u03A9\U0001F600b", &used), "a???b");  // no best fit: not "A"
    EXPECT_TRUE(used);
    EXPECT_EQ(toBytes(1252, u"x\u4E2D", &used, "*"), "x*");
    EXPECT_EQ(toBytes(932, u"\u0100", &used, "\x81\x45"), "\x81\x45");  // a double-byte default
    char bytes[4];
    // Reset, so that the TRUE below comes from the size query. With no output buffer it must still
    // report that the default character would be used.
    used = FALSE;
    EXPECT_EQ(
        WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, u"\u0100", 1, bytes, 0, nullptr, &used), 1);
    EXPECT_TRUE(used);
}

TEST(CodePages, CodePageFacts)
{
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
    EXPECT_TRUE(IsValidCodePage(1252));
    EXPECT_TRUE(IsValidCodePage(932));
    EXPECT_TRUE(IsValidCodePage(CP_UTF8));
    EXPECT_FALSE(IsValidCodePage(CP_ACP));
    EXPECT_FALSE(IsValidCodePage(12345));
    // The short form asks about the ANSI page, 1252 here, which has no lead bytes; 0x82 is one
    // only in page 932.
    EXPECT_FALSE(IsDBCSLeadByte(0x82));
    EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x82));
    EXPECT_TRUE(IsDBCSLeadByteEx(932, 0xE0));
    EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xA1));  // half-width katakana is single
    EXPECT_FALSE(IsDBCSLeadByteEx(932, 'a'));

    CPINFO info{};
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    EXPECT_EQ(info.MaxCharSize, 1u);
    EXPECT_EQ(info.DefaultChar[0], '?');
    // A zero at the start means there are no lead-byte ranges.
    EXPECT_EQ(info.LeadByte[0], 0);
    ASSERT_TRUE(GetCPInfo(932, &info));
    EXPECT_EQ(info.MaxCharSize, 2u);
    // The ranges are stored as pairs of first and last byte: 0x81 to 0x9F, then a second one from
    // 0xE0. The gap between them holds the half-width katakana tested above.
    EXPECT_EQ(info.LeadByte[0], 0x81);
    EXPECT_EQ(info.LeadByte[1], 0x9F);
    EXPECT_EQ(info.LeadByte[2], 0xE0);
    ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
    EXPECT_EQ(info.MaxCharSize, 4u);
    EXPECT_FALSE(GetCPInfo(12345, &info));
}

}  // namespace
