/*
 * Checks the UTF-16 string functions: comparison, case mapping, copying and searching, number
 * parsing, and conversion to and from UTF-8. Expected results are mostly literal values; the
 * floating-point reader is also compared with the C library's own parser. The number tests clear
 * errno before a call whose error they check, because a successful call leaves an old value in
 * place.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <locale.h>

#include "platform/base/utf.h"
#include "platform/base/wide_string.h"

using namespace crt;

TEST(WideString, NoCaseComparisonFoldsToLowerCaseSoUnderscoreSortsBeforeLetters)
{
    // "_" (0x5F) lies between "Z" (0x5A) and "a" (0x61): folding to lower
    // case puts it before every letter, in either case.
    EXPECT_LT(_wcsicmp(u"_", u"a"), 0);
    EXPECT_LT(_wcsicmp(u"_", u"A"), 0);
    // The first two characters are equal, so "_" against "c" decides.
    EXPECT_LT(_wcsicmp(u"ab_c", u"abc"), 0);
    // After folding, "_" meets "b" in the second place, although the plain code of "_" is above
    // that of "B".
    EXPECT_LT(_wcsicmp(u"A_B", u"aB"), 0);
    EXPECT_EQ(_wcsicmp(u"KeyWord", u"KEYWORD"), 0);
    EXPECT_GT(_wcsicmp(u"abc", u"ab"), 0);
    // The difference lies in the fourth character, so a limit of 3 does not reach it and a limit
    // of 4 does.
    EXPECT_EQ(_wcsnicmp(u"ABCx", u"abcy", 3), 0);
    EXPECT_LT(_wcsnicmp(u"ABCx", u"abcy", 4), 0);
    // Only A-Z fold: accented letters keep their code.
    EXPECT_NE(_wcsicmp(u"\u00C9", u"\u00E9"), 0);
}

TEST(WideString, LocaleComparisonOrdersSymbolsDigitsThenLettersLowerCaseFirst)
{
    // Digits are compared one by one, not as numbers, so "10" comes before "9". The accented a
    // sorts after both plain forms but before b, and case decides only between otherwise equal
    // words, as in "coop" and "Coop".
    const char16_t* ordered[] = {u"_x", u"+", u"1", u"10", u"9", u"a", u"A", u"\u00E1", u"b", u"B",
        u"co-op", u"coop", u"Coop", u"z", u"\u03B1"};
    // Neighbours are compared in both directions, which also catches a comparison that is not
    // antisymmetric.
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_LT(lstrcmpW(ordered[i], ordered[i + 1]), 0) << i;
        EXPECT_GT(lstrcmpW(ordered[i + 1], ordered[i]), 0) << i;
    }
    EXPECT_EQ(lstrcmpW(u"same", u"same"), 0);
    // The sharp s has no single-character capital here and simply matches itself.
    EXPECT_EQ(lstrcmpiW(u"Stra\u00DFe", u"STRA\u00DFE"), 0);
    EXPECT_EQ(lstrcmpiW(u"\u00C9t\u00E9", u"\u00E9T\u00C9"), 0);
    // Ignoring case does not ignore accents.
    EXPECT_LT(lstrcmpiW(u"ete", u"\u00E9te"), 0);
    EXPECT_LT(lstrcmpiW(u"a", u"B"), 0);
    // A null string sorts before an empty one and equals another null.
    EXPECT_LT(lstrcmpW(nullptr, u""), 0);
    EXPECT_EQ(lstrcmpW(nullptr, nullptr), 0);
}

TEST(WideString, CaseMappingCoversUnicodeAndTheCharacterForm)
{
    char16_t text[] = u"stra\u00DFe \u00E9t\u00E9 \u03B1\u0436 x1";
    // The mapping works in place and keeps the length, so the sharp s stays one character instead
    // of becoming "SS".
    CharUpperW(text);
    EXPECT_EQ(std::u16string(text), u"STRA\u00DFE \u00C9T\u00C9 \u0391\u0416 X1");
    CharLowerW(text);
    EXPECT_EQ(std::u16string(text), u"stra\u00DFe \u00E9t\u00E9 \u03B1\u0436 x1");
    // The capital of U+00FF lies outside Latin-1, so adding a fixed offset would not find it.
    EXPECT_EQ(CharUpperW(u'\u00FF'), u'\u0178');
    EXPECT_EQ(CharLowerW(u'A'), u'a');
    // A character passed in the low word of the pointer comes back likewise.
    auto* asPointer = reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(u'q'));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(CharUpperW(asPointer)), uintptr_t{u'Q'});
    char16_t buff[] = u"abcd";
    // The buffer form maps just the given number of characters and answers that count; it does not
    // look for a terminator.
    EXPECT_EQ(CharUpperBuffW(buff, 2), 2u);
    EXPECT_EQ(std::u16string(buff), u"ABcd");
    EXPECT_TRUE(IsCharAlphaW(u'\u00E9'));
    EXPECT_FALSE(IsCharAlphaW(u'1'));
    // Of ASCII, the letters alone (the signs beside A-Z and a-z included).
    for (char16_t c = 0; c < 0x80; ++c)
        EXPECT_EQ(IsCharAlphaW(c) != 0, (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            << int(c);
    EXPECT_TRUE(IsCharUpperW(u'\u00C9'));
}

TEST(WideString, CopiesAndSearches)
{
    char16_t buf[6];
    // The size includes the terminator: 6 leaves room for five characters, and 1 leaves room for
    // none.
    lstrcpynW(buf, u"abcdefgh", 6);
    EXPECT_EQ(std::u16string(buf), u"abcde");
    lstrcpynW(buf, u"ab", 1);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenW(u"abc"), 3);
    char16_t cat[16] = u"ab";
    lstrcatW(cat, u"cd");
    EXPECT_EQ(std::u16string(cat), u"abcd");

    // The offsets are a=0, /=1, b=2, \=3, c=4, /=5, d=6 and the terminator at 7, which wcschr can
    // find as well.
    const char16_t* text = u"a/b\\c/d";
    EXPECT_EQ(wcschr(text, u'/'), text + 1);
    EXPECT_EQ(wcsrchr(text, u'/'), text + 5);
    EXPECT_EQ(wcschr(text, u'\0'), text + 7);
    EXPECT_EQ(wcschr(text, u'x'), nullptr);
    EXPECT_EQ(wcsstr(text, u"c/"), text + 4);
    EXPECT_EQ(wcsstr(text, u""), text);
    EXPECT_EQ(wcsstr(text, u"d/"), nullptr);
    EXPECT_LT(wcscmp(u"ab", u"abc"), 0);
    EXPECT_EQ(wcsncmp(u"abX", u"abY", 2), 0);

    // The x's are markers. wcsncpy fills the rest of its 4 characters with zeroes and must not
    // touch the fifth.
    char16_t padded[5] = {u'x', u'x', u'x', u'x', u'x'};
    wcsncpy(padded, u"ab", 4);
    EXPECT_EQ(padded[2], 0);
    EXPECT_EQ(padded[3], 0);
    EXPECT_EQ(padded[4], u'x');
}

TEST(WideString, IntegerReadersKeepThe32BitRunTimeRules)
{
    // `consumed` is how far the end pointer moves. For "  -42abc" that is 5: two blanks, the sign
    // and two digits. "0x" without a digit reads as the number 0 and stops at the x. Without any
    // digits, as in "-", the end goes back to the start. On overflow the value is clamped, but the
    // remaining digits are still consumed.
    const struct {
        const char16_t* text;
        int base;
        int32_t value;
        size_t consumed;
        bool range;
    } cases[] = {
        {u"  -42abc", 10, -42, 5, false},
        {u"+17", 10, 17, 3, false},
        {u"0x1F", 0, 31, 4, false},
        {u"0x1F", 16, 31, 4, false},
        {u"0x", 16, 0, 1, false},
        {u"017", 0, 15, 3, false},
        {u"abc", 10, 0, 0, false},
        {u"-", 10, 0, 0, false},
        {u"2147483647", 10, 2147483647, 10, false},
        {u"2147483648", 10, 2147483647, 10, true},
        {u"-2147483648", 10, -2147483647 - 1, 11, false},
        {u"-2147483649", 10, -2147483647 - 1, 11, true},
        {u"99999999999999999999999", 10, 2147483647, 23, true},
    };
    for (const auto& c : cases) {
        // Success does not reset errno, so a range error from the row before would otherwise be
        // taken for this one.
        errno = 0;
        char16_t* end = nullptr;
        // The text is wide and awkward to print, so its length identifies the row in a failure.
        EXPECT_EQ(wcstol(c.text, &end, c.base), c.value) << std::u16string(c.text).size();
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed);
        EXPECT_EQ(errno == ERANGE, c.range);
    }
    errno = 0;
    EXPECT_EQ(wcstoul(u"4294967295", nullptr, 10), 4294967295u);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(wcstoul(u"4294967296", nullptr, 10), 4294967295u);
    EXPECT_EQ(errno, ERANGE);
    // A minus sign negates modulo 2^32, so -1 becomes the largest value.
    EXPECT_EQ(wcstoul(u"-1", nullptr, 10), 4294967295u);
    EXPECT_EQ(_wtol(u" 12x"), 12);
}

TEST(WideString, DoubleReaderUsesAPointAndReportsTheEnd)
{
    char16_t* end = nullptr;
    // Seven characters belong to the number, counting the leading blank; the x stops it.
    const char16_t* text = u" -1.5e3x";
    EXPECT_DOUBLE_EQ(wcstod(text, &end), -1500.0);
    EXPECT_EQ(end, text + 7);
    // A comma ends the number, so only the 2 is read.
    const char16_t* comma = u"2,5";
    EXPECT_DOUBLE_EQ(wcstod(comma, &end), 2.0);
    EXPECT_EQ(end, comma + 1);
    // Nothing can be converted, so the end stays at the start of the text.
    const char16_t* none = u"\u00E9";
    EXPECT_EQ(wcstod(none, &end), 0.0);
    EXPECT_EQ(end, none);
    errno = 0;
    wcstod(u"1e999", nullptr);
    EXPECT_EQ(errno, ERANGE);
}

TEST(WideString, DoubleReaderAnswersAsTheCLibrary)
{
    // Plain decimals take a faster road than the rest: both must agree with
    // the C library on the value, the end and errno.
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // The rows include an exponent without digits ("1e" must end after the 1), 2^53 + 1, which
    // falls halfway between two doubles, values around the largest and smallest doubles,
    // hexadecimal, infinity and NaN.
    for (const char* text :
        {"0", "-0", "12.5", "-12.5x", ".5", "-.5", "5.", "1e5", "1E-5", "1e", "1e+", "2.5e3.1",
            "123456789012345678901234567890", "0.1000000000000000055511151231257827",
            "9007199254740993", "1.7976931348623157e308", "1e309", "-1e999", "4.9e-324", "1e-310",
            "1e-400", "0x1A", "-0X10", "00x5", " 7", "+7", "inf", "-nan", "-", ".", "-.e1", "",
            "1234567890123456789012345678901234567890123456789012345678901234567890.5"}) {
        // The texts are plain ASCII, so widening byte by byte gives the same characters and equal
        // offsets.
        const std::u16string wide(text, text + std::strlen(text));
        char* cEnd = nullptr;
        errno = 0;
        const double expected = strtod_l(text, &cEnd, c);
        // Saved at once, because errno is cleared again for the second parser.
        const int expectedErrno = errno;
        char16_t* end = nullptr;
        errno = 0;
        const double got = wcstod(wide.c_str(), &end);
        // Comparing bytes tells -0 from 0 and lets a NaN equal itself, neither of which == would
        // do.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << ": " << got;
        EXPECT_EQ(end - wide.c_str(), cEnd - text) << text;
        EXPECT_EQ(errno, expectedErrno) << text;
    }
    freelocale(c);
}

TEST(Utf, ConvertsSurrogatePairsAndReplacesMalformedInput)
{
    EXPECT_EQ(utf16ToUtf8(u"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), u"a\u00E9\U0001F600");
    // A high surrogate followed by an ordinary letter instead of its low half.
    const char16_t lone[] = {u'a', 0xD83D, u'b', 0};
    // The literal is split because "b" is a hexadecimal digit and would be taken into the \xBD
    // escape.
    EXPECT_EQ(utf16ToUtf8(lone),
        "a\xEF\xBF\xBD"
        "b");
    EXPECT_FALSE(utf16ToUtf8Exact(lone).has_value());
    EXPECT_EQ(utf16ToUtf8Exact(u"ok").value(), "ok");
    // The appending form keeps what `out` held; a strict failure adds nothing.
    std::string out = "x";
    EXPECT_TRUE(utf16ToUtf8(u"\u20AC\U0001F600\u00E9", out, true));
    EXPECT_EQ(out, "x\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9");
    // The "a" before the bad unit could already be converted, yet it must not remain in `out`.
    EXPECT_FALSE(utf16ToUtf8(lone, out, true));
    EXPECT_EQ(out, "x\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9");
    // Without the strict argument a lone low surrogate is replaced and the call still succeeds.
    // U+0800 is the first character that needs three bytes.
    EXPECT_TRUE(utf16ToUtf8(std::u16string(1, char16_t(0xDC00)) + u"\u0800", out));
    EXPECT_EQ(out, "x\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9\xEF\xBF\xBD\xE0\xA0\x80");
    // Overlong form, a cut sequence, an encoded surrogate.
    EXPECT_EQ(utf8ToUtf16("\xC0\xAF"
                          "x"),
        u"\uFFFD\uFFFDx");
    // The two bytes are a valid beginning, so together they give one replacement.
    EXPECT_EQ(utf8ToUtf16("x\xE2\x82"), u"x\uFFFD");
    EXPECT_EQ(
        utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // one per maximal ill-formed part
}
