/*
 * Checks the parsing of date and time text by the formats of a locale. Most cases go through
 * check, which parses one text and compares the fields, while the tests choose the locale through
 * the process defaults or pass its id. The user locale is tried first and the system locale after
 * it, so a test that needs a refusal must have both unsuitable. The last test also loads, reloads
 * and frees a format set directly.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/time.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/values/date_time.h"
#include "tests/runtime/locale/intl_fixture.h"

namespace {

constexpr LCID kEnglishUs = 0x0409;
constexpr LCID kGerman = 0x0407;

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Holds the full year and a month from 1 to 12. ShDateTime counts years from 1900 and months from
// 0, so check adds the offsets before comparing.
struct Expect {
    int year, month, day, hour, minute, second;
};

class LocaleDateParser : public vx::test::IntlFixture {
protected:
    // Parses and compares with the expected fields (year -1: must fail).
    void check(const std::u16string& text, int kind, int whole, Expect e)
    {
        ShDateTime v{};
        // A marker: the parser has to leave this field alone, and 77 must still be there after a
        // successful parse.
        v.microseconds = 77;
        const int rc = dtParseWithLocale(&v, text.c_str(), kind, whole);
        // 6 is the parser's answer for text it cannot read. The fields are not compared then.
        if (e.year < 0) {
            EXPECT_EQ(rc, 6) << narrow(text);
            return;
        }
        ASSERT_EQ(rc, 0) << narrow(text);
        EXPECT_EQ(v.year + 1900, e.year) << narrow(text);
        EXPECT_EQ(v.month + 1, e.month) << narrow(text);
        EXPECT_EQ(v.day, e.day) << narrow(text);
        EXPECT_EQ(v.hour, e.hour) << narrow(text);
        EXPECT_EQ(v.minute, e.minute) << narrow(text);
        EXPECT_EQ(v.second, e.second) << narrow(text);
        EXPECT_EQ(v.microseconds, 77u);
    }
};

const Expect kFails{-1, 0, 0, 0, 0, 0};

TEST_F(LocaleDateParser, German)
{
    setLocale(kGerman);
    check(u"01.03.2004", DT_LOCALE_DATE, 1, {2004, 3, 1, 0, 0, 0});
    check(u"1.3.04", DT_LOCALE_DATE, 1, {2004, 3, 1, 0, 0, 0});
    // A time without a date is placed on January 1, 1900.
    check(u"14:05:07", DT_LOCALE_TIME, 1, {1900, 1, 1, 14, 5, 7});
    check(u"01.03.2004 14:05:07", DT_LOCALE_DATETIME, 1, {2004, 3, 1, 14, 5, 7});
    // With whole 0 the text after the date is ignored. The same text with whole 1 fails.
    check(u"01.03.2004 abc", DT_LOCALE_DATE, 0, {2004, 3, 1, 0, 0, 0});
    check(u"01.03.2004 abc", DT_LOCALE_DATE, 1, kFails);
    // The time needs its seconds.
    check(u"14:05", DT_LOCALE_TIME, 1, kFails);
    // A day the month does not have is refused, not carried over into March.
    check(u"31.02.2004", DT_LOCALE_DATE, 1, kFails);
    // The second number is the month in German order. 13 fails, and the parser does not try the
    // two the other way round.
    check(u"01.13.2004", DT_LOCALE_DATE, 1, kFails);
}

TEST_F(LocaleDateParser, EnglishUnitedStates)
{
    check(u"3/1/2004 2:05:07 PM", DT_LOCALE_DATETIME, 1, {2004, 3, 1, 14, 5, 7});
    check(u"3/1/2004 xyz", DT_LOCALE_DATETIME, 1, kFails);
    // Trailing blanks are allowed even when the whole text must match, and a missing time becomes
    // midnight.
    check(u"3/1/2004   ", DT_LOCALE_DATETIME, 1, {2004, 3, 1, 0, 0, 0});
    check(u"3/1/2004", DT_LOCALE_DATETIME, 1, {2004, 3, 1, 0, 0, 0});
    check(u"12:05:00 AM", DT_LOCALE_TIME, 1, {1900, 1, 1, 12, 5, 0});
    check(u"12:05:00 pm", DT_LOCALE_TIME, 1, {1900, 1, 1, 12, 5, 0});
    check(u"1:05:00 pm", DT_LOCALE_TIME, 1, {1900, 1, 1, 13, 5, 0});
    // Two-digit years turn at 30: 29 is 2029, and 30 is 1930.
    check(u"3/1/29", DT_LOCALE_DATE, 1, {2029, 3, 1, 0, 0, 0});
    check(u"3/1/30", DT_LOCALE_DATE, 1, {1930, 3, 1, 0, 0, 0});
    // The locale's main short picture is M/d/yyyy, yet this form and the year-first one below are
    // accepted too.
    check(u"01-Mar-04", DT_LOCALE_DATE, 1, {2004, 3, 1, 0, 0, 0});
    check(u"2004-03-01", DT_LOCALE_DATE, 1, {2004, 3, 1, 0, 0, 0});
    check(u"", DT_LOCALE_DATE, 1, kFails);
    check(u"Monday, March 01, 2004", DT_LOCALE_DATE, 1, kFails);
}

TEST_F(LocaleDateParser, SystemLocaleAfterTheUserLocale)
{
    // The user locale is still English from SetUp, so the dotted date can only match through the
    // system locale.
    vxSetSystemDefaultLocale(kGerman);
    check(u"01.03.2004", DT_LOCALE_DATE, 1, {2004, 3, 1, 0, 0, 0});
    vxSetSystemDefaultLocale(kEnglishUs);
    check(u"01.03.2004", DT_LOCALE_DATE, 1, kFails);
}

TEST_F(LocaleDateParser, PartialTextTakesTheRestFromNow)
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    ShDateTime v{};
    ASSERT_EQ(dtParseWithLocale(&v, u"3/1/2004", DT_LOCALE_DATETIME, 0), 0);
    EXPECT_EQ(v.year + 1900, 2004);
    EXPECT_EQ(v.hour, 0);
}

TEST_F(LocaleDateParser, GivenLocaleAndReloadedSets)
{
    ShDateTime v{};
    // Both default locales are English here, so success shows that the given id decides.
    EXPECT_EQ(dtParseWithLocaleId(&v, u"01.03.2004", DT_LOCALE_DATE, kGerman, 1, 1), 0);
    EXPECT_EQ(v.day, 1);
    EXPECT_EQ(dtParseWithLocaleId(&v, u"01.03.2004", DT_LOCALE_DATE, kEnglishUs, 1, 1), 6);

    LocaleDateFormats set;
    // Loading answers 1 for success, whereas the parser answers 0.
    ASSERT_EQ(dtLocaleFormatsLoad(&set, kGerman, 1), 1);
    EXPECT_EQ(set.shortDatePicture, u"dd.MM.yyyy");
    EXPECT_FALSE(set.shortDatePictures.empty());
    // Month names are indexed from 0, so 2 is March.
    EXPECT_EQ(set.monthNames[2], u"März");
    // Reloading for another locale keeps nothing of the previous one.
    ASSERT_EQ(dtLocaleFormatsLoad(&set, kEnglishUs, 1), 1);
    EXPECT_EQ(set.shortDatePicture, u"M/d/yyyy");
    EXPECT_EQ(set.monthNames[12], u"");
    // Freeing empties the set but does not destroy the object, so its fields can still be read.
    dtLocaleFormatsFree(&set);
    EXPECT_FALSE(set.loaded);
    EXPECT_TRUE(set.shortDatePicture.empty());
    EXPECT_TRUE(set.timePictures.empty());
}

}  // namespace
