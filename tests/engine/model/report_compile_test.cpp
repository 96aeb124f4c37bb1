/*
 * Compiles report definitions from UTF-16 source and checks what is accepted, which message a
 * refused source leaves, and what ends up in the report record. A test passes its text to the
 * fixture's compile; a null result means the source was refused, and the reason is then read from
 * error. Accepted sources are checked on the record's fields or through describe, whose
 * reportflow.syntax answer is compiled once more to show that writing and reading agree.
 */
#include <string>

#include <gtest/gtest.h>

#include "model_fixture.h"

namespace {

using model_fixture::kMinimal;
using model_fixture::narrow;

class CompileTest : public model_fixture::ReportTest { };

TEST_F(CompileTest, AcceptsTheReleasesItReads)
{
    // Lying between two accepted numbers is not enough: 10.5 passes and 10.4 does not. The closing
    // semicolon is required, and the keyword is matched whatever its case.
    struct Case {
        const char16_t* release;
        bool ok;
    } cases[] = {
        {u"release 2;", true},
        {u"release 10.5;", true},
        {u"release 11;", true},
        {u"release 1;", false},
        {u"release 12;", false},
        {u"release 11", false},
        {u"RELEASE 9;", true},
        {u"version 11;", false},
        {u"release 10.4;", false},
    };
    for (const Case& c : cases) {
        // A release line alone is a syntax error, so a table clause follows it and leaves the
        // release as the only thing that can fail.
        std::u16string source = std::u16string(c.release) + u"\ntable(column=(type=char(10) name=a dbname=\"a\"))";
        EXPECT_EQ(compile(source) != nullptr, c.ok) << narrow(c.release);
        if (!c.ok) {
            EXPECT_EQ(narrow(error), "Reportflow syntax has incorrect release number.")
                << narrow(c.release);
        }
    }
}

TEST_F(CompileTest, SkipsExportHeaderLines)
{
    EXPECT_NE(compile(u"$VXExport a\n$VXExport b\n" + std::u16string(kMinimal)), nullptr);
    // No release follows the unfinished header line, so the release message comes back, not a line
    // and column.
    EXPECT_EQ(compile(u"$VXExport without a line end"), nullptr);
    EXPECT_EQ(narrow(error), "Reportflow syntax has incorrect release number.");
}

TEST_F(CompileTest, ReportsTheFirstSyntaxErrorWithItsPosition)
{
    // Columns count from 1 and tell where reading stopped, not where the bad word began. In
    // reportflow(processing=10) the digits end at column 24 and the error names 25, the closing
    // parenthesis; bogus fills columns 12 to 16 and the error names its equals sign at 17.
    struct Case {
        const char16_t* source;
        const char* error;
    } cases[] = {
        {u"release 11;", "Line 1  Column 11: incorrect syntax."},
        {u"release 11;\nreportflow(processing=10)\ntable()",
            "Line 2  Column 25: incorrect syntax."},
        {u"release 11;\nreportflow(row.resize=0)\ntable()", "Line 2  Column 24: incorrect syntax."},
        {u"release 11;\nreportflow(bogus=1)\ntable()", "Line 2  Column 17: incorrect syntax."},
        {u"release 11;\nreportflow(grid.color=1 grid.color)\ntable()",
            "Line 2  Column 36: incorrect syntax."},
        {u"release 11;\ndetail[2](height=1)\ntable()", "Line 2  Column 10: incorrect syntax."},
        {u"release 11;\ntablecolumn(name=a)\ntable()", "Line 2  Column 13: incorrect syntax."},
        {u"release 11;\nnosuchclause()\ntable()", "Line 2  Column 14: incorrect syntax."},
        {u"release 11;\ntable(", "Line 2  Column 6: incorrect syntax."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compile(c.source), nullptr) << c.error;
        EXPECT_EQ(narrow(error), c.error);
    }
}

TEST_F(CompileTest, ReadsTheReportflowClause)
{
    RFReportRecord* r =
        compile(u"release 11;\nreportflow(units=2 color=255 processing=2 print.copies=0 "
                u"label.shape=oval label.name=\"L~\"1\" rows_per_detail=3 print.collate=no "
                u"print.printername= nouserprompt=yes)\ntable()");
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_EQ(r->units, 2);
    EXPECT_EQ(r->color, 255);
    EXPECT_EQ(r->processing, 2);
    // Zero copies in the source are stored as one.
    EXPECT_EQ(r->printCopies, 1);
    EXPECT_EQ(r->labelShape, 3);
    // The tilde escapes the quote, so the string goes on to the 1 behind it.
    EXPECT_EQ(std::u16string(r->labelName), u"L\"1");
    EXPECT_EQ(r->rowsPerDetail, 3);
    // An attribute with nothing after its equals sign leaves a null pointer, and the attribute
    // behind it is still read.
    EXPECT_EQ(r->printerName, nullptr);
    EXPECT_FALSE(r->stateB & RF_B_PRINT_COLLATE);
    EXPECT_TRUE(r->stateB & RF_B_NO_MESSAGE_BOXES);
    EXPECT_FALSE(r->stateA & RF_A_SELECTED_MOUSE);  // not a grid-like style

    RFReportRecord* grid = compile(u"release 11;\nreportflow(processing=1)\ntable()");
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->stateA & RF_A_SELECTED_MOUSE);
    EXPECT_EQ(grid->gridColor, -1);
}

TEST_F(CompileTest, WritesTheSourceBackSoThatItReadsTheSame)
{
    RFReportRecord* r = compile(
        u"release 10;\nreportflow(units=1 timer_interval=20 color=-5 processing=0 "
        u"message.title=\"a~\"b~~c\\d\" print.copies=3 print.preview=yes print.page.range=\"1-3\" "
        u"print.color=1 print.duplex=2 print.quality=3 print.scale=50 grid.color=7 font.bias=2 "
        u"nouserprompt=yes hidegrayline=yes print.custompage.width=10 "
        u"print.custompage.length=20 print.collate=no print.documentname=\"doc\" "
        u"row.resize=1 print.columns=2 print.columns.width=300)\ntable()");
    ASSERT_NE(r, nullptr) << narrow(error);
    // Although the source says release 10, the text is written as release 11, with CRLF line ends.
    std::u16string first = describe(r, u"reportflow.syntax");
    EXPECT_EQ(first.rfind(u"release 11;\r\nreportflow ( units=1 timer_interval=20 color=-5 "
                          u"processing=0",
                  0),
        0u)
        << narrow(first);
    RFReportRecord* again = compile(first);
    ASSERT_NE(again, nullptr) << narrow(error) << "\n" << narrow(first);
    EXPECT_EQ(describe(again, u"reportflow.syntax"), first);
    // Equal texts alone would not show an attribute that the writer leaves out, since both texts
    // would lack it. Comparing each answer with the first report's does; r therefore has to stay
    // usable after the second compile.
    for (const char16_t* request : {u"reportflow.message.title", u"reportflow.print.copies",
             u"reportflow.print.preview", u"reportflow.print.page.range", u"reportflow.print.color",
             u"reportflow.print.duplex", u"reportflow.print.quality", u"reportflow.print.scale",
             u"reportflow.font.bias", u"reportflow.nouserprompt", u"reportflow.hidegrayline",
             u"reportflow.print.custompage.width", u"reportflow.print.custompage.length",
             u"reportflow.print.collate", u"reportflow.print.documentname",
             u"reportflow.row.resize", u"reportflow.print.columns",
             u"reportflow.print.columns.width", u"reportflow.timer_interval"})
        EXPECT_EQ(describe(again, request), describe(r, request)) << narrow(request);
    EXPECT_EQ(again->gridColor, 7);
    EXPECT_EQ(std::u16string(again->messageTitle), u"a\"b~c\\d");
    EXPECT_EQ(first.find(u"rows_per_detail"), std::u16string::npos);
}

}  // namespace
