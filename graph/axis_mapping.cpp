#include "graph/axis_mapping.h"

#include <algorithm>
#include <cmath>

#include "graph/axis.h"
#include "runtime/values/date_time.h"

namespace {

constexpr double kHalf = 0.5;
constexpr double kSpanEpsilon = 0.0000001;
constexpr double kMicrosecond = 0.000001;
constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kSecondsPerHour = 3600;
constexpr int32_t kSecondsPerMinute = 60;
constexpr int32_t kMonthsPerYear = 12;
constexpr int32_t kYearBase = 1900;
constexpr int32_t kFirstMinor = 2;
constexpr int32_t kLastMinor = 9;
// log10(2) to log10(9).
constexpr double kLogTable[] = {0.301029995, 0.477121254, 0.602059991, 0.698970004, 0.77815125,
    0.84509804, 0.903089987, 0.95424509};

bool logarithmic(const BGRAxis* axis)
{
    const int32_t type = axis->style[kBgrStyleScaleType];
    return type == kBgrScaleLog10 || type == kBgrScaleLn;
}

double transform(const BGRAxis* axis, double x)
{
    switch (axis->style[kBgrStyleScaleType]) {
    case kBgrScaleLog10:
        return x > 0 ? std::log10(x) : 0.0;
    case kBgrScaleLn:
        return x > 0 ? std::log(x) : 0.0;
    default:
        return x;
    }
}

// Rounded away from the start: +0.5 towards a larger end, -0.5 towards a
// smaller one.
int32_t rounded(double from, double to, double offset)
{
    return static_cast<int32_t>(from + std::trunc(offset + (to < from ? -kHalf : kHalf)));
}

const ShDateTime* dateTimeOf(const BGRValue* value)
{
    return value && value->kind() == kBgrValueDateTime
        ? &static_cast<const BGRDateTimeValue*>(value)->value
        : nullptr;
}

bool hasTime(const ShDateTime& v) { return v.hour != DT_NO_TIME; }
bool timeOnly(const ShDateTime& v) { return v.year == DT_NO_DATE; }

int32_t secondsOfDay(const ShDateTime& v)
{
    return hasTime(v) ? v.hour * kSecondsPerHour + v.minute * kSecondsPerMinute + v.second : 0;
}

int32_t daysBetween(const ShDateTime& from, const ShDateTime& to)
{
    return timeOnly(from) || timeOnly(to) ? 0 : dtDaysBetween(&to, &from);
}

bool leapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t monthLength(const ShDateTime& v)
{
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int32_t year = v.year + kYearBase;
    return v.month == 1 && leapYear(year) ? 29 : kDays[v.month % kMonthsPerYear];
}

// The distance from `from` to `to` in the unit's measure.
double distance(int32_t unit, const ShDateTime& from, const ShDateTime& to, bool position)
{
    switch (unit) {
    case kBgrUnitYears:
        return daysBetween(from, to);
    case kBgrUnitMonths: {
        double months =
            (to.year * kMonthsPerYear + to.month) - (from.year * kMonthsPerYear + from.month);
        if (position)
            months += static_cast<double>(to.day - 1) / monthLength(to);
        return months;
    }
    case kBgrUnitDays: {
        double seconds = static_cast<double>(daysBetween(from, to)) * kSecondsPerDay;
        if (hasTime(from) && hasTime(to))
            seconds += secondsOfDay(to) - secondsOfDay(from);
        return seconds;
    }
    default: {
        double seconds = 0;
        if (!timeOnly(from) && !timeOnly(to))
            seconds = static_cast<double>(daysBetween(from, to)) * kSecondsPerDay;
        seconds += secondsOfDay(to) - secondsOfDay(from);
        seconds += (static_cast<double>(to.microseconds) - from.microseconds) * kMicrosecond;
        return seconds;
    }
    }
}

}  // namespace

int32_t bgrAxisNumberToPixel(const BGRAxis* axis, int32_t a, int32_t b, double number)
{
    if (logarithmic(axis) && number <= 0) {
        const int32_t origin = bgrAxisOriginPixel(axis, a, b);
        return origin < 0 ? a : origin;
    }
    const double lo = transform(axis, axis->minimum);
    const double hi = transform(axis, axis->maximum);
    if (hi - lo == 0)
        return a;
    const double t = std::clamp(transform(axis, number), std::min(lo, hi), std::max(lo, hi));
    return rounded(a, b, (b - a) * (t - lo) / (hi - lo));
}

double bgrAxisNumberToFraction(const BGRAxis* axis, double first, double last, double number)
{
    const double lo = transform(axis, axis->minimum);
    const double hi = transform(axis, axis->maximum);
    if (hi - lo == 0)
        return first;
    return first + (transform(axis, number) - lo) / (hi - lo) * (last - first);
}

int32_t bgrAxisOriginPixel(const BGRAxis* axis, int32_t a, int32_t b)
{
    double out = 0;
    if (bgrAxisOriginFraction(axis, a, b, &out) != 0)
        return -1;
    return bgrAxisNumberToPixel(axis, a, b, logarithmic(axis) ? 1.0 : 0.0);
}

int32_t bgrAxisOriginFraction(const BGRAxis* axis, double first, double last, double* out)
{
    if (transform(axis, axis->minimum) > 0 || transform(axis, axis->maximum) < 0)
        return -1;
    *out = bgrAxisNumberToFraction(axis, first, last, logarithmic(axis) ? 1.0 : 0.0);
    return 0;
}

int32_t bgrAxisValueToPixel(const BGRAxis* axis, const BGRValue* value, int32_t first, int32_t last)
{
    if (!value)
        return first;
    double number = 0;
    if (value->kind() == kBgrValueNumber && value->number(&number) == 0)
        return bgrAxisNumberToPixel(axis, first, last, number);
    const ShDateTime* at = dateTimeOf(value);
    const ShDateTime* low = dateTimeOf(axis->lowerBound);
    const ShDateTime* high = dateTimeOf(axis->upperBound);
    if (!at || !low || !high)
        return first;
    if (value->compare(axis->lowerBound) < 0)
        return first;
    if (value->compare(axis->upperBound) > 0)
        return last;
    const int32_t unit = axis->stepUnit;
    if (unit < kBgrUnitYears || unit > kBgrUnitMicroseconds)
        return first;
    const double span = distance(unit, *low, *high, false);
    if (std::fabs(span) <= kSpanEpsilon)
        return first;
    return rounded(first, last, (last - first) * distance(unit, *low, *at, true) / span);
}

int32_t bgrAxisLogMinorPixel(int32_t a, int32_t b, int32_t i)
{
    if (i < kFirstMinor)
        return a;
    if (i > kLastMinor)
        return b;
    return rounded(a, b, (b - a) * kLogTable[i - kFirstMinor]);
}
