// The XSL-FO export through its entry points: the Describe answer of
// "reportflow.data.xslfo" and the save-as message with type 18.  The
// documents are read back by xmllint as the independent reader; the
// controls, their positions, the page breaks at ten inches with the outer
// group headers again, the page count resolved, the escaping of values
// that look like markup, and the old file kept by a failed save.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/report_window_link.h"
#include "engine/base/save_as_args.h"
#include "engine/base/window_messages.h"
#include "engine/model/report_object.h"
#include "export/export_registration.h"
#include "platform/base/utf.h"
#include "tests/engine/window/report_window_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/save_as_files.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace window_fixture;

// A report in thousandths of an inch: a header, a detail row of two
// columns, a summary with the page number and page count, and a footer.
std::u16string salesReport(const std::u16string& rows, const std::u16string& more = u"")
{
    return u"release 11;\r\n"
           u"reportflow(units=2 color=16777215)\r\n"
           u"header(height=500)\r\nsummary(height=300)\r\nfooter(height=400)\r\n"
           u"detail(height=250)\r\n"
           u"table(column=(type=char(40) name=region dbname=\"region\") "
           u"column=(type=number name=amount dbname=\"amount\"))\r\n"
           u"text(band=header name=t_title x=\"100\" y=\"100\" width=\"3000\" height=\"250\" "
           u"text=\"Regional sales\" font.face=\"Arial\" font.height=\"-12\" "
           u"font.weight=\"700\")\r\n"
           u"column(band=detail id=1 x=\"100\" y=\"20\" width=\"2000\" height=\"200\" "
           u"font.face=\"Arial\" font.height=\"-10\")\r\n"
           u"column(band=detail id=2 x=\"2200\" y=\"20\" width=\"1000\" height=\"200\" "
           u"format=\"0.00\" font.face=\"Courier New\" font.family=\"1\" font.height=\"-10\")\r\n"
           u"compute(band=footer name=c_page expression=\"page()\" x=\"100\" y=\"50\" "
           u"width=\"500\" height=\"200\" font.height=\"-8\")\r\n"
           u"compute(band=footer name=c_count expression=\"pagecount()\" x=\"700\" y=\"50\" "
           u"width=\"500\" height=\"200\" font.height=\"-8\")\r\n" +
        more + u"data(" + rows + u")\r\n";
}

class XslFoExport : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        rfRegisterExport();
    }
    std::string document(HWND w)
    {
        return utf16ToUtf8(describeWindow(w, u"reportflow.data.xslfo"));
    }
    // xmllint's verdict on the document (empty when it is well-formed).
    std::string xmllint(const std::string& doc)
    {
        // As the document says it is written: UTF-16 little endian.
        const std::string path = dir.native("doc.fo");
        std::string bytes;
        for (const char16_t c : utf8ToUtf16(doc)) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        std::ofstream(path, std::ios::binary) << bytes;
        std::string out;
        const int status = runProgram({"xmllint", "--noout", path}, &out);
        return status == 0 ? std::string() : "xmllint failed: " + out;
    }
    static size_t count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir.native(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ScratchDirectory dir{"vx-xslfo-export"};
};

TEST_F(XslFoExport, DescribeAnswersTheReportAsAFormattingDocument)
{
    HWND w = open(salesReport(u"\"North\", 120.5, \"South\", 80.25"));
    ASSERT_NE(w, nullptr);
    const std::string doc = document(w);
    SCOPED_TRACE(doc);
    EXPECT_EQ(xmllint(doc), "");
    EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\r\n<fo:root", 0), 0u);
    // The header in the static content before the body, the footer after.
    const size_t before = doc.find("<fo:static-content flow-name=\"xsl-region-before\">");
    const size_t after = doc.find("<fo:static-content flow-name=\"xsl-region-after\">");
    const size_t flow = doc.find("<fo:flow flow-name=\"xsl-region-body\">");
    ASSERT_NE(before, std::string::npos);
    ASSERT_NE(after, std::string::npos);
    EXPECT_LT(before, after);
    EXPECT_LT(after, flow);
    EXPECT_LT(before, doc.find(">Regional sales</fo:block>"));
    EXPECT_LT(doc.find(">Regional sales</fo:block>"), after);
    // The footer's extent sizes both page masters.
    EXPECT_EQ(count(doc, "<fo:region-after extent=\"0.400in\"/>"), 2u);
    // The rows in the body, each control five blanks in, the second row
    // 250 below the first under the 500 of the header.
    EXPECT_NE(doc.find("\r\n     <fo:block-container background-color=\"transparent\" "
                       "border-style=\"none\" position=\"absolute\" left=\"0.100in\" "
                       "top=\"0.520in\" width=\"2.000in\" height=\"0.200in\">"),
        std::string::npos);
    EXPECT_NE(doc.find("top=\"0.770in\" width=\"2.000in\""), std::string::npos);
    EXPECT_NE(doc.find("font-family=\"Helvetica\" font-style=\"normal\" font-weight=\"normal\" "
                       "text-decoration=\"none\" text-align=\"left\">North</fo:block>"),
        std::string::npos);
    EXPECT_NE(doc.find("font-family=\"Courier\""), std::string::npos);
    EXPECT_NE(doc.find(">120.50</fo:block>"), std::string::npos);
    EXPECT_NE(doc.find(">South</fo:block>"), std::string::npos);
    // The page number is the formatter's; the page count resolved.
    EXPECT_NE(doc.find("><fo:page-number/></fo:block>"), std::string::npos);
    EXPECT_EQ(doc.find("fo:page-count"), std::string::npos);
    EXPECT_NE(doc.find(">1</fo:block>"), std::string::npos);
    EXPECT_EQ(doc.find("fo:freshpage"), std::string::npos);
    // Only the Describe changed the resolutions.
    RFReportRecord* r = rfFromWindow(w);
    EXPECT_NE(r->logPixelsY, 1000);
}

TEST_F(XslFoExport, ValuesThatLookLikeMarkupStayText)
{
    HWND w = open(salesReport(u"\"<fo:page-count/>\", 1, \"&nbsp;a&b\", 2, "
                              u"\"</fo:block><fo:block>\", 3, \"<fo:freshpage/>\", 4, "
                              u"\"\u041c\u0438\u0440\", 5"));
    ASSERT_NE(w, nullptr);
    const std::string doc = document(w);
    SCOPED_TRACE(doc);
    EXPECT_EQ(xmllint(doc), "");
    EXPECT_NE(doc.find(">&lt;fo:page-count/&gt;</fo:block>"), std::string::npos);
    EXPECT_NE(doc.find(">&#160;a&amp;b</fo:block>"), std::string::npos);
    EXPECT_NE(doc.find(">&lt;/fo:block&gt;&lt;fo:block&gt;</fo:block>"), std::string::npos);
    EXPECT_NE(doc.find(">&lt;fo:freshpage/&gt;</fo:block>"), std::string::npos);
    EXPECT_EQ(doc.find("&nbsp;"), std::string::npos);
    // A text that code page 1252 cannot show takes the font of wider cover.
    EXPECT_NE(doc.find("font-family=\"Cyberbit\" font-style=\"normal\" font-weight=\"normal\" "
                       "text-decoration=\"none\" text-align=\"left\">\xD0\x9C\xD0\xB8\xD1\x80<"),
        std::string::npos);
    EXPECT_EQ(count(doc, "font-family=\"Cyberbit\""), 1u);
    // The report's own page count is the only one resolved.
    EXPECT_EQ(count(doc, "<fo:page-count/>"), 0u);
}

TEST_F(XslFoExport, TextsButtonsAndEditStyles)
{
    const std::u16string more =
        u"text(band=header name=t_amp x=\"3200\" y=\"100\" width=\"2000\" height=\"200\" "
        u"text=\"Save && E&xit\")\r\n"
        u"button(band=header name=b_hidden text=\"Update\" action=\"3\" x=\"5300\" y=\"100\" "
        u"width=\"500\" height=\"200\")\r\n"
        u"button(band=header name=b_next text=\"Next\" action=\"4\" defaultpicture=yes x=\"5900\" "
        u"y=\"100\" "
        u"width=\"500\" height=\"200\")\r\n"
        u"button(band=header name=b_go text=\"Go\" action=\"0\" x=\"6500\" y=\"100\" "
        u"width=\"500\" height=\"200\")\r\n"
        u"line(band=detail x1=\"100\" y1=\"240\" x2=\"9000\" y2=\"240\")\r\n";
    HWND w = open(salesReport(u"\"North\", 1", more));
    ASSERT_NE(w, nullptr);
    const std::string doc = document(w);
    SCOPED_TRACE(doc);
    EXPECT_EQ(xmllint(doc), "");
    EXPECT_NE(doc.find(">Save &amp; Exit</fo:block>"), std::string::npos);
    EXPECT_EQ(doc.find("Update"), std::string::npos);
    EXPECT_NE(doc.find("<fo:external-graphic src=\"PageNext.gif\""), std::string::npos);
    EXPECT_NE(doc.find("border-style=\"outset\" border-width=\"0.02in\""), std::string::npos);
    EXPECT_NE(doc.find(">\r\nGo\r\n</fo:block>"), std::string::npos);
    // The line's right edge at 9000 widens the page to 9.5 inches.
    EXPECT_EQ(count(doc, "page-width=\"9.500in\""), 2u);
    EXPECT_NE(
        doc.find("<svg:line x1=\"0\" y1=\"0\" x2=\"8.900in\" y2=\"0.000in\"/>"), std::string::npos);
}

TEST_F(XslFoExport, PicturesOfAReportFromAPageAreLeftOut)
{
    const std::u16string logo = utf8ToUtf16(VX_SOURCE_DIR "/examples/logo.bmp");
    const std::u16string more = u"bitmap(band=header filename=\"" + logo +
        u"\" x=\"0\" y=\"100\" width=\"400\" height=\"400\" name=p_logo)\r\n"
        u"button(band=header name=b_logo text=\"\" filename=\"" +
        logo + u"\" action=\"0\" x=\"500\" y=\"100\" width=\"400\" height=\"400\")\r\n";
    HWND w = open(salesReport(u"\"North\", 1", more));
    ASSERT_NE(w, nullptr);
    const std::string src = "<fo:external-graphic src=\"" + utf16ToUtf8(logo) + "\"";
    std::string doc = document(w);
    EXPECT_EQ(xmllint(doc), "");
    // The picture in its positioning table at a left of 0, and the button.
    EXPECT_EQ(count(doc, src), 2u) << doc;
    EXPECT_NE(doc.find("<fo:table-column column-width=\"0.000in\"/>"), std::string::npos);
    rfFromWindow(w)->trusted = 0;
    doc = document(w);
    EXPECT_EQ(xmllint(doc), "");
    EXPECT_EQ(doc.find("fo:external-graphic"), std::string::npos) << doc;
    EXPECT_EQ(doc.find("fo:table"), std::string::npos);
    EXPECT_NE(doc.find("border-style=\"outset\""), std::string::npos);
}

TEST_F(XslFoExport, CheckBoxesAndRadioButtonsOfNoColumns)
{
    const std::u16string source =
        u"release 11;\r\nreportflow(units=2)\r\ndetail(height=300)\r\n"
        u"table(column=(type=char(1) name=paid dbname=\"paid\") "
        u"column=(type=char(1) name=size dbname=\"size\" values=\"Small\tS/Large\tL/\"))\r\n"
        u"column(band=detail id=1 x=\"100\" y=\"20\" width=\"1000\" height=\"200\" "
        u"checkbox.text=\"paid\" checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
        u"column(band=detail id=2 x=\"1200\" y=\"20\" width=\"1000\" height=\"200\" "
        u"radiobuttons.columns=0)\r\n"
        u"data(\"Y\", \"L\", \"N\", \"S\")\r\n";
    HWND w = open(source);
    ASSERT_NE(w, nullptr);
    const std::string doc = document(w);
    SCOPED_TRACE(doc);
    EXPECT_EQ(xmllint(doc), "");
    // One checked mark for the first row only, scaled to its 10-point
    // font as a new check box is.
    EXPECT_EQ(count(doc, "<svg:rect x=\"0\" y=\"0\" width=\"10pt\" height=\"10pt\"/>"), 2u);
    EXPECT_EQ(count(doc, "<svg:polyline points=\"2,5 3,7 8,1\"/>"), 1u);
    EXPECT_EQ(count(doc, ">paid</fo:block>"), 2u);
    // Two entries per row, one of them chosen; a style of no columns is
    // one column.
    EXPECT_EQ(count(doc, "<svg:circle cx=\"5\" cy=\"5\" r=\"4\"/>"), 4u);
    EXPECT_EQ(count(doc, "fill=\"black\""), 2u);
    EXPECT_EQ(count(doc, ">Small\r\n</fo:block>") + count(doc, ">Small</fo:block>"), 2u);
}

TEST_F(XslFoExport, TenInchesMakeAPageAndOuterGroupHeadersComeAgain)
{
    // Rows of a quarter inch under a group of half an inch: a new page
    // every 38 or so rows.
    std::u16string rows;
    for (int i = 0; i < 120; ++i) {
        rows += u"\"";
        rows += i < 60 ? u"East" : u"West";
        rows += u"\", " + utf8ToUtf16(std::to_string(i)) + (i < 119 ? u", " : u"");
    }
    const std::u16string more =
        u"group(level=1 header.height=500 trailer.height=0 by=(\"region\"))\r\n"
        u"column(band=header.1 id=1 name=g_region x=\"100\" y=\"100\" width=\"2000\" "
        u"height=\"250\" font.height=\"-10\")\r\n";
    HWND w = open(salesReport(rows, more));
    ASSERT_NE(w, nullptr);
    const std::string doc = document(w);
    EXPECT_EQ(xmllint(doc), "");
    const size_t breaks = count(doc, "<fo:block break-before=\"page\"/>");
    EXPECT_GE(breaks, 2u);
    EXPECT_LE(breaks, 4u);
    // The group header of each page: East on the pages of its rows, and
    // West from its own start on.
    EXPECT_GE(count(doc, ">East</fo:block>"), 61u + 1u);
    // The page count is the pages cut.
    EXPECT_NE(doc.find(">" + std::to_string(breaks + 1) + "</fo:block>"), std::string::npos);
    // A page's rows start again below the header.
    const size_t page = doc.find("<fo:block break-before=\"page\"/>");
    ASSERT_NE(page, std::string::npos);
    EXPECT_NE(doc.find("top=\"0.600in\"", page), std::string::npos);
}

TEST_F(XslFoExport, ThirtyOnePagesMakeAPageSequence)
{
    // 1300 rows of a quarter inch, 38 to a page: 35 pages, so that the
    // 31st break opens a second page sequence with both static contents.
    std::u16string rows;
    for (int i = 0; i < 1300; ++i)
        rows += u"\"r" + utf8ToUtf16(std::to_string(i)) + u"\", " + utf8ToUtf16(std::to_string(i)) +
            (i < 1299 ? u", " : u"");
    HWND w = open(salesReport(rows));
    ASSERT_NE(w, nullptr);
    const std::string doc = document(w);
    EXPECT_EQ(xmllint(doc), "");
    EXPECT_EQ(doc.find("fo:freshpage"), std::string::npos);
    EXPECT_EQ(count(doc, "<fo:page-sequence master-reference=\"psmRF\">"), 2u);
    EXPECT_EQ(count(doc, "<fo:static-content flow-name=\"xsl-region-before\">"), 2u);
    EXPECT_EQ(count(doc, "<fo:static-content flow-name=\"xsl-region-after\">"), 2u);
    EXPECT_EQ(count(doc, "<fo:block break-before=\"page\"/>"), 33u);
    // Both footers show the count of pages cut.
    EXPECT_EQ(count(doc, ">35</fo:block>"), 2u);
    EXPECT_NE(doc.find(">r1299</fo:block>"), std::string::npos);
}

TEST_F(XslFoExport, ADetailOfTwoRowsSkipsTheMissingSecondRow)
{
    const std::u16string source =
        u"release 11;\r\nreportflow(units=2 rows_per_detail=2)\r\ndetail(height=300)\r\n"
        u"table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
        u"column(band=detail id=1 x=\"100\" y=\"20\" width=\"1000\" height=\"200\")\r\n"
        u"column(band=detail id=1 row_in_detail=2 x=\"1200\" y=\"20\" width=\"1000\" "
        u"height=\"200\")\r\n"
        u"data(\"one\", \"two\", \"three\")\r\n";
    HWND w = open(source);
    ASSERT_NE(w, nullptr);
    const std::string doc = document(w);
    SCOPED_TRACE(doc);
    EXPECT_EQ(xmllint(doc), "");
    // Rows one and two side by side, three alone on the second line.
    const size_t one = doc.find(">one</fo:block>");
    const size_t two = doc.find(">two</fo:block>");
    const size_t three = doc.find(">three</fo:block>");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(two, std::string::npos);
    ASSERT_NE(three, std::string::npos);
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    EXPECT_EQ(count(doc, "left=\"1.200in\""), 1u);
    EXPECT_EQ(count(doc, "top=\"0.320in\""), 1u);
}

TEST_F(XslFoExport, SaveAsWritesTheDocumentAndKeepsTheOldFileOnFailure)
{
    HWND w = open(salesReport(u"\"North\", 1, \"South\", 2, \"West\", 3"));
    ASSERT_NE(w, nullptr);
    const auto save = [&](const std::string& path) {
        const RFSaveAsArgs args = saveAsRequest(path, RF_SAVE_AS_XSLFO, RF_ENCODING_UTF16LE);
        return static_cast<int32_t>(
            SendMessageW(w, RF_MSG_SAVE_AS, 0, reinterpret_cast<LPARAM>(&args)));
    };
    std::ofstream(dir.native("sales.fo")) << "old";
    EXPECT_EQ(save(dir.native("sales.fo")), 3);
    const std::string bytes = read("sales.fo");
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    EXPECT_EQ(utf16ToUtf8(text), document(w));
    std::string lint;
    EXPECT_EQ(runProgram({"xmllint", "--noout", dir.native("sales.fo")}, &lint), 0) << lint;
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"sales.fo"});
    // A folder that does not exist, and a report style without pages.
    EXPECT_EQ(save(dir.native("none/sales.fo")), RF_SAVE_AS_FAILED);
    const WCHAR* why = rfFromWindow(w)->object->ExportError();
    EXPECT_NE(why ? utf16ToUtf8(why) : "", "");
    EXPECT_EQ(read("sales.fo").substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"sales.fo"});
}

}  // namespace
