// Save-as of a report as an HTML table (type 14) and an HTML page (type 16)
// through `reportflow saveas`: the table comes after the title element and
// without the page around it, the page inside "<HTML>" and "<BODY>" and,
// for a web report, without a title; every file in its encoding with its
// byte-order mark, and a save that fails leaves the file that was there.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

const char kReport[] = R"(release 11;
reportflow(units=1 message.title="Orders <2>"%s)
header(height=20)
detail(height=20)
table(column=(type=char(20) name=item dbname="item"))
text(band=header name=h1 x="0" y="0" width="96" height="16" text="Item")
compute(band=detail name=c1 x="0" y="0" width="96" height="16" expression="item")
data("lamp & shade", "chair",)
)";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// UTF-16 little endian text of plain ASCII.
std::string wide(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

class HtmlFormSave : public ::testing::Test {
protected:
    ScratchDirectory scratch{"vx-html-save"};

    std::string report(bool web)
    {
        char source[sizeof kReport + 16];
        std::snprintf(source, sizeof source, kReport, web ? " htmlrf=yes" : "");
        const std::string file = scratch.native(web ? "web.rfs" : "plain.rfs");
        std::ofstream(file, std::ios::binary) << source;
        return file;
    }
    int saveAs(
        const std::string& file, const std::string& out, const char* type, const char* encoding)
    {
        return runProgram({VX_REPORTFLOW_PROGRAM, "saveas", file, "-o", out, "--type", type,
            "--encoding", encoding});
    }
};

TEST_F(HtmlFormSave, TheTableAndThePageEachHaveTheirFrameAndEncoding)
{
    struct Case {
        const char* what;
        bool web;
        const char* type;
        const char* encoding;
        const char* start;  // the file's first bytes after the mark
        bool title;
        bool page;
    };
    const Case cases[] = {
        {"a table in UTF-8", false, "htmltable", "utf8", "<title>Orders &lt;2&gt;</title>", true,
            false},
        {"a page of a web report in UTF-8", true, "htmlpage", "utf8", "<HTML>\n<BODY>\n", false,
            true},
        {"a page of a plain report in UTF-8", false, "htmlpage", "utf8", "<HTML>\n<BODY>\n<title>",
            true, true},
    };
    for (const Case& c : cases) {
        const std::string out = scratch.native(std::string(c.type) + ".html");
        ASSERT_EQ(saveAs(report(c.web), out, c.type, c.encoding), 0) << c.what;
        const std::string bytes = readFile(out);
        ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << c.what;
        const std::string text = bytes.substr(3);
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << c.what << "\n" << text;
        EXPECT_EQ(text.find("<title>") != std::string::npos, c.title) << c.what << "\n" << text;
        EXPECT_EQ(text.find("</BODY>\n</HTML>\n") != std::string::npos, c.page) << c.what << "\n"
                                                                                << text;
        // The rows, escaped.
        EXPECT_NE(text.find("lamp &amp; shade"), std::string::npos) << c.what << "\n" << text;
        EXPECT_NE(text.find("chair"), std::string::npos) << c.what << "\n" << text;
    }
    // UTF-16 little endian, the default, starts with its mark.
    const std::string out = scratch.native("wide.html");
    ASSERT_EQ(saveAs(report(false), out, "htmltable", "utf16le"), 0);
    EXPECT_EQ(readFile(out).rfind("\xFF\xFE" + wide("<title>"), 0), 0u);
}

TEST_F(HtmlFormSave, AFailedSaveLeavesTheFileThatWasThere)
{
    // A folder in the target's place cannot be replaced by a file.
    const std::string target = scratch.native("taken.html");
    std::filesystem::create_directory(target);
    std::ofstream(target + "/inside") << "old";
    EXPECT_NE(saveAs(report(false), target, "htmltable", "utf8"), 0);
    EXPECT_EQ(readFile(target + "/inside"), "old");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(scratch.path()))
        ++files;
    EXPECT_EQ(files, 2u) << "the report and the folder, no temporary file";
}

}  // namespace
