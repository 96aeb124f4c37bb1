/*
 * Compiles date and time pictures and formats ShDateTime values with the compiled units, checking
 * the text and the colour that come back. A helper builds values in the stored encoding, and
 * formatDate runs both steps, so a picture that fails to compile is reported before its output is
 * compared. Fields the value lacks are expected as question marks. The fixture supplies the
 * international settings behind pictures such as [SHORTDATE].
 */
#include <string>

#include <gtest/gtest.h>

#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"
#include "runtime/values/date_time.h"
#include "tests/runtime/locale/intl_fixture.h"

namespace {

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Takes calendar numbers and stores the encoded ones: the year less 1900 and the month from 0, so
// 2004 and 3 become 104 and 2. Year 0 makes a value without a date, and the default hour of 255
// one without a time.
ShDateTime at(int year, int month, int day, int hour = 255, int minute = 0, int second = 0,
    uint32_t micro = 0)
{
    ShDateTime v{};
    v.year = static_cast<int16_t>(year == 0 ? DT_NO_DATE : year - 1900);
    v.month = static_cast<uint8_t>(month - 1);
    v.day = static_cast<uint8_t>(day);
    v.hour = static_cast<uint8_t>(hour);
    v.minute = static_cast<uint8_t>(minute);
    v.second = static_cast<uint8_t>(second);
    v.microseconds = micro;
    return v;
}

struct Result {
    std::u16string text;
    int32_t color;
};

// The room passed must stay below the 128 units of the output buffer, to leave space for the
// terminator.
Result formatDate(const std::u16string& format, const ShDateTime* value, int kind = FMT_KIND_VALUE,
    int room = 100)
{
    WCHAR compiled[256];
    EXPECT_EQ(fmtCompileDateTime(compiled, format.c_str(), 256), 0) << narrow(format);
    WCHAR out[128];
    Result r;
    r.color = fmtFormatDateTime(out, room, compiled, value, kind);
    r.text = out;
    return r;
}

class DateTimeFormatter : public vx::test::IntlFixture { };

TEST_F(DateTimeFormatter, Fields)
{
    const ShDateTime full = at(2004, 3, 1, 14, 5, 7, 123456);
    const ShDateTime dateOnly = at(2004, 3, 1);
    const ShDateTime timeOnly = at(0, 1, 1, 0, 30, 0, 120000);
    // The same mm is a month in mm/dd and minutes after hh. An hour of 0 reads as 12 on the
    // 12-hour clock, so 00:30 gives "12:30 am". Fractions keep leading digits: 123456 microseconds
    // under fff give "123".
    struct Case {
        std::u16string format;
        const ShDateTime* value;
        std::u16string text;
    } cases[] = {
        {u"mm/dd/yyyy hh:mm AM/PM", &full, u"03/01/2004 02:05 PM"},
        {u"mm/dd/yyyy hh:mm AM/PM", &dateOnly, u"03/01/2004 ??:?? ??"},
        {u"m/d/yy h:mm:ss", &full, u"3/1/04 14:05:07"},
        {u"mmm mmmm ddd dddd", &full, u"Mar March Mon Monday"},
        {u"ddd", &timeOnly, u"???"},
        {u"dddd", &timeOnly, u"??"},
        {u"mmm;mmmm", &timeOnly, u"??"},
        {u"yyyy yy", &timeOnly, u"???? ??"},
        {u"fff", &full, u"123"},
        {u"ss.ffffff", &timeOnly, u"00.120000"},
        {u"fff", &dateOnly, u"???"},
        {u"h:mm am/pm a/p A/P", &timeOnly, u"12:30 am a A"},
        {u"hh 'o''clock' \"x\"", &full, u"14 o'clock x"},
        {u"[SHORTDATE]", &full, u"3/1/2004"},
        {u"[LONGDATE]", &full, u"Monday, March 01, 2004"},
        {u"[TIME]", &full, u"14:05:07"},
        {u"dd.mm.yyyy", nullptr, u"??.??.????"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDate(c.format, c.value).text, c.text) << narrow(c.format);
}

TEST_F(DateTimeFormatter, SectionsColourAndRoom)
{
    const ShDateTime v = at(2004, 3, 1, 9, 0);
    EXPECT_EQ(formatDate(u"yyyy;'no date'", nullptr, FMT_KIND_NULL).text, u"no date");
    // Without a second section a null value gives empty text; it does not fall back to the first
    // section.
    EXPECT_EQ(formatDate(u"yyyy", nullptr, FMT_KIND_NULL).text, u"");
    EXPECT_EQ(formatDate(u"yyyy;'-';'last'", &v, FMT_KIND_LAST).text, u"last");
    Result r = formatDate(u"[BLUE]yyyy", &v);
    EXPECT_EQ(r.text, u"2004");
    EXPECT_EQ(r.color, 0xFF0000);
    // Numeric fields may be cut in the middle: 6 units of "2004-03-01" leave "2004-0".
    EXPECT_EQ(formatDate(u"yyyy-mm-dd", &v, FMT_KIND_VALUE, 6).text, u"2004-0");
    // The AM/PM marker is written whole or left out: after "09:00 " one unit of the 7 remains, too
    // few for "AM". The next line shows that the "!" behind it is dropped too, although it would
    // fit.
    EXPECT_EQ(formatDate(u"hh:mm AM/PM", &v, FMT_KIND_VALUE, 7).text, u"09:00 ");
    EXPECT_EQ(formatDate(u"hh:mm AM/PM!", &v, FMT_KIND_VALUE, 7).text, u"09:00 ");
}

TEST_F(DateTimeFormatter, CurrentReplacesTheValue)
{
    // Fields before [CURRENT] use the value given, here one without a date, and those after it use
    // the clock. The second year is therefore checked just for not being a question mark.
    const ShDateTime none = at(0, 1, 1);
    Result r = formatDate(u"yyyy[CURRENT] yyyy", &none);
    ASSERT_EQ(r.text.size(), 9u);
    EXPECT_EQ(r.text.substr(0, 5), u"???? ");
    EXPECT_NE(r.text[5], u'?');
}

TEST_F(DateTimeFormatter, DayNames)
{
    WCHAR out[60];
    EXPECT_EQ(dtDayName(0, out), 1);
    EXPECT_EQ(std::u16string(out), u"Sunday");
    EXPECT_EQ(dtDayName(6, out), 1);
    EXPECT_EQ(std::u16string(out), u"Saturday");
    // Days run from 0 for Sunday to 6, and the return value is 0 for an index past the end or a
    // null buffer.
    EXPECT_EQ(dtDayName(7, out), 0);
    EXPECT_EQ(dtDayName(0, nullptr), 0);
}

}  // namespace
