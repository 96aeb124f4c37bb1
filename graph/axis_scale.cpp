#include "graph/axis_scale.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "graph/category_table.h"
#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_types.h"
#include "graph/hidden_report.h"
#include "graph/series.h"

namespace {

constexpr double kAlmostOne = 0.99999;
constexpr double kHalf = 0.5;
constexpr double kStepBias = 1e-12;
constexpr double kSevenDecimals = 1e7;
constexpr double kLinearEmptyHigh = 10.0;
constexpr double kLogEmptyHigh = 1.0;
constexpr double kEmptyWidenedHigh = 100.0;
constexpr int32_t kMaxDivisions = 7;
constexpr int32_t kMinDivisions = 3;
constexpr int32_t kDefaultUserDivisions = 5;
constexpr int32_t kSingleDivisionCount = 4;
constexpr int32_t kFallbackDivisions = 5;
// Snapping: thousandths cut to four decimals, near-integers taken whole.
constexpr double kSnapScale = 1e7;
constexpr double kSnapCut = 1e-4;
constexpr double kSnapHigh = 0.9985;
constexpr double kSnapLow = 0.0015;
constexpr double kThousandth = 0.001;
// Relative tolerance of the end tests; absolute at a bound of 0.
constexpr double kEndTolerance = 0.00001;
constexpr int32_t kDigitsUnits = 64;
constexpr int32_t kDaysPerYear = 365;
constexpr int32_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int32_t kSecondsPerMinute = 60;

double round7(double x) { return std::floor(x * kSevenDecimals + kHalf) / kSevenDecimals; }

double numberOf(const BGRValue* value)
{
    double n = 0;
    return value && value->number(&n) == 0 ? n : 0.0;
}

// Decimal-point position and first digit of x written with 7 fraction
// digits.
void digitsOf(double x, int32_t* position, int32_t* first)
{
    *position = 0;
    *first = 0;
    char text[kDigitsUnits] = {};
    std::snprintf(text, sizeof text, "%.7f", std::fabs(x));
    const char* c = text;
    int32_t integer = 0;
    while (*c == '0')
        ++c;
    while (*c >= '0' && *c <= '9') {
        if (integer == 0)
            *first = *c - '0';
        ++integer, ++c;
    }
    if (integer > 0) {
        *position = integer;
        return;
    }
    if (*c == '.')
        ++c;
    int32_t zeros = 0;
    while (*c == '0')
        ++zeros, ++c;
    if (*c >= '1' && *c <= '9') {
        *position = -zeros;
        *first = *c - '0';
    } else {
        *position = -zeros;
    }
}

bool isScatter(const BGRGraph* graph) { return graph->baseKind == kBgrScatterKind; }

// Past the end: v beyond the bound by the tolerance relative to the bound,
// absolute at a bound of 0.
bool pastMaximum(double v, double maximum)
{
    const double allowance = maximum == 0 ? kEndTolerance : kEndTolerance * std::fabs(maximum);
    return v - maximum > allowance;
}

bool beforeMinimum(double v, double minimum)
{
    const double allowance = minimum == 0 ? kEndTolerance : kEndTolerance * std::fabs(minimum);
    return minimum - v > allowance;
}

// Reads the display value for the label just written; the display value
// the axis holds is replaced.
int32_t showLabel(BGRAxis* axis, HWND report)
{
    axis->labelValue->writeCell(report, 1, axis->labelColumn);
    BGRValue* display = nullptr;
    if (bgrValueFromReportCell(
            axis->place(), axis->valuePart, report, 1, axis->displayColumn, &display) != 0)
        return -1;
    delete axis->displayValue;
    axis->displayValue = display;
    return 0;
}

int32_t numericStep(BGRAxis* axis, double direction)
{
    const double previous = numberOf(axis->labelValue);
    double v = previous;
    bgrAxisToScale(axis, &v);
    v = bgrAxisSnap(v + direction * axis->majorStep);
    bgrAxisFromScale(axis, &v);
    // A step too small to move the label ends the labels too.
    if (v == previous)
        return -1;
    if (direction > 0 ? pastMaximum(v, axis->maximum)
                      : (axis->minimum == 0 || beforeMinimum(v, axis->minimum)))
        return -1;
    axis->labelValue->setNumber(v);
    return 0;
}

}  // namespace

void bgrAxisToScale(const BGRAxis* axis, double* value)
{
    const int32_t type = axis->style[kBgrStyleScaleType];
    if (type == kBgrScaleLog10)
        *value = *value > 0 ? std::log10(*value) : 0.0;
    else if (type == kBgrScaleLn)
        *value = *value > 0 ? std::log(*value) : 0.0;
}

void bgrAxisFromScale(const BGRAxis* axis, double* value)
{
    const int32_t type = axis->style[kBgrStyleScaleType];
    if (type == kBgrScaleLog10)
        *value = std::pow(10.0, *value);
    else if (type == kBgrScaleLn)
        *value = std::exp(*value);
    else if (type != kBgrScaleLinear)
        *value = 0;
}

double bgrAxisSnap(double value)
{
    double t = std::floor(value * kSnapScale) * kSnapCut;
    const double whole = std::trunc(t);
    const double f = std::fabs(t - whole);
    if (f > kSnapHigh)
        t = whole + (t < 0 ? -1 : 1);
    else if (f > 0 && f < kSnapLow)
        t = whole;
    return t * kThousandth;
}

double bgrAxisStepUnit(double range, int32_t scaleType)
{
    if (scaleType == kBgrScaleLog10)
        return 1.0;
    int32_t p = 0;
    int32_t d = 0;
    digitsOf(range, &p, &d);
    double e = 1.0;
    if (p >= 1)
        e = std::pow(10.0, p - 1);
    else if (p <= -2)
        e = std::pow(10.0, p + 1);
    if (scaleType != kBgrScaleLinear)
        return e;
    static constexpr double kSmallAdjust[] = {1.0, 0.1, 0.2, 0.5};
    if (p >= 1 && d < 4)
        e /= 2;
    else if (p < 1 && d >= 1 && d <= 3)
        e *= kSmallAdjust[d];
    return e;
}

int32_t bgrAxisDivisionCount(int32_t n)
{
    if (n == 1)
        return kSingleDivisionCount;
    while (n > kMaxDivisions) {
        if (n % 2 == 0)
            n /= 2;
        else if (n % 3 == 0)
            n /= 3;
        else if (n % 5 == 0)
            n /= 5;
        else if (n % kMaxDivisions == 0)
            n /= kMaxDivisions;
        else
            n = kFallbackDivisions;
        while (n < kMinDivisions)
            n *= 2;
    }
    return n;
}

int32_t bgrAxisRangeNumbers(BGRAxis* axis, double smallest, double largest)
{
    const int32_t scale = axis->style[kBgrStyleScaleType];
    double low = 0;
    double high = 0;
    if (axis->autoscale) {
        low = smallest;
        high = largest;
        bgrAxisToScale(axis, &low);
        bgrAxisToScale(axis, &high);
        if (low > 0)
            low = 0;
        if (high < 0)
            high = 0;
        if (low == high) {
            low /= 2;
            high *= 2;
        }
        if (low == 0 && high == 0)
            high = scale == kBgrScaleLinear ? kLinearEmptyHigh : kLogEmptyHigh;
    } else {
        low = axis->minimum;
        high = axis->maximum;
        bgrAxisToScale(axis, &low);
        bgrAxisToScale(axis, &high);
    }
    double range = high - low;
    double e = bgrAxisStepUnit(range, scale);
    if (axis->autoscale && axis->roundTo > 0) {
        double r = axis->roundTo;
        bgrAxisToScale(axis, &r);
        e = r != 0 ? r : axis->roundTo;
    }
    if (axis->autoscale) {
        high = e * std::trunc(high / e + kAlmostOne);
        low = e * std::trunc(low / e - kAlmostOne);
        if (low == 0 && high == 0) {
            high = kEmptyWidenedHigh;
            bgrAxisToScale(axis, &high);
        }
        range = high - low;
    }
    int32_t n = axis->majorDivisions;
    if (n <= 0)
        n = bgrAxisDivisionCount(static_cast<int32_t>(std::trunc(range / e + kHalf)));
    axis->divisionCount = static_cast<int16_t>(n);
    if (!axis->autoscale) {
        const int32_t k = n > 0 ? n : kDefaultUserDivisions;
        axis->majorStep = round7(range / k + kStepBias);
    } else if (low >= 0 || high <= 0) {
        axis->majorStep = n > 0 ? round7(range / n + kStepBias) : 0.0;
    } else {
        n = std::max(n, 2);
        const double t = n * high / range;
        const int32_t r = static_cast<int32_t>(std::trunc(t + kHalf));
        double step = 0;
        if (r == n) {
            step = high / (n - 1);
            low = -step;
        } else if (r == 0) {
            step = -low / (n - 1);
            high = step;
        } else if (r < t) {
            step = high / r;
            low = -(n - r) * step;
        } else {
            step = -low / (n - r);
            high = r * step;
        }
        axis->majorStep = step;
    }
    if (axis->autoscale) {
        bgrAxisFromScale(axis, &high);
        bgrAxisFromScale(axis, &low);
        axis->maximum = high;
        axis->minimum = low;
    }
    axis->minorStep =
        axis->minorDivisions > 0 ? round7(axis->majorStep / axis->minorDivisions + kStepBias) : 0.0;
    return 0;
}

int32_t bgrAxisAutoRange(BGRAxis* axis, const BGRValue* smallest, const BGRValue* largest)
{
    // Without data an automatic axis keeps the bounds it has.
    if (axis->autoscale && (!smallest || !largest))
        return 1;
    const bool byValue = axis->axisKind == kBgrValuesAxis ||
        (axis->axisKind == kBgrCategoryAxis && isScatter(axis->graph));
    if (!byValue)
        return bgrDateTimeAxisRange(axis, smallest, largest);
    if (axis->dataType == kBgrTypeNumber)
        return bgrAxisRangeNumbers(axis, numberOf(smallest), numberOf(largest));
    return bgrIsDateTimeType(axis->dataType) ? bgrScaleDateTimeAxis(axis, smallest, largest) : -1;
}

int32_t bgrDateTimeAxisRange(BGRAxis* axis, const BGRValue* smallest, const BGRValue* largest)
{
    if (!bgrIsDateTimeType(axis->dataType)) {
        // A text axis is bounded by its first and last category or series.
        axis->majorStep = 1;
        axis->minorStep = 0;
        axis->divisionCount = 0;
        delete axis->lowerBound;
        delete axis->upperBound;
        axis->lowerBound = smallest ? smallest->copy(axis->place()) : nullptr;
        axis->upperBound = largest ? largest->copy(axis->place()) : nullptr;
        if (axis->lowerBound)
            bgrValueSetPart(axis->lowerBound, axis->valuePart);
        if (axis->upperBound)
            bgrValueSetPart(axis->upperBound, axis->valuePart);
        return 0;
    }
    return bgrScaleDateTimeAxis(axis, smallest, largest);
}

namespace {

constexpr int32_t kHalfDayHours = 12;
constexpr int32_t kHalfYearMonths = 6;
constexpr int32_t kMonthsPerYear = 12;
constexpr int64_t kMicrosPerSecond = 1000000;
constexpr double kDaysPerMonthAverage = 30.5;
// Span limits of the unit choice, in days and in seconds.
constexpr int32_t kTimeBasedDays = 5;
constexpr int32_t kMonthsFromDays = 123;
constexpr int32_t kYearsFromDays = 1462;
constexpr int64_t kHoursFromSeconds = 14401;
constexpr int64_t kMinutesFromSeconds = 241;
constexpr int64_t kMicrosBelowSeconds = 5;

// A step of 1, 2, 4, 5, 6, 10, 12, 14 or 30 by the size of the span.
struct StepRule {
    int64_t from;
    int32_t step;
};
int32_t stepBy(int64_t n, std::initializer_list<StepRule> rules)
{
    for (const StepRule& rule : rules)
        if (n >= rule.from)
            return rule.step;
    return 1;
}

// The step of a span of n units: 2, 1, 0.5 or 0.2 of its power of ten, by
// its leading digits; 0 for a span below 1.
int64_t roundedStep(int64_t n)
{
    if (n < 1)
        return 0;
    const double p = std::pow(10.0, std::trunc(std::log10(static_cast<double>(n))));
    const double r = n / p;
    double factor = 0.2;
    if (r > 8)
        factor = 2;
    else if (r > 4)
        factor = 1;
    else if (r > 1.6)
        factor = 0.5;
    return static_cast<int64_t>(std::trunc(factor * p));
}

ShDateTime& dateTimeOf(BGRValue* value) { return static_cast<BGRDateTimeValue*>(value)->value; }

bool hasTime(const ShDateTime& v) { return v.hour != DT_NO_TIME; }
bool hasDate(const ShDateTime& v) { return v.year != DT_NO_DATE; }

void clearTime(ShDateTime& v)
{
    if (!hasTime(v))
        return;
    v.hour = v.minute = v.second = 0;
    v.microseconds = 0;
}

int64_t daysFrom(const ShDateTime& a, const ShDateTime& b)
{
    return hasDate(a) && hasDate(b) ? dtDaysBetween(&b, &a) : 0;
}

int64_t clockSeconds(const ShDateTime& v)
{
    return hasTime(v) ? (v.hour * int64_t{60} + v.minute) * 60 + v.second : 0;
}

// Seconds from a to b: whole days (none on time axes) and the times of day.
int64_t secondsFrom(const ShDateTime& a, const ShDateTime& b)
{
    return daysFrom(a, b) * kSecondsPerDay + clockSeconds(b) - clockSeconds(a);
}

// The step in a time unit (hours to microseconds) of a span of S seconds.
int64_t timeStep(const ShDateTime& a, const ShDateTime& b, int32_t* unit)
{
    const int64_t seconds = secondsFrom(a, b);
    if (seconds >= kHoursFromSeconds) {
        *unit = kBgrUnitHours;
        return stepBy((seconds - 1) / kSecondsPerHour + 1, {{49, 12}, {33, 6}, {17, 4}, {9, 2}});
    }
    if (seconds >= kMinutesFromSeconds) {
        *unit = kBgrUnitMinutes;
        return stepBy(
            (seconds - 1) / kSecondsPerMinute + 1, {{161, 30}, {41, 10}, {17, 5}, {9, 2}});
    }
    if (seconds < kMicrosBelowSeconds) {
        *unit = kBgrUnitMicroseconds;
        return roundedStep(seconds * kMicrosPerSecond + static_cast<int64_t>(b.microseconds) -
            static_cast<int64_t>(a.microseconds));
    }
    *unit = kBgrUnitSeconds;
    return stepBy(seconds, {{161, 30}, {41, 10}, {17, 5}, {9, 2}});
}

int32_t monthIndex(const ShDateTime& v) { return v.year * kMonthsPerYear + v.month; }

// Moves B on by one unit until the field is a multiple of the step.
template <class Field>
void advanceUntil(ShDateTime& b, int32_t unit, int64_t step, Field field)
{
    for (int64_t guard = 0; guard < step && field(b) % step != 0; ++guard)
        if (bgrDateTimeAdd(&b, unit, 1) != 0)
            return;
}

// Rounds A down and B up to whole steps of the unit.
void roundBounds(ShDateTime& a, ShDateTime& b, int32_t unit, int64_t v)
{
    switch (unit) {
    case kBgrUnitYears: {
        const bool bOnNewYear = b.month == 0 && b.day == 1;
        a.month = 0;
        a.day = 1;
        clearTime(a);
        if (!bOnNewYear) {
            b.month = 0;
            b.day = 1;
            ++b.year;
        }
        clearTime(b);
        advanceUntil(b, unit, v, [&](const ShDateTime& x) { return x.year - a.year; });
        break;
    }
    case kBgrUnitMonths: {
        a.day = 1;
        a.month = static_cast<uint8_t>(a.month - a.month % v);
        clearTime(a);
        clearTime(b);
        if (b.day != 1) {
            b.day = 1;
            bgrDateTimeAdd(&b, kBgrUnitMonths, 1);
        }
        advanceUntil(b, unit, v, [](const ShDateTime& x) { return x.month; });
        break;
    }
    case kBgrUnitDays:
        clearTime(a);
        clearTime(b);
        advanceUntil(b, unit, v, [&](const ShDateTime& x) { return daysFrom(a, x); });
        break;
    case kBgrUnitHours:
        if (hasTime(b)) {
            b.minute = b.second = 0;
            b.microseconds = 0;
        }
        advanceUntil(b, unit, v, [](const ShDateTime& x) { return x.hour; });
        break;
    case kBgrUnitMinutes:
        b.second = 0;
        b.microseconds = 0;
        advanceUntil(b, unit, v, [](const ShDateTime& x) { return x.minute; });
        break;
    case kBgrUnitSeconds:
        b.microseconds = 0;
        advanceUntil(b, unit, v, [](const ShDateTime& x) { return x.second; });
        break;
    default:
        advanceUntil(b, unit, v, [](const ShDateTime& x) { return int64_t{x.microseconds}; });
        break;
    }
}

int64_t unitsBetween(const ShDateTime& a, const ShDateTime& b, int32_t unit)
{
    switch (unit) {
    case kBgrUnitYears:
        return b.year - a.year;
    case kBgrUnitMonths:
        return monthIndex(b) - monthIndex(a);
    case kBgrUnitDays:
        return daysFrom(a, b);
    case kBgrUnitHours:
        return secondsFrom(a, b) / kSecondsPerHour;
    case kBgrUnitMinutes:
        return secondsFrom(a, b) / kSecondsPerMinute;
    case kBgrUnitSeconds:
        return secondsFrom(a, b);
    default:
        return secondsFrom(a, b) * kMicrosPerSecond + static_cast<int64_t>(b.microseconds) -
            static_cast<int64_t>(a.microseconds);
    }
}

}  // namespace

int32_t bgrScaleDateTimeAxis(BGRAxis* axis, const BGRValue* smallest, const BGRValue* largest)
{
    if (axis->autoscale || !axis->lowerBound || !axis->upperBound) {
        if (!smallest || !largest)
            return 1;
        if (smallest->kind() != kBgrValueDateTime || largest->kind() != kBgrValueDateTime)
            return -1;
        delete axis->lowerBound;
        delete axis->upperBound;
        axis->lowerBound = smallest->copy(axis->place());
        axis->upperBound = largest->copy(axis->place());
        if (!axis->lowerBound || !axis->upperBound)
            return -1;
        if (axis->dataType != kBgrTypeDate)
            clearTime(dateTimeOf(axis->lowerBound));
    }
    if (axis->lowerBound->kind() != kBgrValueDateTime ||
        axis->upperBound->kind() != kBgrValueDateTime)
        return -1;
    bgrValueSetPart(axis->lowerBound, axis->valuePart);
    bgrValueSetPart(axis->upperBound, axis->valuePart);
    ShDateTime& a = dateTimeOf(axis->lowerBound);
    ShDateTime& b = dateTimeOf(axis->upperBound);
    const bool time = axis->dataType == kBgrTypeTime;
    if (axis->lowerBound->compare(axis->upperBound) == 0)
        bgrDateTimeAdd(
            &b, time ? kBgrUnitHours : kBgrUnitMonths, time ? kHalfDayHours : kHalfYearMonths);

    int32_t unit = 0;
    int64_t v = 0;
    bool rounds = true;
    if (axis->roundTo > 0) {
        v = static_cast<int64_t>(std::trunc(axis->roundTo));
        unit = axis->roundToUnit;
        rounds = unit >= kBgrUnitYears && unit <= kBgrUnitMicroseconds;
    } else if (!time) {
        const int64_t days = daysFrom(a, b);
        if (days < kTimeBasedDays && axis->dataType == kBgrTypeDateTime) {
            v = timeStep(a, b, &unit);
        } else if (days < kMonthsFromDays) {
            unit = kBgrUnitDays;
            v = stepBy(days, {{57, 14}, {29, 7}, {17, 4}, {9, 2}});
        } else if (days < kYearsFromDays) {
            unit = kBgrUnitMonths;
            const auto months =
                static_cast<int64_t>(1 + std::trunc((days - 1) / kDaysPerMonthAverage));
            v = stepBy(months, {{33, 6}, {17, 4}, {9, 2}});
        } else {
            unit = kBgrUnitYears;
            const int64_t years = (days - (days / kDaysPerYear) % 4 - 1) / kDaysPerYear + 1;
            v = roundedStep(years);
        }
    } else {
        v = timeStep(a, b, &unit);
    }
    // A step below one unit (a round-to value under 1, a span of a few
    // microseconds) would divide by 0: the axis steps by one unit then.
    v = std::max<int64_t>(v, 1);
    if (rounds) {
        roundBounds(a, b, unit, v);
        const int64_t units =
            axis->majorDivisions > 0 ? axis->majorDivisions * v : unitsBetween(a, b, unit);
        axis->divisionCount = static_cast<int16_t>(std::clamp<int64_t>(units / v, 0, INT16_MAX));
    }
    axis->majorStep = static_cast<double>(v);
    axis->minorStep = axis->minorDivisions >= 1 ? axis->majorStep / axis->minorDivisions : 0.0;
    axis->stepUnit = unit;
    return 0;
}

int32_t bgrScaleAxes(BGRGraph* graph)
{
    BGRAxis* values = graph->axes[kBgrValuesAxis];
    BGRAxis* categories = graph->axes[kBgrCategoryAxis];
    BGRAxis* series = graph->axes[kBgrSeriesAxis];
    if (values) {
        if (graph->stacked) {
            BGRNumberValue low(values->place(), nullptr, bgrStackedMinimum(graph));
            BGRNumberValue high(values->place(), nullptr, bgrStackedMaximum(graph));
            bgrAxisAutoRange(values, &low, &high);
        } else {
            const bool log = values->style[kBgrStyleScaleType] != kBgrScaleLinear;
            bgrAxisAutoRange(values, log ? bgrGraphMinNonNegValue(graph) : bgrGraphMinValue(graph),
                bgrGraphMaxValue(graph));
        }
    }
    if (categories) {
        if (isScatter(graph)) {
            const bool log = values && values->style[kBgrStyleScaleType] != kBgrScaleLinear;
            bgrAxisAutoRange(categories, log ? bgrGraphMinNonNegX(graph) : bgrGraphMinX(graph),
                bgrGraphMaxX(graph));
        } else {
            BGRValue* first = nullptr;
            BGRValue* last = nullptr;
            if (graph->categories) {
                bgrCatGet(graph->categories, 1, &first);
                bgrCatGet(graph->categories, bgrCatCount(graph->categories), &last);
            }
            bgrAxisAutoRange(categories, first, last);
        }
    }
    if (series && graph->threeD) {
        const int32_t count = bgrSeriesCount(graph);
        BGRTextValue first(
            series->place(), series->valuePart, count ? bgrSeriesAt(graph, 1)->name.text : nullptr);
        BGRTextValue last(series->place(), series->valuePart,
            count ? bgrSeriesAt(graph, count)->name.text : nullptr);
        bgrAxisAutoRange(series, count ? &first : nullptr, count ? &last : nullptr);
    }
    return 0;
}

int32_t bgrAxisFirstLabel(BGRAxis* axis)
{
    bgrAxisDropLabels(axis);
    BGRGraph* graph = axis->graph;
    const bool numeric = bgrAxisIsNumeric(axis);
    if (numeric) {
        if (!(axis->majorStep > 0) || !(axis->minimum < axis->maximum))
            return -1;
        double first = 0;
        if (axis->minimum > 0)
            first = axis->minimum;
        else if (axis->maximum < 0)
            first = axis->maximum;
        axis->labelValue = bgrNew<BGRNumberValue>(axis, axis->valuePart, first);
    } else {
        if (!axis->lowerBound)
            return -1;
        axis->labelValue = axis->lowerBound->copy(axis->place());
    }
    if (!axis->labelValue)
        return -1;
    axis->labelIndex = 1;
    switch (axis->axisKind) {
    case kBgrSeriesAxis:
        if (bgrSeriesCount(graph) < 1)
            return -1;
        if (bgrWriteSeriesValues(graph, 1) == -1)
            return -2;
        axis->labelValue->setText(bgrSeriesAt(graph, 1)->name.text);
        axis->labelColumn = kBgrColumnSeries;
        break;
    case kBgrCategoryAxis:
        axis->labelColumn = kBgrColumnCategory;
        if (!isScatter(graph)) {
            BGRValue* category = nullptr;
            if (!graph->categories || bgrCatGet(graph->categories, 1, &category) != 0)
                return -1;
            if (bgrWriteCategoryValues(graph, 1) == -1)
                return -2;
            delete axis->labelValue;
            axis->labelValue = category->copy(axis->place());
            if (!axis->labelValue)
                return -1;
        }
        break;
    default:
        axis->labelColumn = kBgrColumnValue;
        break;
    }
    HWND report = nullptr;
    if (bgrGetTextReport(graph, &report) != 0)
        return -2;
    axis->displayColumn = bgrGetDisplayColumn(graph, bgrAxisPartNumber(axis));
    return showLabel(axis, report);
}

int32_t bgrAxisNextLabel(BGRAxis* axis)
{
    if (!axis->displayValue || !axis->labelValue)
        return -1;
    HWND report = nullptr;
    BGRGraph* graph = axis->graph;
    if (bgrGetTextReport(graph, &report) != 0)
        return -2;
    const int32_t next = axis->labelIndex + 1;
    if (axis->axisKind == kBgrSeriesAxis) {
        BGRSeries* s = bgrSeriesAt(graph, next);
        if (!s)
            return -1;
        bgrWriteSeriesValues(graph, next);
        delete axis->labelValue;
        axis->labelValue = bgrNew<BGRTextValue>(axis, axis->valuePart, s->name.text);
    } else if (axis->axisKind == kBgrCategoryAxis && !isScatter(graph)) {
        BGRValue* category = nullptr;
        if (!graph->categories || bgrCatGet(graph->categories, next, &category) != 0)
            return -1;
        bgrWriteCategoryValues(graph, next);
        delete axis->labelValue;
        axis->labelValue = category->copy(axis->place());
    } else if (bgrAxisIsNumeric(axis)) {
        if (numericStep(axis, 1) != 0)
            return -1;
    } else {
        if (axis->labelValue->kind() != kBgrValueDateTime || !axis->upperBound)
            return -1;
        auto* label = static_cast<BGRDateTimeValue*>(axis->labelValue);
        const auto n = static_cast<int32_t>(std::trunc(axis->majorStep + kHalf));
        if (n < 1 || bgrDateTimeAdd(&label->value, axis->stepUnit, n) != 0)
            return -1;
        if (label->compare(axis->upperBound) > 0)
            return -1;
    }
    if (!axis->labelValue)
        return -1;
    axis->labelIndex = next;
    return showLabel(axis, report);
}

int32_t bgrAxisPrevLabel(BGRAxis* axis)
{
    if (!axis->displayValue || !axis->labelValue)
        return -2;
    if (axis->dataType != kBgrTypeNumber)
        return -3;
    if (axis->axisKind == kBgrCategoryAxis && !isScatter(axis->graph))
        return -4;
    if (!bgrAxisIsNumeric(axis))
        return -3;
    HWND report = nullptr;
    if (bgrGetTextReport(axis->graph, &report) != 0)
        return -5;
    if (numericStep(axis, -1) != 0)
        return -1;
    --axis->labelIndex;
    return showLabel(axis, report);
}

int32_t bgrAxisLabelWalk(BGRAxis* axis, void (*visit)(void*, const BGRValue*), void* context)
{
    if (axis->style[kBgrStylePrimaryLine] == kBgrAxisNoLine)
        return 0;
    if (bgrAxisFirstLabel(axis) != 0)
        return 0;
    int32_t count = 0;
    bool forward = true;
    for (;;) {
        visit(context, axis->displayValue);
        ++count;
        int32_t step = 0;
        if (forward) {
            step = bgrAxisNextLabel(axis);
            if (step != 0) {
                forward = false;
                step = bgrAxisFirstLabel(axis);
                if (step == 0)
                    step = bgrAxisPrevLabel(axis);
            }
        } else {
            step = bgrAxisPrevLabel(axis);
        }
        if (step != 0)
            break;
    }
    bgrAxisDropLabels(axis);
    return count;
}

int32_t bgrAxisMeasureLabels(BGRAxis* axis, HDC dc, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    if (axis->style[kBgrStylePrimaryLine] == kBgrAxisNoLine)
        return 1;
    // Only the labels drawn take room: with display every n labels, the
    // first of every n.
    int32_t number = 0;
    bgrAxisForEachLabel(axis, [&](const BGRValue* display) {
        const bool shown = axis->displayEvery <= 1 || number++ % axis->displayEvery == 0;
        int32_t w = 0;
        int32_t h = 0;
        if (shown && bgrValueMeasure(display, dc, &w, &h) == 0) {
            *width = std::max(*width, w);
            *height = std::max(*height, h);
        }
    });
    return 0;
}
