#include "graph/axis_scale.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
// Date-time ranges aim at about this many labels.
constexpr int32_t kDateTimeLabels = 5;
constexpr int32_t kYearsSpanDays = 730;
constexpr int32_t kMonthsSpanDays = 60;
constexpr int32_t kDaysPerYear = 365;
constexpr int32_t kDaysPerMonth = 30;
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

int32_t dateTimeSpanDays(const ShDateTime& a, const ShDateTime& b)
{
    if (a.year == DT_NO_DATE || b.year == DT_NO_DATE)
        return 0;
    return std::abs(dtDaysBetween(&a, &b));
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
    const bool numberKind = axis->axisKind == kBgrValuesAxis || axis->axisKind == kBgrSeriesAxis ||
        isScatter(axis->graph);
    if (axis->dataType != kBgrTypeNumber || !numberKind)
        return bgrDateTimeAxisRange(axis, smallest, largest);
    return bgrAxisRangeNumbers(axis, numberOf(smallest), numberOf(largest));
}

int32_t bgrDateTimeAxisRange(BGRAxis* axis, const BGRValue* smallest, const BGRValue* largest)
{
    axis->majorStep = 1;
    axis->minorStep = 0;
    axis->divisionCount = 0;
    const bool dateTime = axis->dataType >= kBgrTypeDateTime && axis->dataType <= kBgrTypeTime;
    if (dateTime && !axis->autoscale && axis->lowerBound && axis->upperBound)
        return 0;
    delete axis->lowerBound;
    delete axis->upperBound;
    axis->lowerBound = smallest ? smallest->copy(axis->place()) : nullptr;
    axis->upperBound = largest ? largest->copy(axis->place()) : nullptr;
    if (axis->lowerBound)
        bgrValueSetPart(axis->lowerBound, axis->valuePart);
    if (axis->upperBound)
        bgrValueSetPart(axis->upperBound, axis->valuePart);
    if (!dateTime || !axis->lowerBound || !axis->upperBound ||
        axis->lowerBound->kind() != kBgrValueDateTime ||
        axis->upperBound->kind() != kBgrValueDateTime)
        return 0;
    const ShDateTime& a = static_cast<BGRDateTimeValue*>(axis->lowerBound)->value;
    const ShDateTime& b = static_cast<BGRDateTimeValue*>(axis->upperBound)->value;
    int32_t unit = axis->roundToUnit;
    const int32_t days = dateTimeSpanDays(a, b);
    if (unit < kBgrUnitYears || unit > kBgrUnitMicroseconds) {
        if (axis->dataType == kBgrTypeTime)
            unit = kBgrUnitHours;
        else if (days > kYearsSpanDays)
            unit = kBgrUnitYears;
        else if (days > kMonthsSpanDays)
            unit = kBgrUnitMonths;
        else if (days > 0 || axis->dataType == kBgrTypeDate)
            unit = kBgrUnitDays;
        else
            unit = kBgrUnitHours;
    }
    int32_t span = 0;
    switch (unit) {
    case kBgrUnitYears:
        span = days / kDaysPerYear;
        break;
    case kBgrUnitMonths:
        span = days / kDaysPerMonth;
        break;
    case kBgrUnitDays:
        span = days;
        break;
    default: {
        // The span in the unit, from the whole days and the times of day.
        const auto clock = [](const ShDateTime& v) {
            return v.hour == DT_NO_TIME
                ? 0
                : v.hour * kSecondsPerHour + v.minute * kSecondsPerMinute + v.second;
        };
        const int64_t seconds =
            static_cast<int64_t>(days) * kSecondsPerDay + std::abs(clock(b) - clock(a));
        static constexpr int64_t kPerUnit[] = {kSecondsPerHour, kSecondsPerMinute, 1};
        span = unit == kBgrUnitMicroseconds ? INT32_MAX
                                            : static_cast<int32_t>(std::min<int64_t>(INT32_MAX,
                                                  seconds / kPerUnit[unit - kBgrUnitHours]));
        break;
    }
    }
    axis->roundToUnit = unit;
    axis->majorStep = std::max(1, (span + kDateTimeLabels - 1) / kDateTimeLabels);
    axis->divisionCount = static_cast<int16_t>(std::max(1.0, span / axis->majorStep));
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
        if (n < 1 || bgrDateTimeAdd(&label->value, axis->roundToUnit, n) != 0)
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
    bgrAxisForEachLabel(axis, [&](const BGRValue* display) {
        int32_t w = 0;
        int32_t h = 0;
        if (bgrValueMeasure(display, dc, &w, &h) == 0) {
            *width = std::max(*width, w);
            *height = std::max(*height, h);
        }
    });
    return 0;
}
