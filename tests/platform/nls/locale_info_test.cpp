/*
 * Checks locale values, calendar names, format enumerations and character classes against fixed
 * answers for English (0x0409) and German (0x0407). Two helpers turn the buffer-filling calls into
 * strings, and the enumeration callbacks gather their results in a list shared by the whole file,
 * which has to be cleared before an enumeration. The user and system default locales are
 * process-wide too, so the fixture sets both back to 0x0409 after its tests. The character class
 * test depends on no locale and runs without the fixture.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/nls/locale_info.h"
#include "platform/nls/string_type.h"

namespace {

// The answered count includes the terminator, so one is taken off: "M/d/yyyy" answers 9 and gives
// 8 characters. An empty value answers 1 and gives an empty string, which keeps it apart from a
// failure.
std::u16string info(LCID locale, LCTYPE type)
{
    char16_t buffer[100] = {};
    int n = GetLocaleInfoW(locale, type, buffer, 100);
    return n > 0 ? std::u16string(buffer, static_cast<size_t>(n - 1)) : u"<fail>";
}

// Counts like info(). The number pointer is null because text requests answer through the buffer.
std::u16string calendar(LCID locale, CALTYPE type)
{
    char16_t buffer[100] = {};
    int n = GetCalendarInfoW(locale, CAL_GREGORIAN, type, buffer, 100, nullptr);
    return n > 0 ? std::u16string(buffer, static_cast<size_t>(n - 1)) : u"<fail>";
}

// The callbacks receive no context argument, so their results travel through this global.
std::vector<std::u16string> g_listed;
BOOL collect(LPWSTR text)
{
    g_listed.emplace_back(text);
    return TRUE;
}
// Counts what the list already held, so it stops after the second string only if the list starts
// empty.
BOOL collectTwo(LPWSTR text)
{
    g_listed.emplace_back(text);
    return g_listed.size() < 2;
}

class Locale : public ::testing::Test {
protected:
    // Runs after a failed assertion as well, so a test that switched to German cannot change what
    // later tests expect.
    void TearDown() override
    {
        vxSetUserDefaultLocale(0x0409);
        vxSetSystemDefaultLocale(0x0409);
    }
};

TEST_F(Locale, AnswersTheCarriedLocalesValues)
{
    // Month types are consecutive: the January constant plus 2 asks for March. The German AM and
    // PM marks are empty, which is still a successful answer.
    const struct {
        LCTYPE type;
        const char16_t* english;
        const char16_t* german;
    } cases[] = {
        {LOCALE_SSHORTDATE, u"M/d/yyyy", u"dd.MM.yyyy"},
        {LOCALE_SLONGDATE, u"dddd, MMMM dd, yyyy", u"dddd, d. MMMM yyyy"},
        {LOCALE_STIMEFORMAT, u"h:mm:ss tt", u"HH:mm:ss"},
        {LOCALE_S1159, u"AM", u""},
        {LOCALE_S2359, u"PM", u""},
        {LOCALE_SDECIMAL, u".", u","},
        {LOCALE_STHOUSAND, u",", u"."},
        {LOCALE_SDAYNAME1, u"Monday", u"Montag"},
        {LOCALE_SMONTHNAME1 + 2, u"March", u"M\u00E4rz"},
        {LOCALE_SABBREVMONTHNAME1 + 2, u"Mar", u"Mrz"},
        {LOCALE_ILANGUAGE, u"0409", u"0407"},
        {LOCALE_SNAME, u"en-US", u"de-DE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(info(0x0409, c.type), c.english) << c.type;
        EXPECT_EQ(info(0x0407, c.type), c.german) << c.type;
        EXPECT_EQ(info(0x0009, c.type), c.english) << c.type;  // the language alone
        // The user default is 0x0409 here, so the English column applies, and the extra flag must
        // not disturb the lookup of the type.
        EXPECT_EQ(info(LOCALE_USER_DEFAULT, c.type | LOCALE_NOUSEROVERRIDE), c.english) << c.type;
    }
}

TEST_F(Locale, BufferRulesAndErrors)
{
    // A size of 0 asks for the length needed and writes nothing, so the buffer may be null.
    EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SSHORTDATE, nullptr, 0), 9);  // with the terminator
    char16_t small[4];
    // Cleared first, so the code read below must come from the failing call.
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SSHORTDATE, small, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(GetLocaleInfoW(0x040C, LOCALE_SSHORTDATE, small, 4), 0);  // French is not carried
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetLocaleInfoW(0x0409, 0x7777, small, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);

    // A number is stored as a DWORD in the text buffer. Sizes still count 16-bit units, so one
    // DWORD is 2, both as the size passed and as the answer.
    DWORD number[2] = {};
    EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                  reinterpret_cast<LPWSTR>(number), 2),
        2);
    EXPECT_EQ(number[0], 49u);
    // The text form "0407" is hexadecimal, so the number must be 0x0407 (1031) and not 407.
    EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER,
                  reinterpret_cast<LPWSTR>(number), 2),
        2);
    EXPECT_EQ(number[0], 0x0407u);
    // A separator has no numeric form, so the combination is refused as a flag error.
    EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER,
                  reinterpret_cast<LPWSTR>(number), 2),
        0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST_F(Locale, DefaultsSwitchForTests)
{
    EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
    // The setter answers the locale it replaces, or 0 when it refuses the new one.
    EXPECT_EQ(vxSetUserDefaultLocale(0x0407), 0x0409u);
    EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
    // The thread locale follows the user default, while the system default stays at 0x0409 until
    // its own setter is called.
    EXPECT_EQ(GetThreadLocale(), 0x0407u);
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0409u);
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE), u"dd.MM.yyyy");
    EXPECT_EQ(info(LOCALE_SYSTEM_DEFAULT, LOCALE_SSHORTDATE), u"M/d/yyyy");
    EXPECT_EQ(vxSetUserDefaultLocale(0x040C), 0u);  // not carried: unchanged
    EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
    EXPECT_EQ(vxSetSystemDefaultLocale(0x0407), 0x0409u);
    EXPECT_EQ(GetSystemDefaultLangID(), 0x0407);
}

TEST_F(Locale, CalendarNamesAndTwoDigitYear)
{
    // Days count from Monday, so the first plus 6 is Sunday; months count from January, so the
    // first plus 11 is December.
    EXPECT_EQ(calendar(0x0409, CAL_SDAYNAME1 + 6), u"Sunday");
    EXPECT_EQ(calendar(0x0407, CAL_SABBREVDAYNAME1), u"Mo");
    EXPECT_EQ(calendar(0x0407, CAL_SMONTHNAME1 + 11), u"Dezember");
    // The Gregorian calendar has no thirteenth month, and the answer is an empty name rather than
    // a failure.
    EXPECT_EQ(calendar(0x0409, CAL_SMONTHNAME13), u"");
    EXPECT_EQ(calendar(0x0409, CAL_SABBREVMONTHNAME1 + 4), u"May");
    EXPECT_EQ(calendar(0x0407, CAL_SSHORTDATE), u"dd.MM.yyyy");
    // The number goes out through the last pointer, so the buffer may be null with size 0. The
    // answer 2 is again a DWORD in 16-bit units.
    DWORD limit = 0;
    EXPECT_EQ(GetCalendarInfoW(LOCALE_USER_DEFAULT, CAL_GREGORIAN,
                  CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0, &limit),
        2);
    // This is the last year of the two-digit window: 29 means 2029 and 30 means 1930.
    EXPECT_EQ(limit, 2029u);
    char16_t buffer[10];
    EXPECT_EQ(
        GetCalendarInfoW(0x0409, 9, CAL_SDAYNAME1, buffer, 10, nullptr), 0);  // no such calendar
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Locale, EnumeratesPictures)
{
    g_listed.clear();
    ASSERT_TRUE(EnumCalendarInfoW(collect, 0x0407, CAL_GREGORIAN, CAL_SSHORTDATE));
    EXPECT_EQ(g_listed.front(), u"dd.MM.yyyy");
    // The default picture has to come first; the place of the others is left open here.
    EXPECT_NE(std::find(g_listed.begin(), g_listed.end(), u"d.M.yy"), g_listed.end());

    g_listed.clear();
    ASSERT_TRUE(EnumCalendarInfoW(collect, 0x0409, ENUM_ALL_CALENDARS, CAL_SLONGDATE));
    EXPECT_EQ(g_listed.front(), u"dddd, MMMM dd, yyyy");

    g_listed.clear();
    ASSERT_TRUE(EnumTimeFormatsW(collect, 0x0409, 0));
    // For times the whole list is fixed, order included.
    EXPECT_EQ(g_listed,
        (std::vector<std::u16string>{u"h:mm:ss tt", u"hh:mm:ss tt", u"H:mm:ss", u"HH:mm:ss"}));

    g_listed.clear();  // the callback stops the enumeration
    // Being stopped by the callback still counts as success.
    ASSERT_TRUE(EnumDateFormatsW(collectTwo, 0x0409, DATE_SHORTDATE));
    EXPECT_EQ(g_listed.size(), 2u);

    EXPECT_FALSE(EnumTimeFormatsW(nullptr, 0x0409, 0));
    EXPECT_FALSE(EnumTimeFormatsW(collect, 0x0409, 0x100));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST(StringType, ClassesOfCharacters)
{
    // The array has 11 elements with the terminator, and the length -1 makes the call classify the
    // terminator too, filling types[10].
    const char16_t text[] = u"aZ5 \t!\u00E9\u4E2D\x01\u00A0";
    WORD types[std::size(text)] = {};
    ASSERT_TRUE(GetStringTypeW(CT_CTYPE1, text, -1, types));
    // The letter "a" is also a hexadecimal digit, which "Z" below is not.
    EXPECT_EQ(types[0], C1_LOWER | C1_XDIGIT | C1_ALPHA | C1_DEFINED);
    EXPECT_EQ(types[1], C1_UPPER | C1_ALPHA | C1_DEFINED);
    EXPECT_EQ(types[2], C1_DIGIT | C1_XDIGIT | C1_DEFINED);
    EXPECT_EQ(types[3], C1_SPACE | C1_BLANK | C1_DEFINED);
    EXPECT_EQ(types[4], C1_SPACE | C1_BLANK | C1_CNTRL | C1_DEFINED);
    EXPECT_EQ(types[5], C1_PUNCT | C1_DEFINED);
    EXPECT_EQ(types[6], C1_LOWER | C1_ALPHA | C1_DEFINED);
    // Masked, so that further class bits of the CJK character do not matter; the no-break space
    // below is treated the same way.
    EXPECT_EQ(types[7] & (C1_ALPHA | C1_PUNCT), C1_ALPHA);
    EXPECT_EQ(types[8], C1_CNTRL | C1_DEFINED);
    EXPECT_EQ(types[9] & (C1_SPACE | C1_BLANK), C1_SPACE | C1_BLANK);
    EXPECT_EQ(types[10], C1_CNTRL | C1_DEFINED);  // the terminator
    EXPECT_FALSE(GetStringTypeW(CT_CTYPE2, text, -1, types));
}

}  // namespace
