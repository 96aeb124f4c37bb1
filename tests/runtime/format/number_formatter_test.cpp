/*
 * Compiles number pictures and formats doubles, floats, 64-bit integers and decimals with them,
 * checking text, rounding, section choice and colour. formatDouble does both steps for doubles;
 * the tests for the other types call compileNumber and then the formatter for that type. The
 * separators and the currency come from the international settings, so the locale tests change
 * those and keep writing pictures with "," for grouping and "." for the decimal point.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"
#include "runtime/values/decimal.h"
#include "tests/runtime/locale/intl_fixture.h"

namespace {

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::u16string compileNumber(const std::u16string& format)
{
    WCHAR out[512];
    EXPECT_EQ(fmtCompileNumber(out, format.c_str(), 512), 0) << narrow(format);
    // The conversion stops at the first zero unit, which is enough because compiled formats hold
    // no zero before their terminator.
    return out;
}

struct Result {
    std::u16string text;
    int32_t color;
};

// room leaves out the terminator, so it must be smaller than the 256 units of the buffer.
Result formatDouble(
    const std::u16string& format, double value, int kind = FMT_KIND_VALUE, int room = 100)
{
    std::u16string compiled = compileNumber(format);
    WCHAR out[256];
    Result r;
    r.color = fmtFormatDouble(out, room, compiled.c_str(), value, kind);
    r.text = out;
    return r;
}

class NumberFormatter : public vx::test::IntlFixture { };

TEST_F(NumberFormatter, Doubles)
{
    // Ties round away from zero on the decimal digits: 2.675 gives 2.68 although the nearest
    // double lies slightly below it, and -0.125 gives -0.13. Rounding can carry into the exponent,
    // as 99999 becomes 1.00E+05. A NaN takes the zero section. Quoted text leaves "##.##' m'" a
    // number format and gives "3.14 m", while the unquoted m makes a text picture whose places are
    // padded with zeros, "03.14 m".
    struct Case {
        std::u16string format;
        double value;
        std::u16string text;
    } cases[] = {
        {u"#,##0.00", 1234.5, u"1,234.50"},
        {u"#,##0.00", -1234.5, u"-1,234.50"},
        {u"#,##0.00;(#,##0.00)", -1234.5, u"(1,234.50)"},
        {u"#,##0.00", 1234567.891, u"1,234,567.89"},
        {u"0.00", 2.675, u"2.68"},
        {u"0.00", 0.125, u"0.13"},
        {u"0.00", -0.125, u"-0.13"},
        {u"#,###", 0.4, u""},
        {u"0", 0.4, u"0"},
        {u"#.##", 0.5, u".5"},
        {u"0.00E+00", 12345, u"1.23E+04"},
        {u"0.00E+00", 0.00012345, u"1.23E-04"},
        {u"0.00E-00", 12345, u"1.23E04"},
        {u"0.00E+00", 99999, u"1.00E+05"},
        {u"0.00E+00", 0, u"0.00E+00"},
        {u"[GENERAL]", 1e20, u"1.0E+20"},
        {u"[GENERAL]", 0.5, u"0.5"},
        {u"[GENERAL]", 1234.5, u"1234.5"},
        {u"[GENERAL]", -0.000012345, u"-0.000012345"},
        {u"[GENERAL]", -0.0000012345, u"-1.2345E-6"},
        {u"[GENERAL]", 0, u"0"},
        {u"[GENERAL]", 0.1 + 0.2, u"0.3"},
        {u"0%", 0.256, u"26%"},
        {u"0.0%", -0.5, u"-50.0%"},
        {u"###-##-####", 123456789, u"123-45-6789"},
        {u"###-##-####", 12345, u"000-01-2345"},
        {u"##.##' m'", 3.14159, u"3.14 m"},
        {u"##.## m", 3.14159, u"03.14 m"},
        {u"0.000", 1.1, u"1.100"},
        {u"0.0##", 1.25, u"1.25"},
        {u"000", 7, u"007"},
        {u"0;(0);'zero'", 0, u"zero"},
        {u"0;(0);'zero'", std::nan(""), u"zero"},
        {u"0.00", 0, u"0.00"},
        {u"'$'#,##0.00", 1000, u"$1,000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDouble(c.format, c.value).text, c.text)
            << narrow(c.format) << " " << c.value;
}

TEST_F(NumberFormatter, SectionsByKindAndColour)
{
    EXPECT_EQ(formatDouble(u"0;(0);'zero';'none'", 5, FMT_KIND_NULL).text, u"none");
    // The kind decides, not the value: a null without a fourth section gives empty text even
    // though 5 is passed.
    EXPECT_EQ(formatDouble(u"0;(0);'zero'", 5, FMT_KIND_NULL).text, u"");
    EXPECT_EQ(formatDouble(u"0;(0);'zero';'none';'last'", 5, FMT_KIND_LAST).text, u"last");
    // The minus sign is the literal in the second section, which receives the magnitude; without
    // that literal the sign would be missing, as in the bracketed formats above.
    Result r = formatDouble(u"[RED]0;[BLUE]-0", -5);
    EXPECT_EQ(r.text, u"-5");
    EXPECT_EQ(r.color, 16711680);
    r = formatDouble(u"[RED]0;[BLUE]-0", 5);
    EXPECT_EQ(r.text, u"5");
    EXPECT_EQ(r.color, 255);
    EXPECT_EQ(formatDouble(u"[12345]0", 1).color, 12345);
    // A format without a colour also returns 0, the same number as black.
    EXPECT_EQ(formatDouble(u"0", 1).color, 0);
}

TEST_F(NumberFormatter, OutputIsCutAtRoom)
{
    // The text is cut wherever the room ends, here "1,234.50" after four units; with room 0 just
    // the terminator is written.
    EXPECT_EQ(formatDouble(u"#,##0.00", 1234.5, FMT_KIND_VALUE, 4).text, u"1,23");
    EXPECT_EQ(formatDouble(u"#,##0.00", 1234.5, FMT_KIND_VALUE, 0).text, u"");
}

TEST_F(NumberFormatter, LocaleSeparators)
{
    setIntl(u"sDecimal", u",");
    setIntl(u"sThousand", u".");
    // The formatter uses cached separators, so they have to be read again after each change.
    intlReadSettings();
    EXPECT_EQ(formatDouble(u"#,##0.00", 1234567.5).text, u"1.234.567,50");
    // Grouping "0" drops the thousands separators even though the picture asks for them.
    setIntl(u"sGrouping", u"0");
    intlReadSettings();
    EXPECT_EQ(formatDouble(u"#,##0.00", 1234567.5).text, u"1234567,50");
}

TEST_F(NumberFormatter, FloatsAndIntegers)
{
    std::u16string compiled = compileNumber(u"0.00");
    WCHAR out[64];
    float f = 0.125f;
    fmtFormatFloat(out, 63, compiled.c_str(), &f, FMT_KIND_VALUE);
    EXPECT_EQ(std::u16string(out), u"0.13");
    f = 1.1f;
    compiled = compileNumber(u"0.000");
    fmtFormatFloat(out, 63, compiled.c_str(), &f, FMT_KIND_VALUE);
    EXPECT_EQ(std::u16string(out), u"1.100");
    // Widened to double, 0.1f is about 0.10000000149; the general format must show the float's own
    // short form instead.
    f = 0.1f;
    compiled = compileNumber(u"[GENERAL]");
    fmtFormatFloat(out, 63, compiled.c_str(), &f, FMT_KIND_VALUE);
    EXPECT_EQ(std::u16string(out), u"0.1");

    // The smallest 64-bit integer has no positive counterpart in its type, so its magnitude cannot
    // be had by plain negation.
    struct Case {
        std::u16string format;
        int64_t value;
        std::u16string text;
    } cases[] = {
        {u"#,##0", std::numeric_limits<int64_t>::min(), u"-9,223,372,036,854,775,808"},
        {u"[GENERAL]", 1200, u"1200"},
        {u"[GENERAL]", -7, u"-7"},
        {u"0.00", 5, u"5.00"},
        {u"0%", 3, u"300%"},
        {u"0", 0, u"0"},
    };
    for (const Case& c : cases) {
        compiled = compileNumber(c.format);
        fmtFormatLonglong(out, 63, compiled.c_str(), c.value, FMT_KIND_VALUE);
        EXPECT_EQ(std::u16string(out), c.text) << narrow(c.format);
    }
}

TEST_F(NumberFormatter, NoFormatOrNoValue)
{
    // Starts with text in it to show that a null format still writes an empty string.
    WCHAR out[16] = u"junk";
    EXPECT_EQ(fmtFormatDouble(out, 15, nullptr, 1.0, FMT_KIND_VALUE), 0);
    EXPECT_EQ(std::u16string(out), u"");
    std::u16string compiled = compileNumber(u"0");
    EXPECT_EQ(formatDouble(u"0", std::numeric_limits<double>::infinity()).text, u"inf");
}

}  // namespace

namespace {

TEST_F(NumberFormatter, Decimals)
{
    // Digits must not pass through a double, which holds about 17 of them: the 30-digit value has
    // to come back whole. Ties round away from zero here too, -1234.565 giving -1,234.57.
    struct Case {
        std::u16string format;
        std::u16string value;
        std::u16string text;
    } cases[] = {
        {u"#,##0.00", u"-1234.565", u"-1,234.57"},
        {u"#,##0.00", u"1234.5", u"1,234.50"},
        {u"0.00", u"2.675", u"2.68"},
        {u"0.000", u"0.0005", u"0.001"},
        {u"0.00%", u"0.12345", u"12.35%"},
        {u"[GENERAL]", u"1.50", u"1.5"},
        {u"[GENERAL]", u"-0.000001", u"-0.000001"},
        {u"[GENERAL]", u"123456789012345678901234567890", u"123456789012345678901234567890"},
        {u"0.00E+00", u"12345", u"1.23E+04"},
        {u"0;(0);'zero'", u"0.000", u"zero"},
        {u"###-##-####", u"123456789", u"123-45-6789"},
    };
    for (const Case& c : cases) {
        ShDecimal d;
        ASSERT_NE(shAsciiToDec(&d, c.value.c_str()), nullptr) << narrow(c.value);
        // Kept to show, byte for byte, that formatting leaves the caller's decimal unchanged, even
        // where the output is rounded or scaled by 100.
        const ShDecimal before = d;
        std::u16string compiled = compileNumber(c.format);
        WCHAR out[128];
        fmtFormatDecimal(out, 127, compiled.c_str(), &d, FMT_KIND_VALUE);
        EXPECT_EQ(std::u16string(out), c.text) << narrow(c.format) << " " << narrow(c.value);
        EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0);
    }
    std::u16string compiled = compileNumber(u"0;0;0;'null'");
    WCHAR out[16];
    // A null pointer is accepted with the null kind, which takes the fourth section and needs no
    // value.
    fmtFormatDecimal(out, 15, compiled.c_str(), nullptr, FMT_KIND_NULL);
    EXPECT_EQ(std::u16string(out), u"null");
}

}  // namespace

namespace {

// The German locale's [intl] values: "," decimal, "." thousands, the euro
// after the amount, and a country other than 1.
TEST_F(NumberFormatter, GermanLocale)
{
    setLocale(0x0407);
    EXPECT_EQ(intlSettings().decimal, u',');
    EXPECT_EQ(intlSettings().thousand, u'.');
    EXPECT_EQ(formatDouble(u"#,##0.00", -1234.5).text, u"-1.234,50");
    EXPECT_EQ(formatDouble(u"[CURRENCY]", 1234.5).text, u"1.234,50 \u20AC");
    // The unquoted letters come out as they are, while the point in the picture still becomes the
    // locale's comma.
    EXPECT_EQ(formatDouble(u"0.00 kg", 2.5).text, u"2,50 kg");
    EXPECT_EQ(intlCheckNumberText(u"1.234,5"), 1);
}

}  // namespace
