#pragma once
// ShDateTime: the value of dates, times and datetimes everywhere in the
// system, with proleptic Gregorian day arithmetic.  Stored (data blobs,
// report files) as its 11 bytes in field order.

#include <cstdint>

#include "platform/base/types.h"

struct ShDateTime {
    uint32_t microseconds;  // 0 to 999999
    int16_t year;           // year minus 1900; DT_NO_DATE for a time only
    uint8_t month;          // 0 to 11
    uint8_t day;            // 1 to 31
    uint8_t hour;           // 0 to 23; DT_NO_TIME for a date only
    uint8_t minute;
    uint8_t second;
};

inline constexpr int16_t DT_NO_DATE = static_cast<int16_t>(0x8001);
inline constexpr uint8_t DT_NO_TIME = 255;

// Kinds of dtParse.
inline constexpr int DT_KIND_DATETIME = 1;
inline constexpr int DT_KIND_DATE = 2;
inline constexpr int DT_KIND_TIME = 3;

// Results of dtParse.
enum DtParseResult : int {
    DT_OK = 0,
    DT_BAD_DAY = 1,
    DT_BAD_MONTH = 2,
    DT_BAD_SECOND = 3,
    DT_BAD_MINUTE = 4,
    DT_BAD_HOUR = 5,  // also a misplaced AM or PM
    DT_BAD_TEXT = 6,
    DT_BAD_YEAR = 7,
    DT_BAD_FRACTION = 8,
};

ShDateTime* dtSet(ShDateTime* value, int year, int month, int day, int hour, int minute, int second,
    int32_t microseconds);
ShDateTime* dtNow(ShDateTime* value);
int dtDayOfYear(int year, int month, int day);
int dtDaysInYear(int year);
int32_t dtDateDiff(int year1, int month1, int day1, int year2, int month2, int day2);
int32_t dtTimeDiff(int hour1, int minute1, int second1, int hour2, int minute2, int second2);
int32_t dtDaysBetween(const ShDateTime* a, const ShDateTime* b);
int32_t dtSecondsBetween(const ShDateTime* a, const ShDateTime* b);
int dtDayOfWeek(const ShDateTime* value);
void dtAddDays(ShDateTime* out, const ShDateTime* in, int32_t n);
int dtParse(ShDateTime* value, const WCHAR* text, int kind);
// dtParse with the date order given (as dtDateOrder answers it), for
// callers that read many dates in the order of one moment.
int dtParseInOrder(ShDateTime* value, const WCHAR* text, int kind, int order);

// The days of `month` (1 to 12) in `year`.
int dtDaysInMonth(int year, int month);
