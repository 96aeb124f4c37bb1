// The HTML form page of a report through `reportflow describe FILE
// reportflow.data.html`: a web report's page posts its action and context
// through the hidden submit form, holds its rows in the data form with one
// element per column by edit style, and shows data that holds markup as
// typed; a report that is no web report gets its rows without the form.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

const char kWebReport[] = R"(release 11;
reportflow(units=1 color=16777215 htmlrf=yes)
header(height=24)
detail(height=26)
summary(height=0)
footer(height=0)
table(column=(type=char(40) name=name dbname="name")
  column=(type=number name=qty dbname="qty")
  column=(type=char(1) name=paid dbname="paid")
  column=(type=char(1) name=size dbname="size" values="Small	S/Medium	M/Large	L/"))
htmlgen(objectname="sales" selflink="orders.cgi" htmlversion="4.0")
text(band=header name=t_name x="4" y="4" width="120" height="16" text="Name &&Co")
column(band=detail name=name id=1 x="4" y="3" width="120" height="20" tabsequence=10 edit.limit=40)
column(band=detail name=qty id=2 x="130" y="3" width="60" height="20" tabsequence=20 alignment="1")
column(band=detail name=paid id=3 x="196" y="3" width="60" height="20" tabsequence=30 checkbox.text="paid" checkbox.on="Y" checkbox.off="N")
column(band=detail name=size id=4 x="262" y="3" width="100" height="20" tabsequence=40 ddlb.limit=0)
data("LAMP", 3, "Y", "S", "</span><script>alert(1)</script>", 5, "N", "M",)
)";

class HtmlFormPage : public ::testing::Test {
protected:
    ScratchDirectory scratch{"vx-html-form"};

    std::string describe(const std::string& source, const std::string& request)
    {
        const std::string file = scratch.native("report.rfs");
        std::ofstream(file, std::ios::binary) << source;
        std::string page;
        EXPECT_EQ(runProgram({VX_REPORTFLOW_PROGRAM, "describe", file, request}, &page), 0);
        // Runs of blanks between attributes as one.
        std::string plain;
        for (char c : page)
            if (c != ' ' || plain.empty() || plain.back() != ' ')
                plain += c;
        return plain;
    }
};

TEST_F(HtmlFormPage, AWebReportPostsItsActionAndContextAndHoldsItsRowsInTheDataForm)
{
    const std::string page = describe(kWebReport, "reportflow.data.html");
    const char* const parts[] = {
        // The submit form and its two fields.
        "<FORM NAME=\"sales_submitForm\" METHOD=\"POST\" ACTION=\"orders.cgi\">",
        "<INPUT TYPE=\"hidden\" NAME=\"sales_action\" VALUE=\"none\">",
        "<INPUT TYPE=\"hidden\" NAME=\"sales_context\" VALUE=\"\">",
        // The data form around the rows.
        "<FORM NAME=\"sales_dataForm\" METHOD=\"\" ACTION=\"\" onSubmit=\"{return false;}\">",
        // An edit column per row, named by the control and the row.
        "NAME=\"name_0\"",
        "VALUE=\"LAMP\"",
        "NAME=\"name_1\"",
        // A check box checked by its on value, a drop-down list by the code table.
        "TYPE=\"checkbox\" NAME=\"paid_0\" CHECKED VALUE=\"Y\"",
        "<OPTION VALUE=\"S\" SELECTED>Small",
        "<OPTION VALUE=\"M\" SELECTED>Medium",
        // The caption's accelerator mark.
        "Name &amp;Co",
    };
    for (const char* part : parts)
        EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
    // Markup in the data shows as typed and runs nothing.
    EXPECT_EQ(page.find("<script>alert"), std::string::npos) << page;
    EXPECT_NE(page.find("&lt;/span&gt;&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos)
        << page;
}

TEST_F(HtmlFormPage, AReportThatIsNoWebReportHasNoSubmitForm)
{
    std::string source = kWebReport;
    source.replace(source.find(" htmlrf=yes"), 11, "");
    const std::string page = describe(source, "reportflow.data.html");
    EXPECT_EQ(page.find("_submitForm"), std::string::npos) << page;
    EXPECT_EQ(page.find("_dataForm"), std::string::npos) << page;
    EXPECT_NE(page.find("LAMP"), std::string::npos) << page;
}

}  // namespace

namespace {

TEST_F(HtmlFormPage, TheDynamicEventHookWritesTheAttributesTheClientReads)
{
    const std::string file = scratch.native("hook.rfs");
    std::ofstream(file, std::ios::binary) << kWebReport;
    std::string page;
    ASSERT_EQ(
        runProgram({VX_REPORTFLOW_PROGRAM, "describe", file, "-m",
                       "reportflow.htmlgen.browser=\"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT "
                       "5.1)\"",
                       "-m", "reportflow.htmlgen.dynamiceventhook=yes", "reportflow.data.html"},
            &page),
        0);
    const char* const parts[] = {
        // The band with its id and region, each control with its row, column and name.
        "ID=\"sales_detail_1\"",
        "rowno=1 bandid=0>",
        "rowno=0 colno=1 gobname=\"name\" bandid=0",
        "rowno=0 colno=3 gobname=\"paid\" bandid=0 checkvalue=\"Y\" uncheckvalue=\"N\"",
        "rowno=0 gobname=\"t_name\" bandid=1",
    };
    for (const char* part : parts)
        EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
}

}  // namespace

namespace {

TEST_F(HtmlFormPage, ALabelSheetFramesEachLabelOfTheLine)
{
    std::string page;
    ASSERT_EQ(
        runProgram({VX_REPORTFLOW_PROGRAM, "describe", VX_SOURCE_DIR "/examples/address_labels.rfs",
                       "-m", "reportflow.htmlgen.htmlversion=\"4.0\"", "reportflow.data.html"},
            &page),
        0);
    // Three labels across, eight down: 2.625 inches wide (one pixel more for
    // the column spacing), an inch high, an eighth of an inch apart.
    size_t frames = 0;
    for (size_t at = page.find("width:2.626in; height:1.000in"); at != std::string::npos;
         at = page.find("width:2.626in; height:1.000in", at + 1))
        ++frames;
    EXPECT_EQ(frames, 24u) << page;
    EXPECT_NE(page.find("left:2.751in; top:0.000in; width:2.626in"), std::string::npos) << page;
    EXPECT_NE(page.find("left:5.502in; top:7.000in; width:2.626in"), std::string::npos) << page;
}

}  // namespace

namespace {

TEST_F(HtmlFormPage, ForNetscape4EachInputSitsInALayerWithAFormOfItsOwn)
{
    std::string page;
    ASSERT_EQ(
        runProgram({VX_REPORTFLOW_PROGRAM, "describe", VX_SOURCE_DIR "/examples/web_orders.rfs",
                       "-m", "reportflow.htmlgen.browser=\"Mozilla/4.7 [en] (WinNT; I)\"", "-m",
                       "reportflow.htmlgen.netscapelayers=\"1\"", "reportflow.data.html"},
            &page),
        0);
    // The page's data form and one layer form per text input and list.
    size_t forms = 0;
    for (size_t at = page.find("NAME=\"orders_dataForm\""); at != std::string::npos;
         at = page.find("NAME=\"orders_dataForm\"", at + 1))
        ++forms;
    EXPECT_EQ(forms, 10u) << page;
    EXPECT_NE(page.find("<FORM  NAME=\"orders_dataForm\" METHOD=\"\" ACTION=\"\">\r\n<INPUT "
                        "TYPE=\"text\" NAME=\"customer_0\""),
        std::string::npos)
        << page;
    EXPECT_NE(page.find("VALUE=\"Ada Byron\"></FORM>\r\n</SPAN>"), std::string::npos) << page;
}

}  // namespace
