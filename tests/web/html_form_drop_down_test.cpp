// A drop-down report column in a web report's form page through
// `reportflow --library LIB describe`: the child report is read from the
// library, its rows reach the client once per page as an array of
// [data, display] pairs escaped for a script string (so that a child's
// text can neither end the string nor the script element), and each row's
// list selects the row's item; for MSIE the child's own page drops down in
// a frame.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

const char kChild[] = R"(release 11;
reportflow(units=1)
detail(height=20)
table(column=(type=char(1) name=code dbname="code") column=(type=char(60) name=label dbname="label"))
column(band=detail id=2 x="2" y="2" width="96" height="16")
data("S", "Small", "Q", "~"];alert(1);//</script><script>alert(2)</script>", "L", "Large",)
)";

const char kParent[] = R"(release 11;
reportflow(units=1 htmlrf=yes)
header(height=0)
detail(height=26)
table(column=(type=char(1) name=size dbname="size"))
htmlgen(objectname="web")
column(band=detail name=size id=1 x="4" y="3" width="110" height="20" tabsequence=10 ddrf.name=sizes ddrf.displaycolumn=label ddrf.datacolumn=code)
data("S", "L", "S",)
)";

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(HtmlFormDropDown, TheChildsRowsReachTheClientOnceAndEscaped)
{
    ScratchDirectory scratch("vx-html-ddrf");
    const std::string child = scratch.native("sizes.rfs");
    const std::string parent = scratch.native("lines.rfs");
    const std::string library = scratch.native("lib.rfl");
    std::ofstream(child, std::ios::binary) << kChild;
    std::ofstream(parent, std::ios::binary) << kParent;
    ASSERT_EQ(runProgram({VX_REPORTFLOW_PROGRAM, "library", library, "put", "sizes", child}), 0);
    std::string page;
    ASSERT_EQ(runProgram({VX_REPORTFLOW_PROGRAM, "--library", library, "describe", parent,
                             "reportflow.data.html"},
                  &page),
        0);
    EXPECT_EQ(count(page, "web.size_options = ["), 1u) << page;
    EXPECT_NE(page.find("web.size_options = [ [\"S\",\"Small\"], [\"Q\",\"\\\"];alert(1);//"
                        "\\x3C/script\\x3E\\x3Cscript\\x3Ealert(2)\\x3C/script\\x3E\"], "
                        "[\"L\",\"Large\"] ];"),
        std::string::npos)
        << page;
    EXPECT_EQ(page.find("<script>alert"), std::string::npos) << page;
    // Each row's list selects its item.
    EXPECT_EQ(count(page, "<OPTION VALUE=\"S\" SELECTED>Small"), 2u) << page;
    EXPECT_EQ(count(page, "<OPTION VALUE=\"L\" SELECTED>Large"), 1u) << page;
    EXPECT_EQ(count(page, "&lt;/script&gt;&lt;script&gt;alert(2)"), 3u) << page;

    // An object name holding script stays a plain name in the script.
    std::string hostile = kParent;
    hostile.replace(
        hostile.find("objectname=\"web\""), 16, "objectname=\"w</script><script>alert(3)//\"");
    std::ofstream(parent, std::ios::binary) << hostile;
    std::string named;
    ASSERT_EQ(runProgram({VX_REPORTFLOW_PROGRAM, "--library", library, "describe", parent,
                             "reportflow.data.html"},
                  &named),
        0);
    EXPECT_NE(named.find("w__script__script_alert_3___.size_options = ["), std::string::npos)
        << named;
    EXPECT_EQ(named.find("<script>alert(3)"), std::string::npos) << named;
    std::ofstream(parent, std::ios::binary) << kParent;

    // For MSIE the child's own page drops down in a frame, once per page.
    std::string framed;
    ASSERT_EQ(
        runProgram({VX_REPORTFLOW_PROGRAM, "--library", library, "describe", parent, "-m",
                       "reportflow.htmlgen.browser=\"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT "
                       "5.1)\"",
                       "reportflow.data.html"},
            &framed),
        0);
    EXPECT_EQ(count(framed, "<iframe src=\"javascript:false;\" id=\"web_size_frame\""), 1u)
        << framed;
    const size_t division = framed.find("<div id=\"web_size_ddrf\" style=\"position:absolute;"
                                        "display:none;width:110px;height:220px;");
    ASSERT_NE(division, std::string::npos) << framed;
    EXPECT_NE(framed.find("<TD>Large</TD>", division), std::string::npos) << framed;
    EXPECT_NE(framed.find("<TD>&quot;];alert(1);//&lt;/script&gt;", division), std::string::npos)
        << framed;
}

}  // namespace
