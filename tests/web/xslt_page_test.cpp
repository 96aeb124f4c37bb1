// The XML web page of a report through Describe of "reportflow.data.xmlweb":
// the row data answered and published with its XSLT stylesheet, which
// xsltproc applies to give the same bands, rows and values as the XHTML
// page of the same report (every example report among them); headless
// Chromium transforms the data with the stylesheet in a host page, as a
// page's transform script does; values holding braces, apostrophes and
// quotes come through as typed; a report from a page publishes only into the
// output folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "runtime/loaders/loader_directory.h"
#include "tests/support/run_program.h"
#include "tests/web/web_fixture.h"
#include "web/xhtml/xslt_literals.h"

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

class XsltPage : public web_fixture::WebReportTest {
protected:
    void SetUp() override
    {
        shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str());
        dir_ = std::filesystem::temp_directory_path() /
            ("xslt_page_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        WebReportTest::TearDown();
        if (!getenv("XSLT_KEEP"))
            std::filesystem::remove_all(dir_);
    }

    // The page's resources published under the test's folder.
    std::u16string publish() const
    {
        const std::u16string d = wide(dir_.string());
        return u"cssgen(publishPath=\"" + d + u"\")\r\nxmlgen(publishPath=\"" + d +
            u"\")\r\nxsltgen(publishPath=\"" + d + u"\")\r\n";
    }

    // What the XML file shows, band by band.
    std::string visible(const std::filesystem::path& file) const
    {
        std::string out;
        EXPECT_EQ(runProgram(
                      {"python3", VX_SOURCE_DIR "/tests/web/xslt_visible.py", file.string()}, &out),
            0)
            << readFile(file);
        return out;
    }

    std::filesystem::path published(const std::string& extension) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            if (entry.path().extension() == extension)
                return entry.path();
        }
        return {};
    }

    // The XHTML page's bands, and those that xsltproc makes of the published
    // row data and stylesheet; the answer of the XML web request in `data`.
    void both(RFReportRecord* r, std::string& page, std::string& transformed, std::string& data)
    {
        const std::filesystem::path pageFile = dir_ / "page.xhtml";
        std::ofstream(pageFile) << describe(r, u"reportflow.data.xhtml");
        page = visible(pageFile);

        data = describe(r, u"reportflow.data.xmlweb");
        const std::filesystem::path xsl = published(".xsl");
        const std::filesystem::path xml = published(".xml");
        ASSERT_FALSE(xsl.empty()) << data;
        ASSERT_FALSE(xml.empty()) << data;
        std::string result;
        ASSERT_EQ(runProgram({"xsltproc", "--nonet", "-o", (dir_ / "out.xml").string(),
                                 xsl.string(), xml.string()},
                      &result),
            0)
            << readFile(xsl);
        transformed = visible(dir_ / "out.xml");
    }

    std::filesystem::path dir_;
};

// Texts of a header, detail columns shown as texts and a summary total.
const char16_t* const kTextReport =
    u"release 11;\r\n"
    u"reportflow(units=1 color=16777215)\r\n"
    u"header(height=24)\r\ndetail(height=20)\r\nsummary(height=20)\r\nfooter(height=0)\r\n"
    u"table(column=(type=char(40) name=name dbname=\"name\")\r\n"
    u" column=(type=number name=amount dbname=\"amount\"))\r\n"
    u"text(band=header name=t_name x=\"10\" y=\"4\" width=\"180\" height=\"16\" "
    u"text=\"Name {x}\")\r\n"
    u"text(band=header name=t_amount x=\"200\" y=\"4\" width=\"90\" height=\"16\" "
    u"text=\"Amount 'a' ~\"b~\"\")\r\n"
    u"column(band=detail id=1 x=\"10\" y=\"2\" width=\"180\" height=\"16\")\r\n"
    u"column(band=detail id=2 x=\"200\" y=\"2\" width=\"90\" height=\"16\" alignment=\"1\" "
    u"format=\"#,##0.00\")\r\n"
    u"compute(band=summary name=total x=\"200\" y=\"2\" width=\"90\" height=\"16\" "
    u"alignment=\"1\" format=\"#,##0.00\" expression=\"sum(amount for all)\")\r\n";

const char16_t* const kTextRows =
    u"data(\"{Lamp}\", 120.5, \"it's ~\"so~\"\", 80.25, \"<b>bold</b> ]]> x\", 3, "
    u"\"a}b{c\", 0,)\r\n";

// Input fields of every kind, with code-table values holding both quotes.
const char16_t* const kFormReport =
    u"release 11;\r\n"
    u"reportflow(units=1)\r\n"
    u"header(height=20)\r\ndetail(height=44)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    u"table(column=(type=char(20) name=who dbname=\"who\")\r\n"
    u" column=(type=char(1) name=paid dbname=\"paid\")\r\n"
    u" column=(type=char(4) name=size dbname=\"size\" "
    u"values=\"Small\tS/Irish\tO'B/Quoted\tQ~\"/Both\tB'~\"/\")\r\n"
    u" column=(type=char(1) name=colour dbname=\"colour\" values=\"Red\tR/Green {g}\tG/\"))\r\n"
    u"text(band=header name=h x=\"4\" y=\"2\" width=\"100\" height=\"16\" text=\"Who\")\r\n"
    u"column(band=detail id=1 x=\"4\" y=\"2\" width=\"120\" height=\"20\" tabsequence=10 "
    u"edit.limit=20)\r\n"
    u"column(band=detail id=2 x=\"130\" y=\"2\" width=\"60\" height=\"20\" tabsequence=20 "
    u"checkbox.text=\"paid\" checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
    u"column(band=detail id=3 x=\"200\" y=\"2\" width=\"100\" height=\"20\" tabsequence=30 "
    u"ddlb.allowedit=no)\r\n"
    u"column(band=detail id=4 x=\"310\" y=\"2\" width=\"200\" height=\"40\" tabsequence=40 "
    u"radiobuttons.columns=2)\r\n"
    u"htmlgen(generateJavaScript=\"yes\")\r\n";

const char16_t* const kFormRows =
    u"data(\"Ann {1}\", \"Y\", \"O'B\", \"G\", \"Bob's ~\"x~\"\", \"N\", \"Q~\"\", \"R\", "
    u"\"Cy\", \"Y\", \"B'~\"\", \"X\", \"Di}\", \"N\", \"Z\", \"G\",)\r\n";

}  // namespace

TEST(XsltLiterals, ValuesBecomeXPathStringsAndBracesDouble)
{
    struct Case {
        std::u16string value;
        std::u16string literal;
    };
    const Case cases[] = {
        {u"", u"\"\""},
        {u"plain", u"\"plain\""},
        {u"O'Brien", u"\"O'Brien\""},
        {u"say \"hi\"", u"'say \"hi\"'"},
        {u"it's \"x\"", u"concat(\"it's \", '\"', \"x\", '\"')"},
        {u"\"'", u"concat('\"', \"'\")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rfXPathLiteral(c.value), c.literal) << utf16ToUtf8(c.value);
    EXPECT_EQ(rfXsltLiteralAttribute(u"{return false;}"), u"{{return false;}}");
    EXPECT_EQ(rfXsltLiteralAttribute(u"a}b{c"), u"a}}b{{c");
    EXPECT_EQ(rfXsltLiteralAttribute(u"none"), u"none");
}

TEST_F(XsltPage, TransformedDataShowsTheBandsRowsAndValuesOfThePage)
{
    struct Case {
        const char* name;
        std::u16string source;
        // Texts the page must show (a check that the comparison compares).
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"texts", kTextReport + publish() + kTextRows,
            {"{Lamp}", "it's \"so\"", "a}b{c", "Name {x}", "Amount 'a' \"b\"", "203.75"}},
        {"input form", kFormReport + publish() + kFormRows,
            {"[Ann {1}]", "[x] Y", "(O'B)", "(Q\")", "(B'\")", "(Z)", "[x] G", "[Di}]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        RFReportRecord* r = ready(c.source);
        ASSERT_NE(r, nullptr);
        std::string page;
        std::string transformed;
        std::string data;
        both(r, page, transformed, data);
        EXPECT_EQ(transformed, page) << data << "\n" << readFile(published(".xsl"));
        for (int row = 0; row < 4; ++row)
            EXPECT_NE(page.find("webRF_detail_" + std::to_string(row) + ":"), std::string::npos)
                << page;
        for (const std::string& text : c.shown)
            EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    }
}

TEST_F(XsltPage, RowDataNamesItsStylesheetAndHoldsOneElementPerBandAndControl)
{
    RFReportRecord* r = ready(kFormReport + publish() + kFormRows);
    ASSERT_NE(r, nullptr);
    const std::string data = describe(r, u"reportflow.data.xmlweb");
    const std::filesystem::path xsl = published(".xsl");
    ASSERT_FALSE(xsl.empty());
    // The instruction first, naming the published stylesheet; the root
    // named by the report's resource prefix.
    EXPECT_EQ(
        data.rfind("<?xml-stylesheet type=\"text/xsl\" href=\"file://" + xsl.string() + "\"?>", 0),
        0u)
        << data;
    EXPECT_NE(data.find("<webRF>"), std::string::npos) << data;
    EXPECT_NE(data.find("<band_header"), std::string::npos);
    for (int row = 0; row < 4; ++row)
        EXPECT_NE(data.find("<detail row=\"" + std::to_string(row) + "\">"), std::string::npos)
            << data;
    // A list's value outside its code table is marked; radio buttons with
    // no button checked leave their element empty; an unchecked box holds
    // nothing.
    EXPECT_NE(data.find("notinoption=\"true\">Z<"), std::string::npos) << data;
    EXPECT_NE(data.find("_colour/>"), std::string::npos) << data;
    EXPECT_NE(data.find("_paid/>"), std::string::npos) << data;
    // The XML file holds the same data.
    const std::string file = readFile(published(".xml"));
    EXPECT_NE(file.find("notinoption=\"true\">Z<"), std::string::npos) << file;

    // One template per control of the first row, named by the page row; the
    // tab order of every row's instance in it.
    const std::string stylesheet = readFile(xsl);
    EXPECT_NE(stylesheet.find("_who_{$pagerow}\""), std::string::npos) << stylesheet;
    EXPECT_NE(stylesheet.find("<xsl:variable name=\"pagerow\" select=\"position()-1\"/>"),
        std::string::npos);
    EXPECT_NE(stylesheet.find("<xsl:if test=\"$pagerow=3\">10</xsl:if>"), std::string::npos)
        << stylesheet;
    EXPECT_NE(stylesheet.find("<xsl:apply-templates select=\"*[not(self::detail)]\"/>"),
        std::string::npos);
    // Values in tests are XPath strings, whichever quotes they hold.
    EXPECT_NE(stylesheet.find("$elect=&quot;O'B&quot;"), std::string::npos) << stylesheet;
    EXPECT_NE(stylesheet.find("$elect='Q&quot;'"), std::string::npos) << stylesheet;
    EXPECT_NE(stylesheet.find("$elect=concat(&quot;B'&quot;, '&quot;')"), std::string::npos);
}

TEST_F(XsltPage, LiteralBracesOfAttributesComeOutAsWritten)
{
    // Links whose addresses hold braces, one of them made of the row's
    // value, and the data form whose submit script is a braced block.
    RFReportRecord* r =
        ready(u"release 11;\r\n"
              u"reportflow(units=1)\r\n"
              u"header(height=0)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
              u"table(column=(type=char(10) name=who dbname=\"who\")\r\n"
              u" column=(type=char(1) name=paid dbname=\"paid\"))\r\n"
              u"column(band=detail id=1 x=\"4\" y=\"2\" width=\"120\" height=\"20\" "
              u"format=\"[general]\" html.link=\"http://example.com/{a}/b}?c={{d\")\r\n"
              u"column(band=detail id=1 name=who_link x=\"200\" y=\"2\" width=\"60\" height=\"20\" "
              u"format=\"[general]\" html.link=\"x~t'show.htm?who=' + who + '&k={1}'\")\r\n"
              u"column(band=detail id=2 x=\"130\" y=\"2\" width=\"60\" height=\"20\" "
              u"checkbox.text=\"ok\" checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
              u"htmlgen(generateJavaScript=\"yes\")\r\n" +
            publish() + u"data(\"one\", \"Y\", \"two\", \"N\",)\r\n");
    ASSERT_NE(r, nullptr);
    std::string page;
    std::string transformed;
    std::string data;
    both(r, page, transformed, data);
    EXPECT_EQ(transformed, page);
    const std::string out = readFile(dir_ / "out.xml");
    EXPECT_NE(out.find("href=\"http://example.com/{a}/b}?c={{d\""), std::string::npos) << out;
    EXPECT_NE(out.find(">two<"), std::string::npos) << out;
    // A link that ends in its own text is rebuilt from the row's data.
    EXPECT_NE(out.find("href=\"show.htm?who=two&amp;k={1}\""), std::string::npos) << out;
    EXPECT_NE(out.find("onsubmit=\"{return false;}\""), std::string::npos) << out;
}

TEST_F(XsltPage, ChromiumTransformsTheRowDataWithItsStylesheet)
{
    RFReportRecord* r = ready(kTextReport + publish() + kTextRows);
    ASSERT_NE(r, nullptr);
    describe(r, u"reportflow.data.xmlweb");
    const std::filesystem::path xml = published(".xml");
    ASSERT_FALSE(xml.empty());
    // A host page that does what a page's transform script does: it loads
    // the row data, then the stylesheet its instruction names, and puts the
    // transformed rows into the page.  Pages of file URLs may read files
    // only with file access between files allowed.
    const std::filesystem::path host = dir_ / "host.html";
    std::ofstream(host)
        << "<!DOCTYPE html>\n<html><head><title>host</title></head><body><div id=\"out\"></div>"
           "<script>\n"
           "function load(url) { var r = new XMLHttpRequest(); r.open('GET', url, false); "
           "r.send(); return r.responseXML; }\n"
           "var xml = load('"
        << xml.filename().string()
        << "');\n"
           "var p = new XSLTProcessor();\n"
           "p.importStylesheet(load(xml.firstChild.data.match(/href=\"([^\"]*)\"/)[1]));\n"
           "document.getElementById('out').appendChild(p.transformToFragment(xml, document));\n"
           "</script></body></html>\n";
    std::string dom;
    ASSERT_EQ(runProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                             "--allow-file-access-from-files",
                             "--user-data-dir=" + (dir_ / "profile").string(), "--dump-dom",
                             "file://" + host.string()},
                  &dom),
        0);
    for (const char* shown : {">{Lamp}<", ">it's \"so\"<", ">a}b{c<", ">Name {x}<", ">203.75<",
             "id=\"webRF_detail_3\"", "<link id=\"webRF_stylesheet\""})
        EXPECT_NE(dom.find(shown), std::string::npos) << shown << "\n" << dom;
}

TEST_F(XsltPage, EveryExampleShowsOnItsXmlWebPageWhatItsXhtmlPageShows)
{
    int examples = 0;
    int shown = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VX_SOURCE_DIR "/examples")) {
        if (entry.path().extension() != ".rfs")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        RFReportRecord* r = ready(utf8ToUtf16(readFile(entry.path())));
        ASSERT_NE(r, nullptr);
        const std::u16string d = wide(dir_.string());
        WCHAR* failed = rfModify(r->object,
            (u"reportflow.cssgen.publishPath='" + d + u"' reportflow.xmlgen.publishPath='" + d +
                u"' reportflow.xsltgen.publishPath='" + d + u"'")
                .c_str());
        EXPECT_EQ(failed, nullptr);
        if (failed)
            memFree(r->context, failed);
        if (describe(r, u"reportflow.data.xhtml") == "<null>")
            continue;  // a style without a page
        ++examples;
        std::string page;
        std::string transformed;
        std::string data;
        both(r, page, transformed, data);
        shown += page.empty() ? 0 : 1;
        EXPECT_EQ(transformed, page) << data << "\n" << readFile(published(".xsl"));
    }
    EXPECT_GT(examples, 0);
    EXPECT_GT(shown, examples / 2);
}

TEST_F(XsltPage, ClientSidePagingOfSeveralRowsPerDetail)
{
    // Two rows side by side per detail, paged on the client: four rows
    // leave the last detail full, and the client gets a detail to fill for
    // a new row.
    RFReportRecord* r = ready(
        u"release 11;\r\nreportflow(units=1 rows_per_detail=2)\r\n"
        u"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=20)\r\n"
        u"table(column=(type=char(10) name=item dbname=\"item\"))\r\n"
        u"text(band=header name=h x=\"0\" y=\"0\" width=\"96\" height=\"16\" text=\"Items\")\r\n"
        u"column(band=detail id=1 name=item_a x=\"0\" y=\"0\" width=\"96\" height=\"16\" "
        u"row_in_detail=1 tabsequence=10)\r\n"
        u"column(band=detail id=1 name=item_b x=\"96\" y=\"0\" width=\"96\" height=\"16\" "
        u"row_in_detail=2 tabsequence=20)\r\n"
        u"text(band=footer name=f x=\"0\" y=\"0\" width=\"96\" height=\"16\" text=\"End\")\r\n"
        u"htmlgen(generateJavaScript=\"yes\" pagingMethod=2)\r\n" +
        publish() + u"data(\"first\", \"second\", \"third\", \"fourth\",)\r\n");
    ASSERT_NE(r, nullptr);
    const std::string page = describe(r, u"reportflow.data.xhtml");
    // Each item's id ends in the page row it shows.
    for (const char* id : {"_item_a_0\"", "_item_b_1\"", "_item_a_2\"", "_item_b_3\""})
        EXPECT_NE(page.find(id), std::string::npos) << id << "\n" << page;

    const std::string data = describe(r, u"reportflow.data.xmlweb");
    const std::string stylesheet = readFile(published(".xsl"));
    for (const std::string& part : {
             std::string("<xsl:variable name=\"pagerow\" select=\"(position()-1)*2\"/>"),
             std::string("<xsl:apply-templates select=\"band_header\"/>"),
             std::string("select=\"*[not(self::band_header or self::band_footer)][@row &gt;= 0 "
                         "and @row &lt;= 3]\""),
             std::string("<xsl:apply-templates select=\"band_footer\"/>"),
             std::string("_item_b_{$pagerow+1}"),
         })
        EXPECT_NE(stylesheet.find(part), std::string::npos) << part << "\n" << stylesheet;
    // The new row's detail follows the last one and takes the items of its
    // last position, renamed to end in 1.
    const size_t fresh = data.find("<detail row=\"-1\">");
    ASSERT_NE(fresh, std::string::npos) << data;
    EXPECT_GT(fresh, data.find("<detail row=\"2\">"));
    EXPECT_LT(fresh, data.find("<band_footer"));
    EXPECT_NE(data.find("_item_1>fourth</", fresh), std::string::npos) << data;
    EXPECT_EQ(data.find(">fourth<"), data.find(">fourth<", fresh)) << data;
    EXPECT_NE(data.find("_item_a>third</"), std::string::npos) << data;
    // Texts, which the client's row shifting passes over, are marked.
    EXPECT_NE(data.find("_h gob=\"text\">Items<"), std::string::npos) << data;

    // xsltproc shows the rows of the page but the one the client fills.
    std::string result;
    ASSERT_EQ(runProgram({"xsltproc", "--nonet", "-o", (dir_ / "out.xml").string(),
                             published(".xsl").string(), published(".xml").string()},
                  &result),
        0);
    const std::string shown = visible(dir_ / "out.xml");
    EXPECT_EQ(shown,
        "webRF_detail_0: [first] | [second]\nwebRF_detail_2: [third]\nwebRF_footer: End\n"
        "webRF_header: Items\n")
        << shown << readFile(dir_ / "out.xml");
}

TEST_F(XsltPage, PagingMethodChoosesTheRowSelections)
{
    struct Case {
        int method;
        std::vector<std::string> inStylesheet;
    };
    const Case cases[] = {
        {0,
            {"<xsl:apply-templates select=\"*[not(self::detail)]\"/>",
                "<xsl:apply-templates select=\"detail\">",
                "<xsl:sort select=\"@row\" data-type=\"number\"/>"}},
        {1, {"<xsl:apply-templates select=\"detail\">"}},
        // Paged on the client: the header, the page's rows, the footer.
        {2,
            {"<xsl:apply-templates select=\"band_header\"/>", "[@row &gt;= 0 and @row &lt;= 1]\">",
                "<xsl:apply-templates select=\"band_footer\"/>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        RFReportRecord* r =
            ready(std::u16string(kTextReport) + u"htmlgen(pageSize=\"2\" pagingMethod=" +
                wide(std::to_string(c.method)) + u")\r\n" + publish() + kTextRows);
        ASSERT_NE(r, nullptr);
        const std::string data = describe(r, u"reportflow.data.xmlweb");
        const std::string stylesheet = readFile(published(".xsl"));
        for (const std::string& part : c.inStylesheet)
            EXPECT_NE(stylesheet.find(part), std::string::npos) << part << "\n" << stylesheet;
        // The page's two rows, and no more.
        EXPECT_NE(data.find("<detail row=\"1\">"), std::string::npos) << data;
        EXPECT_EQ(data.find("<detail row=\"2\">"), std::string::npos) << data;
    }
}

TEST_F(XsltPage, ReportFromAPagePublishesItsRowDataOnlyIntoTheOutputFolder)
{
    const std::filesystem::path output = dir_ / "output";
    const std::filesystem::path named = dir_ / "named";
    std::filesystem::create_directories(output);
    const char* before = std::getenv("VX_PRINT_DIR");
    const std::string saved = before ? before : "";
    setenv("VX_PRINT_DIR", output.string().c_str(), 1);
    const std::u16string n = wide(named.string());
    const std::u16string text = kTextReport +
        (u"xmlgen(publishPath=\"" + n + u"\")\r\nxsltgen(publishPath=\"" + n + u"\")\r\n") +
        kTextRows;
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(text.c_str(), error, nullptr, 0);
    ASSERT_NE(r, nullptr) << utf16ToUtf8(error);
    RFWindowlessSetup setup{r, r->object};
    ASSERT_TRUE(rfPrepareWindowless(&setup));
    const std::string data = describe(r, u"reportflow.data.xmlweb");
    rfDestroyReport(r);
    if (before)
        setenv("VX_PRINT_DIR", saved.c_str(), 1);
    else
        unsetenv("VX_PRINT_DIR");
    EXPECT_FALSE(std::filesystem::exists(named));
    std::set<std::string> kinds;
    for (const auto& entry : std::filesystem::directory_iterator(output))
        kinds.insert(entry.path().extension().string());
    EXPECT_EQ(kinds, (std::set<std::string>{".xml", ".xsl"}));
    EXPECT_NE(data.find("href=\"file://" + output.string() + "/webRF"), std::string::npos) << data;
}
