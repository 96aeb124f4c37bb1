/*
 * Checks how the locale's defaults and the [intl] profile values become the shared settings, and
 * how number checks, number rewriting, name tables and date parsing follow them. The usual order
 * is setIntl for the values, then intlReadSettings to bring them into the settings, then the call
 * under test. The fixture sets English (United States) around every test, so expectations without
 * profile values are the English ones.
 */
#include <string>

#include <gtest/gtest.h>

#include "runtime/locale/intl_settings.h"
#include "runtime/values/date_time.h"
#include "tests/runtime/locale/intl_fixture.h"

namespace {

class IntlSettingsTest : public vx::test::IntlFixture { };

// Cuts each UTF-16 unit to one char, which is enough for the ASCII texts shown in failure
// messages.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST_F(IntlSettingsTest, DefaultsWithoutProfileValues)
{
    const IntlSettings& s = intlSettings();
    EXPECT_EQ(s.decimal, u'.');
    EXPECT_EQ(s.thousand, u',');
    EXPECT_EQ(std::u16string(s.currency), u"$");
    EXPECT_EQ(s.currencyDigits, 2);
    EXPECT_EQ(s.grouping, 3);
}

TEST_F(IntlSettingsTest, NumberTextWithEnglishSeparators)
{
    // A number of 1 means the text is accepted. Digits on one side of the decimal point are enough
    // (-.5 and 5.), and blanks may surround the number but not split it. 1e309 is beyond a double,
    // and 1e0308 is refused although its value equals that of 1e308.
    struct Case {
        std::u16string text;
        int number;
    } cases[] = {
        {u"1,234.5", 1},
        {u"-.5", 1},
        {u"  +7  ", 1},
        {u"1e308", 1},
        {u"1E-5", 1},
        {u"1.2.3", 0},
        {u"12 3", 0},
        {u"1e", 0},
        {u"1e0308", 0},
        {u"1e309", 0},
        {u".", 0},
        {u"", 0},
        {u"+", 0},
        {u"+x", 0},
        {u"1e+", 0},
        {u"1x", 0},
        {u"5.", 1},
    };
    for (const Case& c : cases) {
        // The two checks have to agree here because the locale's separators are the English ones.
        // The German test separates them.
        EXPECT_EQ(intlCheckNumberText(c.text.c_str()), c.number) << narrow(c.text);
        EXPECT_EQ(intlCheckNumberTextEnglish(c.text.c_str()), c.number) << narrow(c.text);
    }
    EXPECT_EQ(intlCheckNumberText(nullptr), 0);
}

TEST_F(IntlSettingsTest, GermanSeparators)
{
    setIntl(u"sDecimal", u",");
    setIntl(u"sThousand", u".");
    // The separators written above reach the settings through this call.
    intlReadSettings();
    EXPECT_EQ(intlCheckNumberText(u"1.234,5"), 1);
    EXPECT_EQ(intlCheckNumberText(u"1,234.5"), 0);
    EXPECT_EQ(intlCheckNumberTextEnglish(u"1.234,5"), 0);
    EXPECT_EQ(intlCheckNumberTextEnglish(u"1,234.5"), 1);
    // The English check leaves the locale's separators in place.
    EXPECT_EQ(intlSettings().decimal, u',');
    EXPECT_EQ(intlSettings().thousand, u'.');

    WCHAR out[32];
    // Removes the thousands separators and turns the locale's decimal comma into a point.
    intlNormalizeNumber(out, u"-1.234.567,25");
    EXPECT_EQ(std::u16string(out), u"-1234567.25");
    // Only the thousands separators go. The decimal comma stays, unlike in the normalized form.
    intlStripThousands(out, u"1.234,5");
    EXPECT_EQ(std::u16string(out), u"1234,5");
}

TEST_F(IntlSettingsTest, GroupingIsThreeOrNone)
{
    // In these cases only a plain 0 switches grouping off. Other values give 3, even 4 or the
    // mixed 3;2;0.
    struct Case {
        std::u16string value;
        int grouping;
    } cases[] = {{u"3;2;0", 3}, {u"0", 0}, {u"4", 3}, {u"3;0", 3}};
    for (const Case& c : cases) {
        setIntl(u"sGrouping", c.value);
        setIntl(u"sMonGrouping", c.value);
        intlReadSettings();
        EXPECT_EQ(intlSettings().grouping, c.grouping) << narrow(c.value);
        EXPECT_EQ(intlSettings().monetaryGrouping, c.grouping) << narrow(c.value);
    }
}

TEST_F(IntlSettingsTest, CurrencyAndSeparatorsFromTheProfile)
{
    setIntl(u"sCurrency", u"Fr.12345678901");
    setIntl(u"sThousand", u"");
    setIntl(u"iCurrDigits", u"3");
    intlReadSettings();
    // The currency text is cut to nine characters.
    EXPECT_EQ(std::u16string(intlSettings().currency), u"Fr.123456");
    EXPECT_EQ(intlSettings().thousand, 0);
    EXPECT_EQ(intlSettings().currencyDigits, 3);
}

TEST_F(IntlSettingsTest, NameTables)
{
    // A name's index is the table's first constant plus a zero-based position: 11 is December, and
    // 6 is Saturday because the days begin with Sunday.
    EXPECT_EQ(std::u16string(intlFormatName(INTL_SHORT_MONTH)), u"Jan");
    EXPECT_EQ(std::u16string(intlFormatName(INTL_LONG_MONTH + 11)), u"December");
    EXPECT_EQ(std::u16string(intlFormatName(INTL_SHORT_DAY + 6)), u"Sat");
    EXPECT_EQ(std::u16string(intlFormatName(INTL_LONG_DAY)), u"Sunday");
    EXPECT_EQ(std::u16string(intlFormatName(38)), u"");
    auto names = intlParseMonthNames();
    // Twelve short and twelve long names, in capitals, with months counted from 1.
    ASSERT_EQ(names.size(), 24u);
    int mays = 0;
    for (const IntlMonthName& n : names) {
        if (std::u16string(n.name) == u"MAY") {
            ++mays;
            EXPECT_EQ(n.month, 5);
        }
        if (std::u16string(n.name) == u"SEPTEMBER") {
            EXPECT_EQ(n.month, 9);
        }
        if (std::u16string(n.name) == u"FEB") {
            EXPECT_EQ(n.month, 2);
        }
    }
    // May is spelled the same in short and long form, so it appears twice.
    EXPECT_EQ(mays, 2);
}

}  // namespace

namespace {

TEST_F(IntlSettingsTest, DateOrderOfTheProfile)
{
    ShDateTime v{};
    // The month is zero-based. English order reads 1/3 as January 3, giving 0; with iDate 1 the
    // day comes first, giving March 1 and month 2.
    ASSERT_EQ(dtParse(&v, u"1/3/2004", DT_KIND_DATE), 0);
    EXPECT_EQ(v.month, 0);
    setIntl(u"iDate", u"1");
    // No intlReadSettings comes before this call, so the parser has to pick up the new date order
    // by itself.
    ASSERT_EQ(dtParse(&v, u"1/3/2004", DT_KIND_DATE), 0);
    EXPECT_EQ(v.month, 2);
    EXPECT_EQ(v.day, 1);
}

}  // namespace
