// The HTML form pages of every example report and of a web report whose
// data hold markup and script, loaded by headless Chromium: each page
// loads without a script error and shows its rows, and nothing of the
// data runs.  The pages come from `reportflow describe FILE
// reportflow.data.html`, as a user makes them.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

// Around the pages: an error handler first, a mark that the whole
// document ran last.
const char kPageStart[] =
    "<!DOCTYPE html>\n<html><head><title>pages</title>\n"
    "<script>window.onerror = function (m) { document.title = 'script error: ' + m; };</script>\n"
    "</head><body>\n";
// Works as the last script of the document: if a page left a script element open, this text would
// be swallowed by it and the attribute would be missing.
const char kPageEnd[] =
    "<script>document.body.setAttribute('data-loaded', 'yes');</script>\n</body></html>\n";

// The data appear twice per row, as the value of an input and as the text of a computed field.
// Each hostile value would set the title to "ran" if it took effect, the image by failing to load.
// In the report's syntax ~" is a quote inside a string.
const char kHostile[] = R"(release 11;
reportflow(units=1 color=16777215 htmlrf=yes)
header(height=0)
detail(height=26)
table(column=(type=char(80) name=name dbname="name") column=(type=number name=qty dbname="qty"))
htmlgen(objectname="web" htmlversion="4.0")
column(band=detail name=name id=1 x="4" y="3" width="300" height="20" tabsequence=10)
compute(band=detail name=shown x="310" y="3" width="300" height="20" expression="name")
data("<script>document.title='ran'</script>", 1, "<img src=x onerror=~"document.title='ran'~">", 2, "plain row", 3,)
)";

// describe turns a report file into page text with the real program; load wraps that text between
// the two constants and returns the DOM after the scripts ran. Tests judge by that DOM: the title
// still "pages" and data-loaded set.
class HtmlFormBrowser : public ::testing::Test {
protected:
    ScratchDirectory scratch{"vx-html-browser"};

    std::string describe(const std::string& file)
    {
        std::string page;
        // A method that returns a value cannot use ASSERT, so a failed run is recorded and the
        // caller goes on with whatever text came back.
        EXPECT_EQ(
            runProgram({VX_REPORTFLOW_PROGRAM, "describe", file, "reportflow.data.html"}, &page), 0)
            << file;
        return page;
    }
    // The DOM Chromium made of the page.
    std::string load(const std::string& html)
    {
        const std::string file = scratch.native("pages.html");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Chromium opens it.
        std::ofstream(file, std::ios::binary) << kPageStart << html << kPageEnd;
        std::string dom;
        // The profile directory lies in the scratch directory, which keeps the run apart from any
        // profile of the user. --dump-dom prints the document as parsed and changed by scripts,
        // not the source.
        EXPECT_EQ(runProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                 "--user-data-dir=" + scratch.native("profile"), "--dump-dom",
                                 "file://" + file},
                      &dom),
            0);
        return dom;
    }
};

// Puts all the examples into one document and starts Chromium once. An uncaught error in any of
// them changes the shared title.
TEST_F(HtmlFormBrowser, EveryExamplePageLoadsWithoutAScriptError)
{
    std::string pages;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(VX_SOURCE_DIR "/examples")) {
        if (entry.path().extension() != ".rfs")
            continue;
        const std::string name = entry.path().stem().string();
        const std::string page = describe(entry.path().string());
        ASSERT_FALSE(page.empty()) << name;
        names.push_back(name);
        // The id around each page lets the loop below tell which example is missing from the DOM.
        pages += "<div id=\"example-" + name + "\">\n" + page + "\n</div>\n";
    }
    // Without an example found, the checks below would have nothing to test.
    ASSERT_FALSE(names.empty());
    const std::string dom = load(pages);
    EXPECT_NE(dom.find("<title>pages</title>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("data-loaded=\"yes\""), std::string::npos) << dom;
    for (const std::string& name : names)
        EXPECT_NE(dom.find("id=\"example-" + name + "\""), std::string::npos) << name;
    // Rows of the examples' data show.
    for (const char* row : {"LAMP", "Lamps", "first"})
        EXPECT_NE(dom.find(row), std::string::npos) << row;
}

TEST_F(HtmlFormBrowser, DataHoldingMarkupShowsAsTypedAndRunsNothing)
{
    const std::string file = scratch.native("hostile.rfs");
    std::ofstream(file, std::ios::binary) << kHostile;
    const std::string dom = load(describe(file));
    // One check for two failures: the error handler and the hostile data would both replace this
    // title.
    EXPECT_NE(dom.find("<title>pages</title>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("data-loaded=\"yes\""), std::string::npos) << dom;
    // The computed field shows the text; the input holds it as its value.
    EXPECT_NE(dom.find("&lt;script&gt;document.title='ran'&lt;/script&gt;"), std::string::npos)
        << dom;
    // Text keeps its double quotes when the DOM is printed, while an attribute value has them as
    // &quot;, so this match comes from the computed field and not from the input.
    EXPECT_NE(dom.find("&lt;img src=x onerror=\"document.title='ran'\"&gt;"), std::string::npos)
        << dom;
    // The data write src=x without quotes; Chromium prints a real element's attribute with them,
    // so this string would appear if an image had been created.
    EXPECT_EQ(dom.find("<img src=\"x\""), std::string::npos) << dom;
    EXPECT_NE(dom.find("plain row"), std::string::npos) << dom;
    EXPECT_NE(dom.find("name=\"name_2\""), std::string::npos) << dom;
}

}  // namespace

namespace {

// Five rows each offer their url as the link of a computed field, and the page may make an anchor
// for the first alone.
TEST_F(HtmlFormBrowser, ALinkFromDataThatWouldRunScriptIsNoLink)
{
    const std::string file = scratch.native("links.rfs");
    // In html.link, ~t is a tab that parts the fixed value "x" from the expression url, so the
    // target comes from each row's data.
    std::ofstream(file, std::ios::binary) << R"(release 11;
reportflow(units=1 htmlrf=yes)
header(height=0)
detail(height=20)
table(column=(type=char(60) name=url dbname="url"))
htmlgen(objectname="web" htmlversion="4.0")
compute(band=detail name=shown x="0" y="0" width="300" height="16" expression="url" html.link="x~turl")
data("page.html?x=1", "javascript:document.title='ran'", " JaVaScRiPt:document.title='ran'", "data:text/html,<b>x</b>", "vbscript:x",)
)";
    const std::string page = describe(file);
    size_t anchors = 0;
    // Counts in the program's own text, where the tag is written in capitals, before Chromium has
    // parsed anything.
    for (size_t at = page.find("<A "); at != std::string::npos; at = page.find("<A ", at + 1))
        ++anchors;
    // The script addresses include one with a leading space and mixed case, which must be refused
    // like the plain one, as must data: and vbscript:.
    EXPECT_EQ(anchors, 1u) << page;
    EXPECT_NE(page.find("HREF=\"page.html?x=1\""), std::string::npos) << page;
    // Nothing here clicks a link, so the load shows that the page runs to its end without a script
    // error, while the anchor count above decides about the links.
    const std::string dom = load(page);
    EXPECT_NE(dom.find("data-loaded=\"yes\""), std::string::npos) << dom;
    EXPECT_NE(dom.find("<title>pages</title>"), std::string::npos) << dom;
}

}  // namespace
