/*
 * Checks helpers for terminated wide text, number parsing, raw memory and single characters. Many
 * of them resemble C library functions but differ at the edges, and those edges are what the tests
 * hold in place: padding and termination of copies, searches for zero, clamped numbers and 32-bit
 * results on every platform.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "runtime/strings/char_case.h"
#include "runtime/strings/mem_ops.h"
#include "runtime/strings/text_numbers.h"
#include "runtime/strings/wide_text.h"

TEST(WideText, TitleCaseAndTrim)
{
    // The text is changed in place, so it must be a writable array. Underscore and hyphen become
    // spaces, while the tab stays but still starts a new word.
    char16_t title[] = u"first_name-x aND\tmore";
    EXPECT_EQ(std::u16string(osStrTitleCase(title)), u"First Name X And\tMore");

    const struct {
        const char16_t *text, *right, *left, *both;
    } cases[] = {
        {u"  a b \t", u"  a b", u"a b \t", u"a b"},
        {u"", u"", u"", u""},
        {u" \u3000 ", u"", u"", u""},
        {u"x", u"x", u"x", u"x"},
    };
    for (const auto& c : cases) {
        // Each trim gets its own copy because it takes writable text. U+3000, the ideographic
        // space, counts as blank.
        std::u16string r(c.text), l(c.text), b(c.text);
        EXPECT_EQ(std::u16string(osStrTrimRight(r.data())), c.right);
        EXPECT_EQ(std::u16string(osStrTrimLeft(l.data())), c.left);
        EXPECT_EQ(std::u16string(osStrTrim(b.data())), c.both);
    }
}

TEST(WideText, CopySearchAndRemove)
{
    char16_t target[6];
    std::fill(std::begin(target), std::end(target), u'#');
    // A short source is padded with zeros up to the count, and the slot at index 4 keeps its '#'.
    osWcsNCopy(target, u"ab", 4);
    EXPECT_EQ(std::u16string(target, 5), (std::u16string{u'a', u'b', 0, 0, u'#'}));
    // A source longer than the count is cut and terminated at index 4, so the target needs count +
    // 1 slots.
    osWcsNCopy(target, u"abcdef", 4);
    EXPECT_EQ(std::u16string(target), u"abcd");

    const char16_t* text = u"abcabc";
    EXPECT_EQ(osWcsChar(text, u'c'), text + 2);
    // Unlike wcschr, a search for the terminator finds nothing.
    EXPECT_EQ(osWcsChar(text, 0), nullptr);
    // Only the first two units are searched, and the "c" is the third.
    EXPECT_EQ(osWcsCharN(text, u'c', 2), nullptr);
    EXPECT_EQ(osWcsCharN(nullptr, u'c', 2), nullptr);
    EXPECT_EQ(osWcsFind(text, u"ca"), text + 2);
    EXPECT_EQ(osWcsFind(text, u""), text);
    char16_t removed[] = u"a-b--c-";
    EXPECT_EQ(std::u16string(osWcsRemoveChar(removed, u'-')), u"abc");
    EXPECT_EQ(osWcsLength(u"abc"), 3u);
}

TEST(TextNumbers, ParseUIntAndHexDigits)
{
    const struct {
        const char16_t* text;
        uint32_t value;
    } cases[] = {
        {u"  42abc", 42},
        {u"-5", 0},
        {u"", 0},
        {u"4294967295", 4294967295u},
        {u"4294967296", 4294967295u},
        {u"99999999999999999999999", 4294967295u},
    };
    // Leading blanks are skipped and parsing stops at the first character that is not a digit, so
    // a minus sign gives 0. Values too large for 32 bits are clamped to 4294967295.
    for (const auto& c : cases)
        EXPECT_EQ(osParseUInt(c.text), c.value) << std::u16string(c.text).size();

    // Digits are produced in upper case but read in either case.
    for (uint32_t v = 0; v < 16; ++v) {
        EXPECT_EQ(osHexValue(osHexDigit(v)), static_cast<int>(v));
        EXPECT_EQ(osHexValue(osCharLower(osHexDigit(v))), static_cast<int>(v));
    }
    EXPECT_EQ(osHexValue(u'g'), -1);
    EXPECT_EQ(osHexDigit(11), u'B');
}

TEST(TextNumbers, RuntimeReadersKeepThirtyTwoBitLong)
{
    WCHAR* end = nullptr;
    const char16_t* text = u" 0x1Fz";
    // The blank and the "0x" prefix are skipped, 1F gives 31, and end points at the "z", index 5.
    EXPECT_EQ(osWcstol(text, &end, 16), 31);
    EXPECT_EQ(end, text + 5);
    // The result is clamped to 32 bits even where the platform's long has 64.
    EXPECT_EQ(osWcstolDec(u"99999999999"), INT32_MAX);
    EXPECT_EQ(osWcstoul(u"-1", nullptr, 10), UINT32_MAX);
    EXPECT_DOUBLE_EQ(osWcstodNoEnd(u"2.5e2"), 250.0);
}

TEST(MemOps, MoveOverlapsAndCompare)
{
    char up[] = "abcdef";
    // The target overlaps the source from above. A plain forward copy would overwrite "cd" before
    // reading it and give "ababab".
    osMemMove(up + 2, up, 4);
    EXPECT_STREQ(up, "ababcd");
    char down[] = "abcdef";
    osMemMoveSafe(down, down + 2, 4);
    EXPECT_STREQ(down, "cdefef");
    char fill[4] = {};
    // Only the low byte of the value is used: 0x141 becomes 0x41, an "A".
    osMemSet(fill, 0x141, 3);
    EXPECT_STREQ(fill, "AAA");
    const unsigned char a[] = {1, 2, 0xFF}, b[] = {1, 2, 0x01};
    // The result is the difference of the first unequal bytes taken as unsigned, 0xFF - 0x01 =
    // 0xFE.
    EXPECT_EQ(osMemCompare(a, b, 3), 0xFE);
    EXPECT_EQ(osMemCompare(b, a, 3), -0xFE);
    EXPECT_EQ(osMemCompare(a, b, 2), 0);
}

TEST(CharCase, SingleCharactersBySystemRules)
{
    EXPECT_EQ(osCharUpper(u'\u00e9'), u'\u00c9');
    EXPECT_EQ(osCharLower(u'\u0416'), u'\u0436');
    // Sorting follows language rules. By code value "a" (0x61) would come after "A" (0x41).
    EXPECT_LT(osCharCompare(u'a', u'A'), 0);
    EXPECT_EQ(osCharCompareNoCase(u'a', u'A'), 0);
    EXPECT_LT(osCharCompareNoCase(u'a', u'B'), 0);
}
