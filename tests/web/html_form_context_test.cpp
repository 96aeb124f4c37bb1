// The context text of a web report page and the values of its rows as
// client literals: the page and generation, then the deleted, inserted,
// changed and selected rows with their keys as they were, values escaped
// for the context ("~" before quotes and "~", "~n" and "~r" for line
// ends); literals escaped for a script string (markup, "</script>" and the
// line separators included), dates for the client's date classes.  The
// context goes into the links of a page without script, which the last
// test follows through `reportflow describe`.

#include <string>

#include <gtest/gtest.h>

#include "engine/api/current_cell.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_delete.h"
#include "engine/data/row_insert.h"
#include "platform/base/utf.h"
#include "tests/web/web_fixture.h"
#include "web/html/html_abs_position_renderer.h"
#include "web/html/html_gen_args.h"

namespace {

const char16_t kSource[] =
    u"release 11;\r\nreportflow(units=1 htmlrf=yes)\r\n"
    u"header(height=0)\r\ndetail(height=20)\r\n"
    u"table(column=(type=long key=yes update=yes name=id dbname=\"orders.id\")\r\n"
    u" column=(type=char(40) update=yes name=name dbname=\"orders.name\")\r\n"
    u" column=(type=date update=yes name=due dbname=\"orders.due\")\r\n"
    u" column=(type=number update=yes name=qty dbname=\"orders.qty\")\r\n"
    u" update=\"orders\" updatewhere=1)\r\n"
    u"htmlgen(objectname=\"orders\")\r\n"
    u"column(band=detail id=2 x=\"0\" y=\"0\" width=\"96\" height=\"16\" tabsequence=10)\r\n"
    u"data(1, \"one\", 2000-01-01, 1.5, 2, \"two\", 2001-02-03, 2,)\r\n";

class HtmlFormContext : public web_fixture::WebReportTest {
protected:
    // The context text of the report's page, after the generation number.
    std::string context(RFReportRecord* r, std::string* page = nullptr)
    {
        RFHTMLGenArgs args(r);
        RFHTMLAbsPositionRenderer renderer(args);
        renderer.beginReport(r);
        std::u16string text;
        renderer.writeContext(text);
        const std::string head = "(orders 0)(" + std::to_string(args.generationNumber) + " ";
        const std::string all = utf16ToUtf8(text);
        EXPECT_EQ(all.rfind(head, 0), 0u) << all;
        if (page)
            *page = all;
        return all.substr(head.size());
    }
    std::string literal(RFReportRecord* r, int32_t row1, int32_t column)
    {
        RFHTMLGenArgs args(r);
        RFHTMLAbsPositionRenderer renderer(args);
        renderer.beginReport(r);
        std::u16string text;
        renderer.writeScriptValue(text, row1, column);
        return utf16ToUtf8(text);
    }
};

TEST_F(HtmlFormContext, RowActionsOfTheContext)
{
    struct Case {
        const char* what;
        void (*change)(RFReportRecord*);
        const char* actions;
    };
    const Case cases[] = {
        {"no change", [](RFReportRecord*) {}, ")"},
        {"a changed item, escaped",
            [](RFReportRecord* r) { tblSetItemString(r, 0, 2, 2, u"a~b\n\"c\" 'd'\r"); },
            "(ModifyRow 2 ((1 0 '2')) ((2 0 'a~~b~n~\"c~\" ~'d~'~r'))))"},
        {"a deleted row by its key", [](RFReportRecord* r) { ASSERT_GE(tblDeleteRow(r, 1, 0), 0); },
            "(DeleteRow ((1 0 '1'))))"},
        {"a new row, all null", [](RFReportRecord* r) { ASSERT_GT(tblInsertRow(r, 0, 0, 1), 0); },
            "(InsertRow 3 ((1 1 )(2 1 )(3 1 )(4 1 ))))"},
        {"a selected row", [](RFReportRecord* r) { ASSERT_EQ(rfCtlSelectRow(r, 2, true), 0); },
            "(SelectRow ((1 0 '2')) 1 "},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = ready(kSource);
        ASSERT_NE(r, nullptr);
        c.change(r);
        const std::string actions = context(r);
        EXPECT_EQ(actions.rfind(c.actions, 0), 0u) << c.what << ": " << actions;
    }
    // Values by type in the context: a date by its picture, a number.
    RFReportRecord* r = ready(kSource);
    ASSERT_NE(r, nullptr);
    tblSetItemString(r, 0, 1, 2, u"x");
    const std::string actions = context(r);
    EXPECT_EQ(actions, "(ModifyRow 1 ((1 0 '1')) ((2 0 'x'))))") << actions;
}

TEST_F(HtmlFormContext, ValuesAsClientLiterals)
{
    RFReportRecord* r = ready(kSource);
    ASSERT_NE(r, nullptr);
    tblSetItemString(r, 0, 2, 2, u"</script><b>\"x\"</b>\u2028'&");
    EXPECT_EQ(literal(r, 1, 3), "new RF_DateClass(100,0,1)");
    EXPECT_EQ(literal(r, 1, 4), "1.5");
    EXPECT_EQ(literal(r, 1, 1), "1");
    EXPECT_EQ(
        literal(r, 2, 2), "\"\\x3C/script\\x3E\\x3Cb\\x3E\\\"x\\\"\\x3C/b\\x3E\\u2028\\'\\x26\"");
    ASSERT_EQ(tblSetItemNull(r, 0, 2, 4), 0);
    EXPECT_EQ(literal(r, 2, 4), "null");
}

TEST_F(HtmlFormContext, APageWithoutScriptPostsItsContextThroughTheButtonsLinks)
{
    std::u16string source = kSource;
    source.replace(source.find(u"htmlgen(objectname=\"orders\")"), 28,
        u"htmlgen(objectname=\"orders\" generatejavascript=\"no\" selflink=\"o.cgi?a=1\")");
    source += u"button(band=detail name=b_next x=\"100\" y=\"0\" width=\"60\" height=\"16\" "
              u"text=\"&&Next\" action=\"4\")\r\n";
    RFReportRecord* r = ready(source);
    ASSERT_NE(r, nullptr);
    const std::string page = describe(r, u"reportflow.data.html");
    EXPECT_NE(page.find("HREF=\"o.cgi?a=1&amp;orders_action=PageNext&amp;orders_context=%28orders"
                        "%200%29%28"),
        std::string::npos)
        << page;
    EXPECT_NE(page.find(">&amp;Next</A>"), std::string::npos) << page;
    EXPECT_EQ(page.find("_submitForm"), std::string::npos) << page;
}

}  // namespace
