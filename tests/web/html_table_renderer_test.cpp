// The HTML table renderer's spans and widths, read from the page Describe
// answers: a control across two columns and three rows is one cell with
// COLSPAN=2 and ROWSPAN=3 and nothing for the cells it covers; width -1
// leaves the table without a WIDTH, width 0 writes the computed one; header
// bands give header cells, the summary data cells.

#include <string>

#include <gtest/gtest.h>

#include "tests/web/web_fixture.h"

namespace {

std::u16string source(const char16_t* table)
{
    return std::u16string(u"release 11;\r\nreportflow(units=2)\r\n"
                          u"header(height=250)\r\ndetail(height=500)\r\nsummary(height=250)\r\n"
                          u"table(column=(type=long name=a dbname=\"a\"))\r\n") +
        table +
        u"text(band=header name=h x=\"0\" y=\"0\" width=\"1000\" height=\"125\" text=\"H\")\r\n"
        // Across two columns (0-8 of 0-4-8) and three rows (0-1-2-3).
        u"text(band=detail name=wide x=\"0\" y=\"0\" width=\"1000\" height=\"375\" text=\"W\")\r\n"
        u"text(band=detail name=l x=\"1000\" y=\"0\" width=\"500\" height=\"125\" text=\"L\")\r\n"
        u"text(band=detail name=m x=\"1000\" y=\"125\" width=\"500\" height=\"125\" text=\"M\")\r\n"
        u"text(band=detail name=n x=\"1000\" y=\"250\" width=\"500\" height=\"125\" text=\"N\")\r\n"
        u"text(band=summary name=s x=\"500\" y=\"0\" width=\"500\" height=\"125\" text=\"S\")\r\n"
        u"data(1,)\r\n";
}

class HtmlTableRenderer : public web_fixture::WebReportTest { };

TEST_F(HtmlTableRenderer, ControlsSpanTheirColumnsAndRows)
{
    RFReportRecord* r = ready(source(u""));
    ASSERT_NE(r, nullptr);
    const std::string page = describe(r, u"reportflow.data.htmltable");
    const std::string body = page.substr(page.find("<TABLE"));
    EXPECT_EQ(body,
        "<TABLE WIDTH=132>\r\n\r\n"
        "<TR><TD WIDTH=44><TD WIDTH=44><TD WIDTH=44></TR>\r\n"
        "<TR>\r\n    <TH ALIGN=left COLSPAN=2>H</TH>\r\n    <TD></TD>\r\n</TR>\r\n"
        "<TR>\r\n    <TD COLSPAN=2 ROWSPAN=3>W</TD>\r\n    <TD>L</TD>\r\n</TR>\r\n"
        "<TR>\r\n    <TD>M</TD>\r\n</TR>\r\n"
        "<TR>\r\n    <TD>N</TD>\r\n</TR>\r\n"
        "<TR>\r\n    <TD></TD>\r\n    <TD>S</TD>\r\n    <TD></TD>\r\n</TR>\r\n"
        "</TABLE>\r\n");
}

TEST_F(HtmlTableRenderer, TheTableWidthFollowsTheSettings)
{
    struct Case {
        const char16_t* table;
        const char* start;
    };
    const Case cases[] = {
        {u"", "<TABLE WIDTH=132>"},
        {u"htmltable(width=\"-1\")\r\n", "<TABLE>"},
        {u"htmltable(width=\"0\" border=\"2\" cellspacing=\"1\")\r\n",
            "<TABLE CELLSPACING=1 BORDER=2 WIDTH=132>"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = ready(source(c.table));
        ASSERT_NE(r, nullptr);
        const std::string page = describe(r, u"reportflow.data.htmltable");
        EXPECT_NE(page.find(std::string(c.start) + "\r\n"), std::string::npos) << page;
    }
}

}  // namespace
