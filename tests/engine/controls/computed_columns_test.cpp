// Computed columns become computed fields when the definition is finished;
// the columns after them, their controls, rows and expressions move down.

#include <gtest/gtest.h>

#include "tests/engine/model/model_fixture.h"

namespace {

using model_fixture::narrow;

class ComputedColumnsTest : public model_fixture::ReportTest { };

// The computed column dbl stands between x and y, so taking it out moves y from column 3 to column
// 2. The detail color and the field sum both name y and have to follow it. The data has two values
// per row, as a computed column takes none.
const char16_t kSource[] =
    u"release 11;\r\n"
    u"reportflow(units=0)\r\n"
    u"detail(height=100 color=\"0\tif(y > 3, 255, 0)\")\r\n"
    u"table(column=(type=long name=x dbname=\"x\") column=(compute=\"x * 2\" name=dbl) "
    u"column=(type=long name=y dbname=\"y\"))\r\n"
    u"column(band=detail id=1 name=x x=\"1\" y=\"1\" height=\"10\" width=\"10\")\r\n"
    u"column(band=detail id=2 name=c_dbl x=\"20\" y=\"1\" height=\"10\" width=\"10\")\r\n"
    u"column(band=detail id=3 name=y x=\"40\" y=\"1\" height=\"10\" width=\"10\")\r\n"
    u"compute(band=detail name=sum x=\"60\" y=\"1\" height=\"10\" width=\"10\" "
    u"expression=\"x + y\")\r\n"
    u"data(1 2 3 4)\r\n";

TEST_F(ComputedColumnsTest, ComputedColumnBecomesAComputedField)
{
    // In row 2 x is 3 and y is 4, so c_dbl gives 6 and sum gives 7. The field keeps the name of
    // its control, c_dbl, not the column's name dbl.
    RFReportRecord* r = compileReady(kSource);
    ASSERT_NE(r, nullptr);
    struct Case {
        const char16_t* request;
        const char* answer;
    } cases[] = {
        {u"reportflow.column.count", "2"},
        {u"reportflow.table.columns", "x\ty"},
        {u"c_dbl.type c_dbl.expression", "compute\nx * 2"},
        {u"y.id", "2"},
        {u"reportflow.data", "1\t2\r\n3\t4"},
        {u"evaluate('c_dbl', 1) evaluate('c_dbl', 2)", "2\n6"},
        // Expressions compiled before the move read the columns they named.
        {u"evaluate('sum', 2) evaluate('sum', 1)", "7\n3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(narrow(describe(r, c.request)), c.answer) << narrow(c.request);

    // The written syntax already holds the compute clause in place of the column, and compiling it
    // again has to give the same text.
    std::u16string written = describe(r, u"reportflow.syntax");
    EXPECT_NE(narrow(written).find("compute(name=c_dbl band=detail"), std::string::npos);
    RFReportRecord* again = compileReady(written);
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(describe(again, u"reportflow.syntax"), written);
}

// Only next has a control, so it alone leaves the table. The columns left are twice, a and b, and
// b moves from 4 to 3.
TEST_F(ComputedColumnsTest, ComputedColumnWithoutAControlStaysAColumn)
{
    RFReportRecord* r = compileReady(
        u"release 11;\r\n"
        u"table(column=(compute=\"a * 2\" name=twice) column=(type=long name=a dbname=\"a\") "
        u"column=(compute=\"a + 1\" name=next) column=(type=long name=b dbname=\"b\"))\r\n"
        u"column(band=detail id=3 name=next x=\"1\" y=\"1\" height=\"10\" width=\"10\")\r\n"
        u"column(band=detail id=4 name=b x=\"20\" y=\"1\" height=\"10\" width=\"10\")\r\n"
        u"data(5 1 6 2)\r\n");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(narrow(describe(r, u"reportflow.column.count reportflow.table.columns b.id")),
        "3\ntwice\ta\tb\n3");
    // Row 2 holds a = 6 and b = 2, so next is 7 and the sum is 9.
    EXPECT_EQ(narrow(describe(r, u"evaluate('next + b', 2)")), "9");
    // Expressions do not name computed columns: the one kept has no value
    // of its own in the rows.
    EXPECT_EQ(narrow(describe(r, u"evaluate('twice', 1)")), "!");
}

}  // namespace
