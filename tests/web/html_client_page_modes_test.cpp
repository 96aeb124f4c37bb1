// Which parts of the client script an HTML form page carries by the page's
// switches: a page refreshed by a callback only its state and context, a
// 4GL web page no submit form, a page that names the common script file a
// link to it instead of the client run time, a scriptable page the rows'
// information, and a page of a report in query mode its query flags.

#include <string>
#include <vector>

#include "engine/api/report_requests.h"
#include "tests/web/web_fixture.h"

namespace {

class HtmlClientPageModes : public web_fixture::WebReportTest { };

TEST_F(HtmlClientPageModes, SwitchesChooseTheScriptParts)
{
    const struct {
        const char* what;
        const char16_t* modify;  // null: none
        const char16_t* block;   // extra htmlgen attributes
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {"plain", nullptr, u"",
            {"NAME=\"sales_submitForm\"", "var sales = new HTRF_ReportflowClass(\"sales\");",
                "function HTRF_ReportflowClass(name)", "sales.pagingMode = RF_PAGING_POSTBACK;",
                "sales.addRow(", "sales.firstRow = 0;", "sales.submitForm = document"},
            {"sales.rowCount = ", "addRowInfo(\"", "sales.queryMode"}},
        {"page callback", u"reportflow.htmlgen.pagecallbackrendering=yes", u"",
            {"sales.pagingMode = RF_PAGING_CALLBACK;", "sales.context = \"(sales 0)"},
            {"NAME=\"sales_submitForm\"", "new HTRF_ReportflowClass",
                "function HTRF_ReportflowClass"}},
        {"4GL web", u"reportflow.htmlgen.fourglweb=yes", u"",
            {"sales.is4GLWeb = true;", "new HTRF_ReportflowClass"},
            {"NAME=\"sales_submitForm\"", "sales.submitForm = document", "sales_dataForm\")"}},
        {"common file", nullptr, u" commonJSFile=\"js/common.js\"",
            {"SRC=\"js/common.js\"", "new HTRF_ReportflowClass"},
            {"function HTRF_ReportflowClass(name)"}},
        {"scriptable", nullptr, u" clientScriptable=\"yes\"",
            {"sales.rowCount = 2;", "sales.addRowInfo(sales.rows[sales.rowInfos.length].key(),"},
            {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RFReportRecord* r = ready(
            u"release 11;\r\n"
            u"reportflow(units=1 htmlrf=yes)\r\n"
            u"header(height=0)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
            u"table(column=(type=char(20) name=name dbname=\"name\" key=yes))\r\n"
            u"column(band=detail name=name id=1 x=\"4\" y=\"2\" width=\"100\" height=\"20\" "
            u"tabsequence=10)\r\n"
            u"htmlgen(objectname=\"sales\" selflink=\"orders.cgi\" htmlversion=\"4.0\"" +
            std::u16string(c.block) +
            u")\r\n"
            u"data(\"a\", \"b\",)\r\n");
        ASSERT_NE(r, nullptr);
        if (c.modify) {
            WCHAR* error = rfModify(r->object, c.modify);
            ASSERT_EQ(error, nullptr) << utf16ToUtf8(error);
        }
        const std::string page = describe(r, u"reportflow.data.html");
        for (const char* part : c.present)
            EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
        for (const char* part : c.absent)
            EXPECT_EQ(page.find(part), std::string::npos) << part << "\n" << page;
    }
}

// A date column edited with the drop-down calendar brings the date classes
// and the calendar frame after the page; without the calendar, neither frame.
TEST_F(HtmlClientPageModes, CalendarFrameFollowsAnEditedDateColumn)
{
    for (bool calendar : {true, false}) {
        SCOPED_TRACE(calendar);
        RFReportRecord* r = ready(
            u"release 11;\r\n"
            u"reportflow(units=1 htmlrf=yes)\r\n"
            u"header(height=0)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
            u"table(column=(type=date name=d dbname=\"d\"))\r\n"
            u"column(band=detail name=d id=1 x=\"4\" y=\"2\" width=\"100\" height=\"20\" "
            u"tabsequence=10 editmask.mask=\"mm/dd/yyyy\"" +
            std::u16string(calendar ? u" editmask.ddcalendar=yes" : u"") +
            u")\r\n"
            u"htmlgen(objectname=\"sales\" htmlversion=\"4.0\")\r\n"
            u"data(2024-01-02,)\r\n");
        ASSERT_NE(r, nullptr);
        const std::string page = describe(r, u"reportflow.data.html");
        EXPECT_NE(page.find("function RF_DateClass(year, mon, day)"), std::string::npos) << page;
        EXPECT_NE(page.find("sales.addRow(\"()\",0,new RF_DateClass(124,0,2));"), std::string::npos)
            << page;
        // The frame element itself (the run time only names it).
        EXPECT_EQ(page.find("sales_calFrame\" marginheight") != std::string::npos, calendar)
            << page;
    }
}

}  // namespace
