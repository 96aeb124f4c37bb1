// The XHTML page of a report through Describe of "reportflow.data.xhtml":
// read back by xmllint and loaded by headless Chromium, its CSS file read
// by an independent CSS parser, data that holds markup shown as typed, the
// class rules shared between controls of one look, and a page whose style
// sheet cannot be published still answered with its status.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/base/report_record.h"
#include "engine/model/report_object.h"
#include "runtime/loaders/loader_directory.h"
#include "tests/support/run_program.h"
#include "tests/web/web_fixture.h"
#include "web/xhtml/css_publisher.h"
#include "web/xhtml/xhtml_element_writer.h"
#include "web/xhtml/xhtml_generator.h"

namespace {

// Generates whole XHTML pages from report sources and checks them from outside, with xmllint,
// headless Chromium and a CSS parser, as well as by searching their text. A test composes a report
// source, has it made ready, asks describe() for the page and wraps that with hostPage() where a
// program must read it. The style sheet is a second output: it lands in the folder named by the
// source's publishPath, where the tests look for it by its extension. Later tests follow that
// sheet over repeated passes, a redirected folder and a failed publication.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The folder takes the published sheets, the host page and the browser profile. It belongs to one
// test alone, since the tests take any .css file in it for the report's own.
class XhtmlPage : public web_fixture::WebReportTest {
protected:
    void SetUp() override
    {
        // The XML library is loaded from this folder, so it must be set before a report writes its
        // first page.
        shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str());
        dir_ = std::filesystem::temp_directory_path() /
            ("xhtml_page_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        WebReportTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

    // A report of three rows, two texts of one look in the header and the
    // style sheet published under the test's folder.
    std::u16string source(const std::u16string& rows, bool publish = true) const
    {
        // The rows come in as the inside of data(): values separated by commas, a name and an
        // amount for each row.
        std::u16string s =
            u"release 11;\r\n"
            u"reportflow(units=1 color=16777215)\r\n"
            u"header(height=24)\r\ndetail(height=20)\r\nsummary(height=20)\r\nfooter(height=0)\r\n"
            u"table(column=(type=char(40) name=name dbname=\"name\")\r\n"
            u" column=(type=number name=amount dbname=\"amount\"))\r\n"
            u"text(band=header name=t_name x=\"10\" y=\"4\" width=\"180\" height=\"16\" "
            u"text=\"Name\")\r\n"
            u"text(band=header name=t_amount x=\"200\" y=\"4\" width=\"90\" height=\"16\" "
            u"text=\"Amount &&more\")\r\n"
            u"column(band=detail id=1 x=\"10\" y=\"2\" width=\"180\" height=\"16\")\r\n"
            u"column(band=detail id=2 x=\"200\" y=\"2\" width=\"90\" height=\"16\" alignment=\"1\" "
            u"format=\"#,##0.00\" color=\"255\")\r\n"
            u"compute(band=summary name=total x=\"200\" y=\"2\" width=\"90\" height=\"16\" "
            u"alignment=\"1\" format=\"#,##0.00\" expression=\"sum(amount for all)\")\r\n";
        // Without this part the source names no place for the style sheet, which the test of the
        // failed publication relies on.
        if (publish) {
            const std::string d = dir_.string();
            s += u"cssgen(publishPath=\"" + std::u16string(d.begin(), d.end()) + u"\")\r\n";
        }
        return s + u"data(" + rows + u")\r\n";
    }

    // The page in an XHTML document of its own, as a host page holds it.
    std::filesystem::path hostPage(const std::string& page) const
    {
        // Every call writes the same file, so a path returned earlier then shows the newer page.
        const std::filesystem::path path = dir_ / "page.xhtml";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is handed to another program.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                               "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
                               "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>"
                               "</head><body>"
                            << page << "</body></html>\n";
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(XhtmlPage, ReadByXmllintAndChromiumWithItsRowsAndStyleSheet)
{
    // The second name holds markup and "]]>", the third a script that would change the page's
    // title if it ran.
    RFReportRecord* r = ready(source(u"\"Lamp\", 120.5, \"<b>bold</b> ]]> x\", 80.25, "
                                     u"\"<script>document.title='owned'</script>\", 3,"));
    ASSERT_NE(r, nullptr);
    const std::string page = describe(r, u"reportflow.data.xhtml");
    // A search backwards from position 0 can match only there, so this asks whether the page
    // starts with "<div".
    ASSERT_EQ(page.rfind("<div", 0), 0u) << page;

    const std::filesystem::path host = hostPage(page);
    std::string lint;
    // Exit status 0 means the page is well-formed; it is not validated against the document type,
    // and --nonet keeps xmllint from fetching that.
    EXPECT_EQ(runProgram({"xmllint", "--noout", "--nonet", host.string()}, &lint), 0) << page;

    // Every row in its detail band, the data as typed.
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(page.find("id=\"webRF_detail_" + std::to_string(row) + "\""), std::string::npos);
    // The data's tags must arrive as text, including the ">" of "]]>", which XML does not allow
    // unescaped in text.
    EXPECT_NE(page.find("&lt;b&gt;bold&lt;/b&gt; ]]&gt; x"), std::string::npos) << page;
    EXPECT_NE(page.find("&lt;script&gt;document.title='owned'&lt;/script&gt;"), std::string::npos);
    // The source asks for no scripts, so a script element could come only from the data.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // "&&" in a report text stands for one ampersand, which the markup then writes as "&amp;".
    EXPECT_NE(page.find(">Amount &amp;more<"), std::string::npos);
    // The sum over all rows: 120.5 + 80.25 + 3 = 203.75.
    EXPECT_NE(page.find(">203.75<"), std::string::npos);

    // The style sheet: linked, published, read by an independent parser,
    // and one class rule for the two header texts of one look.
    std::filesystem::path css;
    // The file name holds a number that the test does not know, so the sheet is found by its
    // extension.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        if (entry.path().extension() == ".css")
            css = entry.path();
    }
    // Stops here if nothing was published, as the checks below read this file.
    ASSERT_FALSE(css.empty());
    EXPECT_NE(page.find("href=\"file://" + css.string() + "\""), std::string::npos) << page;
    const std::string rules = readFile(css);
    // The Debian interpreter, which the Debian package of the parser serves.
    std::string parsed;
    // The two True arguments drop comments and white space, so only rules and parse errors remain.
    // The script prints their number and how many are not plain rules.
    ASSERT_EQ(
        runProgram({"/usr/bin/python3", "-c",
                       "import sys, tinycss2\n"
                       "rules = tinycss2.parse_stylesheet(open(sys.argv[1]).read(), True, True)\n"
                       "bad = [r for r in rules if r.type != 'qualified-rule']\n"
                       "print(len(rules), len(bad))\n",
                       css.string()},
            &parsed),
        0);
    // Each rule takes one line, so the line ends in the file must equal the number of rules
    // parsed, with none of them bad.
    EXPECT_EQ(parsed, std::to_string(count(rules, "\r\n")) + " 0\n") << rules;
    // One class rule for the header texts and the name column's three rows.
    const size_t shared = rules.find("_t_name,.webRF");
    ASSERT_NE(shared, std::string::npos) << rules;
    // Takes the selector list from there up to the brace that opens the declarations.
    const std::string selectors = rules.substr(shared, rules.find('{', shared) - shared);
    for (const char* part : {"_t_amount", "_name_0", "_name_1", "_name_2"})
        EXPECT_NE(selectors.find(part), std::string::npos) << part << " in " << selectors;

    // Chromium loads the page, shows every row and runs no script of the data.
    std::string dom;
    // The dump shows the document after loading, so a script that had run would have left its
    // mark. The profile of its own keeps the browser apart from any other on the machine.
    ASSERT_EQ(runProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                             "--user-data-dir=" + (dir_ / "profile").string(), "--dump-dom",
                             "file://" + host.string()},
                  &dom),
        0);
    EXPECT_NE(dom.find("Lamp"), std::string::npos) << dom;
    EXPECT_NE(dom.find("&lt;b&gt;bold&lt;/b&gt; ]]&gt; x"), std::string::npos) << dom;
    // The host page's title is "t"; the script in the third row would have made it "owned".
    EXPECT_NE(dom.find("<title>t</title>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("id=\"webRF_detail_2\""), std::string::npos);
}

TEST_F(XhtmlPage, InputFormWritesFieldsByEditStyle)
{
    const std::string d = dir_.string();
    // Three columns with a tab sequence, each with another edit style, over two rows of data. In
    // the data "~" escapes a quote, so the first value is Ann "A" <x>.
    RFReportRecord* r = ready(
        u"release 11;\r\n"
        u"reportflow(units=1)\r\n"
        u"header(height=0)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
        u"table(column=(type=char(20) name=who dbname=\"who\")\r\n"
        u" column=(type=char(20) name=secret dbname=\"secret\")\r\n"
        u" column=(type=char(1) name=paid dbname=\"paid\"))\r\n"
        u"column(band=detail id=1 x=\"4\" y=\"2\" width=\"120\" height=\"20\" tabsequence=10 "
        u"edit.limit=12)\r\n"
        u"column(band=detail id=2 x=\"130\" y=\"2\" width=\"80\" height=\"20\" tabsequence=20 "
        u"edit.password=yes)\r\n"
        u"column(band=detail id=3 x=\"220\" y=\"2\" width=\"60\" height=\"20\" tabsequence=30 "
        u"checkbox.text=\"paid\" checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
        u"htmlgen(generateJavaScript=\"yes\")\r\n"
        u"cssgen(publishPath=\"" +
        std::u16string(d.begin(), d.end()) +
        u"\")\r\n"
        u"data(\"Ann ~\"A~\" <x>\", \"hunter2\", \"Y\", \"Bob\", \"pw\", \"N\",)\r\n");
    ASSERT_NE(r, nullptr);
    const std::string page = describe(r, u"reportflow.data.xhtml");
    std::string lint;
    EXPECT_EQ(runProgram({"xmllint", "--noout", "--nonet", hostPage(page).string()}, &lint), 0)
        << page;
    EXPECT_NE(page.find("type=\"text\" name=\"webRF"), std::string::npos) << page;
    // The edit limit of 12 becomes maxlength, and the quotes and brackets of the value are escaped
    // for the attribute.
    EXPECT_NE(
        page.find("maxlength=\"12\" value=\"Ann &quot;A&quot; &lt;x&gt;\""), std::string::npos)
        << page;
    // One password field for each of the two rows; the stored password must not appear anywhere in
    // the page, as the next check shows.
    EXPECT_EQ(count(page, "type=\"password\""), 2u);
    EXPECT_EQ(page.find("hunter2"), std::string::npos);
    EXPECT_EQ(count(page, "type=\"checkbox\""), 2u);
    // Only the first row holds "Y", the value of checkbox.on; the second holds "N" and stays
    // unchecked.
    EXPECT_EQ(count(page, "checked=\"checked\""), 1u);
    // The box carries its on value, and the column's tab sequence of 30 becomes its tabindex.
    EXPECT_NE(page.find("value=\"Y\" tabindex=\"30\""), std::string::npos) << page;
}

TEST_F(XhtmlPage, GridLinesPicturesAndButtons)
{
    const std::string d = dir_.string();
    // Three columns with processing=1 leave two gaps, and so two vertical lines. The footer adds a
    // picture with a backslash in its path and two buttons with different actions.
    RFReportRecord* r = ready(
        u"release 11;\r\n"
        u"reportflow(units=1 processing=1)\r\n"
        u"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=30)\r\n"
        u"table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b "
        u"dbname=\"b\")"
        u" column=(type=char(10) name=c dbname=\"c\"))\r\n"
        u"text(band=header name=ha x=\"0\" y=\"2\" width=\"60\" height=\"16\" text=\"A\")\r\n"
        u"text(band=header name=hb x=\"70\" y=\"2\" width=\"60\" height=\"16\" text=\"B\")\r\n"
        u"text(band=header name=hc x=\"140\" y=\"2\" width=\"60\" height=\"16\" text=\"C\")\r\n"
        u"column(band=detail id=1 x=\"0\" y=\"2\" width=\"60\" height=\"16\")\r\n"
        u"column(band=detail id=2 x=\"70\" y=\"2\" width=\"60\" height=\"16\")\r\n"
        u"column(band=detail id=3 x=\"140\" y=\"2\" width=\"60\" height=\"16\")\r\n"
        u"bitmap(band=footer name=logo filename=\"pics\\logo.bmp\" x=\"0\" y=\"2\" height=\"20\" "
        u"width=\"40\")\r\n"
        u"button(band=footer name=next x=\"50\" y=\"2\" width=\"60\" height=\"24\" text=\"&Next\" "
        u"action=\"4\")\r\n"
        u"button(band=footer name=sort x=\"120\" y=\"2\" width=\"60\" height=\"24\" text=\"Sort\" "
        u"action=\"8\")\r\n"
        u"htmlgen(generateJavaScript=\"yes\")\r\n"
        u"cssgen(publishPath=\"" +
        std::u16string(d.begin(), d.end()) +
        u"\")\r\n"
        u"data(\"1\", \"2\", \"3\", \"4\", \"5\", \"6\",)\r\n");
    ASSERT_NE(r, nullptr);
    const std::string page = describe(r, u"reportflow.data.xhtml");
    std::string lint;
    EXPECT_EQ(runProgram({"xmllint", "--noout", "--nonet", hostPage(page).string()}, &lint), 0)
        << page;

    // Two lines, in the first band only, which the grid rule shapes and
    // stretches over the page.
    EXPECT_EQ(count(page, "_vr"), 2u) << page;
    std::string rules;
    // The folder also holds the host page by now, so the sheet is picked by extension.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        if (entry.path().extension() == ".css")
            rules = readFile(entry.path());
    }
    // The rule for the grid lines must open the sheet. The check also fails when no sheet was
    // found, since the text is then empty.
    ASSERT_EQ(rules.find(".webRF"), 0u) << rules;
    const std::string first = rules.substr(0, rules.find('\n'));
    // Both lines share one rule: the first selector is followed by a comma, the second by the
    // opening brace.
    EXPECT_NE(first.find("_vr1_0,."), std::string::npos) << first;
    EXPECT_NE(first.find("_vr2_0{"), std::string::npos) << first;
    EXPECT_NE(
        first.find("{background-color:transparent;border-style:groove;border-width:1px;width:1px;"
                   "height:59px;}"),
        std::string::npos)
        << first;

    // The backslash of "pics\logo.bmp" becomes a slash, as a URL needs it, and alt is written even
    // when it is empty.
    EXPECT_NE(page.find("<img src=\"pics/logo.bmp\" alt=\"\" id=\"webRF"), std::string::npos)
        << page;
    EXPECT_NE(page.find("type=\"button\" name=\"webRF"), std::string::npos);
    // The "&" in "&Next" marks the access key and is left out of the caption.
    EXPECT_NE(page.find("value=\"Next\""), std::string::npos);
    // The button with action 8 is left out of the page, while the one with action 4 is written.
    EXPECT_EQ(page.find("value=\"Sort\""), std::string::npos);
}

TEST_F(XhtmlPage, CodeTablesBecomeListsAndRadioButtons)
{
    const std::string d = dir_.string();
    // A code table lists pairs of shown text and stored value, with a tab inside the pair and "/"
    // after it: "Small", tab, "S". The first column becomes a list, the second radio buttons in
    // two columns. The "X" in the second row is not in its table.
    RFReportRecord* r = ready(
        u"release 11;\r\n"
        u"reportflow(units=1)\r\n"
        u"header(height=0)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
        u"table(column=(type=char(1) name=size dbname=\"size\" values=\"Small\tS/Medium\tM/\")\r\n"
        u" column=(type=char(1) name=colour dbname=\"colour\" values=\"Red\tR/Green\tG/Blue "
        u"<b>\tB/\"))\r\n"
        u"column(band=detail id=1 x=\"4\" y=\"2\" width=\"100\" height=\"20\" tabsequence=10 "
        u"ddlb.allowedit=no)\r\n"
        u"column(band=detail id=2 x=\"110\" y=\"2\" width=\"200\" height=\"36\" tabsequence=20 "
        u"radiobuttons.columns=2)\r\n"
        u"htmlgen(generateJavaScript=\"yes\")\r\n"
        u"cssgen(publishPath=\"" +
        std::u16string(d.begin(), d.end()) +
        u"\")\r\n"
        u"data(\"M\", \"B\", \"X\", \"R\",)\r\n");
    ASSERT_NE(r, nullptr);
    const std::string page = describe(r, u"reportflow.data.xhtml");
    std::string lint;
    EXPECT_EQ(runProgram({"xmllint", "--noout", "--nonet", hostPage(page).string()}, &lint), 0)
        << page;
    // One list for each of the two rows.
    EXPECT_EQ(count(page, "<select "), 2u) << page;
    // Two entries per list, and one more for the value that is not in it.
    EXPECT_EQ(count(page, "<option "), 5u);
    // The option shows "Medium" but carries the stored value "M", the one in the first row's data.
    EXPECT_NE(
        page.find("<option value=\"M\" selected=\"selected\">Medium</option>"), std::string::npos)
        << page;
    // "X" gets an entry of its own, with the value as its text, so the list can still show what
    // the row holds. That makes 2 + 3 = 5 options over both rows.
    EXPECT_NE(page.find("<option value=\"X\" selected=\"selected\">X</option>"), std::string::npos);
    // Three buttons per row, two across: a line break before the third.
    EXPECT_EQ(count(page, "type=\"radio\""), 6u);
    // Three buttons in two columns need one break for each row, so two rows give two.
    EXPECT_EQ(count(page, "<br />"), 2u);
    // One button for each row: "B" in the first and "R" in the second. The lists mark their choice
    // with selected instead, so they do not count here.
    EXPECT_EQ(count(page, "checked=\"checked\""), 2u);
    // The label stands after the button as text, so the "<b>" in the code table is escaped.
    EXPECT_NE(page.find("value=\"B\" tabindex=\"20\" />Blue &lt;b&gt;"), std::string::npos) << page;
}

TEST_F(XhtmlPage, ReportFromAPagePublishesOnlyIntoTheOutputFolder)
{
    const std::filesystem::path output = dir_ / "output";
    const std::filesystem::path named = dir_ / "named";
    std::filesystem::create_directories(output);
    const char* before = std::getenv("VX_PRINT_DIR");
    // Copied at once, because setenv() may change the memory that getenv() pointed to. Afterwards
    // the pointer serves only to tell whether the variable was set.
    const std::string saved = before ? before : "";
    setenv("VX_PRINT_DIR", output.string().c_str(), 1);
    // The source comes without its own cssgen, and one that names the other folder is added behind
    // the data.
    std::u16string text = source(u"\"Lamp\", 1,", false);
    const std::string n = named.string();
    text += u"cssgen(publishPath=\"" + std::u16string(n.begin(), n.end()) + u"\")\r\n";
    WCHAR error[256] = {};
    // Compiles and prepares the report itself instead of calling ready(), because a report
    // prepared as windowless is what this test is about.
    RFReportRecord* r = rfCompile(text.c_str(), error, nullptr, 0);
    ASSERT_NE(r, nullptr) << utf16ToUtf8(error);
    RFWindowlessSetup setup{r, r->object};
    ASSERT_TRUE(rfPrepareWindowless(&setup));
    const std::string page = describe(r, u"reportflow.data.xhtml");
    // The page is a string of its own, so the report can go before the checks. The test compiled
    // this report and therefore destroys it.
    rfDestroyReport(r);
    // Restores the earlier state exactly: a variable that was not set is removed, since an empty
    // value is not the same as none.
    if (before)
        setenv("VX_PRINT_DIR", saved.c_str(), 1);
    else
        unsetenv("VX_PRINT_DIR");
    EXPECT_NE(page.find("Lamp"), std::string::npos);
    // The test never creates this folder, so its existence would mean that the publishPath of the
    // source had been followed.
    EXPECT_FALSE(std::filesystem::exists(named));
    size_t sheets = 0;
    // Each comparison adds 0 or 1, so the sum is the number of style sheets.
    for (const auto& entry : std::filesystem::directory_iterator(output))
        sheets += entry.path().extension() == ".css";
    EXPECT_EQ(sheets, 1u);
    // The link must point to where the sheet really went, not to the folder the source names.
    EXPECT_NE(page.find("href=\"file://" + output.string() + "/webRF"), std::string::npos) << page;
}

TEST_F(XhtmlPage, EachPassReplacesThePreviousPassStyleSheet)
{
    RFReportRecord* r = ready(source(u"\"Lamp\", 1, \"Desk\", 2,"));
    ASSERT_NE(r, nullptr);
    // A file of another report in the same folder stays.
    std::ofstream(dir_ / "webRF999999.css") << ".x{}";
    // Reads the names afresh on each call, so the folder can be compared before and after a pass.
    auto sheets = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    };
    describe(r, u"reportflow.data.xhtml");
    const std::set<std::string> first = sheets();
    // The report's own sheet and the foreign one.
    ASSERT_EQ(first.size(), 2u);
    describe(r, u"reportflow.data.xhtml");
    const std::set<std::string> second = sheets();
    // Still two: the second pass wrote a new sheet and removed the one of the first.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(second.count("webRF999999.css"));
    EXPECT_NE(first, second);
    std::string previous;
    std::string next;
    // Picks the one name that is not the foreign file; when the loop meets that file it keeps what
    // it has.
    for (const std::string& name : first)
        previous = name == "webRF999999.css" ? previous : name;
    for (const std::string& name : second)
        next = name == "webRF999999.css" ? next : name;
    // Numbered from the report's own number: the next pass takes the next.
    EXPECT_EQ(std::stoi(next.substr(5)), std::stoi(previous.substr(5)) + 1)
        << previous << " " << next;
}

TEST_F(XhtmlPage, UnpublishedStyleSheetKeepsThePageAndTells)
{
    // Made without a publishPath, so the sheet cannot be opened for writing.
    RFReportRecord* r = ready(source(u"\"Lamp\", 1,", false));
    ASSERT_NE(r, nullptr);
    std::u16string page;
    std::vector<int32_t> messages;
    // An incomplete result still fills the page; only the status and the single message tell of
    // the lost sheet.
    EXPECT_EQ(rfGenerateXHTMLText(r, page, &messages), RF_XHTML_INCOMPLETE);
    EXPECT_EQ(messages, std::vector<int32_t>{RF_MSG_CSS_OPEN_FAILED});
    EXPECT_NE(page.find(u"Lamp"), std::u16string::npos);

    const std::string answer = describe(r, u"reportflow.data.xhtml");
    EXPECT_NE(answer.find("Lamp"), std::string::npos);
    // describe() returns just the page, so the failure has to be read from the report object. The
    // null check must stop the test before the text is built from the pointer.
    ASSERT_NE(r->object->ExportError(), nullptr);
    EXPECT_EQ(std::u16string(r->object->ExportError()), u"Error opening CSS file for publishing.");

    // Published again: complete, and the error is gone.
    RFReportRecord* published = ready(source(u"\"Lamp\", 1,"));
    EXPECT_EQ(rfGenerateXHTMLText(published, page, &messages), RF_XHTML_COMPLETE);
    // The list still held the message of the first call, so its being empty shows that a new call
    // clears it.
    EXPECT_TRUE(messages.empty());
}

TEST_F(XhtmlPage, ReportWithoutRowsAndOnePerExample)
{
    // No rows at all: the header is still written, but no detail band.
    RFReportRecord* empty = ready(source(u""));
    ASSERT_NE(empty, nullptr);
    const std::string page = describe(empty, u"reportflow.data.xhtml");
    EXPECT_NE(page.find("id=\"webRF_header\""), std::string::npos) << page;
    EXPECT_EQ(page.find("webRF_detail_"), std::string::npos);

    // Runs every example report of the source tree, so an example added later is covered without a
    // change here.
    for (const auto& entry :
        std::filesystem::directory_iterator(std::filesystem::path(VX_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() != ".rfs")
            continue;
        // Names the example in a failure message, since all of them pass through the same checks.
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = readFile(entry.path());
        RFReportRecord* r = ready(utf8ToUtf16(text));
        ASSERT_NE(r, nullptr);
        const std::string answer = describe(r, u"reportflow.data.xhtml");
        EXPECT_EQ(answer.rfind("<div", 0), 0u) << answer;
        std::string lint;
        EXPECT_EQ(
            runProgram({"xmllint", "--noout", "--nonet", hostPage(answer).string()}, &lint), 0)
            << answer;
        // Every element id once, also in bands written for every row.
        std::set<std::string> ids;
        // The blank before "id" keeps other attributes whose names end in "id" from matching.
        for (size_t at = answer.find(" id=\""); at != std::string::npos;
             at = answer.find(" id=\"", at + 1)) {
            // Five is the length of the search text, so the id starts right behind the opening
            // quote.
            const size_t start = at + 5;
            const std::string id = answer.substr(start, answer.find('"', start) - start);
            // insert() reports false for an id already in the set, which is how a repeated one
            // shows.
            EXPECT_TRUE(ids.insert(id).second) << id;
        }
    }
}

}  // namespace
