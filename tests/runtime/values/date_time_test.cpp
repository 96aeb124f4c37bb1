/*
 * Checks calendar arithmetic on ShDateTime and the reading of dates and times from text. Most
 * cases build a value from calendar numbers or parse a string, then turn the result into fixed
 * text with show and compare that. Where the order of day, month and year matters, a test either
 * holds a DateOrder, which feeds dtParse through a hook and a global, or passes the order straight
 * to dtParseInOrder. Order 0 is month first, 1 is day first and 2 is year first.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/base/utf.h"
#include "runtime/values/date_profile.h"
#include "runtime/values/date_time.h"

namespace {

// Kept outside DateOrder because the hook is a plain function pointer and carries no object with
// it.
int g_order = 0;
int testOrder() { return g_order; }

// Sets the profile's "iDate" for one test.
class DateOrder {
public:
    explicit DateOrder(int order)
    {
        // The number is stored before the hook is installed, so the hook answers correctly from
        // its first call.
        g_order = order;
        dtSetDateOrderSource(testOrder);
    }
    // This clears the hook and does not put back an earlier one, so a nested DateOrder would leave
    // the outer scope without its order.
    ~DateOrder() { dtSetDateOrderSource(nullptr); }
};

// Takes the full year and a month from 1 to 12, and leaves the time at midnight.
ShDateTime date(int y, int m, int d)
{
    ShDateTime t{};
    return *dtSet(&t, y, m, d, 0, 0, 0, 0);
}

// ShDateTime counts years from 1900 and months from 0, so 2004-03-01 is held as year 104 and month
// 2, and both offsets are undone here.
std::string show(const ShDateTime& t)
{
    char s[64];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d %d:%02d:%02d.%06u", t.year + 1900, t.month + 1,
        t.day, t.hour, t.minute, t.second, t.microseconds);
    return s;
}

}  // namespace

TEST(DateTime, DayArithmetic)
{
    // January's 31 days, 29 of leap-year February and 1 of March make 61.
    EXPECT_EQ(dtDayOfYear(2004, 3, 1), 61);
    EXPECT_EQ(dtDayOfYear(2003, 12, 31), 365);
    // 1900 divides by 100 but not by 400, so it is a common year, while 2000 is a leap year.
    EXPECT_EQ(dtDaysInYear(1900), 365);
    EXPECT_EQ(dtDaysInYear(2000), 366);
    // The result is the first date minus the second. This span takes in 29 February 2004, hence
    // 366, and swapping the dates flips the sign.
    EXPECT_EQ(dtDateDiff(2004, 3, 1, 2003, 3, 1), 366);
    EXPECT_EQ(dtDateDiff(2003, 3, 1, 2004, 3, 1), -366);
    // Four hundred Gregorian years hold 400 * 365 + 97 = 146097 days.
    EXPECT_EQ(dtDateDiff(2001, 1, 1, 1601, 1, 1), 146097);
    // From 13:06:00 to 14:05:07 is 59 minutes and 7 seconds, and 59 * 60 + 7 = 3547.
    EXPECT_EQ(dtTimeDiff(14, 5, 7, 13, 6, 0), 3547);
    // Sunday is 0. The cast to a const reference lets the temporary's address be taken, and the
    // temporary lives until the call is over.
    EXPECT_EQ(dtDayOfWeek(&(const ShDateTime&)date(1899, 1, 1)), 0);
    EXPECT_EQ(dtDayOfWeek(&(const ShDateTime&)date(2004, 3, 1)), 1);
    EXPECT_EQ(dtDayOfWeek(&(const ShDateTime&)date(1800, 1, 1)), 3);
    const ShDateTime a = date(2004, 3, 1), b = date(2003, 3, 1);
    EXPECT_EQ(dtDaysBetween(&a, &b), 366);
    ShDateTime t1{}, t2{};
    dtSet(&t1, 2004, 3, 1, 10, 0, 30, 0);
    dtSet(&t2, 2004, 3, 1, 9, 59, 0, 0);
    EXPECT_EQ(dtSecondsBetween(&t1, &t2), 90);
}

TEST(DateTime, AddDaysCrossesYearsBothWays)
{
    // The steps are chosen around leap years: 366 days back from 2005-01-01 spans all of 2004, and
    // 730485 is five 400-year cycles of 146097 days, which leads from 2000 to year 0.
    const struct {
        ShDateTime from;
        int32_t n;
        const char* to;
    } cases[] = {
        {date(2004, 12, 31), 1, "2005-01-01"},
        {date(2004, 3, 1), -1, "2004-02-29"},
        {date(2005, 1, 1), -366, "2004-01-01"},
        {date(2000, 1, 1), 146097, "2400-01-01"},
        {date(2000, 1, 1), -730485, "0000-01-01"},
        {date(2004, 2, 28), 0, "2004-02-28"},
    };
    for (const auto& c : cases) {
        ShDateTime out{};
        ShDateTime from = c.from;
        // date() leaves the hour at 0 and out starts zeroed, so 14 shows that dtAddDays carries
        // the time of day over.
        from.hour = 14;
        dtAddDays(&out, &from, c.n);
        EXPECT_EQ(show(out).substr(0, 10), c.to) << show(c.from) << " + " << c.n;
        EXPECT_EQ(out.hour, 14);
    }
    // A result beyond the year field keeps the date.
    ShDateTime out{};
    const ShDateTime from = date(2004, 1, 1);
    // Two billion days are over five million years. out began zeroed, so equality with from shows
    // that the input was copied and not that the output was left alone.
    dtAddDays(&out, &from, 2000000000);
    EXPECT_EQ(show(out), show(from));
}

TEST(DateTime, NowIsTheLocalTime)
{
    ShDateTime now{};
    dtNow(&now);
    EXPECT_GE(now.year + 1900, 2024);
    EXPECT_LE(now.month, 11);
    // The time is held to whole milliseconds, so the last three of the six fraction digits are
    // zero.
    EXPECT_EQ(now.microseconds % 1000, 0u);
}

TEST(DateParse, MonthDayYearOrder)
{
    DateOrder order(0);
    // value is null where the text must be refused. Two-digit years land in either century: 04
    // gives 2004 and 50 gives 1950. Under DT_KIND_DATE a result has hour 255 for "no time", while
    // kind 0 gives hour 0. A time after the date is an error under DT_KIND_DATE and accepted under
    // DT_KIND_DATETIME.
    const struct {
        const char* text;
        int kind;
        int result;
        const char* value;
    } cases[] = {
        {"3/1/04", DT_KIND_DATE, DT_OK, "2004-03-01 255:00:00.000000"},
        {"3/1/50", DT_KIND_DATE, DT_OK, "1950-03-01 255:00:00.000000"},
        {"3/1/00", 0, DT_OK, "2000-03-01 0:00:00.000000"},
        {"13/1/2004", DT_KIND_DATE, DT_BAD_MONTH, nullptr},
        {"2/30/2004", DT_KIND_DATE, DT_BAD_DAY, nullptr},
        {"2/29/2004", DT_KIND_DATE, DT_OK, "2004-02-29 255:00:00.000000"},
        {"2/29/1900", DT_KIND_DATE, DT_BAD_DAY, nullptr},
        {"2/29/2000", DT_KIND_DATE, DT_OK, "2000-02-29 255:00:00.000000"},
        {"4/31/2004", DT_KIND_DATE, DT_BAD_DAY, nullptr},
        {"1/32/2004", DT_KIND_DATE, DT_BAD_DAY, nullptr},
        {"1/1/0000", DT_KIND_DATE, DT_BAD_YEAR, nullptr},
        {"1/1/200", DT_KIND_DATE, DT_BAD_YEAR, nullptr},
        {"2004-03-01T14:05:07.25", DT_KIND_DATETIME, DT_OK, "2004-03-01 14:05:07.250000"},
        {"Mar. 1, 2004", DT_KIND_DATE, DT_OK, "2004-03-01 255:00:00.000000"},
        {"may 1 2004", DT_KIND_DATE, DT_OK, "2004-05-01 255:00:00.000000"},
        {"SEPTEMBER 30, 2004", DT_KIND_DATE, DT_OK, "2004-09-30 255:00:00.000000"},
        {"1 March 2004", DT_KIND_DATE, DT_BAD_TEXT, nullptr},
        {"Smarch 1, 2004", DT_KIND_DATE, DT_BAD_TEXT, nullptr},
        {"3/1/2004 10:00", DT_KIND_DATE, DT_BAD_TEXT, nullptr},
        {"3/1/2004 10:00:05 PM", DT_KIND_DATETIME, DT_OK, "2004-03-01 22:00:05.000000"},
        {"3//1/2004", DT_KIND_DATE, DT_BAD_TEXT, nullptr},
        {"/3/1/2004", DT_KIND_DATE, DT_BAD_TEXT, nullptr},
        {"3/1", DT_KIND_DATE, DT_BAD_TEXT, nullptr},
        {"3/1/2004#", DT_KIND_DATE, DT_BAD_TEXT, nullptr},
        {"3/1/2004 1:2:3.1234567", DT_KIND_DATETIME, DT_BAD_FRACTION, nullptr},
        {"3/1/2004 1:2:3.000123", DT_KIND_DATETIME, DT_OK, "2004-03-01 1:02:03.000123"},
        {"3/1/2004 24:00", DT_KIND_DATETIME, DT_BAD_HOUR, nullptr},
        {"3/1/2004 1:60", DT_KIND_DATETIME, DT_BAD_MINUTE, nullptr},
        {"3/1/2004 1:00:60", DT_KIND_DATETIME, DT_BAD_SECOND, nullptr},
        {"3/1/12345678901234567890", DT_KIND_DATE, DT_BAD_TEXT, nullptr},
        {"", DT_KIND_DATE, DT_BAD_TEXT, nullptr},
    };
    for (const auto& c : cases) {
        ShDateTime t{};
        // Widens each char to one UTF-16 unit, which works because the texts in the table are
        // ASCII.
        const std::u16string text(c.text, c.text + std::char_traits<char>::length(c.text));
        EXPECT_EQ(dtParse(&t, text.c_str(), c.kind), c.result) << c.text;
        if (c.value && c.result == DT_OK) {
            EXPECT_EQ(show(t), c.value) << c.text;
        }
    }
}

TEST(DateParse, TimesAndAmPm)
{
    // Twelve is the special hour: 12:30 AM becomes 0:30 and 12:30 PM stays as it is, while 2:15 pm
    // gains 12 hours. Hour 0 with AM passes at 0:30 but not at 0:00. Text after the AM or PM mark
    // causes no error, as the last row shows.
    const struct {
        const char* text;
        int result;
        int hour;
        int minute;
    } cases[] = {
        {"12:30 AM", DT_OK, 0, 30},
        {"12:30 PM", DT_OK, 12, 30},
        {"0:00 AM", DT_BAD_HOUR, 0, 0},
        {"0:30 am", DT_OK, 0, 30},
        {"13:00 PM", DT_BAD_HOUR, 0, 0},
        {"2:15 pm", DT_OK, 14, 15},
        {"AM", DT_BAD_TEXT, 0, 0},
        {":30", DT_BAD_TEXT, 0, 0},
        {"7", DT_OK, 7, 0},
        {"2:15 pm 5", DT_OK, 14, 15},
    };
    for (const auto& c : cases) {
        ShDateTime t{};
        const std::u16string text(c.text, c.text + std::char_traits<char>::length(c.text));
        ASSERT_EQ(dtParse(&t, text.c_str(), DT_KIND_TIME), c.result) << c.text;
        if (c.result != DT_OK)
            continue;
        // A time alone marks the year as DT_NO_DATE, which tells it from a value with a date.
        EXPECT_EQ(t.year, DT_NO_DATE) << c.text;
        EXPECT_EQ(t.hour, c.hour) << c.text;
        EXPECT_EQ(t.minute, c.minute) << c.text;
    }
}

TEST(DateParse, FixedFormsAnswerAsTheTokenLoop)
{
    // Texts of fixed widths ("yyyy-mm-dd", and "mm/dd/yyyy" or "dd/mm/yyyy"
    // in the month-first and day-first orders) are read by a short way; the
    // same text after a blank takes the token loop, and both answer alike
    // in every order, errors included.
    struct Case {
        const char16_t* text;
        int kind;
        // The order decides which field a number lands in, and so which error comes back.
        // 12/31/2004 is valid month first, but day first and year first both take 31 as the month.
        // Year first reads 2001 in 02/03/2001 as the day.
        int result[3];  // in the orders 0, 1 and 2
    } cases[] = {
        {u"2001-02-03", DT_KIND_DATE, {DT_OK, DT_OK, DT_OK}},
        {u"2001/02/03", DT_KIND_DATETIME, {DT_OK, DT_OK, DT_OK}},
        {u"2001-02-03 10:20:30", DT_KIND_DATETIME, {DT_OK, DT_OK, DT_OK}},
        {u"2001-02-03 10:20:30", DT_KIND_DATE, {DT_BAD_TEXT, DT_BAD_TEXT, DT_BAD_TEXT}},
        {u"2004-02-29", DT_KIND_DATE, {DT_OK, DT_OK, DT_OK}},
        {u"2001-02-29", DT_KIND_DATE, {DT_BAD_DAY, DT_BAD_DAY, DT_BAD_DAY}},
        {u"0000-01-01", DT_KIND_DATE, {DT_BAD_YEAR, DT_BAD_YEAR, DT_BAD_YEAR}},
        {u"2001-13-01", DT_KIND_DATE, {DT_BAD_MONTH, DT_BAD_MONTH, DT_BAD_MONTH}},
        {u"2001-02-03 24:00:00", DT_KIND_DATETIME, {DT_BAD_HOUR, DT_BAD_HOUR, DT_BAD_HOUR}},
        {u"2001-02-03 23:59:60", DT_KIND_DATETIME, {DT_BAD_SECOND, DT_BAD_SECOND, DT_BAD_SECOND}},
        {u"2001-02-03 10:20:30.5", DT_KIND_DATETIME, {DT_OK, DT_OK, DT_OK}},
        {u"2001-02-03 10:20", DT_KIND_DATETIME, {DT_OK, DT_OK, DT_OK}},
        {u"2001-02-03", DT_KIND_TIME, {DT_BAD_HOUR, DT_BAD_HOUR, DT_BAD_HOUR}},
        {u"02/03/2001", DT_KIND_DATE, {DT_OK, DT_OK, DT_BAD_DAY}},
        {u"12/31/2004", DT_KIND_DATE, {DT_OK, DT_BAD_MONTH, DT_BAD_MONTH}},
        {u"31.12.2004", DT_KIND_DATE, {DT_BAD_MONTH, DT_OK, DT_BAD_DAY}},
        {u"02-30-2001", DT_KIND_DATE, {DT_BAD_DAY, DT_BAD_MONTH, DT_BAD_MONTH}},
        {u"02/03/2001 10:20:30", DT_KIND_DATETIME, {DT_OK, DT_OK, DT_BAD_DAY}},
        {u"02/03/20011", DT_KIND_DATE, {DT_BAD_YEAR, DT_BAD_YEAR, DT_BAD_DAY}},
    };
    for (const Case& c : cases) {
        const std::u16string looped = u" " + std::u16string(c.text);
        for (int order = 0; order < 3; ++order) {
            ShDateTime a{}, b{};
            EXPECT_EQ(dtParseInOrder(&a, c.text, c.kind, order), c.result[order])
                << utf16ToUtf8(c.text) << " in order " << order;
            EXPECT_EQ(dtParseInOrder(&b, looped.c_str(), c.kind, order), c.result[order])
                << utf16ToUtf8(c.text) << " in order " << order;
            if (c.result[order] == DT_OK) {
                EXPECT_EQ(show(a), show(b)) << utf16ToUtf8(c.text);
            }
        }
    }
    ShDateTime t{};
    // No DateOrder is held here, and none is needed: a leading four-digit year gives the same
    // answer in each order.
    ASSERT_EQ(dtParse(&t, u"2001-02-03 10:20:30", DT_KIND_DATETIME), DT_OK);
    EXPECT_EQ(show(t), "2001-02-03 10:20:30.000000");
    // Order 1 takes 03 as the day and 02 as the month.
    ASSERT_EQ(dtParseInOrder(&t, u"03/02/2001", DT_KIND_DATE, 1), DT_OK);
    EXPECT_EQ(show(t).substr(0, 10), "2001-02-03");
}

TEST(DateParse, FollowsTheProfileOrder)
{
    ShDateTime t{};
    {
        // Day first turns 3/1/04 into 3 January 2004. It also accepts "1 March 2004", which the
        // month-first table refuses as bad text.
        DateOrder order(1);
        ASSERT_EQ(dtParse(&t, u"3/1/04", DT_KIND_DATE), DT_OK);
        EXPECT_EQ(show(t).substr(0, 10), "2004-01-03");
        EXPECT_EQ(dtParse(&t, u"1 March 2004", DT_KIND_DATE), DT_OK);
        EXPECT_EQ(show(t).substr(0, 10), "2004-03-01");
    }
    {
        // Year first takes 04 as a two-digit year, then month 3 and day 1.
        DateOrder order(2);
        ASSERT_EQ(dtParse(&t, u"04/3/1", DT_KIND_DATE), DT_OK);
        EXPECT_EQ(show(t).substr(0, 10), "2004-03-01");
    }
    // A leading four-digit year means year, month, day whatever the order.
    DateOrder order(1);
    ASSERT_EQ(dtParse(&t, u"2004/3/1", DT_KIND_DATE), DT_OK);
    EXPECT_EQ(show(t).substr(0, 10), "2004-03-01");
    // The order given instead of the profile's.
    ASSERT_EQ(dtParseInOrder(&t, u"3/1/04", DT_KIND_DATE, 0), DT_OK);
    // The hook still says day first, which would give 2004-01-03, so March shows that the argument
    // wins.
    EXPECT_EQ(show(t).substr(0, 10), "2004-03-01");
    ASSERT_EQ(dtParseInOrder(&t, u"04/3/1 10:20", DT_KIND_DATETIME, 2), DT_OK);
    EXPECT_EQ(show(t).substr(0, 16), "2004-03-01 10:20");
}
