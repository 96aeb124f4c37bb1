/*
 * Does calendar arithmetic on plain year, month and day numbers; thin wrappers convert the stored
 * fields, whose month counts from 0. Differences and weekdays subtract day counts from year 1,
 * while adding days works on the day of the year. Both index one month table, so months are
 * checked first.
 */
#include "runtime/values/date_time.h"

#include <limits>

#include "platform/kernel/time.h"

namespace {

// Row 1 serves leap years; the 13th entry gives December its length too, as 365 - 334 = 31.
constexpr int kDaysBefore[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};
constexpr int kDaysIn400Years = 146097;

bool isLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Rounds down where C++ division truncates: floorDiv(-1, 4) is -1, not 0, which keeps leap days
// right before year 1.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 1 January of year 1 (proleptic Gregorian) to the date, counting
// whole years by their leap days; month 1 to 12.
int64_t dayNumber(int64_t year, int month, int day)
{
    const int64_t y = year - 1;
    return 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) +
        kDaysBefore[isLeap(year)][month - 1] + day - 1;
}

bool validMonth(int month) { return month >= 1 && month <= 12; }

int32_t clampToInt32(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

ShDateTime* dtSet(ShDateTime* value, int year, int month, int day, int hour, int minute, int second,
    int32_t microseconds)
{
    value->microseconds = static_cast<uint32_t>(microseconds);
    value->year = static_cast<int16_t>(year - 1900);
    value->month = static_cast<uint8_t>(month - 1);
    value->day = static_cast<uint8_t>(day);
    value->hour = static_cast<uint8_t>(hour);
    value->minute = static_cast<uint8_t>(minute);
    value->second = static_cast<uint8_t>(second);
    return value;
}

ShDateTime* dtNow(ShDateTime* value)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return dtSet(value, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
        now.wMilliseconds * 1000);
}

int dtDaysInYear(int year) { return isLeap(year) ? 366 : 365; }

int dtDaysInMonth(int year, int month)
{
    if (!validMonth(month))
        return 0;
    const int leap = isLeap(year);
    return kDaysBefore[leap][month] - kDaysBefore[leap][month - 1];
}

// 0 for a month outside 1 to 12.
int dtDayOfYear(int year, int month, int day)
{
    return validMonth(month) ? kDaysBefore[isLeap(year)][month - 1] + day : 0;
}

// 0 when a month lies outside 1 to 12.
int32_t dtDateDiff(int year1, int month1, int day1, int year2, int month2, int day2)
{
    if (!validMonth(month1) || !validMonth(month2))
        return 0;
    // Extreme int years give day counts beyond 32 bits, so the difference is 64-bit and saturates.
    return clampToInt32(dayNumber(year1, month1, day1) - dayNumber(year2, month2, day2));
}

int32_t dtTimeDiff(int hour1, int minute1, int second1, int hour2, int minute2, int second2)
{
    return ((hour1 - hour2) * 60 + minute1 - minute2) * 60 + second1 - second2;
}

int32_t dtDaysBetween(const ShDateTime* a, const ShDateTime* b)
{
    return dtDateDiff(a->year + 1900, a->month + 1, a->day, b->year + 1900, b->month + 1, b->day);
}

int32_t dtSecondsBetween(const ShDateTime* a, const ShDateTime* b)
{
    return dtTimeDiff(a->hour, a->minute, a->second, b->hour, b->minute, b->second);
}

int dtDayOfWeek(const ShDateTime* value)
{
    const int32_t days = dtDateDiff(value->year + 1900, value->month + 1, value->day, 1899, 1, 1);
    // The remainder is negative before 1899, hence the added 7: 31 December 1898 gives -1, then 6,
    // a Saturday.
    return ((days % 7) + 7) % 7;  // 1 January 1899 was a Sunday
}

// The date moves by n days, whole 400-year cycles first; a value without a
// date, with a month outside 0 to 11, or whose result would not fit the
// year field keeps its date.
void dtAddDays(ShDateTime* out, const ShDateTime* in, int32_t n)
{
    if (!out || !in)
        return;
    *out = *in;
    // The copy above already carries the time and old date, so every early return leaves a
    // complete value.
    if (n == 0 || in->year == DT_NO_DATE || in->month > 11)
        return;
    int64_t year = in->year + 1900;
    int64_t d = dtDayOfYear(static_cast<int>(year), in->month + 1, in->day) - 1 + int64_t{n};
    // Flooring also handles a negative d: 1 January 2024 less one day has d = -1, becomes year
    // 1624 with d = 146096, and the loop walks at most 399 years forward, here to 31 December
    // 2023.
    year += 400 * floorDiv(d, kDaysIn400Years);
    d -= kDaysIn400Years * floorDiv(d, kDaysIn400Years);
    while (d >= dtDaysInYear(static_cast<int>(year)))
        d -= dtDaysInYear(static_cast<int>(year++));
    const int64_t field = year - 1900;
    // DT_NO_DATE fits the field as -32767 but would read as no date.
    if (field < std::numeric_limits<int16_t>::min() ||
        field > std::numeric_limits<int16_t>::max() || field == DT_NO_DATE)
        return;
    const int leap = isLeap(year);
    int month = 0;
    // d counts from 0: in a leap year 59 stops at month 1, since 60 > 59, giving day 59 - 31 + 1 =
    // 29.
    while (month < 11 && kDaysBefore[leap][month + 1] <= d)
        ++month;
    out->year = static_cast<int16_t>(field);
    out->month = static_cast<uint8_t>(month);
    out->day = static_cast<uint8_t>(d - kDaysBefore[leap][month] + 1);
}
