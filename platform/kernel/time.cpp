/*
 * Converts between calendar fields, 100 ns ticks and local time, and reads the system clocks.
 * Calendar conversions go through a day number relative to 1970, which kDaysTo1970 moves to or
 * from the 1601 base of file times. Shifts between UTC and local file times work on ticks in
 * shiftFileTime, with the offset supplied as a callable. The BOOL functions reject bad input
 * before writing any output.
 */
#include "platform/kernel/time.h"

#include <ctime>

#include "platform/base/error_codes.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;      // 100 ns units
constexpr int64_t kSecondsTo1970 = 11644473600LL;  // 1601-01-01 to 1970-01-01
constexpr int64_t kDaysTo1970 = kSecondsTo1970 / 86400;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so a leap day falls at the end of its year and one formula
    // gives the day of the year. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are moved by 399 first to round down and
    // keep yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil. For z = 0, doe is 135080, yoe 369, doy 306 and mp 10, which gives 1
// January; the final (m <= 2) turns the March-based 1969 back into 1970.
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

bool isLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned monthLength(unsigned y, unsigned m)
{
    static const unsigned lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : lengths[m - 1];
}

uint64_t toTicks(const FILETIME& ft)
{
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

void fromTicks(uint64_t ticks, FILETIME& ft)
{
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

void toSystemTime(const struct tm& tm, long nanoseconds, SYSTEMTIME& st)
{
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec);  // a leap second
    st.wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

// Seconds east of UTC of the local zone at the UTC instant `unixSeconds`.
int64_t localOffsetAt(int64_t unixSeconds)
{
    const time_t t = static_cast<time_t>(unixSeconds);
    struct tm tm { };
    // An instant the C library cannot convert is treated as having no offset from UTC.
    if (!localtime_r(&t, &tm))
        return 0;
    return tm.tm_gmtoff;
}

// out = in moved by offsetSeconds(the Unix seconds of in), not below 0.
template <typename Offset>
BOOL shiftFileTime(const FILETIME* in, FILETIME* out, Offset offsetSeconds)
{
    if (!in || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The input is read in full before the output is written, so both pointers may name the same
    // FILETIME.
    const uint64_t ticks = toTicks(*in);
    const int64_t unixSeconds = static_cast<int64_t>(ticks / kTicksPerSecond) - kSecondsTo1970;
    const int64_t shifted =
        static_cast<int64_t>(ticks) + offsetSeconds(unixSeconds) * kTicksPerSecond;
    fromTicks(static_cast<uint64_t>(shifted < 0 ? 0 : shifted), *out);
    return TRUE;
}

uint64_t monotonicMilliseconds()
{
    struct timespec ts { };
    // The monotonic clock does not jump when the wall clock is set, so differences between tick
    // counts stay meaningful.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

}  // namespace

FILETIME fileTimeFromTimespec(const timespec& time)
{
    const int64_t ticks =
        (static_cast<int64_t>(time.tv_sec) + kSecondsTo1970) * kTicksPerSecond + time.tv_nsec / 100;
    FILETIME ft;
    fromTicks(static_cast<uint64_t>(ticks < 0 ? 0 : ticks), ft);
    return ft;
}

void GetSystemTime(SYSTEMTIME* time)
{
    struct timespec ts { };
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm { };
    gmtime_r(&ts.tv_sec, &tm);
    toSystemTime(tm, ts.tv_nsec, *time);
}

void GetLocalTime(SYSTEMTIME* time)
{
    struct timespec ts { };
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm { };
    localtime_r(&ts.tv_sec, &tm);
    toSystemTime(tm, ts.tv_nsec, *time);
}

DWORD GetTickCount() { return static_cast<DWORD>(monotonicMilliseconds()); }

ULONGLONG GetTickCount64() { return monotonicMilliseconds(); }

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft)
{
    // The month is checked before monthLength uses it as an index, so the order of these tests
    // matters. The upper year limit keeps every accepted date below 2^63 ticks.
    if (!st || !ft || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
        st->wDay < 1 || st->wDay > monthLength(st->wYear, st->wMonth) || st->wHour > 23 ||
        st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t days = daysFromCivil(st->wYear, st->wMonth, st->wDay) + kDaysTo1970;
    const int64_t seconds = days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
    fromTicks(static_cast<uint64_t>(seconds * kTicksPerSecond + st->wMilliseconds * 10000LL), *ft);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st)
{
    if (!ft || !st || (ft->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const uint64_t ticks = toTicks(*ft);
    const int64_t seconds = static_cast<int64_t>(ticks / kTicksPerSecond);
    const int64_t days = seconds / 86400;
    const int64_t rest = seconds % 86400;
    int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days - kDaysTo1970, y, m, d);
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(d);
    // For example, 1970-01-01 is day 134774, and 134775 % 7 = 4, a Thursday.
    st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
    st->wHour = static_cast<WORD>(rest / 3600);
    st->wMinute = static_cast<WORD>(rest / 60 % 60);
    st->wSecond = static_cast<WORD>(rest % 60);
    // Ticks below a millisecond are dropped, so a round trip through SYSTEMTIME can lose up to
    // 9999 ticks.
    st->wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / 10000);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* ft, FILETIME* local)
{
    return shiftFileTime(ft, local, [](int64_t seconds) { return localOffsetAt(seconds); });
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* ft)
{
    // The offset at the wall time itself, then at the instant it names, so that
    // a time on the other side of a daylight-saving change gets its own offset.
    return shiftFileTime(local, ft, [](int64_t wallSeconds) {
        // Take a zone that goes from +1 h to +2 h at 01:00 UTC. Wall time 01:30 read as UTC gives
        // +2 h and the instant 23:30 of the day before; the offset there is +1 h, so the result is
        // 00:30 UTC.
        return -localOffsetAt(wallSeconds - localOffsetAt(wallSeconds));
    });
}
