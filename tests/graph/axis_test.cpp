// The axis object: its defaults, the data types and round-to units each
// kind takes, what a data type change clears, and the settings record.

#include "graph/axis.h"
#include "graph/category_table.h"
#include "graph/data_points.h"
#include "graph/graph_types.h"
#include "graph/series.h"
#include "tests/graph/graph_fixture.h"

namespace {

using Axis = OneGraph;

// Checks the axis object on a graph with its default axes: what it starts with, which settings it
// accepts and what a change clears or converts. The tests call the setters on the values, category
// or series axis and read back the return code together with the state it should have left. In the
// type setter, 0 means changed, 1 nothing to change and -1 refused. The settings record is tested
// as a round trip, read from the axis, altered, written and read again.
TEST_F(Axis, NewAxesHaveTheirKindsDefaults)
{
    const BGRAxis* values = bgrGetAxis(graph_, kBgrValuesAxis);
    const BGRAxis* category = bgrGetAxis(graph_, kBgrCategoryAxis);
    EXPECT_EQ(values->dataType, kBgrTypeNumber);
    EXPECT_EQ(values->maximum, 100.0);
    EXPECT_EQ(values->autoscale, 1);
    EXPECT_EQ(values->style[kBgrStyleOriginLine], 0);
    EXPECT_EQ(category->dataType, kBgrTypeString);
    EXPECT_EQ(category->shadeBackEdge, 1);
    EXPECT_EQ(category->style[kBgrStyleMajorGrid], 5);
    EXPECT_EQ(category->style[kBgrStyleMajorTic], 2);
    EXPECT_EQ(values->elementCode(), 11);
    // The number 3 names no axis, and the answer is null, so a caller with an unchecked number has
    // to test for it.
    EXPECT_EQ(bgrGetAxis(graph_, 3), nullptr);
    EXPECT_EQ(bgrAxisPartNumber(category), 6);
}

TEST_F(Axis, DataTypesAreCheckedByKindAndClearWhatNoLongerFits)
{
    BGRSeries* s = bgrSeriesAt(graph_, bgrAddSeriesByName(graph_, u"s", 0));
    bgrSeriesSetPoint(s, 0, u"a", 1);
    bgrSeriesSetPoint(s, 0, u"b", 2);
    BGRAxis* values = bgrGetAxis(graph_, kBgrValuesAxis);
    BGRAxis* category = bgrGetAxis(graph_, kBgrCategoryAxis);
    BGRAxis* series = bgrGetAxis(graph_, kBgrSeriesAxis);
    // Refused or unchanged types keep the data.
    EXPECT_EQ(bgrAxisSetDataType(values, kBgrTypeString), -1);
    EXPECT_EQ(bgrAxisSetDataType(values, kBgrTypeNumber), 1);
    EXPECT_EQ(bgrAxisSetDataType(series, kBgrTypeNumber), -1);
    // A type of 0 asks for no change and is answered like the type already set, with 1.
    EXPECT_EQ(bgrAxisSetDataType(category, 0), 1);
    EXPECT_EQ(s->points.count, 2);
    EXPECT_EQ(bgrCatCount(graph_->categories), 2);
    // A stacked graph's values are numbers.
    graph_->stacked = 1;
    // Dates cannot be summed into stacks, so the change is refused for as long as the graph is
    // stacked.
    EXPECT_EQ(bgrAxisSetDataType(values, kBgrTypeDate), -1);
    graph_->stacked = 0;
    // A date values axis keeps the categories and clears the points.
    EXPECT_EQ(bgrAxisSetDataType(values, kBgrTypeDate), 0);
    // The points hold values of the old type and go, while the categories belong to the other axis
    // and stay.
    EXPECT_EQ(bgrCatCount(graph_->categories), 2);
    EXPECT_EQ(s->points.count, 0);
    EXPECT_EQ(values->roundToUnit, 0);
    // A number category axis clears categories and points.
    bgrSeriesSetPoint(s, 0, u"c", 3);
    EXPECT_EQ(bgrAxisSetDataType(category, kBgrTypeNumber), 0);
    // Here the categories themselves are of the old type. Points are filed under categories, so
    // both are cleared.
    EXPECT_EQ(bgrCatCount(graph_->categories), 0);
    EXPECT_EQ(s->points.count, 0);
    EXPECT_EQ(category->roundToUnit, 8);
    // A scatter graph's category axis takes no strings.
    graph_->baseKind = kBgrScatterKind;
    EXPECT_EQ(bgrAxisSetDataType(category, kBgrTypeString), -1);
}

TEST_F(Axis, RoundToUnitsFitTheDataType)
{
    BGRAxis* axis = bgrGetAxis(graph_, kBgrValuesAxis);
    struct Case {
        int32_t type;
        int32_t unit;
        int32_t result;
    };
    const Case cases[] = {{kBgrTypeTime, kBgrUnitMonths, -1}, {kBgrTypeTime, kBgrUnitHours, 0},
        {kBgrTypeDate, kBgrUnitMonths, 0}, {kBgrTypeDate, kBgrUnitMinutes, -1},
        {kBgrTypeDateTime, kBgrUnitMicroseconds, 0}, {kBgrTypeNumber, kBgrUnitNumber, 0},
        {kBgrTypeNumber, kBgrUnitDays, -1}, {kBgrTypeNumber, 0, 0}};
    for (const Case& c : cases) {
        // The result is not compared, because a type that repeats from the case before gives 1,
        // not 0.
        bgrAxisSetDataType(axis, c.type);
        // A known unit to start from: a refused call must leave the 5 in place, while an accepted
        // one replaces it, even with 0.
        axis->roundToUnit = 5;
        EXPECT_EQ(bgrAxisSetRoundToUnit(axis, c.unit), c.result) << c.type << " " << c.unit;
        EXPECT_EQ(axis->roundToUnit, c.result == 0 ? c.unit : 5);
    }
}

TEST_F(Axis, TimeAxesShowTheTimeFormat)
{
    BGRAxis* axis = bgrGetAxis(graph_, kBgrValuesAxis);
    bgrPartSetFormat(axis->valuePart, u"[General]", kBgrTypeNumber, true);
    ASSERT_EQ(bgrAxisSetDataType(axis, kBgrTypeTime), 0);
    // The change of type replaces the value part's format too, so a number format does not stay on
    // a time axis. Going back to numbers brings [General] again.
    EXPECT_EQ(std::u16string(axis->valuePart->format.text), u"[TIME]");
    ASSERT_EQ(bgrAxisSetDataType(axis, kBgrTypeNumber), 0);
    EXPECT_EQ(std::u16string(axis->valuePart->format.text), u"[General]");
}

TEST_F(Axis, SettingsRecordRoundTrips)
{
    BGRAxis* axis = bgrGetAxis(graph_, kBgrValuesAxis);
    BGRAxisSettings s{};
    // Reading first fills the whole record with the axis's present settings, so that writing it
    // back later changes just the fields altered here.
    ASSERT_EQ(bgrAxisGetSettings(axis, &s), 0);
    // An autoscaled axis reports no range, even after scaling.
    axis->minimum = -20;
    axis->maximum = 80;
    ASSERT_EQ(bgrAxisGetSettings(axis, &s), 0);
    // The axis holds -20..80, but while it scales itself these are results, not settings.
    // Reporting them would turn them into a user's range once the record is written back.
    EXPECT_EQ(s.minimum, 0);
    EXPECT_EQ(s.maximum, 0);
    s.label = u"Amount";
    // Turning automatic scaling off is what makes the minimum and maximum below count as the
    // user's range.
    s.autoscale = 0;
    s.minimum = 5;
    s.maximum = 55;
    s.majorDivisions = 5;
    s.style[kBgrStyleScaleType] = kBgrScaleLog10;
    s.roundToUnit = kBgrUnitNumber;
    ASSERT_EQ(bgrAxisSetSettings(axis, &s), 0);
    BGRAxisSettings back{};
    bgrAxisGetSettings(axis, &back);
    EXPECT_EQ(std::u16string(back.label), u"Amount");
    EXPECT_EQ(back.autoscale, 0);
    EXPECT_EQ(back.minimum, 5);
    EXPECT_EQ(back.maximum, 55);
    EXPECT_EQ(back.majorDivisions, 5);
    EXPECT_EQ(back.style[kBgrStyleScaleType], kBgrScaleLog10);
    // A date axis exchanges its range as date-times.
    s.dataType = kBgrTypeDate;
    // For a date axis the range travels in the date-time fields; the numbers 5 and 55 still in the
    // record play no part.
    dtSet(&s.minimumDateTime, 2020, 1, 1, 0, 0, 0, 0);
    dtSet(&s.maximumDateTime, 2021, 6, 30, 0, 0, 0, 0);
    s.roundToUnit = kBgrUnitMonths;
    ASSERT_EQ(bgrAxisSetSettings(axis, &s), 0);
    bgrAxisGetSettings(axis, &back);
    // Years are stored from 1900, so 2021 reads as 121.
    EXPECT_EQ(back.maximumDateTime.year, 121);
    EXPECT_EQ(back.roundToUnit, kBgrUnitMonths);
    WCHAR text[64] = {};
    // The buffer starts empty, so a first character other than 0 shows that the minimum was
    // written as text; the wording itself is left open.
    EXPECT_NE(bgrAxisMinText(axis, text, 64), nullptr);
    EXPECT_NE(text[0], 0);
}

TEST_F(Axis, FontsFollowTheGraphSize)
{
    BGRAxis* axis = bgrGetAxis(graph_, kBgrCategoryAxis);
    bgrAxisSetFontHeight(axis, 15);
    EXPECT_EQ(axis->labelPart->font.lfHeight, 15);
    bgrAxisScaleFont(axis, 0.9333);
    // 15 * 0.9333 is 13.9995, which rounds to 14 where cutting off would give 13. The height was
    // read from the label part above and is read from the value part here, so both parts follow
    // the axis's font.
    EXPECT_EQ(axis->valuePart->font.lfHeight, 14);
}

}  // namespace
