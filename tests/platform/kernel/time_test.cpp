/*
 * Checks the conversions between calendar times, 64-bit tick counts and local time, and then the
 * running clocks. Calendar values are built by systemTime() and compared as single numbers through
 * ticks(). Tests that depend on the zone hold a TimeZone object, which changes the environment of
 * the whole process until it goes out of scope.
 */
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/kernel/time.h"

namespace {

SYSTEMTIME systemTime(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0)
{
    // The day of the week stays zero, so a right value after a round trip was computed by the
    // conversion and not carried over.
    SYSTEMTIME st{};
    st.wYear = y;
    st.wMonth = mo;
    st.wDay = d;
    st.wHour = h;
    st.wMinute = mi;
    st.wSecond = s;
    st.wMilliseconds = ms;
    return st;
}

uint64_t ticks(const FILETIME& ft)
{
    // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Sets TZ for one test and restores the previous zone afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        // The old value is copied, since the pointer from getenv may not survive the setenv below.
        if (const char* old = std::getenv("TZ"))
            saved_ = old, hadOld_ = true;
        setenv("TZ", zone, 1);
        // The C library takes up a changed TZ here.
        tzset();
    }
    ~TimeZone()
    {
        if (hadOld_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    // Tells an unset TZ from one set to an empty value, so that the destructor unsets only the
    // former.
    bool hadOld_ = false;
};

}  // namespace

TEST(FileTime, ConvertsBothWaysWithKnownTicks)
{
    // Ticks are 100 ns long and count from 1601-01-01. 1970 is 134774 days later: 134774 * 86400 s
    // * 10000000 = 116444736000000000. Weekdays count from Sunday as 0, so 4 is a Thursday.
    const struct {
        SYSTEMTIME st;
        uint64_t ticks;
        WORD dayOfWeek;
    } cases[] = {
        {systemTime(1601, 1, 1), 0, 1},
        {systemTime(1970, 1, 1), 116444736000000000ULL, 4},
        {systemTime(2000, 2, 29, 23, 59, 59, 999), 125963423999990000ULL, 2},
        {systemTime(2004, 3, 1, 14, 5, 7, 250), 127226235072500000ULL, 1},
    };
    for (const auto& c : cases) {
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft)) << c.st.wYear;
        EXPECT_EQ(ticks(ft), c.ticks) << c.st.wYear;
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wMonth, c.st.wMonth);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wHour, c.st.wHour);
        EXPECT_EQ(back.wMinute, c.st.wMinute);
        EXPECT_EQ(back.wSecond, c.st.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
    }
}

TEST(FileTime, RejectsInvalidSystemTimes)
{
    // Each row breaks one rule. 1600-12-31 is the day before tick zero, and 1900 was no leap year,
    // although 2000 in the table above was.
    const SYSTEMTIME bad[] = {
        systemTime(1600, 12, 31),
        systemTime(30828, 1, 1),
        systemTime(2004, 0, 1),
        systemTime(2004, 13, 1),
        systemTime(2004, 2, 30),
        systemTime(1900, 2, 29),
        systemTime(2004, 4, 31),
        systemTime(2004, 1, 0),
        systemTime(2004, 1, 1, 24),
        systemTime(2004, 1, 1, 0, 60),
        systemTime(2004, 1, 1, 0, 0, 60),
        systemTime(2004, 1, 1, 0, 0, 0, 1000),
    };
    for (const auto& st : bad) {
        // The sevens are a marker: a refused conversion must leave the output untouched.
        FILETIME ft{7, 7};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft))
            << st.wYear << "-" << st.wMonth << "-" << st.wDay;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(ft.dwLowDateTime, 7u);
    }
    // With the top bit set the count is negative as a signed 64-bit number, which is out of range.
    const FILETIME tooLate{0, 0x80000000u};
    SYSTEMTIME st{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
}

TEST(FileTime, LocalConversionFollowsTheZoneAndDaylightSaving)
{
    // POSIX zone strings count hours west of Greenwich, so -1 means one hour ahead of UTC. Summer
    // time runs from the last Sunday of March to the last Sunday of October.
    TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // Goes from UTC to local ticks and back. The offset must be the one in force on the given
    // date, not today's, or one of the two seasons would fail.
    const auto check = [](SYSTEMTIME utc, WORD localHour) {
        FILETIME ft{}, local{}, back{};
        ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
        ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
        SYSTEMTIME st{};
        ASSERT_TRUE(FileTimeToSystemTime(&local, &st));
        EXPECT_EQ(st.wHour, localHour);
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(ticks(back), ticks(ft));
    };
    check(systemTime(2004, 1, 15, 12), 13);  // winter: UTC+1
    check(systemTime(2004, 7, 15, 12), 14);  // summer: UTC+2
}

TEST(SystemClock, LocalAndSystemTimeAgreeWithTheZone)
{
    // In UTC the local clock and the system clock must show the same date.
    TimeZone zone("UTC");
    SYSTEMTIME utc{}, local{};
    GetSystemTime(&utc);
    GetLocalTime(&local);
    EXPECT_GE(utc.wYear, 2024);
    EXPECT_EQ(utc.wYear, local.wYear);
    EXPECT_EQ(utc.wDay, local.wDay);
    EXPECT_LT(utc.wMilliseconds, 1000);
    const ULONGLONG a = GetTickCount64();
    const ULONGLONG b = GetTickCount64();
    EXPECT_LE(a, b);
    EXPECT_EQ(static_cast<DWORD>(b) - GetTickCount() <= 1000u, true);
}
