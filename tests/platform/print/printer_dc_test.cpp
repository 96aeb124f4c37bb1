// Printer DCs: the page their settings give, and the documents they write,
// read back with pdfinfo, pdftotext and ghostscript.

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/gdi/gdi.h"
#include "platform/print/printer_dc.h"
#include "platform/print/printers.h"
#include "platform/settings/profile.h"
#include "tests/platform/settings/temp_settings.h"
#include "tests/support/pdf_oracle.h"

namespace {

// Combines temporary settings with a scratch directory, and points the default print folder into
// that directory so that documents without a file name land there.
class PrinterDcTest : public TempSettings {
protected:
    void SetUp() override
    {
        TempSettings::SetUp();
        setenv("VX_PRINT_DIR", output_.native("printed").c_str(), 1);
    }
    // The variable belongs to the process, so it is removed before the scratch directory it names
    // goes with the fixture object.
    void TearDown() override { unsetenv("VX_PRINT_DIR"); }

    // Prints pages with the text "Page N" on a DC; EndDoc's answer.
    int printPages(HDC dc, int pages, const std::u16string& output, const char16_t* name = u"Test")
    {
        // An empty output becomes a null pointer, which leaves the choice of file to the DC: its
        // port or the print folder.
        DOCINFOW info{
            sizeof(DOCINFOW), name, output.empty() ? nullptr : output.c_str(), nullptr, 0};
        // Success is a number above 0, so both 0 and SP_ERROR end here before a page is opened.
        if (StartDocW(dc, &info) <= 0)
            return SP_ERROR;
        for (int i = 1; i <= pages; ++i) {
            EXPECT_GT(StartPage(dc), 0);
            // The page number is a single character made from '0' + i, so it holds for at most 9
            // pages; 10 would print ":".
            std::u16string text = u"Page " + std::u16string(1, char16_t(u'0' + i));
            TextOutW(dc, 300, 300, text.c_str(), static_cast<int>(text.size()));
            Rectangle(dc, 0, 0, 600, 600);
            EXPECT_GT(EndPage(dc), 0);
        }
        return EndDoc(dc);
    }

    // The narrow path for the PDF tools; the printing calls take the wide one from output_.wide().
    std::string file(const std::string& name) const { return output_.native(name); }

    ScratchDirectory output_{"vx-print"};
};

// dmFields says which members count, so a caller has to name the bit of each member it fills in
// afterwards.
DEVMODEW settings(DWORD fields)
{
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = fields;
    return dm;
}

TEST_F(PrinterDcTest, PageOfTheSettings)
{
    // Length and width of the paper are in tenths of a millimetre, the physical sizes and the
    // offset in pixels. A width of 1000 is 100 mm, and 1000 / 254 * 600 gives 2362 pixels.
    struct Case {
        const char16_t* device;
        DWORD fields;
        short orientation, paper, quality, scale, length, width;
        int dpi, physicalWidth, physicalHeight, offset;
    };
    // Letter is 8.5 x 11 inches, so 600 dpi gives 5100 x 6600. A4 landscape is 297 mm wide: 297 /
    // 25.4 * 300 = 3507.9, rounded to 3508. At 75 dpi Letter is 637.5 pixels wide, and half scale
    // doubles that to 1275, which could not come out if 637.5 were rounded before the scaling.
    const Case cases[] = {
        // Letter at 600 dpi, no border on the PDF printer, a quarter inch on the PostScript one.
        {u"PDF Writer", 0, 0, 0, 0, 0, 0, 0, 600, 5100, 6600, 0},
        {u"PostScript Writer", 0, 0, 0, 0, 0, 0, 0, 600, 5100, 6600, 150},
        // A4 landscape at 300 dpi.
        {u"PDF Writer", DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY, DMORIENT_LANDSCAPE,
            DMPAPER_A4, 300, 0, 0, 0, 300, 3508, 2480, 0},
        // Draft quality; half scale shows twice the paper.
        {u"PDF Writer", DM_PRINTQUALITY | DM_SCALE, 0, 0, DMRES_DRAFT, 50, 0, 0, 75, 1275, 1650, 0},
        // A paper of its own: 100 x 150 mm.
        {u"PDF Writer", DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, 0, 256, 0, 0, 1500, 1000,
            600, 2362, 3543, 0},
        // Values no printer takes keep the printer's own.
        {u"PDF Writer", DM_PAPERSIZE | DM_SCALE | DM_PRINTQUALITY, 0, 999, -9, 5, 0, 0, 600, 5100,
            6600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << " quality " << c.quality);
        // The members are filled in for all cases, zeros included, and the mask alone decides
        // which of them the DC may use.
        DEVMODEW dm = settings(c.fields);
        dm.dmOrientation = c.orientation;
        dm.dmPaperSize = c.paper;
        dm.dmPrintQuality = c.quality;
        dm.dmScale = c.scale;
        dm.dmPaperLength = c.length;
        dm.dmPaperWidth = c.width;
        HDC dc = CreateDCW(u"winspool", c.device, nullptr, &dm);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.physicalWidth);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.physicalHeight);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), c.offset);
        // The border is taken off both sides: 5100 - 2 * 150 leaves 4800 pixels on the PostScript
        // printer.
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.physicalWidth - 2 * c.offset);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.physicalHeight - 2 * c.offset);
        EXPECT_TRUE(DeleteDC(dc));
    }
    // An unknown name gives no DC at all, rather than one for the default printer.
    EXPECT_EQ(CreateDCW(u"winspool", u"No Such Printer", nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
}

TEST_F(PrinterDcTest, PdfPagesInOrderWithTheirSizes)
{
    // The driver name may be null; the device name finds the printer.
    HDC dc = CreateDCW(nullptr, u"PDF Writer", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOW info{sizeof(DOCINFOW), u"Sizes", nullptr, nullptr, 0};
    // The structure holds just a pointer, so the path needs a variable that lives until StartDocW
    // has read it.
    const std::u16string out = output_.wide("sizes.pdf");
    info.lpszOutput = out.c_str();
    ASSERT_GT(StartDocW(dc, &info), 0);
    EXPECT_EQ(StartDocW(dc, &info), SP_ERROR);  // one document at a time
    const char16_t* texts[] = {u"First page", u"Second page"};
    for (int i = 0; i < 2; ++i) {
        // The settings change between two pages of one open document. Page 1 must keep its Letter
        // size, and page 2 becomes A4 landscape.
        if (i == 1) {
            DEVMODEW dm = settings(DM_ORIENTATION | DM_PAPERSIZE);
            dm.dmOrientation = DMORIENT_LANDSCAPE;
            dm.dmPaperSize = DMPAPER_A4;
            // Success answers the same handle, failure null.
            ASSERT_EQ(ResetDCW(dc, &dm), dc);
        }
        ASSERT_GT(StartPage(dc), 0);
        EXPECT_EQ(ResetDCW(dc, nullptr), nullptr);  // not inside a page
        TextOutW(
            dc, 600, 600, texts[i], static_cast<int>(std::char_traits<char16_t>::length(texts[i])));
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    // EndDoc has closed the document, so there is no page left to end.
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    DeleteDC(dc);

    const std::string pdf = file("sizes.pdf");
    EXPECT_EQ(pdf_oracle::pageCount(pdf), 2);
    // Sizes are in points, 72 to the inch. Letter is 612 x 792, and A4 landscape is 841.9 x 595.3,
    // shown here as whole numbers.
    EXPECT_EQ(pdf_oracle::pageSize(pdf, 1), "612 x 792");
    EXPECT_EQ(pdf_oracle::pageSize(pdf, 2), "842 x 595");
    EXPECT_NE(pdf_oracle::pageText(pdf, 1).find("First page"), std::string::npos);
    EXPECT_NE(pdf_oracle::pageText(pdf, 2).find("Second page"), std::string::npos);
    // The document name given to StartDocW must arrive as the title of the PDF.
    const std::string described = pdf_oracle::programOutput({"pdfinfo", pdf});
    EXPECT_TRUE(std::regex_search(described, std::regex(R"(Title:\s+Sizes\n)"))) << described;
}

TEST_F(PrinterDcTest, CopiesTheDriverMakes)
{
    // order lists the source page expected on each sheet of the result: three copies of two pages,
    // either page by page or as whole sets.
    struct Case {
        short collate;
        std::vector<int> order;
    };
    for (const Case& c :
        {Case{DMCOLLATE_FALSE, {1, 1, 1, 2, 2, 2}}, Case{DMCOLLATE_TRUE, {1, 2, 1, 2, 1, 2}}}) {
        DEVMODEW dm = settings(DM_COPIES | DM_COLLATE);
        dm.dmCopies = 3;
        dm.dmCollate = c.collate;
        HDC dc = CreateDCW(nullptr, u"PDF Writer", nullptr, &dm);
        ASSERT_NE(dc, nullptr);
        ASSERT_GT(printPages(dc, 2, output_.wide("copies.pdf")), 0);
        DeleteDC(dc);
        const std::string pdf = file("copies.pdf");
        // The copies are real pages in the file: 2 pages printed once with 3 copies make 6. The
        // loop below reads all six, so a wrong count ends the test here.
        ASSERT_EQ(pdf_oracle::pageCount(pdf), 6);
        for (int page = 1; page <= 6; ++page) {
            // Pages count from 1 and the vector from 0.
            const std::string want = "Page " + std::to_string(c.order[page - 1]);
            EXPECT_NE(pdf_oracle::pageText(pdf, page).find(want), std::string::npos)
                << "collate " << c.collate << " page " << page;
        }
    }
}

TEST_F(PrinterDcTest, OutputFolderPortAndPostScript)
{
    // Nothing names a file: the output folder, under the document's name,
    // made unique; a name cannot leave the folder.
    HDC dc = CreateDCW(nullptr, u"PDF Writer", nullptr, nullptr);
    // One DC can print several documents in turn, as EndDoc leaves it ready for the next
    // StartDocW.
    ASSERT_GT(printPages(dc, 1, u"", u"Monthly"), 0);
    ASSERT_GT(printPages(dc, 1, u"", u"Monthly"), 0);
    ASSERT_GT(printPages(dc, 1, u"", u"../../escape"), 0);
    DeleteDC(dc);
    EXPECT_EQ(pdf_oracle::pageCount(file("printed/Monthly.pdf")), 1);
    // The second document of the same name gets a number before the extension instead of replacing
    // the first.
    EXPECT_EQ(pdf_oracle::pageCount(file("printed/Monthly (2).pdf")), 1);
    // The six characters of "../../" become six underscores, so no separator is left in the name.
    EXPECT_EQ(pdf_oracle::pageCount(file("printed/______escape.pdf")), 1);

    // A port that names a file takes the document.
    const std::u16string port = output_.wide("port.pdf");
    // printPages gets no output name below, so the port given here decides, ahead of the print
    // folder.
    dc = CreateDCW(nullptr, u"PDF Writer", port.c_str(), nullptr);
    ASSERT_GT(printPages(dc, 2, u""), 0);
    DeleteDC(dc);
    EXPECT_EQ(pdf_oracle::pageCount(file("port.pdf")), 2);

    // The PostScript printer, read by ghostscript.
    dc = CreateDCW(nullptr, u"PostScript Writer", nullptr, nullptr);
    ASSERT_GT(printPages(dc, 2, output_.wide("pages.ps")), 0);
    DeleteDC(dc);
    const std::string ps = output_.read("pages.ps");
    // rfind with position 0 can match only at the start, so the header has to be the first thing
    // in the file.
    EXPECT_EQ(ps.rfind("%!PS-Adobe", 0), 0u);
    EXPECT_NE(ps.find("%%Pages: 2"), std::string::npos);
    const std::string text = pdf_oracle::postScriptText(file("pages.ps"));
    // A missing text gives npos, the largest value, so a lost "Page 2" would pass this comparison;
    // the next check rules that out.
    EXPECT_LT(text.find("Page 1"), text.find("Page 2"));
    EXPECT_NE(text.find("Page 2"), std::string::npos);
}

// An abort procedure that answers FALSE asks for the document to be stopped.
BOOL refuse(HDC, int) { return FALSE; }

TEST_F(PrinterDcTest, AbortedAndFailedDocumentsLeaveTheOldFile)
{
    // The target exists beforehand with known content, so every stopped document can be checked
    // against it.
    output_.write("kept.pdf", "earlier document");
    const std::u16string kept = output_.wide("kept.pdf");
    HDC dc = CreateDCW(nullptr, u"PDF Writer", nullptr, nullptr);
    DOCINFOW info{sizeof(DOCINFOW), u"Aborted", kept.c_str(), nullptr, 0};

    ASSERT_GT(StartDocW(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_GT(AbortDoc(dc), 0);
    // The page had already begun, so output may not replace the target before the document has
    // ended well.
    EXPECT_EQ(output_.read("kept.pdf"), "earlier document");

    // The abort procedure says stop at the end of the page.
    SetAbortProc(dc, refuse);
    ASSERT_GT(StartDocW(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    // Stopping at the end of the page also closes the document, which is why EndDoc then finds
    // none to end.
    EXPECT_EQ(EndPage(dc), SP_APPABORT);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_EQ(output_.read("kept.pdf"), "earlier document");
    // Removed so that it cannot stop the next document, which is to be ended by DeleteDC instead.
    SetAbortProc(dc, nullptr);

    // A document still open when its DC goes.
    ASSERT_GT(StartDocW(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    DeleteDC(dc);
    EXPECT_EQ(output_.read("kept.pdf"), "earlier document");

    // No place for the output.
    dc = CreateDCW(nullptr, u"PDF Writer", nullptr, nullptr);
    // The folder "missing" is not created, so StartDocW itself fails; StartPage fails after it
    // because no document is open.
    const std::u16string nowhere = output_.wide("missing/out.pdf");
    info.lpszOutput = nowhere.c_str();
    EXPECT_EQ(StartDocW(dc, &info), SP_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(StartPage(dc), SP_ERROR);

    // The input of this query is the number of another escape, and the answer is 1 or 0 for
    // supported or not.
    int escape = QUERYESCSUPPORT;
    EXPECT_EQ(
        Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr), 1);
    escape = DRAWPATTERNRECT;
    EXPECT_EQ(
        Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr), 0);
    DeleteDC(dc);
    // Only the old file may remain: a temporary file left behind by one of the stopped documents
    // would show up in this listing.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(output_.path()))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"kept.pdf"});
}

}  // namespace
