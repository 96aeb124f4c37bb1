// Describe of "reportflow.data.htmltable" answers the report's rows as an
// HTML table in each HTML level (plain HTML 3.2, HTML 3.2 with a style
// sheet, HTML 4.0), read back by Python's own HTML parser: the width row,
// the header band's texts as header cells, one table row per data row with
// the items as typed (markup, entities and script text of the data shown
// as text, nothing executable added), the summary; the title element of a
// report that is not a web report.  The plain row table of the reports
// without a laid out page heads its columns by name.

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/api/current_cell.h"
#include "engine/api/report_requests.h"
#include "platform/base/utf.h"
#include "platform/display/system_metrics.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/web/web_fixture.h"
#include "web/html/html32_writer.h"
#include "web/html/row_table.h"

namespace {

// Items that a page must show as typed: markup, an entity, a non-breaking
// space entity, a script end, quotes and the line separator.
const char16_t kRows[] = u"data(\"a<b & c\", 1, \"</script><script>alert(1)</script>\", 2, "
                         u"\"&amp; and &nbsp;\", 3, \"say ~\"hi~\" \x2028 'x'\", 4,)\r\n";

std::u16string source(const std::u16string& blocks, bool rows = true)
{
    return u"release 11;\r\n"
           u"reportflow(units=1 message.title=\"Sales <&> report\")\r\n"
           u"header(height=20)\r\ndetail(height=20)\r\nsummary(height=20)\r\nfooter(height=0)\r\n"
           u"table(column=(type=char(40) name=item dbname=\"orders.item\")\r\n"
           u" column=(type=number name=amount dbname=\"orders.amount\"))\r\n" +
        blocks +
        u"text(band=header name=h1 x=\"0\" y=\"0\" width=\"96\" height=\"16\" text=\"Item\")\r\n"
        u"text(band=header name=h2 x=\"96\" y=\"0\" width=\"48\" height=\"16\" text=\"Amount\" "
        u"alignment=\"1\")\r\n"
        u"column(band=detail id=1 x=\"0\" y=\"0\" width=\"96\" height=\"16\")\r\n"
        u"column(band=detail id=2 x=\"96\" y=\"0\" width=\"48\" height=\"16\" alignment=\"1\")\r\n"
        u"compute(band=summary name=total x=\"96\" y=\"0\" width=\"48\" height=\"16\" "
        u"expression=\"sum(amount for all)\")\r\n" +
        (rows ? kRows : u"");
}

std::string outlineOf(const std::string& page)
{
    ScratchDirectory dir("vx-web");
    const std::string file = dir.path() + "/page.html";
    std::ofstream(file) << page;
    std::string outline;
    EXPECT_EQ(
        runProgram({"python3", VX_SOURCE_DIR "/tests/web/html_outline.py", file}, &outline), 0);
    return outline;
}

class HtmlTableDescribe : public web_fixture::WebReportTest { };

TEST_F(HtmlTableDescribe, AnswersTheRowsAsATableInEachHtmlLevel)
{
    const std::string rows = "TD: | TD:\n"
                             "TH:Item | TH:Amount\n"
                             "TD:a<b & c | TD:1\n"
                             "TD:</script><script>alert(1)</script> | TD:2\n"
                             "TD:&amp; and &nbsp; | TD:3\n"
                             "TD:say \"hi\" \u2028 'x' | TD:4\n"
                             "TD: | TD:10\n";
    struct Case {
        const char* level;
        const char16_t* blocks;
        const char* elements;
    };
    const Case cases[] = {
        {"HTML 3.2", u"", "table,td,th,title,tr"},
        {"HTML 3.2 with a style sheet", u"htmltable(generatecss=\"1\")\r\n",
            "style,table,td,th,title,tr"},
        {"HTML 4.0", u"htmlgen(htmlversion=\"4.0\")\r\n", "style,table,td,th,title,tr"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = ready(source(c.blocks));
        ASSERT_NE(r, nullptr) << c.level;
        const std::string page = describe(r, u"reportflow.data.htmltable");
        EXPECT_EQ(page.rfind("<title>Sales &lt;&amp;&gt; report</title>\r\n", 0), 0u)
            << c.level << "\n"
            << page;
        EXPECT_EQ(outlineOf(page), rows + "ELEMENTS:" + c.elements + "\nUNBALANCED:\n")
            << c.level << "\n"
            << page;
        EXPECT_NE(page.find("<TD WIDTH=88><TD WIDTH=44></TR>"), std::string::npos) << page;
        // The pass leaves the report's resolutions as they were.
        EXPECT_EQ(r->logPixelsX, 96) << c.level;
        EXPECT_EQ(r->logPixelsY2, 96) << c.level;
    }
}

// "#rrggbb" of a system colour.
std::string systemColour(int index)
{
    const COLORREF c = GetSysColor(index);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(HtmlTableDescribe, ASelectedRowOfAWebReportIsHighlighted)
{
    const std::string background = "background-color:" + systemColour(COLOR_HIGHLIGHT);
    const std::string text = "COLOR:" + systemColour(COLOR_HIGHLIGHTTEXT);
    struct Case {
        const char* what;
        const char16_t* report;  // the reportflow clause's extra attributes
        bool select, highlightText;
        const char* page;
        size_t backgrounds, texts;  // style rules: the row's, then one per alignment
    };
    const Case cases[] = {
        {"a selected row, its text highlighted too", u" htmlrf=yes", true, true,
            "reportflow.data.htmltable", 3, 2},
        {"a selected row", u" htmlrf=yes", true, false, "reportflow.data.htmltable", 1, 0},
        {"no row selected", u" htmlrf=yes", false, true, "reportflow.data.htmltable", 0, 0},
        {"not a web report", u"", true, true, "reportflow.data.htmltable", 0, 0},
        {"positioned", u" htmlrf=yes", true, true, "reportflow.data.html", 3, 2},
    };
    for (const Case& c : cases) {
        const bool positioned = std::string(c.page) == "reportflow.data.html";
        std::u16string s = source(positioned ? u"htmlgen(htmlversion=\"4.0\")\r\n"
                                             : u"htmlgen(objectname=\"sales\")\r\n"
                                               u"htmltable(generatecss=\"1\")\r\n");
        s.replace(s.find(u"units=1"), 7, u"units=1" + std::u16string(c.report));
        RFReportRecord* r = ready(s);
        ASSERT_NE(r, nullptr) << c.what;
        if (c.select) {
            ASSERT_EQ(rfCtlSelectRow(r, 2, true), 0) << c.what;
        }
        if (c.highlightText) {
            WCHAR* error = rfModify(r->object, u"reportflow.htmlgen.highlighttext=yes");
            EXPECT_EQ(error, nullptr) << c.what << ": " << (error ? utf16ToUtf8(error) : "");
        }
        const std::string page = describe(r, utf8ToUtf16(c.page));
        EXPECT_EQ(count(page, background), c.backgrounds) << c.what << "\n" << page;
        EXPECT_EQ(count(page, text), c.texts) << c.what << "\n" << page;
    }
}

TEST_F(HtmlTableDescribe, AWebReportWithoutRowsHasNoTitleAndItsHeaderOnly)
{
    std::u16string s = source(u"", false);
    s.replace(s.find(u"units=1"), 7, u"units=1 htmlrf=yes");
    RFReportRecord* r = ready(s);
    ASSERT_NE(r, nullptr);
    const std::string page = describe(r, u"reportflow.data.htmltable");
    EXPECT_EQ(page.find("<title>"), std::string::npos) << page;
    EXPECT_EQ(outlineOf(page),
        "TD: | TD:\nTH:Item | TH:Amount\nELEMENTS:form,input,table,td,th,tr\nUNBALANCED:\n")
        << page;
}

TEST_F(HtmlTableDescribe, ThePlainRowTableHeadsItsColumnsByName)
{
    for (bool rows : {true, false}) {
        std::u16string s = source(u"", rows);
        // A column without a name heads by its database name, less the table.
        s.replace(s.find(u"name=amount "), 12, u"");
        s.replace(s.find(u"sum(amount"), 10, u"sum(#2");
        RFReportRecord* r = ready(s);
        ASSERT_NE(r, nullptr);
        RFHTML32 writer(false, false, false);
        ShStrBuf out{};
        rfHtmlWriteRowTable(writer, r, &out);
        const std::string page = utf16ToUtf8(out.buffer);
        shStrBufFree(&out);
        EXPECT_EQ(page.rfind("<TABLE BORDER>\r\n", 0), 0u) << page;
        EXPECT_EQ(outlineOf(page),
            std::string("TH:item | TH:amount\n") +
                (rows ? "TD:a<b & c | TD:1\nTD:</script><script>alert(1)</script> | TD:2\n"
                        "TD:&amp; and &nbsp; | TD:3\nTD:say \"hi\" \u2028 'x' | TD:4\n"
                      : "") +
                (rows ? "ELEMENTS:table,td,th,tr\n" : "ELEMENTS:table,th,tr\n") + "UNBALANCED:\n")
            << page;
    }
}

}  // namespace
