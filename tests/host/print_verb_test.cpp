// The print verb: examples printed to PDF and PostScript files, read back
// with pdfinfo, pdftotext and ghostscript; its options and bad arguments.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <cairo.h>
#include <gtest/gtest.h>

#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/pdf_oracle.h"
#include "tests/support/print_settings.h"

namespace {

namespace fs = std::filesystem;

const std::string kGrouped = VX_SOURCE_DIR "/examples/sales_by_region.rfs";

// A PNG's pixels.
struct Png {
    cairo_surface_t* surface;
    explicit Png(const std::string& path)
        : surface(cairo_image_surface_create_from_png(path.c_str()))
    {
        cairo_surface_flush(surface);
    }
    ~Png() { cairo_surface_destroy(surface); }
    bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    int grey(int x, int y) const
    {
        const unsigned char* row = cairo_image_surface_get_data(surface) +
            static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
        const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
    }
};

// The share of pixels of `a` with no pixel of `b` within one pixel around
// it whose grey differs by at most 64: glyphs drawn at the screen's and at
// the printer's resolution may round a pixel apart.
double unmatched(const Png& a, const Png& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return 1;
    int64_t odd = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < b.width() && v < b.height() &&
                        std::abs(a.grey(x, y) - b.grey(u, v)) <= 64;
                }
            odd += !near;
        }
    return static_cast<double>(odd) / (static_cast<double>(a.width()) * a.height());
}

class PrintVerbTest : public model_fixture::ReportTest {
protected:
    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }

    PrintSettings dir{"vx-print-verb"};
    std::ostringstream out, err;
};

using PictureDocumentTest = PrintVerbTest;

TEST_F(PrintVerbTest, GroupedExampleToPdf)
{
    const std::string pdf = dir.native("grouped.pdf");
    ASSERT_EQ(run({"print", kGrouped, "-o", pdf}), 0) << err.str();
    EXPECT_EQ(out.str(), pdf + ": 1 page\n");
    EXPECT_EQ(pdf_oracle::pageCount(pdf), 1);
    // The printer's own paper: Letter, portrait as the report asks.
    EXPECT_EQ(pdf_oracle::pageSize(pdf, 1), "612 x 792");
    // The header first, then the groups with their totals, then the grand
    // total.
    const std::string text = pdf_oracle::pageText(pdf, 1);
    size_t at = 0;
    for (const char* part : {"Product", "North", "430.50", "South", "535.25", "West", "1,065.65"}) {
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " in\n" << text;
        at = found;
    }
}

TEST_F(PrintVerbTest, PreviewShowsThePrintedPage)
{
    // Page 1 of the printed document at the screen's resolution beside the
    // preview of page 1 (a Letter sheet of 816 x 1056 pixels, no outline).
    const std::string pdf = dir.native("grouped.pdf"), preview = dir.native("preview.png");
    ASSERT_EQ(run({"print", kGrouped, "-o", pdf}), 0) << err.str();
    ASSERT_TRUE(pdf_oracle::pagePicture(pdf, 1, 96, dir.native("printed")));
    ASSERT_EQ(run({"render", kGrouped, "-o", preview, "--preview", "--page", "1", "--width", "816",
                  "--height", "1056", "-m", "reportflow.print.preview.outline=no"}),
        0)
        << err.str();
    Png printed(dir.native("printed.png")), shown(preview);
    ASSERT_TRUE(printed.ok() && shown.ok());
    EXPECT_LE(unmatched(shown, printed), 0.002);
    EXPECT_LE(unmatched(printed, shown), 0.002);
}

TEST_F(PrintVerbTest, PagesCopiesAndPrinter)
{
    const std::string pdf = dir.native("copies.pdf");
    ASSERT_EQ(
        run({"print", kGrouped, "-o", pdf, "--copies", "2", "-m", "reportflow.print.collate=yes"}),
        0)
        << err.str();
    EXPECT_EQ(out.str(), pdf + ": 2 pages\n");  // a pass per copy
    EXPECT_EQ(pdf_oracle::pageCount(pdf), 2);

    // A range without the report's one page prints nothing.
    ASSERT_EQ(run({"print", kGrouped, "-o", dir.native("none.pdf"), "--pages", "2-3"}), 0);
    EXPECT_EQ(out.str(), dir.native("none.pdf") + ": 0 pages\n");

    const std::string ps = dir.native("grouped.ps");
    ASSERT_EQ(run({"print", kGrouped, "-o", ps, "--printer", "PostScript Writer"}), 0) << err.str();
    EXPECT_NE(pdf_oracle::postScriptText(ps).find("North"), std::string::npos);

    EXPECT_EQ(run({"print", kGrouped, "-o", pdf, "--printer", "Nowhere"}), 1);
    EXPECT_NE(err.str().find("could not be printed"), std::string::npos);
}

// Two rows of 12 inches each on a page whose body holds 10 inches: each row
// goes on over the sheet below it, and the next row starts on a sheet of its
// own.
const char kTallRows[] =
    "release 11;\nreportflow(units=2 processing=0 print.margin.top=500 print.margin.bottom=500 "
    "print.margin.left=500 print.margin.right=500)\nheader(height=0)\nsummary(height=0)\n"
    "footer(height=400)\ndetail(height=12000)\ntable(column=(type=char(20) name=name "
    "dbname=\"name\"))\ncolumn(band=detail id=1 x=\"100\" y=\"100\" height=\"300\" "
    "width=\"3000\" format=\"[general]\" name=top font.face=\"Arial\" font.height=\"-10\")\n"
    "compute(band=detail expression=\"name + ' end'\" x=\"100\" y=\"11500\" height=\"300\" "
    "width=\"3000\" format=\"[general]\" name=bottom font.face=\"Arial\" font.height=\"-10\")\n"
    "compute(band=footer expression=\"'Page ' + page() + ' of ' + pagecount()\" x=\"100\" "
    "y=\"50\" height=\"300\" width=\"3000\" format=\"[general]\" name=pg font.face=\"Arial\" "
    "font.height=\"-10\")\ndata(\"Alpha\", \"Beta\",)\n";

TEST_F(PrintVerbTest, RowsTallerThanThePageSpillOntoSheetsOfTheirOwn)
{
    const std::string source = dir.native("tall.rfs"), pdf = dir.native("tall.pdf");
    {
        std::ofstream file(source);
        file << kTallRows;
    }
    ASSERT_EQ(run({"print", source, "-o", pdf}), 0) << err.str();
    EXPECT_EQ(out.str(), pdf + ": 4 pages\n");
    ASSERT_EQ(pdf_oracle::pageCount(pdf), 4);
    const char* expected[] = {"Alpha", "Alpha end", "Beta", "Beta end"};
    for (int page = 1; page <= 4; ++page) {
        const std::string text = pdf_oracle::pageText(pdf, page);
        EXPECT_NE(text.find(expected[page - 1]), std::string::npos) << page << ":\n" << text;
        EXPECT_NE(text.find("Page " + std::to_string(page) + " of 4"), std::string::npos)
            << page << ":\n"
            << text;
    }
    EXPECT_EQ(pdf_oracle::pageText(pdf, 1).find("end"), std::string::npos);

    // Page 2 of the job is the second row's: the first row's sheets are
    // passed over whole.
    ASSERT_EQ(run({"print", source, "-o", pdf, "--pages", "2"}), 0) << err.str();
    EXPECT_EQ(out.str(), pdf + ": 2 pages\n");
    EXPECT_NE(pdf_oracle::pageText(pdf, 1).find("Beta"), std::string::npos);
    EXPECT_NE(pdf_oracle::pageText(pdf, 2).find("Beta end"), std::string::npos);
}

TEST_F(PrintVerbTest, PreviewWithoutAWindowNamesTheRowsOfItsPage)
{
    // 200 rows of 20 pixels under a header and above a footer of 24: 50
    // rows a printed page.
    std::string data;
    for (int i = 1; i <= 200; ++i)
        data += std::to_string(i) + ",";
    const std::string source = dir.native("many.rfs");
    std::ofstream(source)
        << "release 11;\nreportflow(units=1 processing=0)\nheader(height=24)\nsummary(height=0)\n"
           "footer(height=24)\ndetail(height=20)\ntable(column=(type=long name=n dbname=\"n\"))\n"
           "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"100\" "
           "format=\"[general]\" name=n font.face=\"Arial\" font.height=\"-10\")\ndata("
        << data << ")\n";
    for (const auto& [request, answer] : std::vector<std::pair<std::string, std::string>>{
             {"reportflow.firstrowonpage", "1\n"}, {"reportflow.lastrowonpage", "50\n"}}) {
        ASSERT_EQ(run({"describe", source, "-m", "reportflow.print.preview=yes", request}), 0)
            << err.str();
        EXPECT_EQ(out.str(), answer) << request;
    }
}

TEST_F(PrintVerbTest, PageNumbersRestartWithEachGroupThatAsksForIt)
{
    // Group A's 70 rows fill two pages, group B's 30 a third; each group
    // starts a page and numbers its pages from 1.
    std::string data;
    for (const auto& [group, rows] : {std::pair{"A", 70}, std::pair{"B", 30}})
        for (int i = 0; i < rows; ++i)
            data += std::string("\"") + group + "\", " + std::to_string(i) + ", ";
    const std::string source = dir.native("reset.rfs"), pdf = dir.native("reset.pdf");
    std::ofstream(source)
        << "release 11;\nreportflow(units=1 processing=0)\nheader(height=24)\nsummary(height=0)\n"
           "footer(height=24)\ndetail(height=20)\ntable(column=(type=char(10) name=g "
           "dbname=\"g\") column=(type=long name=n dbname=\"n\"))\ngroup(level=1 "
           "header.height=0 trailer.height=0 by=(\"g\") newpage=yes resetpagecount=yes)\n"
           "column(band=detail id=2 x=\"10\" y=\"2\" height=\"16\" width=\"100\" "
           "format=\"[general]\" name=n font.face=\"Arial\" font.height=\"-10\")\n"
           "compute(band=footer expression=\"g + ' page ' + page() + ' of ' + pagecount() + ' "
           "abs ' + pageabs()\" x=\"10\" y=\"4\" height=\"16\" width=\"300\" "
           "format=\"[general]\" name=pg font.face=\"Arial\" font.height=\"-10\")\ndata("
        << data << ")\n";
    ASSERT_EQ(run({"print", source, "-o", pdf}), 0) << err.str();
    ASSERT_EQ(pdf_oracle::pageCount(pdf), 3);
    const char* footers[] = {"A page 1 of 2 abs 1", "A page 2 of 2 abs 2", "B page 1 of 1 abs 3"};
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(pdf_oracle::pageText(pdf, page).find(footers[page - 1]), std::string::npos)
            << pdf_oracle::pageText(pdf, page);
}

TEST_F(PrintVerbTest, AReportWiderThanThePageCountsItsPanelsAcross)
{
    // A detail reaching 8.5 inches on a Letter page with half-inch margins:
    // a data area of 7.5 inches, two panels.
    const std::string source = dir.native("wide.rfs"), pdf = dir.native("wide.pdf");
    std::ofstream(source)
        << "release 11;\nreportflow(units=2 processing=0 print.margin.top=500 "
           "print.margin.bottom=500 print.margin.left=500 print.margin.right=500)\n"
           "header(height=0)\nsummary(height=0)\nfooter(height=400)\ndetail(height=300)\n"
           "table(column=(type=char(20) name=name dbname=\"name\"))\ncolumn(band=detail id=1 "
           "x=\"0\" y=\"0\" height=\"300\" width=\"8500\" format=\"[general]\" name=nm "
           "font.face=\"Arial\" font.height=\"-10\")\ncompute(band=footer expression=\"'Across "
           "' + pageacross() + ' of ' + pagecountacross()\" x=\"100\" y=\"50\" height=\"300\" "
           "width=\"3000\" format=\"[general]\" name=pg font.face=\"Arial\" "
           "font.height=\"-10\")\ndata(\"Alpha\", \"Beta\",)\n";
    ASSERT_EQ(run({"describe", source, "-m", "reportflow.print.preview=yes",
                  "evaluate('pagecountacross()', 1)"}),
        0)
        << err.str();
    EXPECT_EQ(out.str(), "2\n");
    ASSERT_EQ(run({"print", source, "-o", pdf}), 0) << err.str();
    EXPECT_EQ(out.str(), pdf + ": 2 pages\n");
    EXPECT_NE(pdf_oracle::pageText(pdf, 1).find("Across 1 of 2"), std::string::npos);
}

TEST_F(PrintVerbTest, QuotesInThePageRangeStayInIt)
{
    // The range text cannot end its statement and start one of its own.
    const std::string pdf = dir.native("quoted.pdf");
    EXPECT_EQ(run({"print", kGrouped, "-o", pdf, "--pages", "1' reportflow.print.copies='5"}), 0)
        << err.str();
    EXPECT_EQ(out.str(), pdf + ": 1 page\n");
    EXPECT_EQ(pdf_oracle::pageCount(pdf), 1);
}

TEST_F(PrintVerbTest, AnUntrustedReportPrintsIntoTheOutputFolder)
{
    const std::string named = dir.native("elsewhere/../named.pdf");
    ASSERT_EQ(run({"--untrusted", "print", kGrouped, "-o", named}), 0) << err.str();
    const std::string confined = dir.native("printed") + "/named.pdf";
    EXPECT_EQ(out.str(), confined + ": 1 page\n");
    EXPECT_TRUE(fs::exists(confined));
    EXPECT_FALSE(fs::exists(dir.native("named.pdf")));
}

// A computed field names, in each of 30 rows, a 35-byte GIF whose one frame
// of 8000 x 8000 pixels lies on a 64 x 48 screen: the picture is the
// screen's 64 x 48, converted for the printer once and drawn in every row.
TEST_F(PictureDocumentTest, APictureInEveryRowIsPrintedFromOneConversion)
{
    fs::copy_file(std::string(VX_TEST_DATA_DIR) + "/pictures/screen-64x48-frame-8000.gif",
        dir.native("big.gif"));
    std::string rows;
    for (int i = 0; i < 30; ++i)
        rows += "\"row " + std::to_string(i) + "\",";
    std::ofstream(dir.native("pictures.rfs"))
        << "release 11;\n"
           "reportflow(units=1 timer_interval=0 color=16777215 processing=0)\n"
           "header(height=0 color=\"16777215\")\nsummary(height=0 color=\"16777215\")\n"
           "footer(height=0 color=\"16777215\")\ndetail(height=20 color=\"16777215\")\n"
           "table(column=(type=char(20) name=item dbname=\"item\"))\n"
           "column(band=detail id=1 alignment=\"0\" border=\"0\" color=\"0\" x=\"10\" y=\"2\" "
           "height=\"16\" width=\"100\" format=\"[general]\" name=item font.face=\"Arial\" "
           "font.height=\"-10\" font.weight=\"400\" background.mode=\"1\" "
           "background.color=\"536870912\")\n"
           "compute(band=detail expression=\"bitmap('big.gif')\" border=\"0\" x=\"120\" "
           "y=\"2\" height=\"16\" width=\"16\" name=c_picture)\n"
           "data("
        << rows << ")\n";
    const std::string pdf = dir.native("pictures.pdf");
    ASSERT_EQ(run({"print", dir.native("pictures.rfs"), "-o", pdf}), 0) << err.str();
    EXPECT_EQ(out.str(), pdf + ": 1 page\n");
    const std::vector<pdf_oracle::Image> images = pdf_oracle::images(pdf);
    ASSERT_EQ(images.size(), 30u);
    for (const pdf_oracle::Image& image : images) {
        EXPECT_EQ(image.width, 64);
        EXPECT_EQ(image.height, 48);
        EXPECT_EQ(image.object, images[0].object);  // one image in the document
    }
}

TEST_F(PrintVerbTest, BadArguments)
{
    const std::string pdf = dir.native("x.pdf");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"print", kGrouped},
             {"print", "-o", pdf},
             {"print", kGrouped, "-o", pdf, "--copies", "0"},
             {"print", kGrouped, "-o", pdf, "--copies", "x"},
             {"print", kGrouped, "-o", pdf, "--pages"},
         })
        EXPECT_EQ(run(args), 2) << args.back();
    EXPECT_EQ(run({"print", dir.native("missing.rfs"), "-o", pdf}), 2);
    EXPECT_EQ(run({"print", kGrouped, "-o", pdf, "-m", "reportflow.nosuch=1"}), 1);
}

}  // namespace
