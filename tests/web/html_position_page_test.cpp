// Describe of "reportflow.data.html" for an HTML 4.0 page: every band a
// positioned SPAN stacked below the one before, every control (texts and
// computed fields showing the rows' items) placed in its
// band at its own position, in pixels or inches as the report measures, the
// page container as high as the bands and as wide as the controls reach;
// for Netscape 4 a layer page.  Python's HTML parser reads the pages.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/api/report_requests.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/web/web_fixture.h"

namespace {

// Checks the geometry of the positioned page by comparing a short outline of it rather than its
// raw markup. source() builds a report with one header text, two computed fields and two data
// rows, where the units, the second field's x and the web clauses vary. ready() turns that text
// into a record, describe() renders it, and outlineOf() has a Python script reduce the page to a
// line per element. Several tests edit the source text before ready(), so their searches depend on
// its exact spelling.
std::u16string source(const char16_t* units, const char16_t* x, const std::u16string& gen)
{
    return std::u16string(u"release 11;\r\nreportflow(units=") + units +
        u" message.title=\"Sales\")\r\n"
        u"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
        u"table(column=(type=char(40) name=item dbname=\"orders.item\")\r\n"
        u" column=(type=number name=amount dbname=\"orders.amount\"))\r\n" +
        gen +
        u"text(band=header name=h1 x=\"0\" y=\"2\" width=\"96\" height=\"16\" text=\"Item\")\r\n"
        u"compute(band=detail name=c1 x=\"0\" y=\"2\" width=\"96\" height=\"16\" "
        u"expression=\"item\")\r\n"
        u"compute(band=detail name=c2 x=\"" +
        x +
        u"\" y=\"2\" width=\"48\" height=\"16\" expression=\"amount\")\r\n"
        u"data(\"a<b & c\", 1, \"</span><script>x</script>\", 2,)\r\n";
}

std::string outlineOf(const std::string& page)
{
    ScratchDirectory dir("vx-web");
    const std::string file = dir.path() + "/page.html";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Python opens it.
    std::ofstream(file) << page;
    std::string outline;
    // A failing script is reported here but does not stop the test; the caller still compares
    // whatever outline came back.
    EXPECT_EQ(
        runProgram({"python3", VX_SOURCE_DIR "/tests/web/html_outline.py", file}, &outline), 0);
    return outline;
}

class HtmlPositionPage : public web_fixture::WebReportTest { };

TEST_F(HtmlPositionPage, BandsStackAndControlsKeepTheirPlaces)
{
    struct Case {
        const char* what;
        const char16_t* units;
        const char16_t* x;
        const char* outline;
    };
    // The container's width is the furthest right edge, 100 + 48 = 148 pixels, and its height the
    // sum of the bands, 20 for the header and 20 for each of two rows. With units=2 the same sums
    // are in thousandths: 1250 + 48 gives 1.298in and 3 x 20 gives 0.060in. The summary and footer
    // have no height and no controls, so they yield no SPAN.
    const Case cases[] = {
        {"pixels", u"1", u"100",
            "DIV width=148px height=60px: \n"
            "SPAN top=0px width=100% height=20px: \n"
            "SPAN left=0px top=2px width=96px height=16px: Item\n"
            "SPAN top=20px width=100% height=20px: \n"
            "SPAN left=0px top=2px width=96px height=16px: a<b & c\n"
            "SPAN left=100px top=2px width=48px height=16px: 1\n"
            "SPAN top=40px width=100% height=20px: \n"
            "SPAN left=0px top=2px width=96px height=16px: </span><script>x</script>\n"
            "SPAN left=100px top=2px width=48px height=16px: 2\n"},
        {"thousandths of an inch", u"2", u"1250",
            "DIV width=1.298in height=0.060in: \n"
            "SPAN top=0.000in width=100% height=0.020in: \n"
            "SPAN left=0.000in top=0.002in width=0.096in height=0.016in: Item\n"
            "SPAN top=0.020in width=100% height=0.020in: \n"
            "SPAN left=0.000in top=0.002in width=0.096in height=0.016in: a<b & c\n"
            "SPAN left=1.250in top=0.002in width=0.048in height=0.016in: 1\n"
            "SPAN top=0.040in width=100% height=0.020in: \n"
            "SPAN left=0.000in top=0.002in width=0.096in height=0.016in: "
            "</span><script>x</script>\n"
            "SPAN left=1.250in top=0.002in width=0.048in height=0.016in: 2\n"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = ready(source(c.units, c.x, u"htmlgen(htmlversion=\"4.0\")\r\n"));
        ASSERT_NE(r, nullptr) << c.what;
        const std::string page = describe(r, u"reportflow.data.html");
        // The element list has no script although the second row's item contains script markup,
        // which proves the item stayed text.
        EXPECT_EQ(outlineOf(page),
            std::string(c.outline) + "ELEMENTS:div,span,style,title\nUNBALANCED:\n")
            << c.what << "\n"
            << page;
        // The inch case matters here: the HTML 4.0 writer raises the record's resolutions while it
        // works, and they must be back at 96 afterwards.
        EXPECT_EQ(r->logPixelsX, 96) << c.what;
    }
}

TEST_F(HtmlPositionPage, LayersAndZeroHeightBandsFollowTheSwitches)
{
    // A background band without height holding a control, and a summary
    // of height 0 with one.
    std::u16string s = source(u"1", u"100", u"htmlgen(htmlversion=\"4.0\")\r\n");
    s += u"text(band=background name=bg x=\"0\" y=\"0\" width=\"10\" height=\"10\" text=\"B\")\r\n"
         u"text(band=summary name=su x=\"0\" y=\"0\" width=\"10\" height=\"10\" text=\"S\")\r\n";
    struct Case {
        const char16_t* modify;
        bool background, summary;
    };
    // By default a control in the summary of height 0 is drawn, while the background needs its own
    // switch. The last case leaves the background switch alone, so only its summary result tells
    // something about rendergobsinzeroheightband.
    const Case cases[] = {
        {nullptr, false, true},
        {u"reportflow.htmlgen.renderbackground=yes", true, true},
        {u"reportflow.htmlgen.rendergobsinzeroheightband=no", false, false},
    };
    for (const Case& c : cases) {
        // The report is built again for each case, so a property modified for one does not carry
        // over to the next.
        RFReportRecord* r = ready(s);
        ASSERT_NE(r, nullptr);
        if (c.modify) {
            // A null result means the change was accepted; otherwise it is the error text.
            WCHAR* error = rfModify(r->object, c.modify);
            ASSERT_EQ(error, nullptr);
        }
        const std::string outline = outlineOf(describe(r, u"reportflow.data.html"));
        // The background comes first, at the top, and moves nothing down.
        EXPECT_EQ(outline.find("SPAN top=0px width=100% height=0px: \n"
                               "SPAN left=0px top=0px width=10px height=10px: B\n"
                               "SPAN top=0px width=100% height=20px: \n"),
            c.background ? outline.find("SPAN") : std::string::npos)
            << outline;
        // The summary starts at 60: the header's 20 plus two rows of 20.
        EXPECT_EQ(
            outline.find("SPAN top=60px width=100% height=0px: \n"
                         "SPAN left=0px top=0px width=10px height=10px: S\n") != std::string::npos,
            c.summary)
            << outline;
        EXPECT_NE(outline.find("SPAN top=40px width=100% height=20px: "), std::string::npos)
            << outline;
    }
}

TEST_F(HtmlPositionPage, AnAutosizedBandIsAsHighAsItsControlsReach)
{
    std::u16string s = source(u"1", u"100", u"htmlgen(htmlversion=\"4.0\")\r\n");
    // 17 is the length of "detail(height=20)". If source() spells the clause differently, find()
    // gives npos and replace() throws.
    s.replace(s.find(u"detail(height=20)"), 17, u"detail(height=20 height.autosize=yes)");
    const std::u16string column = u"x=\"100\" y=\"2\" width=\"48\" height=\"16\"";
    s.replace(s.find(column), column.size(), u"x=\"100\" y=\"2\" width=\"48\" height=\"40\"");
    RFReportRecord* r = ready(s);
    ASSERT_NE(r, nullptr);
    const std::string outline = outlineOf(describe(r, u"reportflow.data.html"));
    // The header stays 20 high; each detail row grows to hold the 40-pixel
    // column from y 2, and the next row starts below it.
    const std::string firstRow = "SPAN top=20px width=100% height=";
    const size_t first = outline.find(firstRow);
    ASSERT_NE(first, std::string::npos) << outline;
    const int height = std::stoi(outline.substr(first + firstRow.size()));
    // The control reaches 2 + 40 = 42, but the band may be higher, so only the lower bound is
    // fixed. stoi stops at the "px" after the number.
    EXPECT_GE(height, 42) << outline;
    // The height read from the first row is used to predict the second: with 42 it would start at
    // 62 and be 42 high as well.
    EXPECT_NE(outline.find("SPAN top=" + std::to_string(20 + height) +
                  "px width=100% height=" + std::to_string(height) + "px"),
        std::string::npos)
        << outline;
}

TEST_F(HtmlPositionPage, Netscape4GetsALayerPageAndOlderLevelsATable)
{
    RFReportRecord* r = ready(source(u"1", u"100",
        u"htmlgen(browser=\"Mozilla/4.7 [en] (WinNT; I)\" netscapelayers=\"1\")\r\n"));
    ASSERT_NE(r, nullptr);
    const std::string page = describe(r, u"reportflow.data.html");
    EXPECT_NE(page.find("<ILAYER>"), std::string::npos) << page;
    EXPECT_NE(page.find("</ILAYER>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<DIV STYLE"), std::string::npos) << page;
    // This is the second computed field. Its position stands in a style rule between braces and
    // not in an inline STYLE attribute.
    EXPECT_NE(page.find("{position:absolute; left:100px; top:2px; width:48px; height:16px; "
                        "background-color:#ffffff}"),
        std::string::npos)
        << page;
    const std::string outline = outlineOf(page);
    EXPECT_NE(outline.find("UNBALANCED:\n"), std::string::npos) << outline;
    // The searched text is 12 characters long, so it must close the outline with no element named
    // after the colon.
    EXPECT_EQ(outline.find("UNBALANCED:\n"), outline.size() - 12) << outline;
    // Below HTML 4.0 the page is the table.
    RFReportRecord* plain = ready(source(u"1", u"100", u""));
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(describe(plain, u"reportflow.data.html").find("<TABLE"), std::string::npos);
}

}  // namespace
