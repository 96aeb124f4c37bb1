// The HTML form renderer's page range, element names, band ids and the
// visibility of controls by kind and by the page's switches.

#include <string>

#include <gtest/gtest.h>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "platform/base/utf.h"
#include "tests/web/web_fixture.h"
#include "web/html/html_abs_position_renderer.h"
#include "web/html/html_gen_args.h"

namespace {

// Builds the data clause with one quoted value per row, so rows(2) gives data("r0", "r1", ). The
// values keep their trailing comma, and a count of 0 gives an empty data( ) for a report without
// rows.
std::u16string rows(int count)
{
    std::u16string data = u"data(";
    for (int i = 0; i < count; ++i)
        data += u"\"r" + utf8ToUtf16(std::to_string(i)) + u"\", ";
    return data + u")\r\n";
}

// The clause is pasted straight after "units=1", so it has to start with a blank, as in "
// htmlrf=yes"; an empty clause leaves the report without web settings. The column and the text "T"
// carry no name, which control() relies on when it is asked for an unnamed control.
std::u16string source(const std::u16string& clause, int count)
{
    return u"release 11;\r\nreportflow(units=1" + clause +
        u")\r\nheader(height=20)\r\ndetail(height=20)\r\n"
        u"table(column=(type=char(10) name=item dbname=\"item\"))\r\n"
        u"htmlgen(objectname=\"pg\")\r\n"
        u"text(band=header name=h x=\"0\" y=\"0\" width=\"50\" height=\"16\" text=\"H\")\r\n"
        u"column(band=detail id=1 x=\"0\" y=\"0\" width=\"50\" height=\"16\")\r\n"
        u"text(band=detail x=\"60\" y=\"0\" width=\"50\" height=\"16\" text=\"T\")\r\n"
        u"button(band=detail name=b_del x=\"120\" y=\"0\" width=\"50\" height=\"16\" "
        u"action=\"10\")\r\n"
        u"button(band=detail name=b_sort x=\"180\" y=\"0\" width=\"50\" height=\"16\" "
        u"action=\"8\")\r\n"
        u"button(band=detail name=b_next x=\"240\" y=\"0\" width=\"50\" height=\"16\" "
        u"action=\"4\")\r\n"
        u"graph(band=detail name=g x=\"300\" y=\"0\" width=\"50\" height=\"16\")\r\n" +
        rows(count);
}

// Finds a detail control by name, or the first one without a name when name is null. Without a
// match it falls back to the header's first control instead of null, so a misspelt name would
// quietly test the header text "h".
RFObjectRecord* control(RFReportRecord* r, const char16_t* name)
{
    for (RFObjectRecord* c = r->detail->firstObject; c; c = c->next)
        if ((name && c->name && std::u16string(c->name) == name) || (!name && !c->name))
            return c;
    return r->header->firstObject;
}

class HtmlFormNames : public web_fixture::WebReportTest { };

TEST_F(HtmlFormNames, ThePageRangeFollowsTheWebReportsPaging)
{
    // Here -1 in firstRow and lastRow means that no range is given. The expected end is exclusive:
    // 45 rows from 0 end at 45.
    struct Case {
        const char* what;
        const char16_t* clause;
        int rows;
        int32_t pageSize, firstOnPage, firstRow, lastRow;
        int32_t first, end, step;
    };
    // In the first case 40 + 10 would be 50, so the end is cut to the 45 rows, and the step of 2
    // comes from rows_per_detail. Without htmlrf the page size and first row are ignored, and a
    // given range counts instead: 3 to 400 over 5 rows becomes 3 to 5.
    const Case cases[] = {
        {"a web page capped at the last row", u" htmlrf=yes rows_per_detail=2", 45, 10, 40, -1, -1,
            40, 45, 2},
        {"a whole web page", u" htmlrf=yes", 45, 10, 20, -1, -1, 20, 30, 1},
        {"not a web report: every row", u"", 45, 10, 20, -1, -1, 0, 45, 1},
        {"an input form's partial range", u"", 45, 0, 0, 5, 9, 5, 9, 1},
        {"a range from outside stays inside the rows", u"", 5, 0, 0, 3, 400, 3, 5, 1},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = ready(source(c.clause, c.rows));
        ASSERT_NE(r, nullptr) << c.what;
        RFHTMLGenArgs args(r);
        // The arguments are filled in before the renderer is built from them, and beginReport
        // comes before the range is asked for.
        args.pageSize = c.pageSize;
        args.firstRowOnPage = c.firstOnPage;
        args.firstRow = c.firstRow;
        args.lastRow = c.lastRow;
        RFHTMLAbsPositionRenderer renderer(args);
        renderer.beginReport(r);
        int32_t first = 0, end = 0, step = 0;
        renderer.getRowRange(&first, &end, &step);
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
        EXPECT_EQ(step, c.step) << c.what;
    }
}

TEST_F(HtmlFormNames, ElementNamesAndBandIds)
{
    RFReportRecord* r = ready(source(u" htmlrf=yes", 3));
    ASSERT_NE(r, nullptr);
    RFHTMLGenArgs args(r);
    RFHTMLAbsPositionRenderer renderer(args);
    renderer.beginReport(r);
    // Makes row 2 current; it is the "_2" at the end of the detail names below.
    renderer.beginRow(2, 0);
    // With 0x8000 as the column the name has no column part, while 7 gives "b_del_7_2".
    const std::string plain = utf16ToUtf8(renderer.elementName(control(r, u"b_del"), 0x8000));
    EXPECT_EQ(plain, "b_del_2");
    EXPECT_EQ(utf16ToUtf8(renderer.elementName(control(r, u"b_del"), 7)), "b_del_7_2");
    // A header control gets neither column nor row, even though a column is passed.
    EXPECT_EQ(utf16ToUtf8(renderer.elementName(r->header->firstObject, 7)), "h");
    // A control without a name gets a fresh number, then column and row.
    const std::string unnamed = utf16ToUtf8(renderer.elementName(control(r, nullptr), 3));
    EXPECT_EQ(unnamed.rfind("no_name_", 0), 0u) << unnamed;
    EXPECT_EQ(unnamed.substr(unnamed.size() - 4), "_3_2") << unnamed;
    // The same control and column give another name on a second call, so a caller that needs the
    // name twice has to keep it.
    EXPECT_NE(unnamed, utf16ToUtf8(renderer.elementName(control(r, nullptr), 3)));
    // The row in a band's id is the one passed in, here 4, not the current row 2; the header's id
    // has none.
    EXPECT_EQ(utf16ToUtf8(renderer.bandContainerId(r->detail, 4)), "pg_detail_4");
    EXPECT_EQ(utf16ToUtf8(renderer.bandContainerId(r->header, 0)), "pg_header");
    EXPECT_EQ(renderer.bandIdOf(r->detail), 0);
    EXPECT_EQ(renderer.bandIdOf(r->header), 1);
    // A report without rows has no current row.
    RFReportRecord* empty = ready(source(u" htmlrf=yes", 0));
    ASSERT_NE(empty, nullptr);
    RFHTMLGenArgs emptyArgs(empty);
    RFHTMLAbsPositionRenderer emptyRenderer(emptyArgs);
    emptyRenderer.beginReport(empty);
    emptyRenderer.beginRow(0, 0);
    EXPECT_EQ(emptyRenderer.currentRow(), -1);
}

TEST_F(HtmlFormNames, ButtonsAndGraphsShowAsThePagesSwitchesSay)
{
    struct Case {
        const char* what;
        bool inputForm, buttonRendering, renderGraph;
        int del, sort, next, graph;
    };
    // The delete button shows just for the input form, and the next button in all three cases.
    const Case cases[] = {
        {"nothing switched on", false, false, false, 0, 0, 1, 0},
        {"an input form", true, false, false, 1, 0, 1, 0},
        {"button rendering and graphs", false, true, true, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = ready(source(u" htmlrf=yes", 2));
        ASSERT_NE(r, nullptr);
        RFHTMLGenArgs args(r);
        args.inputForm = c.inputForm;
        args.buttonRendering = c.buttonRendering;
        args.renderGraph = c.renderGraph;
        RFHTMLAbsPositionRenderer renderer(args);
        renderer.beginReport(r);
        renderer.beginRow(0, 0);
        // One cell, initialised once, serves the four visibility calls of a case.
        RFRenderCell cell;
        cell.init();
        EXPECT_EQ(renderer.isControlVisible(control(r, u"b_del"), &cell), c.del) << c.what;
        EXPECT_EQ(renderer.isControlVisible(control(r, u"b_sort"), &cell), c.sort) << c.what;
        EXPECT_EQ(renderer.isControlVisible(control(r, u"b_next"), &cell), c.next) << c.what;
        EXPECT_EQ(renderer.isControlVisible(control(r, u"g"), &cell), c.graph) << c.what;
    }
}

}  // namespace
