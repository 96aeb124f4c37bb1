// The grid column list: columns sorted by x and laid side by side, the
// controls of every band placed under their column, constantly invisible
// columns, moves that change nothing, and the list following Modify
// (a moved column sorts again, a destroyed control leaves the list).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "engine/grid/grid_columns.h"
#include "tests/engine/grid/grid_fixture.h"
#include "tests/engine/model/model_fixture.h"

namespace {

using grid_fixture::Column;
using grid_fixture::gridReport;
using grid_fixture::plainGrid;
using model_fixture::narrow;

class GridColumnsTest : public model_fixture::ReportTest {
protected:
    // "x width" of each named control.
    std::vector<std::string> geometry(RFReportRecord* r, const std::vector<std::u16string>& names)
    {
        std::vector<std::string> found;
        for (const std::u16string& n : names)
            found.push_back(narrow(describe(r, n + u".x") + u" " + describe(r, n + u".width")));
        return found;
    }
};

TEST_F(GridColumnsTest, ColumnsStandSideBySideInTheOrderOfTheirX)
{
    // Written out of order, apart and of other widths than their headings.
    RFReportRecord* r = compileReady(
        gridReport({{u"price", 400, 80}, {u"item", 10, 150}, {u"qty", 200, 60, u"visible=\"1\""}}));
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_EQ(describe(r, u"reportflow.table.gridcolumns"), u"1\t2\t3");
    const std::vector<std::string> expected = {
        "2 150", "154 60", "216 80", "2 150", "154 60", "216 80"};
    EXPECT_EQ(geometry(r, {u"item", u"qty", u"price", u"item_t", u"qty_t", u"price_t"}), expected);
    RFGridColumns* list = rfGridColumnsOf(r);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->ControlCount(1), 2) << "the heading and its column";
}

TEST_F(GridColumnsTest, ListsOnlyForGridStylesAndColumns)
{
    struct Case {
        std::u16string source;
        std::u16string answer;
        int32_t count;
    };
    const Case cases[] = {
        // A plain report keeps no list.
        {u"release 11;\r\nreportflow(units=1)\r\ndetail(height=20)\r\n"
         u"table(column=(type=char(20) name=a dbname=\"a\"))\r\n"
         u"column(band=detail id=1 x=\"2\" y=\"2\" width=\"50\" height=\"16\")\r\n",
            u"?", -2},
        // A grid without a column or computed field has an empty list.
        {u"release 11;\r\nreportflow(units=1 processing=1)\r\ndetail(height=20)\r\n"
         u"table(column=(type=char(20) name=a dbname=\"a\"))\r\n"
         u"text(band=detail x=\"2\" y=\"2\" width=\"50\" height=\"16\" text=\"x\")\r\n",
            u"?", -1},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = compileReady(c.source);
        ASSERT_NE(r, nullptr) << narrow(error);
        EXPECT_EQ(describe(r, u"reportflow.table.gridcolumns"), c.answer);
        RFGridColumns* list = rfGridColumnsOf(r);
        EXPECT_EQ(list ? list->Count() : -2, c.count);
    }
}

TEST_F(GridColumnsTest, ConstantlyInvisibleColumnsAtTheEndAreNotCounted)
{
    // price is hidden at the right end, qty in the middle: only qty counts,
    // and its heading is hidden with it.
    RFReportRecord* r = compileReady(gridReport({{u"item", 2, 150},
        {u"qty", 154, 60, u"visible=\"0\""}, {u"price", 216, 80, u"visible=\"0\""}}));
    ASSERT_NE(r, nullptr) << narrow(error);
    RFGridColumns* list = rfGridColumnsOf(r);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 0) << "both hidden columns lie at the end after the sort";
    EXPECT_EQ(list->AllColumns(), 3);
    EXPECT_EQ(describe(r, u"qty_t.visible"), u"0");

    RFReportRecord* middle = compileReady(
        gridReport({{u"item", 2, 150}, {u"qty", 154, 60, u"visible=\"0\""}, {u"price", 216, 80}}));
    ASSERT_NE(middle, nullptr);
    // Sorted to the end, the hidden column is not counted; price follows item.
    EXPECT_EQ(describe(middle, u"reportflow.table.gridcolumns"), u"1\t3");
    EXPECT_EQ(describe(middle, u"price.x"), u"154");
}

TEST_F(GridColumnsTest, MovingAColumnOntoItselfChangesNothing)
{
    struct Case {
        int16_t from;
        int16_t to;
        int32_t moved;
        std::u16string order;
    };
    const Case cases[] = {
        {1, 1, 0, u"1\t2\t3"},  // onto its own place
        {1, 2, 0, u"1\t2\t3"},  // before the next one: where it is
        {2, 3, 0, u"1\t2\t3"},  // the last one behind the end
        {2, 0, 1, u"3\t1\t2"},
        {0, 3, 1, u"2\t3\t1"},
        {0, 2, 1, u"2\t1\t3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 10 + c.to);
        RFReportRecord* r = compileReady(plainGrid());
        ASSERT_NE(r, nullptr) << narrow(error);
        RFGridColumns* list = rfGridColumnsOf(r);
        list->dragColumn = c.from;
        list->dropColumn = c.to;
        EXPECT_EQ(list->MoveColumn(), c.moved);
        EXPECT_EQ(describe(r, u"reportflow.table.gridcolumns"), c.order);
        // The headings went with their columns.
        EXPECT_EQ(describe(r, u"item_t.x"), describe(r, u"item.x"));
        EXPECT_EQ(describe(r, u"price_t.x"), describe(r, u"price.x"));
    }
}

TEST_F(GridColumnsTest, FollowsTheControlsThroughModify)
{
    RFReportRecord* r = compileReady(plainGrid());
    ASSERT_NE(r, nullptr) << narrow(error);
    // A column moved by Modify takes its place by x again.
    EXPECT_EQ(modify(r, u"item.x=500"), u"");
    EXPECT_EQ(describe(r, u"reportflow.table.gridcolumns"), u"2\t3\t1");
    EXPECT_EQ(describe(r, u"item.x"), u"146");
    // The heading of item stays with it.
    EXPECT_EQ(describe(r, u"item_t.x"), u"146");
    // A destroyed heading leaves the list: arranging again touches only
    // what the report still holds.
    EXPECT_EQ(modify(r, u"destroy qty_t"), u"");
    EXPECT_EQ(modify(r, u"qty.width=90"), u"");
    RFGridColumns* list = rfGridColumnsOf(r);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ControlCount(0), 1);
    EXPECT_EQ(describe(r, u"price.x"), u"94");
}

TEST_F(GridColumnsTest, TabStopsFollowTheColumnOrder)
{
    RFReportRecord* r = compileReady(gridReport({{u"item", 2, 150, u"tabsequence=30"},
        {u"qty", 154, 60, u"tabsequence=5"}, {u"price", 216, 80, u"tabsequence=0"}}));
    ASSERT_NE(r, nullptr) << narrow(error);
    const std::u16string request = u"item.tabsequence qty.tabsequence price.tabsequence";
    EXPECT_EQ(describe(r, request), u"10\n20\n0") << "a column without a tab stop keeps none";
    RFGridColumns* list = rfGridColumnsOf(r);
    list->dragColumn = 1;
    list->dropColumn = 0;
    ASSERT_EQ(list->MoveColumn(), 1);
    EXPECT_EQ(describe(r, request), u"20\n10\n0");
}

}  // namespace
