/*
 * Compiles number, date and string pictures into arrays of 16-bit units and compares them with the
 * expected units or error codes. The three compilers share one signature, so compileWith can run
 * any of them and hand back the return code with the units. Other tests change the international
 * settings through the fixture or the registry and look at how currency, date and time keywords
 * expand. Settings that are cached need intlReadSettings after a change, while others take effect
 * at the next compile.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/settings/registry.h"
#include "runtime/format/format_compiler.h"
#include "runtime/locale/intl_settings.h"
#include "tests/runtime/locale/intl_fixture.h"

namespace {

using Units = std::u16string;
using Compiler = int (*)(WCHAR*, const WCHAR*, int);

// The units stay empty unless rc is 0, so comparing units alone also catches a failed compile.
struct Compiled {
    int rc;
    Units units;
};

Compiled compileWith(Compiler compiler, const std::u16string& format, int capacity = 1024)
{
    // Filled with a nonzero unit so that a missing terminator shows up as trailing 0xFFFF units in
    // the comparison instead of passing for a clean end.
    std::u16string out(capacity, u'\xFFFF');
    Compiled c;
    c.rc = compiler(out.data(), format.c_str(), capacity);
    if (c.rc == 0)
        c.units = out.c_str();
    return c;
}

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class FormatCompiler : public vx::test::IntlFixture { };

TEST_F(FormatCompiler, NumberSections)
{
    // A section is its marker, its kind, a count, the items and an end unit. The count is one more
    // than the digit places after the period, or than all places if there is no period: 3 for
    // "#,##0.00", 10 for "###-##-####". An integer or fraction item carries the number of 0 places
    // plus one, then of # places plus one, so "#,##0" gives 2 and 4. The added one keeps zero free
    // to end the string. Colours are spelled as decimal digits: [BLUE] is 0xFF0000, hence
    // 16711680.
    struct Case {
        std::u16string format;
        Units units;
    } cases[] = {
        {u"#,##0.00;(#,##0.00);'zero'",
            {FMT_SECTION_POSITIVE, FMT_NUM_KIND_PLAIN, 3, FMT_NUM_INT_GROUPED, 2, 4, FMT_NUM_POINT,
                FMT_NUM_FRACTION, 3, 1, FMT_NUM_END, FMT_SECTION_NEGATIVE, FMT_NUM_KIND_PLAIN, 3,
                u'(', FMT_NUM_INT_GROUPED, 2, 4, FMT_NUM_POINT, FMT_NUM_FRACTION, 3, 1, u')',
                FMT_NUM_END, FMT_SECTION_VALUE, FMT_NUM_KIND_PLAIN, 1, u'z', u'e', u'r', u'o',
                FMT_NUM_END}},
        {u"0.00%",
            {FMT_SECTION_POSITIVE, FMT_NUM_KIND_PERCENT, 3, FMT_NUM_INT, 2, 1, FMT_NUM_POINT,
                FMT_NUM_FRACTION, 3, 1, u'%', FMT_NUM_END}},
        {u"0.00E+00",
            {FMT_SECTION_POSITIVE, FMT_NUM_KIND_SCIENTIFIC, 3, FMT_NUM_MANT, 2, 1, FMT_NUM_POINT,
                FMT_NUM_MANT_FRACTION, 3, 1, u'E', FMT_NUM_EXP_SIGN, FMT_NUM_EXP_DIGITS, 3, 1,
                FMT_NUM_END}},
        {u"###-##-####",
            {FMT_SECTION_POSITIVE, FMT_NUM_KIND_TEXT, 10, FMT_NUM_PICTURE_RUN, 2, 1,
                FMT_NUM_PICTURE_RUN, 2, 1, FMT_NUM_PICTURE_RUN, 2, 1, u'-', FMT_NUM_PICTURE_RUN, 2,
                1, FMT_NUM_PICTURE_RUN, 2, 1, u'-', FMT_NUM_PICTURE_RUN, 2, 1, FMT_NUM_PICTURE_RUN,
                2, 1, FMT_NUM_PICTURE_RUN, 2, 1, FMT_NUM_PICTURE_RUN, 2, 1, FMT_NUM_END}},
        {u"[RED]0;[BLUE]-0",
            {FMT_SECTION_POSITIVE, FMT_NUM_KIND_PLAIN, 2, FMT_NUM_COLOR, u'2', u'5', u'5',
                FMT_NUM_COLOR_END, FMT_NUM_INT, 2, 1, FMT_NUM_END, FMT_SECTION_NEGATIVE,
                FMT_NUM_KIND_PLAIN, 2, FMT_NUM_COLOR, u'1', u'6', u'7', u'1', u'1', u'6', u'8',
                u'0', FMT_NUM_COLOR_END, u'-', FMT_NUM_INT, 2, 1, FMT_NUM_END}},
        {u"[General]", {FMT_SECTION_POSITIVE, FMT_NUM_KIND_PLAIN, 1, FMT_NUM_GENERAL, FMT_NUM_END}},
        {u"[english]0",
            {FMT_SECTION_POSITIVE, FMT_NUM_KIND_PLAIN, 2, FMT_NUM_ENGLISH, FMT_NUM_INT, 2, 1,
                FMT_NUM_END}},
        {u"[12]\\a'b;c'0",
            {FMT_SECTION_POSITIVE, FMT_NUM_KIND_PLAIN, 2, FMT_NUM_COLOR, u'1', u'2',
                FMT_NUM_COLOR_END, u'a', u'b', u';', u'c', FMT_NUM_INT, 2, 1, FMT_NUM_END}},
    };
    for (const Case& c : cases) {
        Compiled got = compileWith(fmtCompileNumber, c.format);
        EXPECT_EQ(got.rc, 0) << narrow(c.format);
        EXPECT_EQ(got.units, c.units) << narrow(c.format);
    }
}

TEST_F(FormatCompiler, TextPictureFromTheStart)
{
    // The unquoted letters make the whole section a text picture, including the part before them.
    // The comma thus turns into a literal between digit runs instead of asking for grouping, and
    // the count is 5 for four digit places.
    Compiled got = compileWith(fmtCompileNumber, u"#,##0 Pts");
    ASSERT_EQ(got.rc, 0);
    EXPECT_EQ(got.units.substr(0, 3), (Units{FMT_SECTION_POSITIVE, FMT_NUM_KIND_TEXT, 5}));
    EXPECT_EQ(got.units.substr(3, 4), (Units{FMT_NUM_PICTURE_RUN, 2, 1, u','}));
}

TEST_F(FormatCompiler, LeadingCommaDependsOnCountry)
{
    Compiled got = compileWith(fmtCompileNumber, u",##0");
    ASSERT_EQ(got.rc, 0);
    EXPECT_EQ(got.units[1], FMT_NUM_KIND_TEXT);

    // Under country 49 the same leading comma is a plain literal in front of an ordinary integer
    // item. That item holds 2 and 3 for one 0 and two # places.
    setIntl(u"iCountry", u"49");
    got = compileWith(fmtCompileNumber, u",##0");
    ASSERT_EQ(got.rc, 0);
    EXPECT_EQ(got.units,
        (Units{FMT_SECTION_POSITIVE, FMT_NUM_KIND_PLAIN, 4, u',', FMT_NUM_INT, 2, 3, FMT_NUM_END}));
}

TEST_F(FormatCompiler, CurrencyPicture)
{
    // Alone, the keyword stands for both the positive and the negative section.
    EXPECT_EQ(compileWith(fmtCompileNumber, u"[currency]").units,
        compileWith(fmtCompileNumber, u"'$'#,##0.00;('$'#,##0.00)").units);
    // Followed by a section of its own, the keyword fills just the section it is in: the positive
    // picture first, the negative one second. In the fourth section, as the check below shows, it
    // is refused as an unknown key.
    EXPECT_EQ(compileWith(fmtCompileNumber, u"[CURRENCY];[CURRENCY]").units,
        compileWith(fmtCompileNumber, u"'$'#,##0.00;('$'#,##0.00)").units);
    EXPECT_EQ(compileWith(fmtCompileNumber, u"0;0;0;[CURRENCY]").rc, FMT_ERR_KEYWORD);

    setIntl(u"sCurrency", u"EUR");
    setIntl(u"iCurrency", u"3");
    setIntl(u"iNegCurr", u"8");
    // With no currency digits the picture loses its decimal point as well as the zeros, leaving
    // "#,##0".
    setIntl(u"iCurrDigits", u"0");
    // The currency pictures come from cached settings, so new values show up after this call. The
    // country and the short date in other tests work without it.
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
        {1, u"'-EUR'#,##0"},
        {2, u"'EUR-'#,##0"},
        {3, u"'EUR'#,##0'-'"},
        {4, u"(#,##0'EUR')"},
        {5, u"'-'#,##0'EUR'"},
        {6, u"#,##0'-EUR'"},
        {7, u"#,##0'EUR-'"},
    };
    for (const Case& c : forms) {
        // Builds the setting as a single character, form 4 giving "4", so this works for forms 0
        // to 9.
        setIntl(u"iNegCurr", std::u16string(1, static_cast<char16_t>(u'0' + c.form)));
        intlReadSettings();
        // Emptied so that a picture left from the previous form cannot mix with the next one.
        negative.clear();
        fmtNegativeCurrencyPicture(negative);
        EXPECT_EQ(negative, c.picture) << c.form;
    }
}

TEST_F(FormatCompiler, DateTimeUnits)
{
    // A lone m is a month unless an hour comes before it or ss after it: "m:s" starts with a
    // month, "m:ss" with minutes. An am/pm marker in any section switches the hours of the whole
    // format, so the first h of "h:mm;h:mm am/pm" is on the 12-hour clock too. Inside quotes a
    // doubled quote stands for one, and the other kind of quote is an ordinary character.
    struct Case {
        std::u16string format;
        Units units;
    } cases[] = {
        {u"hh:mm:ss",
            {FMT_SECTION_VALUE, FMT_DT_HOUR24_2, u':', FMT_DT_MINUTE2, u':', FMT_DT_SECOND2,
                FMT_DT_END}},
        {u"mm/dd/yy",
            {FMT_SECTION_VALUE, FMT_DT_MONTH2, u'/', FMT_DT_DAY2, u'/', FMT_DT_YEAR2, FMT_DT_END}},
        {u"m:s", {FMT_SECTION_VALUE, FMT_DT_MONTH, u':', FMT_DT_SECOND, FMT_DT_END}},
        {u"m:ss", {FMT_SECTION_VALUE, FMT_DT_MINUTE, u':', FMT_DT_SECOND2, FMT_DT_END}},
        {u"h:mm AM/PM",
            {FMT_SECTION_VALUE, FMT_DT_HOUR12, u':', FMT_DT_MINUTE2, u' ', FMT_DT_AMPM,
                FMT_DT_END}},
        {u"h:mm;h:mm am/pm",
            {FMT_SECTION_VALUE, FMT_DT_HOUR12, u':', FMT_DT_MINUTE2, FMT_DT_END, FMT_SECTION_NULL,
                FMT_DT_HOUR12, u':', FMT_DT_MINUTE2, u' ', FMT_DT_AMPM_LOWER, FMT_DT_END}},
        {u"MMMM dddd yyyy",
            {FMT_SECTION_VALUE, FMT_DT_MONTH_NAME, u' ', FMT_DT_DAY_NAME, u' ', FMT_DT_YEAR4,
                FMT_DT_END}},
        {u"A/P a/p fff",
            {FMT_SECTION_VALUE, FMT_DT_AP, u' ', FMT_DT_AP_LOWER, u' ', FMT_DT_FRACTION, 3,
                FMT_DT_END}},
        {u"'it''s' \"x'\" \\d",
            {FMT_SECTION_VALUE, u'i', u't', u'\'', u's', u' ', u'x', u'\'', u' ', u'd',
                FMT_DT_END}},
        {u"[red][7][current]",
            {FMT_SECTION_VALUE, FMT_DT_COLOR, u'2', u'5', u'5', FMT_DT_COLOR_END, FMT_DT_COLOR,
                u'7', FMT_DT_COLOR_END, FMT_DT_CURRENT, FMT_DT_END}},
        {u"[SHORTDATE]",
            {FMT_SECTION_VALUE, FMT_DT_MONTH, u'/', FMT_DT_DAY, u'/', FMT_DT_YEAR4, FMT_DT_END}},
        {u"[longdate]",
            {FMT_SECTION_VALUE, FMT_DT_DAY_NAME, u',', u' ', FMT_DT_MONTH_NAME, u' ', FMT_DT_DAY2,
                u',', u' ', FMT_DT_YEAR4, FMT_DT_END}},
        {u"[TIME]",
            {FMT_SECTION_VALUE, FMT_DT_HOUR24_2, u':', FMT_DT_MINUTE2, u':', FMT_DT_SECOND2,
                FMT_DT_END}},
        {u"d;;", {}},
    };
    for (const Case& c : cases) {
        Compiled got = compileWith(fmtCompileDateTime, c.format);
        // Empty units mark a picture that must be rejected; a successful compile yields at least
        // an end unit. Here "d;;" fails because nothing follows its last separator.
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
        (Units{FMT_SECTION_VALUE, u'(', FMT_STR_CHAR, FMT_STR_CHAR, FMT_STR_CHAR, u')', u' ',
            FMT_STR_CHAR, FMT_STR_CHAR, FMT_STR_CHAR, u'-', FMT_STR_CHAR, FMT_STR_CHAR,
            FMT_STR_CHAR, FMT_STR_CHAR, FMT_STR_END}));
    // An empty string format is valid and gives a lone end unit, whereas the number and date
    // compilers report FMT_ERR_END for empty input.
    EXPECT_EQ(compileWith(fmtCompileString, u"").units, (Units{FMT_STR_END}));
    EXPECT_EQ(compileWith(fmtCompileString, u"[general];[cyan]'n/a';x").units,
        (Units{FMT_SECTION_VALUE, FMT_STR_GENERAL, FMT_STR_END, FMT_SECTION_NULL, FMT_STR_COLOR,
            u'1', u'6', u'7', u'7', u'6', u'9', u'6', u'0', FMT_STR_COLOR_END, u'n', u'/', u'a',
            FMT_STR_END, FMT_SECTION_LAST, u'x', FMT_STR_END}));
    // A quote left open runs to the end of the format and is accepted here. The other two
    // compilers reject it with FMT_ERR_END.
    EXPECT_EQ(compileWith(fmtCompileString, u"'open").units,
        (Units{FMT_SECTION_VALUE, u'o', u'p', u'e', u'n', FMT_STR_END}));
}

TEST_F(FormatCompiler, Errors)
{
    // The section limits differ: a number format fails at six sections, a date or string format at
    // four. An m run that is too long is reported by its role, as a month in "mmmmm" but as
    // minutes in "h:mmm". In "###x\" the x makes a text picture, and the dangling backslash is
    // still caught there.
    struct Case {
        Compiler compiler;
        std::u16string format;
        int rc;
    } cases[] = {
        {fmtCompileNumber, u"0.0.0", FMT_ERR_PERIODS},
        {fmtCompileNumber, u"[PINK]0", FMT_ERR_KEYWORD},
        {fmtCompileNumber, u"[12a]0", FMT_ERR_COLOR},
        {fmtCompileNumber, u"0;0;0;0;0;0", FMT_ERR_SECTIONS},
        {fmtCompileNumber, u"", FMT_ERR_END},
        {fmtCompileNumber, u"0%%", FMT_ERR_BAD_CHAR},
        {fmtCompileNumber, u"0%E+0", FMT_ERR_BAD_CHAR},
        {fmtCompileNumber, u"0;", FMT_ERR_END},
        {fmtCompileNumber, u"0'abc", FMT_ERR_END},
        {fmtCompileNumber, u"0[RED", FMT_ERR_END},
        {fmtCompileNumber, u"0\\", FMT_ERR_END},
        {fmtCompileNumber, u"[FOO]", FMT_ERR_KEYWORD},
        {fmtCompileNumber, u"###x\\", FMT_ERR_END},
        {fmtCompileNumber, u"[ABCDEFGHIJKLMNOPQRST]0", FMT_ERR_KEYWORD},
        {fmtCompileDateTime, u"", FMT_ERR_END},
        {fmtCompileDateTime, u"yyy", FMT_ERR_YEAR},
        {fmtCompileDateTime, u"fffffff", FMT_ERR_FRACTION},
        {fmtCompileDateTime, u"Am/Pm", FMT_ERR_AMPM},
        {fmtCompileDateTime, u"[FOO]", FMT_ERR_KEYWORD},
        {fmtCompileDateTime, u"mmmmm", FMT_ERR_MONTH},
        {fmtCompileDateTime, u"ddddd", FMT_ERR_DAY},
        {fmtCompileDateTime, u"hhh", FMT_ERR_HOUR},
        {fmtCompileDateTime, u"sss", FMT_ERR_SECONDS},
        {fmtCompileDateTime, u"h:mmm", FMT_ERR_MINUTES},
        {fmtCompileDateTime, u"d;d;d;d", FMT_ERR_SECTIONS},
        {fmtCompileDateTime, u"'abc", FMT_ERR_END},
        {fmtCompileDateTime, u"[1x]", FMT_ERR_COLOR},
        {fmtCompileString, u"[FOO]", FMT_ERR_KEYWORD},
        {fmtCompileString, u"@;@;@;@", FMT_ERR_SECTIONS},
        {fmtCompileString, u"[9z]", FMT_ERR_COLOR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compileWith(c.compiler, c.format).rc, c.rc) << narrow(c.format);
}

TEST_F(FormatCompiler, OutputThatDoesNotFit)
{
    // "0" compiles to the section marker, kind, count, FMT_NUM_INT with its two
    // parameters, FMT_NUM_END and the terminator: 8 units.
    EXPECT_EQ(compileWith(fmtCompileNumber, u"0", 8).rc, 0);
    EXPECT_EQ(compileWith(fmtCompileNumber, u"0", 7).rc, FMT_ERR_TOO_LARGE);
    // One unit short in both cases: "dd" needs marker, day, end and terminator, which is 4, and
    // "@@" needs 5 with its two character units.
    EXPECT_EQ(compileWith(fmtCompileDateTime, u"dd", 3).rc, FMT_ERR_TOO_LARGE);
    EXPECT_EQ(compileWith(fmtCompileString, u"@@", 4).rc, FMT_ERR_TOO_LARGE);
}

TEST_F(FormatCompiler, LocalePicturesFromTheSettings)
{
    // The pictures are read again at each compile, so no intlReadSettings is needed. [GENERAL]
    // takes the short date here, and the time separator comes from sTime.
    setIntl(u"sShortDate", u"dd.MM.yyyy");
    setIntl(u"sTime", u".");
    EXPECT_EQ(compileWith(fmtCompileDateTime, u"[GENERAL] [TIME]").units,
        (Units{FMT_SECTION_VALUE, FMT_DT_DAY2, u'.', FMT_DT_MONTH2, u'.', FMT_DT_YEAR4, u' ',
            FMT_DT_HOUR24_2, u'.', FMT_DT_MINUTE2, u'.', FMT_DT_SECOND2, FMT_DT_END}));
    // A picture taken from the settings may not contain keywords itself; otherwise this one would
    // expand into itself without end.
    setIntl(u"sShortDate", u"d'x'[SHORTDATE]");
    EXPECT_EQ(compileWith(fmtCompileDateTime, u"[SHORTDATE]").rc, FMT_ERR_KEYWORD);
    // A malformed picture in the settings fails with the same code as one written directly in the
    // format.
    setIntl(u"sShortDate", u"yyy");
    EXPECT_EQ(compileWith(fmtCompileDateTime, u"[SHORTDATE]").rc, FMT_ERR_YEAR);
}

TEST(FormatErrorText, MessagesOfEveryCode)
{
    struct Case {
        int code;
        std::u16string text;
    } cases[] = {
        {FMT_OK, u"Format is valid."},
        {FMT_ERR_KEYWORD, u"Unknown key specified in format, as in [xxx] where xxx is unknown."},
        {FMT_ERR_END, u"Unexpected end of format string."},
        {FMT_ERR_MONTH, u"Month should be specified using m, mm, mmm or mmmm."},
        {FMT_ERR_DAY, u"Day should be specified using d, dd, ddd or dddd."},
        {FMT_ERR_AMPM, u"Time should be specified using AM/PM, am/pm, a/p or A/P."},
        {FMT_ERR_FRACTION, u"Seconds should be specified using s or ss"},
        {8, u"Invalid format."},
        {-1, u"Invalid format."},
    };
    for (const Case& c : cases) {
        // fmtErrorText is given no size, so the buffer has to hold the longest message.
        WCHAR out[256];
        fmtErrorText(out, c.code);
        EXPECT_EQ(std::u16string(out), c.text) << c.code;
    }
}

TEST(FormatKeywords, CaseInsensitiveBinarySearch)
{
    EXPECT_EQ(fmtKeywordLookup(fmtColorTable, fmtColorCount, u"magenta"), 0xFF00FF);
    // Black is a genuine 0, which is why a name that is not found gives -1.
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
    // The key must still be absent after the read above; opening it fails, so key stays null until
    // it is created below.
    EXPECT_NE(
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_READ, &key), 0);

    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0,
                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
        0);
    const std::u16string value = u"yyyy-MM-dd";
    // The byte count of a REG_SZ value includes the terminator: 10 characters plus one, at 2 bytes
    // each, make 22.
    ASSERT_EQ(
        RegSetValueExW(key, u"sShortDate", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
            static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR))),
        0);
    EXPECT_EQ(intlProfileValue(u"sShortDate"), value);
    // Spelled as numbers, so renumbering the unit constants fails here even though the tests that
    // use their names would still pass.
    EXPECT_EQ(compileWith(fmtCompileDateTime, u"[SHORTDATE]").units,
        (Units{29, 10, u'-', 2, u'-', 6, 28}));
    // An empty value there is taken from WIN.INI and not written back.
    EXPECT_EQ(intlProfileValue(u"sLongDate"), u"dddd, MMMM dd, yyyy");
    DWORD bytes = 0;
    // Asks for the size alone. A nonzero result means the value does not exist, so the read above
    // stored nothing.
    EXPECT_NE(RegQueryValueExW(key, u"sLongDate", nullptr, nullptr, nullptr, &bytes), 0);
    RegCloseKey(key);
}

}  // namespace
