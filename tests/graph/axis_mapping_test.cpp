// Values onto an axis's pixels: linear and logarithmic numbers, the origin,
// the minor tics of a decade and date-time values by the step unit; and the
// automatic scaling of date, time and date-time axes.

#include "graph/axis.h"
#include "graph/axis_bounds.h"
#include "graph/axis_mapping.h"
#include "graph/axis_scale.h"
#include "graph/graph_interface.h"
#include "tests/graph/graph_fixture.h"

namespace {

// Checks how numbers and date-time values become pixels on the values axis, and how a date, time
// or date-time axis picks its step. SetUp builds a small graph and takes its values axis; a test
// then writes a range straight into the axis or lets the scaling fill it, and compares pixels,
// bounds and steps. DateScaling builds on this fixture: its scale() changes the axis to the wanted
// type, wraps two date-times as values and scales over them. Its first() and last() read the
// bounds left on the axis, so they rely on a scaling call that succeeded.
class Mapping : public GraphFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because context_, which the graph below needs, is inherited
        // from it.
        GraphFixture::SetUp();
        rfRegisterDefinitionClasses();
        bgrInit(nullptr);
        graph_ = bgrCreateForGob(nullptr, context_, nullptr, 400, 300);
        // A failed assertion returns from SetUp at once, so no axis is asked of a null graph, and
        // GoogleTest then skips the test body.
        ASSERT_NE(graph_, nullptr);
        axis_ = bgrGetAxis(graph_, kBgrValuesAxis);
    }
    void TearDown() override
    {
        // The graph goes before the base fixture is torn down, the reverse of the order in SetUp.
        // The axis was taken from the graph and is not released separately.
        bgrDestroy(graph_);
        GraphFixture::TearDown();
    }
    void range(double low, double high, int32_t scale)
    {
        // Writing the fields directly bypasses the automatic rounding, so a test gets exactly
        // these ends. The steps and the division count are not brought in line with them.
        axis_->minimum = low;
        axis_->maximum = high;
        axis_->style[kBgrStyleScaleType] = scale;
    }

    BGRGraph* graph_ = nullptr;
    BGRAxis* axis_ = nullptr;
};

// Results round to the nearest pixel: 2 on 0..3 over 100 pixels is 66.67 and gives 67. On a
// logarithmic scale the logarithms share out the pixels, so 10 on 1..1000 lies a third of the way
// along 300 pixels, at 100. Zero and negative numbers have no logarithm and count as 0, the
// logarithm of 1.
TEST_F(Mapping, NumbersMapOntoThePixelsBetweenTheEnds)
{
    struct Case {
        double low, high;
        int32_t scale;
        // Pixels of the two ends: a belongs to low and b to high, and a may be the greater. From
        // 200 to 100, the value 25 lies a quarter of the way, at 200 - 25 = 175.
        int32_t a, b;
        double value;
        int32_t pixel;
    };
    const Case cases[] = {
        {0, 100, kBgrScaleLinear, 0, 100, 50, 50},  // halfway on 101 pixels
        {0, 100, kBgrScaleLinear, 10, 110, 25, 35},
        {0, 100, kBgrScaleLinear, 200, 100, 25, 175},  // an upright axis runs upwards
        {0, 100, kBgrScaleLinear, 0, 100, 250, 100},   // clamped to the nearer end
        {0, 100, kBgrScaleLinear, 0, 100, -9, 0}, {0, 3, kBgrScaleLinear, 0, 100, 1, 33},
        {0, 3, kBgrScaleLinear, 0, 100, 2, 67},
        {5, 5, kBgrScaleLinear, 7, 100, 5, 7},  // an empty range maps to a
        {1, 1000, kBgrScaleLog10, 0, 300, 10, 100}, {1, 1000, kBgrScaleLog10, 0, 300, 100, 200},
        {1, 1000, kBgrScaleLog10, 0, 300, 0, 0},  // to the pixel of 1
        {1, 1000, kBgrScaleLog10, 0, 300, -5, 0},
        {10, 1000, kBgrScaleLog10, 20, 220, 0, 20},  // 1 outside: the first pixel
    };
    for (const Case& c : cases) {
        range(c.low, c.high, c.scale);
        EXPECT_EQ(bgrAxisNumberToPixel(axis_, c.a, c.b, c.value), c.pixel)
            << c.low << ".." << c.high << " scale " << c.scale << " value " << c.value;
    }
    range(0, 100, kBgrScaleLinear);
    // The fraction variant leaves the position unrounded, so 12.5 comes back as it is.
    EXPECT_DOUBLE_EQ(bgrAxisNumberToFraction(axis_, 0, 100, 12.5), 12.5);
}

TEST_F(Mapping, TheOriginIsWhereZeroLies)
{
    range(-50, 50, kBgrScaleLinear);
    EXPECT_EQ(bgrAxisOriginPixel(axis_, 0, 200), 100);
    range(10, 50, kBgrScaleLinear);
    // Zero lies outside 10..50, and -1 reports that there is no origin; it is not a position and
    // must not be drawn at.
    EXPECT_EQ(bgrAxisOriginPixel(axis_, 0, 200), -1);
    double out = 0;
    EXPECT_EQ(bgrAxisOriginFraction(axis_, 0, 200, &out), -1);
    range(1, 100, kBgrScaleLog10);
    // A logarithmic axis has no zero, so the origin falls where the logarithm is 0, at the value
    // 1, which is the low end here.
    EXPECT_EQ(bgrAxisOriginPixel(axis_, 0, 200), 0);
}

// Tic i lies at log10(i) of the decade's length: log10(2) is 0.301, giving pixel 30, and log10(7)
// is 0.845, giving 85. Index 0 is given the start of the decade, like index 1.
TEST_F(Mapping, LogarithmicMinorTicsSitAtTheLogsOfTwoToNine)
{
    const int32_t expected[] = {0, 0, 30, 48, 60, 70, 78, 85, 90, 95, 100};
    for (int32_t i = 0; i <= 10; ++i)
        EXPECT_EQ(bgrAxisLogMinorPixel(0, 100, i), expected[i]) << i;
    EXPECT_EQ(bgrAxisLogMinorPixel(100, 0, 2), 70);
}

// Month and day count from 1 here, but the stored year counts from 1900 and the stored month from
// 0, which is the form the bounds tests compare. Without an hour the value is a date alone; an
// explicit hour of 0 means midnight.
ShDateTime date(int year, int month, int day, int hour = DT_NO_TIME, int minute = 0)
{
    ShDateTime d{};
    dtSet(&d, year, month, day, hour, minute, 0, 0);
    return d;
}

class DateScaling : public Mapping {
protected:
    // Scales the values axis of the type over the two values.
    int32_t scale(int32_t type, const ShDateTime& low, const ShDateTime& high)
    {
        // The type comes first, so that the axis is already a date or time axis when the values
        // are made for its value part and scaled.
        bgrChangeAxisDataType(graph_, kBgrValuesAxis, type);
        BGRDateTimeValue a(graph_->place(), axis_->valuePart, low);
        BGRDateTimeValue b(graph_->place(), axis_->valuePart, high);
        return bgrScaleDateTimeAxis(axis_, &a, &b);
    }
    const ShDateTime& first() const
    {
        // The cast is unchecked: it holds only while the axis's bounds are date-time values, as
        // they are after scale() has returned 0.
        return static_cast<BGRDateTimeValue*>(axis_->lowerBound)->value;
    }
    const ShDateTime& last() const
    {
        return static_cast<BGRDateTimeValue*>(axis_->upperBound)->value;
    }
};

// The divisions cover the rounded bounds, not the bare data. The first case runs from midnight on
// 4 March to midnight on 7 March: 72 hours in steps of 12 make 6. The month from 1 February to 1
// March 2024 has 29 days, and steps of 7 need a fifth division to cover them.
TEST_F(DateScaling, TheSpanChoosesTheUnitAndTheStep)
{
    struct Case {
        const char* what;
        int32_t type;
        ShDateTime low, high;
        int32_t unit;
        double step;
        int32_t divisions;
    };
    const Case cases[] = {
        {"three days by hours", kBgrTypeDateTime, date(2024, 3, 4, 9, 30), date(2024, 3, 7, 0),
            kBgrUnitHours, 12, 6},
        {"a year of dates by months", kBgrTypeDate, date(2023, 1, 1), date(2023, 12, 31),
            kBgrUnitMonths, 2, 6},
        {"ten years by years", kBgrTypeDate, date(2000, 1, 1), date(2009, 12, 30), kBgrUnitYears, 2,
            5},
        {"a month by weeks", kBgrTypeDate, date(2024, 2, 1), date(2024, 3, 1), kBgrUnitDays, 7, 5},
        {"an hour by minutes", kBgrTypeTime, date(1900, 1, 1, 0, 10), date(1900, 1, 1, 0, 50),
            kBgrUnitMinutes, 10, 5},
    };
    for (const Case& c : cases) {
        ShDateTime low = c.low;
        ShDateTime high = c.high;
        // A time value carries no date. The 1 January 1900 in the table is there just to fill
        // dtSet's arguments, and this mark replaces its year.
        if (c.type == kBgrTypeTime)
            low.year = high.year = DT_NO_DATE;
        ASSERT_EQ(scale(c.type, low, high), 0) << c.what;
        EXPECT_EQ(axis_->stepUnit, c.unit) << c.what;
        EXPECT_DOUBLE_EQ(axis_->majorStep, c.step) << c.what;
        EXPECT_EQ(axis_->divisionCount, c.divisions) << c.what;
    }
}

TEST_F(DateScaling, BoundsRoundToWholeSteps)
{
    ASSERT_EQ(scale(kBgrTypeDateTime, date(2024, 3, 4, 9, 30), date(2024, 3, 7, 0)), 0);
    EXPECT_EQ(first().day, 4);
    EXPECT_EQ(first().hour, 0);  // the first day's midnight
    EXPECT_EQ(first().minute, 0);
    // The lower bound goes back from 10 March to 1 March and the upper one on to 1 January 2024.
    // That makes ten months, or five whole steps of two.
    ASSERT_EQ(scale(kBgrTypeDate, date(2023, 3, 10), date(2023, 12, 31)), 0);
    EXPECT_EQ(axis_->stepUnit, kBgrUnitMonths);
    EXPECT_EQ(first().month, 2);  // March, a multiple of the two months' step
    EXPECT_EQ(first().day, 1);
    EXPECT_EQ(last().year, 124);  // 1 January of the next year
    EXPECT_EQ(last().month, 0);
    EXPECT_EQ(last().day, 1);
}

TEST_F(DateScaling, EqualValuesWidenTheAxis)
{
    ASSERT_EQ(scale(kBgrTypeDate, date(2024, 3, 1), date(2024, 3, 1)), 0);
    EXPECT_GE(last().month, 8);  // six months on, then rounded
    ShDateTime noon = date(1900, 1, 1, 12, 0);
    // Without the mark this would be a date-time, not the bare time a time axis scales.
    noon.year = DT_NO_DATE;
    ASSERT_EQ(scale(kBgrTypeTime, noon, noon), 0);
    EXPECT_EQ(axis_->stepUnit, kBgrUnitHours);
}

TEST_F(DateScaling, AStepBelowOneUnitStepsByOne)
{
    // A round-to value between 0 and 1 would give a step of 0.
    bgrChangeAxisDataType(graph_, kBgrValuesAxis, kBgrTypeDate);
    // The rounding fields are set after the type, so the axis already has its type when scale()
    // asks for the same one again.
    axis_->roundTo = 0.5;
    axis_->roundToUnit = kBgrUnitDays;
    ASSERT_EQ(scale(kBgrTypeDate, date(2024, 1, 1), date(2024, 1, 11)), 0);
    EXPECT_DOUBLE_EQ(axis_->majorStep, 1);
    EXPECT_EQ(axis_->divisionCount, 10);
    // A span of two microseconds likewise (bounds the user set).
    axis_->roundTo = 0;
    bgrChangeAxisDataType(graph_, kBgrValuesAxis, kBgrTypeDateTime);
    ShDateTime a = date(2024, 1, 1, 10, 0);
    ShDateTime b = a;
    b.microseconds = 2;
    // With automatic scaling off, the null values passed below are no error: the range comes from
    // the bounds the user set.
    axis_->autoscale = 0;
    ASSERT_EQ(bgrSetAxisDateTimeRange(graph_, kBgrValuesAxis, a, b), 0);
    ASSERT_EQ(bgrScaleDateTimeAxis(axis_, nullptr, nullptr), 0);
    EXPECT_EQ(axis_->stepUnit, kBgrUnitMicroseconds);
    EXPECT_DOUBLE_EQ(axis_->majorStep, 1);
    EXPECT_EQ(axis_->divisionCount, 2);
}

TEST_F(DateScaling, MissingOrForeignValuesAreRefused)
{
    bgrChangeAxisDataType(graph_, kBgrValuesAxis, kBgrTypeDate);
    // Here the axis scales automatically, so missing values leave nothing to scale and give 1.
    // Values of the wrong class, numbers on a date axis, give -1.
    EXPECT_EQ(bgrScaleDateTimeAxis(axis_, nullptr, nullptr), 1);
    BGRNumberValue n(graph_->place(), axis_->valuePart, 3);
    EXPECT_EQ(bgrScaleDateTimeAxis(axis_, &n, &n), -1);
}

TEST_F(Mapping, AnAxisWithoutDataKeepsItsBounds)
{
    // A new graph's values axis runs from 0 to 100 until data come.
    EXPECT_EQ(bgrAxisAutoRange(axis_, nullptr, nullptr), 1);
    bgrScaleAxes(graph_);
    EXPECT_DOUBLE_EQ(axis_->minimum, 0);
    EXPECT_DOUBLE_EQ(axis_->maximum, 100);
    BGRNumberValue low(graph_->place(), axis_->valuePart, 3);
    BGRNumberValue high(graph_->place(), axis_->valuePart, 42);
    EXPECT_EQ(bgrAxisAutoRange(axis_, &low, &high), 0);
    EXPECT_DOUBLE_EQ(axis_->minimum, 0);
    EXPECT_DOUBLE_EQ(axis_->maximum, 50);
    // A user's range needs no data.
    axis_->autoscale = 0;
    axis_->maximum = 80;
    EXPECT_EQ(bgrAxisAutoRange(axis_, nullptr, nullptr), 0);
    EXPECT_GT(axis_->majorStep, 0);
    // Texts are no values.
    axis_->autoscale = 1;
    // The field is set directly because bgrAxisSetDataType refuses strings on a values axis. The
    // same two numbers that scaled above now give -1.
    axis_->dataType = kBgrTypeString;
    EXPECT_EQ(bgrAxisAutoRange(axis_, &low, &high), -1);
}

TEST_F(DateScaling, DateTimesMapByTheStepUnit)
{
    ASSERT_EQ(scale(kBgrTypeDate, date(2023, 1, 1), date(2023, 12, 31)), 0);
    // From 1 January to 1 January of the next year by months: July lies
    // halfway.
    BGRDateTimeValue july(graph_->place(), axis_->valuePart, date(2023, 7, 1));
    // The step unit is the month, so July lies 6 of 12 months along: 6 / 12 * 120 = 60.
    EXPECT_EQ(bgrAxisValueToPixel(axis_, &july, 0, 120), 60);
    BGRDateTimeValue before(graph_->place(), axis_->valuePart, date(2020, 7, 1));
    // Dates beyond the bounds are clamped to the nearer end, as numbers are, and a null value
    // below goes to the first pixel.
    EXPECT_EQ(bgrAxisValueToPixel(axis_, &before, 0, 120), 0);
    BGRDateTimeValue after(graph_->place(), axis_->valuePart, date(2030, 7, 1));
    EXPECT_EQ(bgrAxisValueToPixel(axis_, &after, 0, 120), 120);
    EXPECT_EQ(bgrAxisValueToPixel(axis_, nullptr, 5, 120), 5);
}

}  // namespace
