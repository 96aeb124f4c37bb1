#include "runtime/format/format_compiler.h"
#include "runtime/locale/intl_settings.h"
#include "tests/runtime/locale/intl_fixture.h"

#include "platform/settings/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Units = std::u16string;
using Compiler = int (*)(WCHAR*, const WCHAR*, int);

struct Compiled {
    int rc;
    Units units;
};

Compiled compileWith(Compiler compiler, const std::u16string& format, int capacity = 1024)
{
    std::u16string out(capacity, u'\xFFFF');
    Compiled c;
    c.rc = compiler(out.data(), format.c_str(), capacity);
    if (c.rc == 0)
        c.units = out.c_str();
    return c;
}

std::string narrow(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

class FormatCompiler : public vx::test::IntlFixture {};

TEST_F(FormatCompiler, NumberSections)
{
    struct Case {
        std::u16string format;
        Units units;
    } cases[] = {
        {u"#,##0.00;(#,##0.00);'zero'",
         {27, 17, 3, 5, 2, 4, 9, 7, 3, 1, 18, 28, 17, 3, u'(', 5, 2, 4, 9, 7, 3, 1, u')', 18,
          29, 17, 1, u'z', u'e', u'r', u'o', 18}},
        {u"0.00%", {27, 15, 3, 6, 2, 1, 9, 7, 3, 1, u'%', 18}},
        {u"0.00E+00", {27, 16, 3, 20, 2, 1, 9, 21, 3, 1, u'E', 2, 22, 3, 1, 18}},
        {u"###-##-####",
         {27, 14, 10, 23, 2, 1, 23, 2, 1, 23, 2, 1, u'-', 23, 2, 1, 23, 2, 1, u'-', 23, 2, 1,
          23, 2, 1, 23, 2, 1, 23, 2, 1, 18}},
        {u"[RED]0;[BLUE]-0",
         {27, 17, 2, 10, u'2', u'5', u'5', 11, 6, 2, 1, 18, 28, 17, 2, 10, u'1', u'6', u'7', u'1',
          u'1', u'6', u'8', u'0', 11, u'-', 6, 2, 1, 18}},
        {u"[General]", {27, 17, 1, 13, 18}},
        {u"[english]0", {27, 17, 2, 12, 6, 2, 1, 18}},
        {u"[12]\\a'b;c'0", {27, 17, 2, 10, u'1', u'2', 11, u'a', u'b', u';', u'c', 6, 2, 1, 18}},
    };
    for (const Case& c : cases) {
        Compiled got = compileWith(fmtCompileNumber, c.format);
        EXPECT_EQ(got.rc, 0) << narrow(c.format);
        EXPECT_EQ(got.units, c.units) << narrow(c.format);
    }
}

TEST_F(FormatCompiler, TextPictureFromTheStart)
{
    Compiled got = compileWith(fmtCompileNumber, u"#,##0 Pts");
    ASSERT_EQ(got.rc, 0);
    EXPECT_EQ(got.units.substr(0, 3), (Units{27, 14, 5}));
    EXPECT_EQ(got.units.substr(3, 4), (Units{23, 2, 1, u','}));
}

TEST_F(FormatCompiler, LeadingCommaDependsOnCountry)
{
    Compiled got = compileWith(fmtCompileNumber, u",##0");
    ASSERT_EQ(got.rc, 0);
    EXPECT_EQ(got.units[1], FMT_NUM_KIND_TEXT);

    setIntl(u"iCountry", u"49");
    got = compileWith(fmtCompileNumber, u",##0");
    ASSERT_EQ(got.rc, 0);
    EXPECT_EQ(got.units, (Units{27, 17, 4, u',', 6, 2, 3, 18}));
}

TEST_F(FormatCompiler, CurrencyPicture)
{
    EXPECT_EQ(compileWith(fmtCompileNumber, u"[currency]").units,
              compileWith(fmtCompileNumber, u"'$'#,##0.00;('$'#,##0.00)").units);
    EXPECT_EQ(compileWith(fmtCompileNumber, u"[CURRENCY];[CURRENCY]").units,
              compileWith(fmtCompileNumber, u"'$'#,##0.00;('$'#,##0.00)").units);
    EXPECT_EQ(compileWith(fmtCompileNumber, u"0;0;0;[CURRENCY]").rc, FMT_ERR_KEYWORD);

    setIntl(u"sCurrency", u"EUR");
    setIntl(u"iCurrency", u"3");
    setIntl(u"iNegCurr", u"8");
    setIntl(u"iCurrDigits", u"0");
    intlReadSettings();
    std::u16string positive, negative;
    fmtPositiveCurrencyPicture(positive);
    fmtNegativeCurrencyPicture(negative);
    EXPECT_EQ(positive, u"#,##0 'EUR'");
    EXPECT_EQ(negative, u"('EUR'#,##0)");
    struct Case {
        int form;
        std::u16string picture;
    } forms[] = {
        {1, u"'-EUR'#,##0"}, {2, u"'EUR-'#,##0"}, {3, u"'EUR'#,##0'-'"}, {4, u"(#,##0'EUR')"},
        {5, u"'-'#,##0'EUR'"}, {6, u"#,##0'-EUR'"}, {7, u"#,##0'EUR-'"},
    };
    for (const Case& c : forms) {
        setIntl(u"iNegCurr", std::u16string(1, static_cast<char16_t>(u'0' + c.form)));
        intlReadSettings();
        negative.clear();
        fmtNegativeCurrencyPicture(negative);
        EXPECT_EQ(negative, c.picture) << c.form;
    }
}

TEST_F(FormatCompiler, DateTimeUnits)
{
    struct Case {
        std::u16string format;
        Units units;
    } cases[] = {
        {u"hh:mm:ss", {29, 12, u':', 16, u':', 18, 28}},
        {u"mm/dd/yy", {29, 2, u'/', 6, u'/', 9, 28}},
        {u"m:s", {29, 1, u':', 17, 28}},
        {u"m:ss", {29, 15, u':', 18, 28}},
        {u"h:mm AM/PM", {29, 13, u':', 16, u' ', 19, 28}},
        {u"h:mm;h:mm am/pm", {29, 13, u':', 16, 28, 30, 13, u':', 16, u' ', 20, 28}},
        {u"MMMM dddd yyyy", {29, 4, u' ', 8, u' ', 10, 28}},
        {u"A/P a/p fff", {29, 21, u' ', 22, u' ', 26, 3, 28}},
        {u"'it''s' \"x'\" \\d", {29, u'i', u't', u'\'', u's', u' ', u'x', u'\'', u' ', u'd', 28}},
        {u"[red][7][current]", {29, 23, u'2', u'5', u'5', 24, 23, u'7', 24, 25, 28}},
        {u"[SHORTDATE]", {29, 1, u'/', 5, u'/', 10, 28}},
        {u"[longdate]", {29, 8, u',', u' ', 4, u' ', 6, u',', u' ', 10, 28}},
        {u"[TIME]", {29, 12, u':', 16, u':', 18, 28}},
        {u"d;;", {}},
    };
    for (const Case& c : cases) {
        Compiled got = compileWith(fmtCompileDateTime, c.format);
        if (c.units.empty()) {
            EXPECT_EQ(got.rc, FMT_ERR_END) << narrow(c.format);
            continue;
        }
        EXPECT_EQ(got.rc, 0) << narrow(c.format);
        EXPECT_EQ(got.units, c.units) << narrow(c.format);
    }
}

TEST_F(FormatCompiler, StringUnits)
{
    EXPECT_EQ(compileWith(fmtCompileString, u"(@@@) @@@-@@@@").units,
              (Units{29, u'(', 1, 1, 1, u')', u' ', 1, 1, 1, u'-', 1, 1, 1, 1, 5}));
    EXPECT_EQ(compileWith(fmtCompileString, u"").units, (Units{5}));
    EXPECT_EQ(compileWith(fmtCompileString, u"[general];[cyan]'n/a';x").units,
              (Units{29, 2, 5, 30, 3, u'1', u'6', u'7', u'7', u'6', u'9', u'6', u'0', 4, u'n', u'/',
                     u'a', 5, 31, u'x', 5}));
    EXPECT_EQ(compileWith(fmtCompileString, u"'open").units, (Units{29, u'o', u'p', u'e', u'n', 5}));
}

TEST_F(FormatCompiler, Errors)
{
    struct Case {
        Compiler compiler;
        std::u16string format;
        int rc;
    } cases[] = {
        {fmtCompileNumber, u"0.0.0", 6},       {fmtCompileNumber, u"[PINK]0", 5},
        {fmtCompileNumber, u"[12a]0", 2},      {fmtCompileNumber, u"0;0;0;0;0;0", 3},
        {fmtCompileNumber, u"", 7},            {fmtCompileNumber, u"0%%", 4},
        {fmtCompileNumber, u"0%E+0", 4},       {fmtCompileNumber, u"0;", 7},
        {fmtCompileNumber, u"0'abc", 7},       {fmtCompileNumber, u"0[RED", 7},
        {fmtCompileNumber, u"0\\", 7},         {fmtCompileNumber, u"[FOO]", 5},
        {fmtCompileNumber, u"[ABCDEFGHIJKLMNOPQRST]0", 5},
        {fmtCompileDateTime, u"", 7},          {fmtCompileDateTime, u"yyy", 11},
        {fmtCompileDateTime, u"fffffff", 16},  {fmtCompileDateTime, u"Am/Pm", 15},
        {fmtCompileDateTime, u"[FOO]", 5},     {fmtCompileDateTime, u"mmmmm", 9},
        {fmtCompileDateTime, u"ddddd", 10},    {fmtCompileDateTime, u"hhh", 12},
        {fmtCompileDateTime, u"sss", 13},      {fmtCompileDateTime, u"h:mmm", 14},
        {fmtCompileDateTime, u"d;d;d;d", 3},   {fmtCompileDateTime, u"'abc", 7},
        {fmtCompileDateTime, u"[1x]", 2},      {fmtCompileString, u"[FOO]", 5},
        {fmtCompileString, u"@;@;@;@", 3},     {fmtCompileString, u"[9z]", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compileWith(c.compiler, c.format).rc, c.rc) << narrow(c.format);
}

TEST_F(FormatCompiler, OutputThatDoesNotFit)
{
    // "0" compiles to 27, 17, 2, 6, 2, 1, 18 and the terminator: 8 units.
    EXPECT_EQ(compileWith(fmtCompileNumber, u"0", 8).rc, 0);
    EXPECT_EQ(compileWith(fmtCompileNumber, u"0", 7).rc, FMT_ERR_TOO_LARGE);
    EXPECT_EQ(compileWith(fmtCompileDateTime, u"dd", 3).rc, FMT_ERR_TOO_LARGE);
    EXPECT_EQ(compileWith(fmtCompileString, u"@@", 4).rc, FMT_ERR_TOO_LARGE);
}

TEST_F(FormatCompiler, LocalePicturesFromTheSettings)
{
    setIntl(u"sShortDate", u"dd.MM.yyyy");
    setIntl(u"sTime", u".");
    EXPECT_EQ(compileWith(fmtCompileDateTime, u"[GENERAL] [TIME]").units,
              (Units{29, 6, u'.', 2, u'.', 10, u' ', 12, u'.', 16, u'.', 18, 28}));
    setIntl(u"sShortDate", u"d'x'[SHORTDATE]");
    EXPECT_EQ(compileWith(fmtCompileDateTime, u"[SHORTDATE]").rc, FMT_ERR_KEYWORD);
    setIntl(u"sShortDate", u"yyy");
    EXPECT_EQ(compileWith(fmtCompileDateTime, u"[SHORTDATE]").rc, FMT_ERR_YEAR);
}

TEST(FormatErrorText, MessagesOfEveryCode)
{
    struct Case {
        int code;
        std::u16string text;
    } cases[] = {
        {0, u"Format is valid."},
        {5, u"Unknown key specified in format, as in [xxx] where xxx is unknown."},
        {7, u"Unexpected end of format string."},
        {9, u"Month should be specified using m, mm, mmm or mmmm."},
        {10, u"Day should be specified using d, dd, ddd or dddd."},
        {15, u"Time should be specified using AM/PM, am/pm, a/p or A/P."},
        {16, u"Seconds should be specified using s or ss"},
        {8, u"Invalid format."},
        {-1, u"Invalid format."},
    };
    for (const Case& c : cases) {
        WCHAR out[256];
        fmtErrorText(out, c.code);
        EXPECT_EQ(std::u16string(out), c.text) << c.code;
    }
}

TEST(FormatKeywords, CaseInsensitiveBinarySearch)
{
    EXPECT_EQ(fmtKeywordLookup(fmtColorTable, fmtColorCount, u"magenta"), 0xFF00FF);
    EXPECT_EQ(fmtKeywordLookup(fmtColorTable, fmtColorCount, u"Black"), 0);
    EXPECT_EQ(fmtKeywordLookup(fmtColorTable, fmtColorCount, u"YELLOW"), 0x00FFFF);
    EXPECT_EQ(fmtKeywordLookup(fmtColorTable, fmtColorCount, u"PINK"), -1);
}

}  // namespace

namespace {

// The user's international settings in the registry come first; compiling
// only reads them and never creates the key or writes a value back.
TEST_F(FormatCompiler, LocalePicturesReadTheRegistryOnly)
{
    std::u16string picture = intlProfileValue(u"sShortDate");
    EXPECT_EQ(picture, u"M/d/yyyy");
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_READ, &key), 0);

    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              0);
    const std::u16string value = u"yyyy-MM-dd";
    ASSERT_EQ(RegSetValueExW(key, u"sShortDate", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR))),
              0);
    EXPECT_EQ(intlProfileValue(u"sShortDate"), value);
    EXPECT_EQ(compileWith(fmtCompileDateTime, u"[SHORTDATE]").units,
              (Units{29, 10, u'-', 2, u'-', 6, 28}));
    // An empty value there is taken from WIN.INI and not written back.
    EXPECT_EQ(intlProfileValue(u"sLongDate"), u"dddd, MMMM dd, yyyy");
    DWORD bytes = 0;
    EXPECT_NE(RegQueryValueExW(key, u"sLongDate", nullptr, nullptr, nullptr, &bytes), 0);
    RegCloseKey(key);
}

}  // namespace
