// The function interface of a graph: its creation with the defaults of a
// new graph, the clamps and refusals of its settings, the axis setters and
// getters, the bounds, and series and data points by number.

#include <cmath>
#include <string>

#include "graph/axis_bounds.h"
#include "graph/category_table.h"
#include "graph/graph_interface.h"
#include "graph/graph_types.h"
#include "graph/series.h"
#include "tests/graph/graph_fixture.h"

namespace {

// Drives one graph through its public functions and checks both the answer of each call and the
// state it leaves, mostly by tables of cases run in a loop. Every test gets a new 400 by 300 graph
// without an owner, destroyed in TearDown before the memory context closes. Rows of a table share
// that graph, so loops put back the field or range under test before each row where a leftover
// could hide a failure. Several tests also write rebuild directly, to see whether the next call
// sets it again.
class Interface : public GraphFixture {
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        rfRegisterDefinitionClasses();
        bgrInit(nullptr);
        graph_ = bgrCreateForGob(nullptr, context_, nullptr, 400, 300);
        ASSERT_NE(graph_, nullptr);
    }
    void TearDown() override
    {
        bgrDestroy(graph_);
        GraphFixture::TearDown();
    }

    BGRGraph* graph_ = nullptr;
};

TEST_F(Interface, ANewGraphIsABlackOnWhiteColumnGraphWithTheLegendBelow)
{
    EXPECT_EQ(bgrGetGraphType(graph_), 6);
    EXPECT_EQ(bgrGetColor(graph_), 0x000000u);
    EXPECT_EQ(bgrGetBackColor(graph_), 0xFFFFFFu);
    EXPECT_EQ(bgrGetShadeColor(graph_), 0x7F7F7Fu);
    EXPECT_EQ(bgrGetLegend(graph_), 4);
    EXPECT_EQ(bgrGetSeriesCount(graph_), 0);
    EXPECT_EQ(bgrGetFrame(graph_), 1);
    EXPECT_DOUBLE_EQ(bgrGetAxisMinimum(graph_, kBgrValuesAxis), 0.0);
    EXPECT_DOUBLE_EQ(bgrGetAxisMaximum(graph_, kBgrValuesAxis), 100.0);
    EXPECT_EQ(bgrGetCurrentGraph(), graph_);

    // The newest graph becomes the current one. It is destroyed in this test because TearDown only
    // knows graph_.
    BGRGraph* second = bgrCreateForGob(nullptr, context_, nullptr, 10, 10);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(bgrGetCurrentGraph(), second);
    EXPECT_EQ(bgrDestroy(second), 0);
    // A missing graph is answered with -1, and creation without a memory context gives null.
    EXPECT_EQ(bgrDestroy(nullptr), -1);
    EXPECT_EQ(bgrCreateForGob(nullptr, nullptr, nullptr, 10, 10), nullptr);
}

TEST_F(Interface, SettingsClampOrRefuseOutOfRangeValues)
{
    // One row names the type to switch to, the setter with its argument and expected answer, then
    // the getter and the value it should read. An answer of 0 means the value was taken as given,
    // 1 that it was clamped first, and -1 that it was refused.
    struct Case {
        const char* what;
        int32_t type;
        int32_t (*set)(BGRGraph*, int32_t);
        int32_t value;
        int32_t result;
        int32_t (*get)(const BGRGraph*);
        int32_t stored;
    };
    // The overlap setter takes an int16_t, so this wrapper gives it the signature of the table. It
    // captures nothing, which is what lets it convert to a plain function pointer.
    auto overlap = [](BGRGraph* g, int32_t v) {
        return bgrSetOverlapPercent(g, static_cast<int16_t>(v));
    };
    // The rows show overlap held to 0 to 100, spacing to 0 to 999 and depth to 10 to 500. An
    // overlap of 150 on type 6, for example, answers 1 and reads back as 100, while an overlap of
    // 40 on type 11 answers -1 and stores nothing.
    const Case cases[] = {
        {"overlap on a column graph", 6, overlap, 150, 1, bgrGetOverlap, 100},
        {"overlap below 0", 6, overlap, -3, 1, bgrGetOverlap, 0},
        {"overlap taken", 1, overlap, 40, 0, bgrGetOverlap, 40},
        {"overlap on a 3D bar graph", 2, overlap, 40, 0, bgrGetOverlap, 40},
        {"overlap on a line graph", 11, overlap, 40, -1, bgrGetOverlap, 0},
        {"spacing below 0", 6, bgrSetSpacing, -5, 1, bgrGetSpacing, 0},
        {"spacing above 999", 6, bgrSetSpacing, 1200, 1, bgrGetSpacing, 999},
        {"depth below 10", 7, bgrSetDepth, 5, 1, bgrGetDepth, 10},
        {"depth above 500", 7, bgrSetDepth, 900, 1, bgrGetDepth, 500},
        {"perspective 0", 7, bgrSetPerspective, 0, 1, bgrGetPerspective, 1},
        {"elevation below -90", 7, bgrSetElevation, -120, 1, bgrGetElevation, -90},
        {"rotation taken", 7, bgrSetRotation, 45, 0, bgrGetRotation, 45},
        {"3D on a 2D type", 6, bgrSet3D, 1, -1, bgrGet3D, 0},
        {"3D off on a 2D type", 6, bgrSet3D, 0, 0, bgrGet3D, 0},
        {"legend placement", 6, bgrSetLegend, 2, 0, bgrGetLegend, 2},
    };
    for (const Case& c : cases) {
        // The answer is not checked here, because rows that repeat the type of the row before get
        // 1 for no change.
        bgrSetGraphType(graph_, c.type);
        // Without this, the refused row for the line graph would read the 40 left by the row
        // before it instead of 0.
        graph_->overlap = 0;
        EXPECT_EQ(c.set(graph_, c.value), c.result) << c.what;
        EXPECT_EQ(c.get(graph_), c.stored) << c.what;
    }
}

TEST_F(Interface, TheCurrentTypeIsLeftAsItIs)
{
    // A placement other than the 4 of a new graph, so that an unwanted reset by the next type call
    // would show.
    bgrSetLegend(graph_, 2);
    // Cleared by hand so that the 1 read further down must come from the type calls in between.
    graph_->rebuild = 0;
    EXPECT_EQ(bgrSetGraphType(graph_, 6), 1);
    EXPECT_EQ(bgrGetLegend(graph_), 2);
    EXPECT_EQ(bgrSetGraphType(graph_, 17), -1);
    // A new type resets the legend placement for its kind and marks.
    EXPECT_EQ(bgrSetGraphType(graph_, 12), 0);
    EXPECT_EQ(bgrGetLegend(graph_), 1);
    EXPECT_EQ(graph_->rebuild, 1);
    // The type brings its elevation too, 20 for type 12 and -60 for type 14, so a caller who wants
    // another angle has to set it after the type.
    EXPECT_EQ(bgrGetElevation(graph_), 20);
    EXPECT_EQ(bgrSetGraphType(graph_, 14), 0);
    EXPECT_EQ(bgrGetElevation(graph_), -60);
    EXPECT_EQ(bgrGet3D(graph_), 1);
}

TEST_F(Interface, TheTitleOfTheUprightAxisStandsUpright)
{
    // Escapements are in tenths of a degree, so 900 is a quarter turn and 0 is level text.
    struct Case {
        int32_t type;
        LONG category;
        LONG values;
    };
    // On type 1 the category axis is the upright one, so its title gets 900 and the values title
    // 0; type 6 has them the other way round. Going from 11 back to 4 checks that both titles are
    // turned again on each change, not just once.
    for (const Case& c : {Case{1, 900, 0}, Case{6, 0, 900}, Case{11, 0, 900}, Case{4, 900, 0}}) {
        bgrSetGraphType(graph_, c.type);
        EXPECT_EQ(graph_->parts[kBgrPartCategoryLabel]->font.lfEscapement, c.category) << c.type;
        EXPECT_EQ(graph_->parts[kBgrPartValuesLabel]->font.lfEscapement, c.values) << c.type;
    }
}

TEST_F(Interface, ColoursReportWhetherTheyChanged)
{
    graph_->rebuild = 0;
    EXPECT_EQ(bgrSetColor(graph_, 0x0000FF), 0);
    EXPECT_EQ(graph_->rebuild, 1);
    // The same colour a second time answers 1, where a real change answers 0.
    EXPECT_EQ(bgrSetColor(graph_, 0x0000FF), 1);
    EXPECT_EQ(bgrGetColor(graph_), 0x0000FFu);
    EXPECT_EQ(bgrSetBackColor(graph_, 0x00FF00), 0);
    EXPECT_EQ(bgrGetBackColor(graph_), 0x00FF00u);
    EXPECT_EQ(bgrSetShadeColor(graph_, 0x101010), 0);
    EXPECT_EQ(bgrGetShadeColor(graph_), 0x101010u);
    EXPECT_EQ(bgrSetFillPattern(graph_, 3), 0);
    EXPECT_EQ(bgrSetFillPattern(graph_, 3), 1);
    EXPECT_EQ(bgrGetFillPattern(graph_), 3);
}

// An axis setter and its getter, through the interface.
struct AxisCase {
    const char* what;
    int32_t (*set)(BGRGraph*, int32_t, int32_t);
    int32_t (*get)(const BGRGraph*, int32_t);
    int32_t value;
    // Whether the setter is expected to set rebuild to 1; in the table below, only the label
    // interval leaves it alone.
    bool marks;
};

TEST_F(Interface, AxisSettersStoreWhatTheGettersAnswer)
{
    const AxisCase cases[] = {
        {"autoscale", bgrSetAxisAutoScale, bgrGetAxisAutoScale, 0, true},
        {"drop lines", bgrSetAxisDropLines, bgrGetAxisDropLines, 2, true},
        {"frame", bgrSetAxisFrame, bgrGetAxisFrame, 3, true},
        {"major grid", bgrSetAxisMajorGridLine, bgrGetAxisMajorGridLine, 1, true},
        {"minor grid", bgrSetAxisMinorGridLine, bgrGetAxisMinorGridLine, 2, true},
        {"major tic", bgrSetAxisMajorTic, bgrGetAxisMajorTic, 3, true},
        {"minor tic", bgrSetAxisMinorTic, bgrGetAxisMinorTic, 1, true},
        {"origin line", bgrSetAxisOriginLine, bgrGetAxisOriginLine, 4, true},
        {"primary line", bgrSetAxisPrimaryLine, bgrGetAxisPrimaryLine, 5, true},
        {"secondary line", bgrSetAxisSecondaryLine, bgrGetAxisSecondaryLine, 0, true},
        {"scale type", bgrSetAxisScaleType, bgrGetAxisScaleType, 1, true},
        {"scale value", bgrSetAxisScaleValue, bgrGetAxisScaleValue, 2, true},
        {"shade back edge", bgrSetAxisShadeBackEdge, bgrGetAxisShadeBackEdge, 0, true},
        {"major divisions",
            [](BGRGraph* g, int32_t a, int32_t v) {
                // The setter takes an int16_t, so the value is narrowed here to let it share the
                // table's function pointer type.
                return bgrSetAxisMajorDivisions(g, a, static_cast<int16_t>(v));
            },
            bgrGetAxisMajorDivisions, 6, true},
        {"minor divisions",
            [](BGRGraph* g, int32_t a, int32_t v) {
                return bgrSetAxisMinorDivisions(g, a, static_cast<int16_t>(v));
            },
            bgrGetAxisMinorDivisions, 4, true},
        {"display every n labels",
            [](BGRGraph* g, int32_t a, int32_t v) {
                return bgrSetAxisDisplayEveryNLabels(g, a, static_cast<int16_t>(v));
            },
            bgrGetAxisDisplayEveryNLabels, 3, false},
    };
    // Relies on the axis numbers being consecutive from the series axis to the values axis.
    for (int32_t axis = kBgrSeriesAxis; axis <= kBgrValuesAxis; ++axis) {
        for (const AxisCase& c : cases) {
            // Cleared before every setter, so the flag read afterwards belongs to that call and
            // not to an earlier row.
            graph_->rebuild = 0;
            EXPECT_EQ(c.set(graph_, axis, c.value), 0) << c.what << " on axis " << axis;
            EXPECT_EQ(c.get(graph_, axis), c.value) << c.what << " on axis " << axis;
            EXPECT_EQ(graph_->rebuild, c.marks ? 1 : 0) << c.what << " on axis " << axis;
        }
    }
    // 3 and -1 name no axis: the setters answer -1 and the getters 0. A getter's 0 alone therefore
    // does not tell a bad axis from a stored 0, such as autoscale switched off.
    for (const AxisCase& c : cases) {
        EXPECT_EQ(c.set(graph_, 3, c.value), -1) << c.what;
        EXPECT_EQ(c.get(graph_, -1), 0) << c.what;
    }
    // The label takes text and the round-to amount a double, so neither fits the int32_t signature
    // of the table.
    EXPECT_EQ(bgrSetAxisLabel(graph_, kBgrValuesAxis, u"Sales"), 0);
    EXPECT_EQ(std::u16string(bgrGetAxisLabel(graph_, kBgrValuesAxis)), u"Sales");
    EXPECT_EQ(bgrSetAxisRoundTo(graph_, kBgrValuesAxis, 2.5), 0);
    EXPECT_DOUBLE_EQ(bgrGetAxisRoundTo(graph_, kBgrValuesAxis), 2.5);
}

TEST_F(Interface, RoundToUnitsFitTheAxisDataType)
{
    struct Case {
        int32_t type;
        int32_t unit;
        int32_t result;
    };
    // Which units are accepted depends on the data type the axis has at the time of the call: 8 is
    // taken for numbers but refused for a date with a time.
    const Case cases[] = {
        {kBgrTypeDate, 4, -1},
        {kBgrTypeDate, 0, 0},
        {kBgrTypeDate, 2, 0},
        {kBgrTypeTime, 3, -1},
        {kBgrTypeTime, 7, 0},
        {kBgrTypeDateTime, 1, 0},
        {kBgrTypeDateTime, 8, -1},
        {kBgrTypeNumber, 8, 0},
        {kBgrTypeNumber, 9, -1},
    };
    for (const Case& c : cases) {
        // The type has to be in place before the unit is tried. An assertion stops the test on
        // failure, since the row would otherwise be judged by the rule of another type.
        ASSERT_GE(bgrChangeAxisDataType(graph_, kBgrValuesAxis, c.type), 0);
        // Put back to 0 so that a refused unit can be seen to leave the stored one alone; the unit
        // of an earlier row could otherwise still be there.
        graph_->axes[kBgrValuesAxis]->roundToUnit = 0;
        EXPECT_EQ(bgrSetAxisRoundToUnit(graph_, kBgrValuesAxis, c.unit), c.result)
            << c.type << " " << c.unit;
        EXPECT_EQ(bgrGetAxisRoundToUnit(graph_, kBgrValuesAxis), c.result == 0 ? c.unit : 0);
    }
    // Text axes take 9.
    EXPECT_EQ(bgrSetAxisRoundToUnit(graph_, kBgrCategoryAxis, 9), 0);
    // The reverse of the number rows above, where 8 is taken and 9 refused.
    EXPECT_EQ(bgrSetAxisRoundToUnit(graph_, kBgrCategoryAxis, 8), -1);
}

TEST_F(Interface, DataTypesChangeOnlyWhileSettable)
{
    int32_t type = 0;
    EXPECT_EQ(bgrSetCategoryDataType(graph_, kBgrTypeDate), 0);
    EXPECT_EQ(bgrGetCategoryDataType(graph_, &type), 0);
    EXPECT_EQ(type, kBgrTypeDate);
    // Setting the type it already has answers 1, as the colour setters do.
    EXPECT_EQ(bgrSetCategoryDataType(graph_, kBgrTypeDate), 1);
    // From here both Set functions answer -1, including the one for the values axis, which has not
    // been changed before.
    bgrSetDataTypesSettable(graph_, 0);
    EXPECT_EQ(bgrSetCategoryDataType(graph_, kBgrTypeNumber), -1);
    EXPECT_EQ(bgrSetValuesDataType(graph_, kBgrTypeDate), -1);
    // The change entry works whatever the flag, and refuses what the kind
    // does not take.
    EXPECT_EQ(bgrChangeAxisDataType(graph_, kBgrSeriesAxis, kBgrTypeString), 1);
    EXPECT_EQ(bgrChangeAxisDataType(graph_, kBgrSeriesAxis, kBgrTypeNumber), 0);
    EXPECT_EQ(bgrChangeAxisDataType(graph_, kBgrValuesAxis, kBgrTypeString), 0);
    bgrSetGraphType(graph_, 12);
    EXPECT_EQ(bgrChangeAxisDataType(graph_, kBgrValuesAxis, kBgrTypeDate), 0);
    bgrSetGraphType(graph_, 13);
    EXPECT_EQ(bgrChangeAxisDataType(graph_, kBgrCategoryAxis, kBgrTypeString), 0);
    EXPECT_EQ(bgrChangeAxisDataType(nullptr, kBgrValuesAxis, kBgrTypeNumber), -1);
}

TEST_F(Interface, NumericBoundsKeepTheMinimumBelowTheMaximum)
{
    // The bounds in a row are those the axis should hold after run; for a refused change they are
    // the 0 and 100 it started from.
    struct Case {
        const char* what;
        int32_t result;
        double minimum;
        double maximum;
        int32_t (*run)(BGRGraph*);
    };
    // The minimum must lie strictly below the maximum, so 100 is refused against a maximum of 100.
    // The text form tells its failures apart: -1 for a minimum that is not a number, -2 for such a
    // maximum, and -3 when both can be read but are out of order, as with 9 and 1.
    const Case cases[] = {
        {"minimum below", 0, 10, 100,
            [](BGRGraph* g) { return bgrSetAxisMinimum(g, kBgrValuesAxis, 10); }},
        {"minimum not below", -1, 0, 100,
            [](BGRGraph* g) { return bgrSetAxisMinimum(g, kBgrValuesAxis, 100); }},
        {"maximum not above", -1, 0, 100,
            [](BGRGraph* g) { return bgrSetAxisMaximum(g, kBgrValuesAxis, -5); }},
        {"range", 0, -50, 50,
            [](BGRGraph* g) { return bgrSetAxisRange(g, kBgrValuesAxis, -50, 50); }},
        {"range reversed", -1, 0, 100,
            [](BGRGraph* g) { return bgrSetAxisRange(g, kBgrValuesAxis, 5, 1); }},
        {"text range", 0, 2, 8,
            [](BGRGraph* g) { return bgrSetAxisRangeText(g, kBgrValuesAxis, u"2", u"8"); }},
        {"text range bad minimum", -1, 0, 100,
            [](BGRGraph* g) { return bgrSetAxisRangeText(g, kBgrValuesAxis, u"x", u"8"); }},
        {"text range bad maximum", -2, 0, 100,
            [](BGRGraph* g) { return bgrSetAxisRangeText(g, kBgrValuesAxis, u"1", u"y"); }},
        {"text range reversed", -3, 0, 100,
            [](BGRGraph* g) { return bgrSetAxisRangeText(g, kBgrValuesAxis, u"9", u"1"); }},
    };
    for (const Case& c : cases) {
        // Rows move the bounds, one of them to -50 and 50, so each starts again from a known
        // range; a refusal could not be checked against 0 and 100 otherwise.
        bgrSetAxisRange(graph_, kBgrValuesAxis, 0, 100);
        EXPECT_EQ(c.run(graph_), c.result) << c.what;
        EXPECT_DOUBLE_EQ(bgrGetAxisMinimum(graph_, kBgrValuesAxis), c.minimum) << c.what;
        EXPECT_DOUBLE_EQ(bgrGetAxisMaximum(graph_, kBgrValuesAxis), c.maximum) << c.what;
    }
    // A text axis takes no numbers, and no text range.
    EXPECT_EQ(bgrSetAxisMinimum(graph_, kBgrCategoryAxis, -10), 1);
    // The call above answers 1 rather than -1, so it is this read of 0 that shows the -10 was not
    // kept.
    EXPECT_DOUBLE_EQ(bgrGetAxisMinimum(graph_, kBgrCategoryAxis), 0);
    EXPECT_EQ(bgrSetAxisRangeText(graph_, kBgrCategoryAxis, u"1", u"2"), -1);
}

TEST_F(Interface, DateTimeBoundsComeInOrder)
{
    // The values axis has to hold dates first; the category axis, which holds text, answers -1 at
    // the end of this test.
    ASSERT_EQ(bgrSetValuesDataType(graph_, kBgrTypeDate), 0);
    ShDateTime first{};
    ShDateTime last{};
    // dtSet takes months from 1 while the month field counts from 0, which is why June reads back
    // as 5 and January as 0 below.
    dtSet(&first, 2024, 1, 1, DT_NO_TIME, 0, 0, 0);
    dtSet(&last, 2024, 6, 1, DT_NO_TIME, 0, 0, 0);
    // The minimum has to be set first: this same maximum is refused now and taken once a minimum
    // is there.
    EXPECT_EQ(bgrSetAxisMaxDateTime(graph_, kBgrValuesAxis, last), -1);
    EXPECT_EQ(bgrSetAxisMinDateTime(graph_, kBgrValuesAxis, first), 0);
    // Equal bounds are refused as well, with -4 when the maximum is being set and -3 when the
    // minimum is.
    EXPECT_EQ(bgrSetAxisMaxDateTime(graph_, kBgrValuesAxis, first), -4);
    EXPECT_EQ(bgrSetAxisMaxDateTime(graph_, kBgrValuesAxis, last), 0);
    EXPECT_EQ(bgrSetAxisMinDateTime(graph_, kBgrValuesAxis, last), -3);
    ShDateTime out{};
    ASSERT_EQ(bgrGetAxisMaxDateTime(graph_, kBgrValuesAxis, &out), 0);
    EXPECT_EQ(out.month, 5);
    EXPECT_EQ(bgrSetAxisDateTimeRange(graph_, kBgrValuesAxis, last, first), -3);
    EXPECT_EQ(bgrGetAxisMinDateTime(graph_, kBgrValuesAxis, &out), 0);
    // Still January, so the reversed range above was refused before it could replace the minimum.
    EXPECT_EQ(out.month, 0);
    EXPECT_EQ(bgrGetAxisMinDateTime(graph_, kBgrCategoryAxis, &out), -1);
}

TEST_F(Interface, SeriesAndPointsByNumber)
{
    EXPECT_EQ(bgrAddSeries(graph_, u"East", -1), -1);
    ASSERT_EQ(bgrAddSeries(graph_, u"East", 0), 1);
    ASSERT_EQ(bgrAddSeries(graph_, u"West", 0), 2);
    // A name already in use adds nothing and answers the number of the series that has it.
    EXPECT_EQ(bgrAddSeries(graph_, u"East", 0), 1);
    EXPECT_EQ(bgrFindSeries(graph_, u"West"), 2);
    EXPECT_EQ(bgrFindSeries(graph_, u"North"), -1);
    EXPECT_DOUBLE_EQ(bgrHasSeries(graph_), 1.0);

    EXPECT_EQ(bgrInsertDataPoint(graph_, 1, 0, 10, u"Q1"), 1);
    EXPECT_EQ(bgrInsertDataPoint(graph_, 1, 0, 30, u"Q2"), 2);
    // Setting answers 0 for success, where inserting answers the point number. West gets its value
    // at Q2, the second category, and has none at Q1.
    EXPECT_EQ(bgrSetDataPoint(graph_, 2, 0, -4, u"Q2"), 0);
    EXPECT_EQ(bgrInsertDataPoint(graph_, 9, 0, 1, u"Q1"), -1);
    EXPECT_EQ(bgrGetPointCountMax(graph_), 2);

    struct Value {
        int32_t series, point, which;
        double expected;
    };
    // The last index picks what is answered: 0 the category number, 1 the value, 2 the series
    // number. Series 2, point 1 answers 2 for the last of these though it has no value there. A
    // series, point or index that does not exist gives 0, which cannot be told from a real 0.
    const Value values[] = {
        {1, 1, 1, 10},
        {1, 2, 1, 30},
        {2, 2, 1, -4},
        {2, 1, 2, 2},
        {1, 2, 0, 2},
        {1, 7, 1, 0},
        {5, 1, 1, 0},
        {1, 1, 9, 0},
    };
    for (const Value& v : values)
        EXPECT_DOUBLE_EQ(bgrGetDataPointValue(graph_, v.series, v.point, v.which), v.expected)
            << v.series << "/" << v.point << "/" << v.which;
    EXPECT_EQ(std::u16string(bgrGetDataPointText(graph_, 1, 2, 0)), u"Q2");
    EXPECT_EQ(std::u16string(bgrGetDataPointText(graph_, 1, 2, 1)), u"30");
    EXPECT_EQ(std::u16string(bgrGetDataPointText(graph_, 2, 1, 2)), u"West");
    EXPECT_EQ(bgrGetDataPointText(graph_, 3, 1, 2), nullptr);
    EXPECT_DOUBLE_EQ(bgrGetSeriesTotal(graph_, 1), 40);
    EXPECT_DOUBLE_EQ(bgrGetMaxValue(graph_), 30);
    EXPECT_DOUBLE_EQ(bgrGetMinValue(graph_), -4);

    // A point beyond the two categories is accepted, but 0 is refused, since points are numbered
    // from 1.
    EXPECT_EQ(bgrSetDataPointNull(graph_, 1, 9), 0);
    EXPECT_EQ(bgrSetDataPointNull(graph_, 1, 0), -1);
    EXPECT_EQ(bgrSetDataPointNull(graph_, 4, 1), -1);
    EXPECT_EQ(bgrSetDataPointNull(graph_, 1, 2), 0);
    // A null point drops out of the sum: 10 and 30 made 40, and the 30 has just been cleared.
    EXPECT_DOUBLE_EQ(bgrGetSeriesTotal(graph_, 1), 10);
    // Deleting is stricter than setting to null and refuses a point that is not there.
    EXPECT_EQ(bgrDeleteDataPoint(graph_, 1, 5), -1);
    EXPECT_EQ(bgrDeleteSeries(graph_, 3), -1);
    EXPECT_EQ(bgrDeleteSeries(graph_, 1), 0);
    EXPECT_EQ(bgrGetSeriesCount(graph_), 1);
    // Series numbers are positions, so West moves from 2 to 1 when East goes. A number kept by a
    // caller has to be looked up again after a delete.
    EXPECT_EQ(bgrFindSeries(graph_, u"West"), 1);
}

TEST_F(Interface, PieSlicesTakeTheDefaultColoursOfTheirNumbers)
{
    bgrAddSeries(graph_, u"s", 0);
    bgrSetDataPoint(graph_, 1, 0, 5, u"a");
    bgrSetDataPoint(graph_, 1, 0, 6, u"b");
    bgrSetPointFillColor(graph_, 1, 2, 0x00AA00);
    struct Case {
        int32_t type;
        int32_t point;
        uint32_t colour;
        uint32_t shade;
    };
    // Point 1 has no colour set, so it answers 0 on type 6 but takes a default, 0x0000FF with
    // shade 0x00007F, on type 12. Point 2 keeps the 0x00AA00 it was given.
    const Case cases[] = {
        {6, 1, 0, 0},                                                      // no colour of its own
        {12, 1, 0x0000FF, 0x00007F}, {12, 2, 0x00AA00, 0}, {12, 3, 0, 0},  // no such point
    };
    for (const Case& c : cases) {
        bgrSetGraphType(graph_, c.type);
        EXPECT_EQ(bgrGetDataPointColor(graph_, 1, c.point), c.colour) << c.type << "/" << c.point;
        // A shade of 0 in a row means there is nothing to check, not that 0 is expected.
        if (c.shade) {
            EXPECT_EQ(bgrGetDataPointShadeColor(graph_, 1, c.point), c.shade);
        }
    }
    EXPECT_EQ(bgrGetDataPointColor(graph_, 1, 2), 0x00AA00u);
    // A missing series also answers 0, the same number as black.
    EXPECT_EQ(bgrGetDataPointColor(graph_, 7, 1), 0u);
}

TEST_F(Interface, ScatterPointsTakeNumbersOnly)
{
    bgrSetGraphType(graph_, 13);
    ASSERT_EQ(bgrAddSeries(graph_, u"s", 0), 1);
    // The last argument has to be 2; 3 and 1 are refused with codes of their own. Neither refused
    // call adds a point, so the third one still gets number 1.
    EXPECT_EQ(bgrInsertDataPointXY(graph_, 1, 0, 2.5, 7, 3), -3);
    EXPECT_EQ(bgrInsertDataPointXY(graph_, 1, 0, 2.5, 7, 1), -2);
    EXPECT_EQ(bgrInsertDataPointXY(graph_, 1, 0, 2.5, 7, 2), 1);
    // Replaces both halves of the point at once: 2.5 and 7 become 4.5 and 8.
    EXPECT_EQ(bgrSetDataPointXY(graph_, 1, 1, 4.5, 8, 2), 0);
    EXPECT_DOUBLE_EQ(bgrGetDataPointValue(graph_, 1, 1, 0), 4.5);
    EXPECT_DOUBLE_EQ(bgrGetDataPointValue(graph_, 1, 1, 1), 8);
}

TEST_F(Interface, ClearDataTakesWhatItNames)
{
    struct Case {
        int32_t what;
        int32_t result;
        int32_t series;
        int32_t categories;
        int32_t points;
    };
    // Every row starts from two series, two categories and two values. Clearing 0 takes
    // everything, 1 the series, 2 the categories and 3 the values alone; 4 is refused and leaves
    // all in place. The values go in each accepted case, even when the series or the categories
    // stay.
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {1, 0, 0, 2, 0},
        {2, 0, 2, 0, 0},
        {3, 0, 2, 2, 0},
        {4, -1, 2, 2, 2},
    };
    for (const Case& c : cases) {
        // Removes what the previous row left, so the counts below come from this row's data alone.
        bgrClearData(graph_, 0);
        bgrAddSeries(graph_, u"a", 0);
        bgrAddSeries(graph_, u"b", 0);
        bgrInsertDataPoint(graph_, 1, 0, 1, u"x");
        bgrInsertDataPoint(graph_, 1, 0, 2, u"y");
        EXPECT_EQ(bgrClearData(graph_, c.what), c.result) << c.what;
        EXPECT_EQ(bgrGetSeriesCount(graph_), c.series) << c.what;
        EXPECT_EQ(bgrCatCount(graph_->categories), c.categories) << c.what;
        // The rows that remove the series leave no first one, which is why the loop below tests
        // the pointer before using it.
        BGRSeries* first = bgrGetSeries(graph_, 1);
        int32_t points = 0;
        // Counts points whose value can be read as text rather than trusting points.count, because
        // a point may exist and hold null.
        for (int32_t p = 1; first && p <= first->points.count; ++p)
            points += bgrGetDataPointText(graph_, 1, p, 1) ? 1 : 0;
        EXPECT_EQ(points, c.points) << c.what;
    }
}

TEST_F(Interface, SampleDataAndTheCallersValue)
{
    EXPECT_EQ(bgrSetSampleSet(graph_), 0);
    ASSERT_EQ(bgrGetSeriesCount(graph_), 3);
    // Sorted by name, as the series of a new graph are.
    EXPECT_EQ(std::u16string(bgrGetDataPointText(graph_, 1, 1, 2)), u"Mac");
    EXPECT_EQ(std::u16string(bgrGetDataPointText(graph_, 3, 1, 2)), u"Windows");
    EXPECT_EQ(bgrSetSampleData(graph_, 0), 0);
    // The single sample replaces the three series of the sample set instead of adding to them.
    EXPECT_EQ(bgrGetSeriesCount(graph_), 1);
    EXPECT_EQ(bgrSetUserValue(graph_, 77), 0);
    EXPECT_EQ(bgrGetUserValue(graph_), 77);
}

}  // namespace
