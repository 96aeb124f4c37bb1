// A report showing two rows side by side per detail line: each line is
// written once for its first row, a column of the second place shows the
// next row, and past the last row it shows nothing, in the table and in
// the positioned page.

#include <string>

#include <gtest/gtest.h>

#include "tests/web/web_fixture.h"

namespace {

const char16_t kSource[] =
    u"release 11;\r\nreportflow(units=1 rows_per_detail=2)\r\n"
    u"header(height=0)\r\ndetail(height=20)\r\n"
    u"table(column=(type=char(10) name=item dbname=\"item\"))\r\n"
    u"column(band=detail id=1 x=\"0\" y=\"0\" width=\"96\" height=\"16\" row_in_detail=1)\r\n"
    u"column(band=detail id=1 x=\"96\" y=\"0\" width=\"96\" height=\"16\" row_in_detail=2)\r\n"
    u"data(\"first\", \"second\", \"third\",)\r\n";

class RowsPerDetail : public web_fixture::WebReportTest { };

TEST_F(RowsPerDetail, EachLineShowsItsRowsOnce)
{
    std::u16string plain = kSource;
    RFReportRecord* r = ready(plain);
    ASSERT_NE(r, nullptr);
    const std::string table = describe(r, u"reportflow.data.htmltable");
    EXPECT_NE(table.find("<TR>\r\n    <TD>first</TD>\r\n    <TD>second</TD>\r\n</TR>\r\n"
                         "<TR>\r\n    <TD>third</TD>\r\n    <TD></TD>\r\n</TR>\r\n</TABLE>"),
        std::string::npos)
        << table;

    std::u16string positioned = kSource;
    positioned.insert(positioned.find(u"column("), u"htmlgen(htmlversion=\"4.0\")\r\n");
    r = ready(positioned);
    ASSERT_NE(r, nullptr);
    // The page's columns are input fields holding the rows' items.
    const std::string page = describe(r, u"reportflow.data.html");
    size_t at = page.find("VALUE=\"first\"");
    EXPECT_NE(at, std::string::npos) << page;
    at = page.find("VALUE=\"second\"", at);
    EXPECT_NE(at, std::string::npos) << page;
    at = page.find("VALUE=\"third\"", at);
    EXPECT_NE(at, std::string::npos) << page;
    EXPECT_EQ(page.find("<INPUT", at), std::string::npos)
        << "nothing after the third row but the ends of its boxes\n"
        << page;
    EXPECT_NE(page.find("height:40px"), std::string::npos) << "two lines of 20\n" << page;
}

}  // namespace
