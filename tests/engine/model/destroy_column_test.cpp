// DESTROY COLUMN: the column's entry is kept but dropped, its control and
// its items go, and a statement that names no live column changes nothing.

#include <gtest/gtest.h>

#include "model_fixture.h"

namespace {

using model_fixture::narrow;

// Drops columns of a small report through Modify requests and reads back what is left through
// Describe. Each check starts from threeColumns(), which also prepares the report, since the data(
// rows reach the primary buffer only then. No report is shared between cases, because a drop
// changes the report it runs on.
class DestroyColumnTest : public model_fixture::ReportTest {
protected:
    // The data list fills row by row: 1, x, 3, then 4, y, 6. Each control bears its column's name,
    // so reportflow.objects shows which columns still have one. Null if the source does not
    // compile.
    RFReportRecord* threeColumns()
    {
        return compileReady(
            u"release 11;\r\n"
            u"table(column=(type=long name=a dbname=\"a\") column=(type=char(10) name=b "
            u"dbname=\"b\") column=(type=long name=c dbname=\"c\"))\r\n"
            u"column(band=detail id=1 name=a x=\"1\" y=\"1\" height=\"10\" width=\"10\")\r\n"
            u"column(band=detail id=2 name=b x=\"20\" y=\"1\" height=\"10\" width=\"10\")\r\n"
            u"column(band=detail id=3 name=c x=\"40\" y=\"1\" height=\"10\" width=\"10\")\r\n"
            u"data(1 \"x\" 3 4 \"y\" 6)\r\n");
    }
};

TEST_F(DestroyColumnTest, ColumnGoesWithItsControlAndItems)
{
    // In the first three cases the second statement meets an entry already dropped. In the third,
    // B matches b, and #2 must then find nothing: had c moved down to number 2, it would go as
    // well.
    struct Case {
        const char16_t* statements;
        const char16_t* objects;
        const char16_t* data;
    } cases[] = {
        {u"destroy column #3 destroy column #3", u"a\tb", u"1\tx\r\n4\ty"},
        {u"destroy column b destroy column b", u"a\tc", u"1\t3\r\n4\t6"},
        {u"destroy column B destroy column #2", u"a\tc", u"1\t3\r\n4\t6"},
        // Names and numbers of no column change nothing and succeed.
        {u"destroy column zz destroy column #9 destroy column #0", u"a\tb\tc",
            u"1\tx\t3\r\n4\ty\t6"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = threeColumns();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(narrow(modify(r, c.statements)), "") << narrow(c.statements);
        EXPECT_EQ(narrow(describe(r, u"reportflow.objects")), narrow(c.objects));
        EXPECT_EQ(narrow(describe(r, u"reportflow.data")), narrow(c.data));
    }
}

TEST_F(DestroyColumnTest, LaterColumnsKeepTheirNumbersAndTheWrittenSourceReadsBack)
{
    RFReportRecord* r = threeColumns();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(narrow(modify(r, u"destroy column b")), "");
    EXPECT_EQ(narrow(describe(r, u"evaluate('c', 2)")), "6");
    EXPECT_EQ(narrow(describe(r, u"#3.name")), "c");
    // The count leaves out the dropped entry, though c still answers as #3.
    EXPECT_EQ(narrow(describe(r, u"reportflow.column.count")), "2");
    std::u16string written = describe(r, u"reportflow.syntax");
    RFReportRecord* again = compile(written);
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(describe(again, u"reportflow.syntax"), written);
    EXPECT_EQ(narrow(describe(again, u"reportflow.table.columns")), "a\tc");
}

TEST_F(DestroyColumnTest, NewColumnTakesTheDroppedEntry)
{
    RFReportRecord* r = threeColumns();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(narrow(modify(r, u"destroy column b")), "");
    ASSERT_EQ(narrow(modify(r, u"create tablecolumn(type=long name=z dbname=\"z\")")), "");
    EXPECT_EQ(narrow(describe(r, u"reportflow.table.columns")), "a\tz\tc");
    // The middle items are empty: b's x and y do not come back under z.
    EXPECT_EQ(narrow(describe(r, u"reportflow.data")), "1\t\t3\r\n4\t\t6");
}

}  // namespace
