// The cell selection as the "selected" and "selected.data" report attributes
// read and set it.

#include <string>

#include <gtest/gtest.h>

#include "../model/model_fixture.h"
#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/table_record.h"
#include "engine/window/cell_selection.h"
#include "runtime/containers/sh_list.h"

namespace {

using model_fixture::narrow;

class CellSelectionTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        r = compile(
            u"release 11;\r\n"
            u"table(column=(type=char(10) name=a dbname=\"a\") "
            u"column=(type=number name=n dbname=\"n\") column=(type=number name=m "
            u"dbname=\"m\"))\r\n"
            u"data(\"x\", 1, 7, \"y\", 2, 8, \"z\", 3, 9,)\r\n"
            u"column(band=detail id=1 x=\"50\" y=\"1\" height=\"10\" width=\"20\" name=col_a)\r\n"
            u"column(band=detail id=2 x=\"10\" y=\"1\" height=\"10\" width=\"20\" name=col_n)\r\n"
            u"column(band=detail id=3 x=\"90\" y=\"1\" height=\"10\" width=\"20\")\r\n"
            u"compute(band=detail x=\"30\" y=\"1\" height=\"10\" width=\"20\" "
            u"expression=\"n * 10\" name=twice)\r\n"
            u"text(band=header text=\"t\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" "
            u"name=title)\r\n");
        ASSERT_NE(r, nullptr) << narrow(error);
        RFWindowlessSetup setup{r, nullptr};
        ASSERT_EQ(rfPrepareWindowless(&setup), 1);
    }
    RFReportRecord* r = nullptr;
};

TEST_F(CellSelectionTest, TextSetsRangesThatDescribeAndDataAnswer)
{
    EXPECT_EQ(describe(r, u"reportflow.selected"), u"");
    // Rows keep the order they were given in.
    EXPECT_EQ(modify(r, u"reportflow.selected=\"3/1/col_a\""), u"");
    EXPECT_EQ(describe(r, u"reportflow.selected"), u"3/1/col_a");

    // Two ranges over the same rows merge; the controls are ordered by x
    // (col_n 10, twice 30, col_a 50) and each kept once.
    EXPECT_EQ(modify(r, u"reportflow.selected=\"1/2/COL_A/col_n;2/1/twice/col_a;3/3/title\""), u"");
    EXPECT_EQ(describe(r, u"reportflow.selected"), u"1/2/col_n/twice/col_a;3/3/title");
    EXPECT_EQ(describe(r, u"reportflow.selected.data"),
        u"1\t10\tx\r\n2\t20\ty\r\n");  // the text control of row 3 has no cell text

    // An empty text clears the selection.
    EXPECT_EQ(modify(r, u"reportflow.selected=\"\""), u"");
    EXPECT_EQ(describe(r, u"reportflow.selected.data"), u"");
}

TEST_F(CellSelectionTest, UnnamedColumnsReadBackAsTheyAreDescribed)
{
    // Column 3's control loses the name it took from its column: Describe
    // writes it "#3", and that text selects the same cells again.
    static_cast<RFObjectRecord*>(r->table->columns[3].controls)->name = nullptr;
    ASSERT_TRUE(rfSelectionSet(r, u"2/3/#3/col_a"));
    EXPECT_EQ(describe(r, u"reportflow.selected"), u"2/3/col_a/#3");
    const std::u16string written = describe(r, u"reportflow.selected");
    ASSERT_TRUE(rfSelectionSet(r, u""));
    ASSERT_TRUE(rfSelectionSet(r, written.c_str()));
    EXPECT_EQ(describe(r, u"reportflow.selected"), written);
    EXPECT_EQ(describe(r, u"reportflow.selected.data"), u"y\t8\r\nz\t9");
    // "#2" names column 2's control, which has a name of its own.
    ASSERT_TRUE(rfSelectionSet(r, u"1/1/#2"));
    EXPECT_EQ(describe(r, u"reportflow.selected"), u"1/1/col_n");
    for (const char16_t* text : {u"1/1/#9", u"1/1/#", u"1/1/#x", u"1/1/#0"}) {
        EXPECT_FALSE(rfSelectionSet(r, text)) << narrow(text);
        EXPECT_EQ(describe(r, u"reportflow.selected"), u"1/1/col_n") << narrow(text);
    }
}

TEST_F(CellSelectionTest, ARefusedTextLeavesTheSelectionAsItWas)
{
    ASSERT_EQ(modify(r, u"reportflow.selected=\"2/3/col_n\""), u"");
    for (const char16_t* text : {
             u"1/2/nobody",             // not a control of the report
             u"0/2/col_n",              // rows count from 1
             u"1/4/col_n",              // past the last row
             u"1/2",                    // no control
             u"1/2/",                   // no name after the slash
             u"1/2/col_n,col_a",        // another character
             u"1/2/col_n/;",            // a range must start with a digit
             u"1/0000000000002/col_n",  // too many digits
         }) {
        EXPECT_EQ(rfSelectionSet(r, text), 0) << narrow(text);
        EXPECT_EQ(describe(r, u"reportflow.selected"), u"2/3/col_n") << narrow(text);
    }
    EXPECT_NE(modify(r, u"reportflow.selected=\"1/2/nobody\""), u"");
    EXPECT_NE(modify(r, u"reportflow.selected.data=\"x\""), u"");

    // Blanks in a first row are skipped; a trailing separator ends the text;
    // a range left unfinished at the end is dropped.
    EXPECT_EQ(rfSelectionSet(r, u" 1 /1/col_a;"), 1);
    EXPECT_EQ(describe(r, u"reportflow.selected"), u"1/1/col_a");
    EXPECT_EQ(rfSelectionSet(r, u"1/1/col_a;2"), 1);
    EXPECT_EQ(describe(r, u"reportflow.selected"), u"1/1/col_a");
}

TEST_F(CellSelectionTest, UnnamedColumnsAndDestroyedControls)
{
    // A range made by the mouse over an unnamed column: it answers "#n".
    auto* range =
        static_cast<RFSelectionRange*>(memAlloc(r->context, sizeof(RFSelectionRange), nullptr));
    *range = RFSelectionRange{};
    range->firstRow = 1;
    range->lastRow = 2;
    range->controls = shListCreate(r->context, nullptr);
    RFObjectRecord* unnamed = r->detail->firstObject->next->next;
    ASSERT_EQ(unnamed->type, RF_GOB_COLUMN);
    WCHAR* name = unnamed->name;  // the compile names it after its column
    unnamed->name = nullptr;
    shListAppend(range->controls, unnamed);
    r->selection = shListCreate(r->context, nullptr);
    shListAppend(r->selection, range);
    EXPECT_EQ(describe(r, u"reportflow.selected"), u"2/3/#3");
    EXPECT_EQ(describe(r, u"reportflow.selected.data"), u"8\r\n9");
    unnamed->name = name;

    // Destroying a control drops the selection that could name it.
    ASSERT_EQ(modify(r, u"reportflow.selected=\"1/1/col_a\""), u"");
    EXPECT_EQ(modify(r, u"destroy col_a"), u"");
    EXPECT_EQ(r->selection, nullptr);
    EXPECT_EQ(describe(r, u"reportflow.selected"), u"");
}

}  // namespace
