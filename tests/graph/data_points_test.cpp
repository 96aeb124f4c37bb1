// Series and their data points: overlay names, points set by category,
// position and typed data, the data types the axes take, and the sums.

#include <string>
#include <vector>

#include "graph/axis.h"
#include "graph/category_table.h"
#include "graph/data_points.h"
#include "graph/graph_types.h"
#include "graph/series.h"
#include "tests/graph/graph_fixture.h"

namespace {

// The tests drive the graph that the OneGraph fixture supplies through the bgrSeries functions and
// read back return codes, point counts, axis data types and the number of categories. The add
// helper puts a named series on graph_, while number, text and date build the typed data that
// bgrSeriesSetPointData takes, with the category before the value. Series, categories and axis
// types belong to the same graph, so the order of calls within a test matters: what earlier calls
// stored decides whether a later datum fits.
class DataPoints : public OneGraph {
protected:
    BGRSeries* add(const char16_t* name)
    {
        // The add call returns the number of the series, counted from 1, and bgrSeriesAt turns
        // that number into the pointer the tests work with.
        return bgrSeriesAt(graph_, bgrAddSeriesByName(graph_, name, 0));
    }
    static BGRDatum number(double n) { return BGRDatum{kBgrTypeNumber, false, n, nullptr, {}}; }
    static BGRDatum text(const char16_t* t) { return BGRDatum{kBgrTypeString, false, 0, t, {}}; }
    static BGRDatum date(int y, int m, int d)
    {
        // The braces fill type, null flag, number and string in that order; the date itself goes
        // in through dtSet.
        BGRDatum datum{kBgrTypeDate, false, 0, nullptr, {}};
        dtSet(&datum.dateTime, y, m, d, 0, 0, 0, 0);
        return datum;
    }
};

TEST_F(DataPoints, OverlayNamesMarkOverlaysOnBarKindsOnly)
{
    struct Case {
        int32_t type;
        int32_t overlay;
    };
    // The mark is cut from the name for these five types, but the overlay flag is set for 6 and 1
    // alone.
    for (const Case& c : {Case{6, 1}, Case{1, 1}, Case{11, 0}, Case{12, 0}, Case{13, 0}}) {
        bgrClearGraphData(graph_, kBgrClearAll);
        graph_->type = c.type;
        graph_->baseKind = bgrBaseKindOf(c.type);
        BGRSeries* s = add(u"@overlay\tSales");
        EXPECT_EQ(std::u16string(s->name.text), u"Sales");
        EXPECT_EQ(s->overlay, c.overlay) << c.type;
        // Adding a name the graph already has returns the number of the existing series, here 1,
        // instead of making a second one.
        EXPECT_EQ(bgrAddSeriesByName(graph_, u"Sales", 0), 1);
    }
    EXPECT_FALSE(bgrIsOverlayName(u"@OVERLAY"));
    // Over-long names compare as empty.
    const std::u16string longName(129, u'n');
    BGRSeries* named = add(longName.c_str());
    EXPECT_EQ(bgrSeriesSameName(named, u""), 1);
    EXPECT_EQ(bgrSeriesSameName(named, u"@Overlay\tSales"), 0);
    // Series 1 is still the "Sales" left by the last round of the loop. It matches because the
    // comparison passes over the overlay mark in the name it is given.
    EXPECT_EQ(bgrSeriesSameName(bgrSeriesAt(graph_, 1), u"@Overlay\tSales"), 1);
    EXPECT_EQ(bgrAddSeriesByName(graph_, u"x", -1), -1);
}

TEST_F(DataPoints, SettingAPointPastTheEndLeavesGaps)
{
    BGRSeries* s = add(u"s");
    // Points count from 1, so setting point 5 of an empty series makes the list five long and
    // leaves null pointers at 1 to 4.
    EXPECT_EQ(bgrSeriesSetPoint(s, 5, nullptr, 9), 5);
    EXPECT_EQ(s->points.count, 5);
    for (int32_t i = 1; i <= 4; ++i)
        EXPECT_EQ(bgrSeriesPoint(s, i), nullptr);
    EXPECT_EQ(bgrSeriesPointNumber(s, 5), 9);
    // With neither a position nor a category there is no place for the value, hence -1.
    EXPECT_EQ(bgrSeriesSetPoint(s, 0, nullptr, 1), -1);
    EXPECT_EQ(bgrSeriesSetPointNull(s, 0), -1);
    // Nulling a gap succeeds just as nulling a real point does. Point 5 keeps its object and has
    // its null flag set.
    EXPECT_EQ(bgrSeriesSetPointNull(s, 3), 0);
    EXPECT_EQ(bgrSeriesSetPointNull(s, 5), 0);
    EXPECT_EQ(bgrSeriesPoint(s, 5)->null, 1);
    EXPECT_EQ(bgrSeriesRemovePoint(s, 6), -1);
    graph_->baseKind = kBgrScatterKind;
    // Scatter graphs refuse a point placed by category; their points are set with an x value
    // instead.
    EXPECT_EQ(bgrSeriesSetPoint(s, 1, u"a", 1), -1);
}

TEST_F(DataPoints, TypedDataAreCheckedAgainstTheAxes)
{
    BGRSeries* s = add(u"s");
    const BGRDatum one[] = {number(4)};
    // A single datum is taken as the value, without a category, and the return value is the number
    // of the point.
    EXPECT_EQ(bgrSeriesSetPointData(s, 0, one, 1), 1);
    const BGRDatum pair[] = {text(u"a"), number(7)};
    // The first category takes the first point.
    EXPECT_EQ(bgrSeriesSetPointData(s, 0, pair, 2), 1);
    EXPECT_EQ(bgrSeriesPointNumber(s, 1), 7);
    EXPECT_EQ(bgrSeriesSetPointData(s, -1, pair, 2), -1);
    // The count is refused with its own code, -2, before the types matter; pair holds two
    // elements, so a third must not be read.
    EXPECT_EQ(bgrSeriesSetPointData(s, 0, pair, 3), -2);
    // A string value never goes into the values axis.
    const BGRDatum textValue[] = {text(u"b"), text(u"x")};
    EXPECT_EQ(bgrSeriesSetPointData(s, 0, textValue, 2), -5);
    // A datum of another type is refused while the graph holds data: the
    // categories and points stay.
    const BGRDatum dated[] = {date(2026, 1, 5), number(1)};
    EXPECT_EQ(bgrSeriesSetPointData(s, 0, dated, 2), -5);
    EXPECT_EQ(s->points.count, 1);
    EXPECT_EQ(bgrSeriesPointNumber(s, 1), 7);
    EXPECT_EQ(bgrCatCount(graph_->categories), 1);
    EXPECT_EQ(bgrGetAxis(graph_, kBgrCategoryAxis)->dataType, kBgrTypeString);
    // A null value makes the point null and keeps its place.
    BGRDatum nullValue[] = {text(u"a"), number(0)};
    nullValue[1].null = true;
    EXPECT_EQ(bgrSeriesSetPointData(s, 1, nullValue, 2), 1);
    EXPECT_EQ(bgrSeriesPoint(s, 1)->null, 1);
    EXPECT_EQ(s->points.count, 1);
}

TEST_F(DataPoints, AnEmptyGraphTakesTheTypesOfItsFirstData)
{
    BGRSeries* s = add(u"s");
    const BGRDatum dated[] = {date(2026, 1, 5), number(1)};
    EXPECT_EQ(bgrSeriesSetPointData(s, 0, dated, 2), 1);
    EXPECT_EQ(bgrGetAxis(graph_, kBgrCategoryAxis)->dataType, kBgrTypeDate);
    // Fixed data types refuse even an empty graph.
    bgrClearGraphData(graph_, kBgrClearCategories);
    graph_->dataTypesChangeable = 0;
    const BGRDatum texts[] = {text(u"a"), number(1)};
    // The graph was emptied first, so the refusal comes from dataTypesChangeable and not from data
    // still held.
    EXPECT_EQ(bgrSeriesSetPointData(s, 0, texts, 2), -5);
    // A stacked graph takes number values only.
    graph_->dataTypesChangeable = 1;
    graph_->stacked = 1;
    const BGRDatum dateValue[] = {date(2026, 1, 5)};
    EXPECT_EQ(bgrSeriesSetPointData(s, 0, dateValue, 1), -5);
}

TEST_F(DataPoints, SumsSkipValuesThatAreNoNumbers)
{
    BGRSeries* s = add(u"s");
    bgrSeriesSetPoint(s, 1, nullptr, 5);
    bgrSeriesSetPoint(s, 2, nullptr, -3);
    BGRTextValue word(graph_->place(), nullptr, u"n/a");
    bgrSeriesSetPointValues(s, 3, nullptr, &word);
    bgrSeriesSetPoint(s, 4, nullptr, 1);
    bgrSeriesSetPointNull(s, 4);
    // The sum is 5 - 3 = 2. The text adds nothing, and neither does point 4, whose 1 was nulled;
    // counting it would give 3.
    EXPECT_EQ(bgrSeriesSum(s), 2);
    EXPECT_EQ(bgrSeriesPositiveSum(s), 5);
    EXPECT_EQ(bgrSeriesNegativeSum(s), -3);
    EXPECT_EQ(bgrSeriesPointNumber(s, 3), 0);
    // A number past the end reads as 0, just like the text point, so 0 alone does not tell that a
    // point exists.
    EXPECT_EQ(bgrSeriesPointNumber(s, 9), 0);
    double n = 0;
    ASSERT_NE(bgrSeriesMaxValue(s), nullptr);
    bgrSeriesMaxValue(s)->number(&n);
    EXPECT_NE(bgrSeriesMinNonNegValue(s), nullptr);
}

TEST_F(DataPoints, ScatterPointsCarryTheirOwnX)
{
    graph_->baseKind = kBgrScatterKind;
    BGRSeries* s = add(u"s");
    EXPECT_EQ(bgrSeriesSetXYPoint(s, 1, 3, 30), 1);
    // Inserting at 1 moves the point with x = 3 to place 2. Position 0 appends on insertion, which
    // gives 3, while bgrSeriesSetXYPoint refuses it.
    EXPECT_EQ(bgrSeriesInsertXYPoint(s, 1, 1, 10), 1);
    EXPECT_EQ(bgrSeriesInsertXYPoint(s, 0, 9, 90), 3);
    EXPECT_EQ(bgrSeriesSetXYPoint(s, 0, 1, 1), -1);
    double x = 0;
    bgrGraphMinX(graph_)->number(&x);
    EXPECT_EQ(x, 1);
    bgrGraphMaxX(graph_)->number(&x);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(bgrCatCount(graph_->categories), 0);
}

TEST_F(DataPoints, ClearingRemovesWhatItNames)
{
    BGRSeries* s = add(u"s");
    add(u"t");
    bgrSeriesSetPoint(s, 0, u"a", 1);
    EXPECT_EQ(bgrClearGraphData(graph_, kBgrClearPoints), 0);
    EXPECT_EQ(s->points.count, 0);
    // Clearing the points leaves the category "a" and both series in place; the next call then
    // removes the series.
    EXPECT_EQ(bgrCatCount(graph_->categories), 1);
    EXPECT_EQ(bgrClearGraphData(graph_, kBgrClearSeries), 0);
    EXPECT_EQ(bgrSeriesCount(graph_), 0);
    EXPECT_EQ(bgrClearGraphData(graph_, 4), -1);
}

}  // namespace
