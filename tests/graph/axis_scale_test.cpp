// Axis ranges from the data (every constant of the automatic range), the
// division counts, the snapping of label numbers, and the labels an axis
// shows as the hidden report formats them.

#include <string>
#include <vector>

#include "graph/axis.h"
#include "graph/axis_scale.h"
#include "graph/data_points.h"
#include "graph/hidden_report.h"
#include "graph/sample_data.h"
#include "platform/base/utf.h"
#include "tests/graph/graph_fixture.h"

namespace {

using AxisScale = OneGraph;

// Checks the number and date ranges an axis takes from data or from the user, and the labels that
// follow from them. The tests set the scale type, range or divisions on the axis, run the scaling,
// and then compare limits, steps and counts. For texts, labels() walks the axis's labels and
// collects each one as formatted, so scaling has to come before it. Smaller tests check the
// helpers below this: division counts, snapping, logarithms and date-time steps.
struct RangeCase {
    const char* name;
    double low;
    double high;
    int32_t scale;
    double minimum;
    double maximum;
    double step;
    int32_t count;
};

// In each case the count is the length of the range divided by the step, as 250 / 50 = 5. On the
// logarithmic scale the step is in logarithms: 1..10 is one decade, and 1 / 0.25 gives the 4
// divisions. Data that are all zero or all one value still get a range of some length.
TEST_F(AxisScale, AutomaticRangesFollowTheRoundingRules)
{
    const RangeCase cases[] = {
        {"positive data", 12, 247, kBgrScaleLinear, 0, 250, 50, 5},
        {"data across zero", -30, 70, kBgrScaleLinear, -50, 100, 50, 3},
        {"all zero", 0, 0, kBgrScaleLinear, 0, 10, 5, 2},
        {"all zero, logarithmic", 0, 0, kBgrScaleLog10, 1, 10, 0.25, 4},
        {"negative data", -100, -20, kBgrScaleLinear, -100, 0, 50, 2},
        {"a range below 1", 0.2, 0.7, kBgrScaleLinear, 0, 1, 0.25, 4},
        {"one positive value", 40, 40, kBgrScaleLinear, 0, 40, 10, 4},
    };
    BGRAxis* axis = bgrGetAxis(graph_, kBgrValuesAxis);
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, because the axis is shared and the logarithmic case would otherwise
        // carry over to the next one.
        axis->style[kBgrStyleScaleType] = c.scale;
        ASSERT_EQ(bgrAxisRangeNumbers(axis, c.low, c.high), 0);
        EXPECT_DOUBLE_EQ(axis->minimum, c.minimum);
        EXPECT_DOUBLE_EQ(axis->maximum, c.maximum);
        EXPECT_NEAR(axis->majorStep, c.step, 1e-9);
        EXPECT_EQ(axis->divisionCount, c.count);
    }
}

TEST_F(AxisScale, UserRangesKeepTheirLimitsAndDivideThemEvenly)
{
    BGRAxis* axis = bgrGetAxis(graph_, kBgrValuesAxis);
    axis->autoscale = 0;
    bgrAxisSetNumberRange(axis, 10, 35);
    axis->majorDivisions = 5;
    axis->minorDivisions = 2;
    // The data limits 0 and 1000 are ignored while automatic scaling is off. The user's range
    // gives the steps: (35 - 10) / 5 = 5, and half of that, 2.5, for the minor step.
    bgrAxisRangeNumbers(axis, 0, 1000);
    EXPECT_EQ(axis->minimum, 10);
    EXPECT_EQ(axis->maximum, 35);
    EXPECT_DOUBLE_EQ(axis->majorStep, 5);
    EXPECT_DOUBLE_EQ(axis->minorStep, 2.5);
    // No minor divisions means a minor step of 0, not a division by zero.
    axis->minorDivisions = 0;
    bgrAxisRangeNumbers(axis, 0, 1000);
    EXPECT_EQ(axis->minorStep, 0);
    // An empty user range has no labels.
    bgrAxisSetNumberRange(axis, 7, 7);
    bgrAxisRangeNumbers(axis, 0, 0);
    // The first label number is -1 when there is nothing to label, so a caller has to check it
    // before stepping on.
    EXPECT_EQ(bgrAxisFirstLabel(axis), -1);
}

// The result need not be the largest divisor that fits: 18 gives 3, though 6 would do. A prime
// above seven has no divisor to use and is still reduced, 11 to 5, and a single division is raised
// to 4.
TEST_F(AxisScale, DivisionCountsAreDividedDownToSevenOrFewer)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {7, 7}, {11, 5}, {12, 6}, {9, 3}, {16, 4}, {1, 4}, {14, 7}, {2, 2}, {18, 3}, {49, 7}};
    for (auto [in, out] : cases)
        EXPECT_EQ(bgrAxisDivisionCount(in), out) << in;
}

// A number a ten-millionth away from a thousandth moves onto it, as 49.9999999 does to 50. One
// that is not near any keeps seven decimals: 12.34567891 becomes 12.3456789, not 12.346. The
// tolerance of 1e-9 is fine enough to tell these results apart.
TEST_F(AxisScale, LabelNumbersSnapToThousandths)
{
    const std::pair<double, double> cases[] = {{100.0000001, 100}, {0.30000000000000004, 0.3},
        {49.9999999, 50}, {-49.9999999, -50}, {12.34567891, 12.3456789}, {0, 0}};
    for (auto [in, out] : cases)
        EXPECT_NEAR(bgrAxisSnap(in), out, 1e-9) << in;
}

TEST_F(AxisScale, LogarithmsOfNonPositiveNumbersAreZero)
{
    BGRAxis* axis = bgrGetAxis(graph_, kBgrValuesAxis);
    struct Case {
        int32_t scale;
        double in;
        double to;
    };
    // Numbers without a logarithm become 0 instead of an infinity or NaN that would spread into
    // the range. A linear scale passes -5 through unchanged.
    for (const Case& c : {Case{kBgrScaleLog10, 1000, 3}, Case{kBgrScaleLog10, -5, 0},
             Case{kBgrScaleLn, 0, 0}, Case{kBgrScaleLinear, -5, -5}}) {
        axis->style[kBgrStyleScaleType] = c.scale;
        double v = c.in;
        bgrAxisToScale(axis, &v);
        EXPECT_NEAR(v, c.to, 1e-12);
    }
    axis->style[kBgrStyleScaleType] = 7;
    double v = 3;
    // With scale type 7 the way back gives 0, where a linear scale would leave the 3 alone.
    bgrAxisFromScale(axis, &v);
    EXPECT_EQ(v, 0);
}

// The labels of the values axis, formatted by the hidden report.
std::vector<std::string> labels(BGRAxis* axis)
{
    std::vector<std::string> texts;
    bgrAxisForEachLabel(axis, [&](const BGRValue* display) {
        // A fresh, zeroed buffer for each label keeps the end of a longer text out of a shorter
        // one; the view below stops at the first zero.
        WCHAR text[64] = {};
        display->format(text, 64);
        texts.push_back(utf16ToUtf8(std::u16string_view(text)));
    });
    return texts;
}

// Labels start at zero and climb to the maximum, then start from zero again and go down to the
// minimum. The order is therefore not that of the axis: -30..70 gives 0, 50, 100 and only then
// -50.
TEST_F(AxisScale, NumberLabelsRunOutwardFromZero)
{
    BGRAxis* axis = bgrGetAxis(graph_, kBgrValuesAxis);
    struct Case {
        double low;
        double high;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {12, 247, {"0", "50", "100", "150", "200", "250"}},
        {-30, 70, {"0", "50", "100", "-50"}},
        {-100, -20, {"0", "-50", "-100"}},
        {0, 0, {"0", "5", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low);
        bgrAxisRangeNumbers(axis, c.low, c.high);
        EXPECT_EQ(labels(axis), c.texts);
    }
    // Steps too small to move a label end the labels.
    axis->autoscale = 0;
    axis->majorDivisions = 0;
    bgrAxisSetNumberRange(axis, 0, 0.0000005);
    bgrAxisRangeNumbers(axis, 0, 0);
    // Such small steps can snap back to the number before them. The test therefore bounds the
    // count, which shows that the walk ends, and leaves the texts open.
    EXPECT_LE(labels(axis).size(), 6u);
    axis->autoscale = 1;
    // An axis that shows no line shows no labels.
    axis->style[kBgrStylePrimaryLine] = kBgrAxisNoLine;
    // Sizes other than 0 to begin with, so that the zeros below must have been written by the
    // call.
    int32_t w = 7;
    int32_t h = 7;
    EXPECT_EQ(bgrAxisMeasureLabels(axis, nullptr, &w, &h), 1);
    EXPECT_EQ(w + h, 0);
}

TEST_F(AxisScale, LabelsPassThroughTheValueLabelExpression)
{
    bgrPartSetExpression(graph_->parts[kBgrPartValuesValues], u"string(value) + \" kg\"");
    // The expression is in place before the report is built, since it is the report that formats
    // the labels.
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    BGRAxis* axis = bgrGetAxis(graph_, kBgrValuesAxis);
    bgrAxisRangeNumbers(axis, 0, 30);
    EXPECT_EQ(labels(axis),
        (std::vector<std::string>{"0 kg", "5 kg", "10 kg", "15 kg", "20 kg", "25 kg", "30 kg"}));
}

TEST_F(AxisScale, CategoryLabelsAreTheCategories)
{
    BGRSeries* s = bgrSeriesAt(graph_, bgrAddSeriesByName(graph_, u"s", 0));
    // Point number 0 adds a new point, so the three calls make three categories, labelled in the
    // order they were added.
    for (const char16_t* c : {u"North", u"South", u"West"})
        bgrSeriesSetPoint(s, 0, c, 1);
    bgrScaleAxes(graph_);
    EXPECT_EQ(labels(bgrGetAxis(graph_, kBgrCategoryAxis)),
        (std::vector<std::string>{"North", "South", "West"}));
}

TEST_F(AxisScale, ValuesAxisRangeComesFromAllSeries)
{
    const int32_t a = bgrAddSeriesByName(graph_, u"a", 0);
    const int32_t b = bgrAddSeriesByName(graph_, u"b", 0);
    bgrSeriesSetPoint(bgrSeriesAt(graph_, a), 0, u"x", 120);
    bgrSeriesSetPoint(bgrSeriesAt(graph_, b), 0, u"x", -40);
    bgrSeriesSetPoint(bgrSeriesAt(graph_, b), 0, u"y", 90);
    bgrScaleAxes(graph_);
    BGRAxis* values = bgrGetAxis(graph_, kBgrValuesAxis);
    EXPECT_LT(values->minimum, -39);
    EXPECT_GT(values->maximum, 119);
    // Stacked: per-category sums of each sign.
    graph_->stacked = 1;
    bgrScaleAxes(graph_);
    EXPECT_GE(values->maximum, 120);
    EXPECT_LE(values->minimum, -40);
}

}  // namespace

namespace {

// Cut to seven decimals, three steps of 33.3333333 reach just 99.9999999. The end label must still
// appear, and read 100.
TEST_F(AxisScale, TheLastLabelWithinTheToleranceIsShown)
{
    BGRAxis* axis = bgrGetAxis(graph_, kBgrValuesAxis);
    axis->autoscale = 0;
    axis->majorDivisions = 3;
    bgrAxisSetNumberRange(axis, 0, 100);
    bgrAxisRangeNumbers(axis, 0, 0);
    EXPECT_EQ(labels(axis), (std::vector<std::string>{"0", "33.3333333", "66.6666666", "100"}));
}

TEST_F(AxisScale, DateAxesStepByTheirUnit)
{
    bgrSetNumberedSampleData(graph_, 0);
    BGRAxis* values = bgrGetAxis(graph_, kBgrValuesAxis);
    ASSERT_EQ(bgrAxisSetDataType(values, kBgrTypeDate), 0);
    bgrScaleAxes(graph_);
    // The samples span four months of 1995: by two weeks, and the user's
    // round-to unit stays as it was.
    EXPECT_EQ(values->stepUnit, kBgrUnitDays);
    EXPECT_EQ(values->majorStep, 14);
    EXPECT_EQ(values->roundToUnit, 0);
    const std::vector<std::string> days = labels(values);
    // Labels stand at both ends of the divisions, hence one more label than divisions.
    ASSERT_EQ(days.size(), static_cast<size_t>(values->divisionCount) + 1);
    for (const std::string& d : days)
        EXPECT_NE(d.find("1995"), std::string::npos) << d;
    // A time axis steps by hours.
    ASSERT_EQ(bgrAxisSetDataType(values, kBgrTypeTime), 0);
    bgrScaleAxes(graph_);
    EXPECT_EQ(values->stepUnit, kBgrUnitHours);
    EXPECT_EQ(labels(values).size(), static_cast<size_t>(values->divisionCount) + 1);
    // The category axis of dates labels each category.
    ASSERT_EQ(bgrAxisSetDataType(bgrGetAxis(graph_, kBgrCategoryAxis), kBgrTypeDate), 0);
    bgrScaleAxes(graph_);
    // Categories are not divisions: there is one label for each of the five, with none added for
    // the end.
    EXPECT_EQ(labels(bgrGetAxis(graph_, kBgrCategoryAxis)).size(), 5u);
}

// Starting from 31 December 2026, 10:00, each step crosses into a larger unit. Eleven months lead
// to November, which has no 31st, so the day drops to 30. Going back 601 minutes, or 10 hours and
// 1 minute, ends at 23:59 on 30 December; the minute is not compared.
TEST_F(AxisScale, DateTimeStepsCarryIntoLargerUnits)
{
    struct Case {
        int32_t unit;
        int32_t n;
        int year;
        int month;
        int day;
        int hour;
    };
    const Case cases[] = {
        {kBgrUnitMonths, 11, 2027, 11, 30, 10},
        {kBgrUnitYears, 2, 2028, 12, 31, 10},
        {kBgrUnitDays, 1, 2027, 1, 1, 10},
        {kBgrUnitHours, 15, 2027, 1, 1, 1},
        {kBgrUnitMinutes, -601, 2026, 12, 30, 23},
    };
    for (const Case& c : cases) {
        ShDateTime v{};
        dtSet(&v, 2026, 12, 31, 10, 0, 0, 0);
        ASSERT_EQ(bgrDateTimeAdd(&v, c.unit, c.n), 0) << c.unit;
        EXPECT_EQ(v.year + 1900, c.year);
        EXPECT_EQ(v.month + 1, c.month);
        EXPECT_EQ(v.day, c.day);
        EXPECT_EQ(v.hour, c.hour);
    }
    ShDateTime time{};
    dtSet(&time, 2000, 1, 1, 5, 0, 0, 0);
    time.year = DT_NO_DATE;
    // A time without a date has no day to carry into, so a step of days or of 129 hours is
    // refused. The refused calls leave the value alone: 5 + 20 hours passes midnight to 1.
    EXPECT_EQ(bgrDateTimeAdd(&time, kBgrUnitHours, 129), -1);
    EXPECT_EQ(bgrDateTimeAdd(&time, kBgrUnitDays, 1), -1);
    EXPECT_EQ(bgrDateTimeAdd(&time, kBgrUnitHours, 20), 0);
    EXPECT_EQ(time.hour, 1);
    // Unit 8 is the round-to unit a category axis takes on with numbers; it is no step of a
    // date-time.
    EXPECT_EQ(bgrDateTimeAdd(&time, 8, 1), -1);
}

}  // namespace
