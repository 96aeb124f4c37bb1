// The XSL-FO document writer on its own: length and colour texts, the page
// masters sized from what was measured, the page breaks and fresh page
// sequences, the escaping of texts, the marks, lines and pictures, the
// cell's box and font attributes, and the report's resolutions, which the
// writer changes only while it lives.

#include <string>

#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "export/export_registration.h"
#include "export/xslfo_writer.h"
#include "platform/base/utf.h"
#include "tests/engine/window/report_window_fixture.h"
#include "web/render/render_cell.h"

namespace {

using namespace window_fixture;

// Checks the XSL-FO text that RFXSLFO produces, mostly by looking for exact substrings. SetUp
// compiles one small report; the tests build short-lived writers on it, let them write, and read
// the result from a ShStrBuf or through body(), which ends the document and cuts out the flow's
// content. Tests and writers share that report: some tests change its units, colour or resolutions
// directly, and a writer alters the resolutions until it is destroyed. Flow content needs
// beginBody() first, and body() comes last because it closes the document.
class XslFoWriter : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        rfRegisterExport();
        report = compile(u"release 11;\r\nreportflow(units=0 color=16777215)\r\n"
                         u"table(column=(type=char(10) name=a dbname=\"a\"))\r\n");
        ASSERT_NE(report, nullptr);
    }
    void TearDown() override
    {
        // A failed ASSERT_NE in SetUp still leads here, with report null. The report is destroyed
        // before the base fixture is taken down, the reverse of the order in SetUp.
        if (report)
            rfDestroyReport(report);
        ReportWindowTest::TearDown();
    }
    static std::string text(const ShStrBuf& b)
    {
        // The result is a copy, so the caller can free the buffer straight after; a null buffer
        // reads as an empty string.
        return b.buffer ? utf16ToUtf8(std::u16string_view(b.buffer, b.length)) : std::string();
    }
    // The body the writer wrote after the flow's start.
    static std::string body(RFXSLFO& w)
    {
        ShStrBuf out{};
        w.writeDocumentEnd(&out);
        std::string all = text(out);
        shStrBufFree(&out);
        const std::string start = "<fo:flow flow-name=\"xsl-region-body\">\r\n";
        const size_t from = all.find(start);
        // The search runs from the end because the text that starts a fresh page sequence also
        // closes a flow; only the last closing tag bounds the content.
        const size_t to = all.rfind("</fo:flow>");
        return from == std::string::npos
            ? all
            : all.substr(from + start.size(), to - from - start.size());
    }
    static RFRenderCell cell()
    {
        RFRenderCell c;
        c.init();
        // At units=0 lengths are thousandths of an inch, so this box is written as left 0.100in,
        // top 0.200in, width 1.000in and height 0.250in.
        c.x = 100;
        c.y = 200;
        c.width = 1000;
        c.height = 250;
        c.font = u"10pt Helvetica";
        c.textColor = 0x0000FF;
        c.backgroundColor = 0xFFFFFF;
        return c;
    }

    RFReportRecord* report = nullptr;
};

TEST_F(XslFoWriter, LengthsAndColours)
{
    RFXSLFO w(report, false);
    // Three decimals are written even for 0. A negative fraction loses the zero before the point:
    // 5 gives 0.005in, but -5 gives -.005in.
    struct Case {
        int32_t value;
        const char* inches;
    } lengths[] = {{8500, "8.500in"}, {250, "0.250in"}, {6000, "6.000in"}, {0, "0.000in"},
        {5, "0.005in"}, {-5, "-.005in"}, {12345, "12.345in"}};
    for (const Case& c : lengths)
        EXPECT_EQ(utf16ToUtf8(w.formatLength(c.value)), c.inches) << c.value;
    // Red sits in the lowest byte, so the bytes are turned round for the text: 0x123456 has red
    // 0x56, green 0x34 and blue 0x12, giving #563412. The three values with bits above the low 24
    // come out as silver.
    struct Colour {
        uint32_t value;
        const char* text;
    } colours[] = {{0x000000, "#000000"}, {0x0000FF, "#ff0000"}, {0x00FF00, "#00ff00"},
        {0xFF0000, "#0000ff"}, {0x123456, "#563412"}, {0x1000000, "silver"}, {0x20000000, "silver"},
        {0xFFFFFFFF, "silver"}};
    for (const Colour& c : colours)
        EXPECT_EQ(utf16ToUtf8(RFXSLFO::colorText(c.value)), c.text) << c.value;
    // A report measured in pixels writes bare numbers.
    report->units = 1;
    // w was built before the units changed, so this also shows that the writer looks them up at
    // each call and keeps no copy from its construction.
    EXPECT_EQ(utf16ToUtf8(w.formatLength(8500)), "8500");
    EXPECT_EQ(utf16ToUtf8(w.formatLength(-5)), "-5");
}

TEST_F(XslFoWriter, PageMastersFollowWhatWasMeasured)
{
    // A width of 8000 keeps the page at 8.5in; a larger one is written as the width plus 500, so
    // 8001 gives 8.501in. The height works alike with 10000, 11in and 1000 more: 10001 gives
    // 11.001in. With nothing measured, 0 by 0, the page falls back to 8.5in by 11in.
    struct Case {
        int32_t width, height, footer;
        const char* pageWidth;
        const char* pageHeight;
    } cases[] = {{8000, 10000, 0, "8.5in", "11in"}, {8001, 10001, 0, "8.501in", "11.001in"},
        {9000, 10000, 500, "9.500in", "11in"}, {0, 0, 0, "8.5in", "11in"}};
    for (const Case& c : cases) {
        RFXSLFO w(report, false);
        ShStrBuf out{};
        w.writeDocumentStart(&out, c.width, c.height, c.footer);
        const std::string doc = text(out);
        shStrBufFree(&out);
        SCOPED_TRACE(doc);
        EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\r\n", 0), 0u);
        const std::string size = std::string(" page-width=\"") + c.pageWidth + "\" page-height=\"" +
            c.pageHeight + "\" master-name=\"";
        EXPECT_NE(doc.find(size + "first\">"), std::string::npos);
        EXPECT_NE(doc.find(size + "rest\">"), std::string::npos);
        const bool footer = c.footer != 0;
        // With no footer the bottom margin is a fixed quarter inch. A footer of 500 replaces it
        // with a region-after of that extent, and the body gets a bottom margin of the same size
        // so that the two do not overlap.
        EXPECT_EQ(doc.find("margin-bottom=\"0.25in\"") != std::string::npos, !footer);
        EXPECT_EQ(doc.find("<fo:region-after extent=\"0.500in\"/>") != std::string::npos, footer);
        EXPECT_EQ(doc.find("margin-bottom=\"0.500in\"/>") != std::string::npos, footer);
        // The formatter wants region-before ahead of region-after.
        if (footer) {
            EXPECT_LT(doc.find("<fo:region-before/>"), doc.find("<fo:region-after"));
        }
        EXPECT_NE(doc.find("<fo:region-body background-color=\"#ffffff\""), std::string::npos);
        EXPECT_NE(doc.find("master-name=\"psmRF\""), std::string::npos);
        EXPECT_EQ(doc.substr(doc.size() - 45), "<fo:page-sequence master-reference=\"psmRF\">\r\n");
    }
    // A body of the window's colour is transparent.
    report->color = 0x40000000;
    RFXSLFO w(report, false);
    ShStrBuf out{};
    w.writeDocumentStart(&out, 0, 0, 0);
    EXPECT_NE(
        text(out).find("<fo:region-body background-color=\"transparent\"/>"), std::string::npos);
    shStrBufFree(&out);
}

TEST_F(XslFoWriter, EveryThirtyFirstBreakStartsAFreshPageSequence)
{
    RFXSLFO w(report, false);
    w.beginBody();
    std::string seen;
    for (int n = 1; n <= 62; ++n) {
        w.pageBreak();
        const bool fresh = n == 31 || n == 62;
        // The count goes back to 0 on a fresh sequence: break 30 leaves 30, break 31 leaves 0 and
        // break 32 leaves 1.
        EXPECT_EQ(w.breaksInSequence(), fresh ? 0 : (n % 31)) << n;
    }
    const std::string all = body(w);
    size_t marks = 0;
    for (size_t at = all.find("<fo:freshpage/>"); at != std::string::npos;
         at = all.find("<fo:freshpage/>", at + 1))
        ++marks;
    EXPECT_EQ(marks, 2u);
    size_t blocks = 0;
    for (size_t at = all.find("<fo:block break-before=\"page\"/>"); at != std::string::npos;
         at = all.find("<fo:block break-before=\"page\"/>", at + 1))
        ++blocks;
    // These are the 62 breaks less the two that start a fresh sequence; a break writes one mark or
    // the other, not both.
    EXPECT_EQ(blocks, 60u);
    // Outside the body the 31st break is a break block too.
    RFXSLFO header(report, false);
    header.beginBody();
    header.beginRegionBefore();
    for (int n = 1; n <= 31; ++n)
        header.pageBreak();
    ShStrBuf out{};
    header.appendStaticContent(&out);
    EXPECT_EQ(text(out).find("<fo:freshpage/>"), std::string::npos);
    shStrBufFree(&out);
    // The next sequence repeats both static contents.
    const std::string next = utf16ToUtf8(header.newPageSequenceText());
    EXPECT_EQ(
        next.rfind(
            "</fo:flow>\r\n</fo:page-sequence>\r\n<fo:page-sequence "
            "master-reference=\"psmRF\">\r\n<fo:static-content flow-name=\"xsl-region-before\">",
            0),
        0u);
    EXPECT_EQ(next.substr(next.size() - 41), "<fo:flow flow-name=\"xsl-region-body\">\r\n\r\n");
}

TEST_F(XslFoWriter, TextsAreEscapedAndMarkupCannotBeForged)
{
    // A bare ampersand is escaped, but one that starts a known entity is not escaped again. 0x80
    // becomes the euro sign's reference, and the pair 0xA3 0xA4 gives a single reference. A
    // carriage return before a line feed is dropped. The last case is a surrogate pair, which must
    // pass through whole to become one four-byte UTF-8 character.
    struct Case {
        const char16_t* text;
        const char* written;
    } cases[] = {
        {u"a<b & c", "a&lt;b &amp; c"},
        {u"x > \"y\"", "x &gt; &quot;y&quot;"},
        {u"&amp; stays, &nbsp;is a number", "&amp; stays, &#160;is a number"},
        // A page element in a value is text, never markup.
        {u"<fo:page-count/>", "&lt;fo:page-count/&gt;"},
        {u"<fo:freshpage/>", "&lt;fo:freshpage/&gt;"},
        {u"line\r\nnext", "line\nnext"},
        {u"\x80 \xA3\xA4", "&#x20AC; &#x00A5;"},
        // What XML cannot hold is left out.
        {u"a\x01z\xFFFF", "az"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        RFXSLFO w(report, false);
        w.beginBody();
        w.writeEscapedText(c.text, 0, RF_XSLFO_BREAK_NONE);
        EXPECT_EQ(body(w), c.written) << utf16ToUtf8(c.text);
    }
    RFXSLFO w(report, false);
    w.beginBody();
    // A null text writes nothing, not even the line breaks asked for by 3. The body therefore
    // holds just the last call: one break before m and one after it.
    w.writeEscapedText(nullptr, 0, 3);
    w.writeTextBlock(nullptr, nullptr, 0);
    w.writeEscapedText(u"m", 0, 3);
    EXPECT_EQ(body(w), "\r\nm\r\n");
}

TEST_F(XslFoWriter, BoxAndFontAttributesOfACell)
{
    RFRenderCell c = cell();
    c.underline = 1;
    c.strikeThrough = 1;
    c.italic = 1;
    c.fontWeight = 700;
    c.alignment = 1;
    c.borderStyle = 2;
    RFXSLFO w(report, false);
    w.beginBody();
    w.openBox(&c);
    w.writeTextBlock(u"North", &c, 0);
    w.closeBox();
    const std::string out = body(w);
    SCOPED_TRACE(out);
    // A height below 16.7 per point is raised: 10pt needs 168.
    EXPECT_NE(out.find("<fo:block-container background-color=\"#ffffff\" border-style=\"solid\" "
                       "border-width=\"0.001in\" position=\"absolute\" left=\"0.100in\" "
                       "top=\"0.200in\" width=\"1.000in\" height=\"0.250in\">\r\n"),
        std::string::npos);
    // Both decorations in one attribute.
    EXPECT_NE(
        out.find("<fo:block background-color=\"#ffffff\" color=\"#ff0000\" font-size=\"10pt\" "
                 "font-family=\"Helvetica\" font-style=\"italic\" font-weight=\"bold\" "
                 "text-decoration=\"underline line-through\" text-align=\"right\" "
                 "border-style=\"solid\" border-width=\"0.001in\">North</fo:block>"),
        std::string::npos);
    // A second text-decoration attribute on the same element would make the XML ill-formed, so
    // underline must not also appear by itself.
    EXPECT_EQ(out.find("text-decoration=\"underline\""), std::string::npos);
    // Border style 0 gives none on an opaque cell, but a transparent one gets a thin solid border
    // in its background colour. Style 4 leaves only the bottom edge solid. Style 9 writes no
    // border attributes, so position follows the background directly. The height of -1 plays no
    // part in what its rows compare.
    struct Case {
        int32_t height;
        int16_t border;
        int32_t transparent;
        const char* expected;
    } cases[] = {
        {100, 0, 0,
            "background-color=\"#ffffff\" border-style=\"none\" position=\"absolute\" "
            "left=\"0.100in\" top=\"0.200in\" width=\"1.000in\" height=\"0.168in\""},
        {-1, 0, 1,
            "background-color=\"transparent\" border-style=\"solid\" "
            "border-width=\"0.001in\" border-color=\"#ffffff\" position=\"absolute\""},
        {-1, 5, 0, "border-style=\"inset\" border-width=\"0.001in\""},
        {-1, 4, 0, "border-style=\"none none solid\""},
        {-1, 9, 0, "background-color=\"#ffffff\" position=\"absolute\""},
    };
    for (const Case& k : cases) {
        RFRenderCell b = cell();
        b.height = k.height;
        b.borderStyle = k.border;
        b.transparent = k.transparent;
        RFXSLFO box(report, false);
        box.beginBody();
        box.openBox(&b);
        EXPECT_NE(body(box).find(k.expected), std::string::npos) << k.expected << "\n" << body(box);
    }
}

TEST_F(XslFoWriter, MarksLinesAndPictures)
{
    RFRenderCell c = cell();
    {
        RFXSLFO w(report, false);
        w.beginBody();
        // The last argument asks for a mark scaled to the font. The points come from integer
        // division, so 10/4 is 2 and 70/8 is 8.
        w.writeCheckMark(u"id", u"Y", &c, true, false, true);
        const std::string out = body(w);
        // A scaled mark of a 10-point font: 10/4,10/2 30/8,30/4 70/8,10/8.
        EXPECT_NE(out.find("<svg:polyline points=\"2,5 3,7 8,1\"/>"), std::string::npos) << out;
        EXPECT_NE(out.find("width=\"10pt\" height=\"10pt\""), std::string::npos) << out;
        // The inline object stands in a block of its own.
        EXPECT_EQ(out.rfind("<fo:block>\r\n<fo:instream-foreign-object>", 0), 0u) << out;
        EXPECT_EQ(w.markSize(&c, false, true), 100);
        EXPECT_EQ(w.markSize(&c, true, true), 100);
        EXPECT_EQ(w.markSize(&c, false, false), 100);
    }
    {
        RFXSLFO w(report, false);
        w.beginBody();
        // Without scaling, the check mark is drawn with a line from corner to corner, and the
        // chosen radio mark is a ring with a filled dot of radius 1.
        w.writeCheckMark(u"id", u"Y", &c, true, false, false);
        w.writeRadioMark(u"id", u"Y", &c, true, false, false);
        const std::string out = body(w);
        EXPECT_NE(out.find("<svg:line x1=\"0\" y1=\"0\" x2=\"8\" y2=\"8\"/>"), std::string::npos);
        EXPECT_NE(out.find("<svg:circle cx=\"5\" cy=\"5\" r=\"4\"/>"), std::string::npos) << out;
        EXPECT_NE(
            out.find("<svg:circle cx=\"5\" cy=\"5\" r=\"1\" fill=\"black\"/>"), std::string::npos);
    }
    {
        RFXSLFO w(report, false);
        w.beginBody();
        RFRenderCell level = cell();
        // A level line has no height of its own, so its drawing area is given 0.100in while the
        // line still ends at a y2 of 0.000in.
        level.height = 0;
        w.writeLine(&level);
        const std::string out = body(w);
        EXPECT_NE(out.find("width=\"1.000in\" height=\"0.100in\""), std::string::npos) << out;
        EXPECT_NE(out.find("<svg:line x1=\"0\" y1=\"0\" x2=\"1.000in\" y2=\"0.000in\"/>"),
            std::string::npos)
            << out;
    }
    {
        // A picture at a left of 0 sits in the positioning table, whose
        // empty cells hold a block; without a cell it is a bare block.
        RFXSLFO w(report, false);
        w.beginBody();
        RFRenderCell at = cell();
        at.x = 0;
        // The height comes before the width: 250 is written as content-height 0.250in and 1000 as
        // content-width 1.000in.
        w.writePicture(u"a \"b\".bmp", 250, 1000, &at);
        const std::string out = body(w);
        EXPECT_EQ(out.rfind("<fo:table>\r\n<fo:table-column column-width=\"0.000in\"/>", 0), 0u)
            << out;
        EXPECT_NE(out.find("src=\"a &quot;b&quot;.bmp\" content-height=\"0.250in\" "
                           "content-width=\"1.000in\""),
            std::string::npos)
            << out;
        EXPECT_EQ(out.find("<fo:table-cell/>"), std::string::npos);
        EXPECT_EQ(out.substr(out.size() - 13), "</fo:table>\r\n");
        RFXSLFO bare(report, false);
        bare.beginBody();
        bare.writePicture(u"p.bmp", -1, -1, nullptr);
        EXPECT_EQ(body(bare), "<fo:block><fo:external-graphic src=\"p.bmp\"/></fo:block>\r\n");
    }
}

TEST_F(XslFoWriter, EmptyFlowsGetABlockAndTheResolutionsComeBack)
{
    report->logPixelsX = 96;
    report->logPixelsY = 96;
    {
        RFXSLFO w(report, false);
        EXPECT_EQ(report->logPixelsX, 1000);
        EXPECT_EQ(report->logPixelsY2, 1000);
        w.beginBody();
        // So does a static content of a band that wrote nothing.
        w.beginRegionBefore();
        // Blanks alone do not count as content: they are written, but the region still gets its
        // empty block after them.
        w.writeEscapedText(u"     ", 0, RF_XSLFO_BREAK_AFTER);
        w.endRegionBefore();
        ShStrBuf out{};
        w.appendStaticContent(&out);
        EXPECT_EQ(text(out),
            "<fo:static-content flow-name=\"xsl-region-before\">\r\n     \r\n"
            "<fo:block/>\r\n</fo:static-content>\r\n");
        shStrBufFree(&out);
        EXPECT_EQ(body(w), "<fo:block/>\r\n");
    }
    // The writer's life ended at the brace above, which is when the resolutions are put back;
    // checked any earlier, they would still read 1000.
    EXPECT_EQ(report->logPixelsX, 96);
    EXPECT_EQ(report->logPixelsY, 96);
}

}  // namespace
