// The painter's rules as the render, print and call verbs show them: what
// prints in the first newspaper column only, the colour a display format
// gives, the buttons' own pictures, the tree's buttons in the middle of
// their headers, suppressed group headers on the first page and the width
// AutoSizeColumn measures.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/pdf_oracle.h"
#include "tests/support/png_picture.h"
#include "tests/support/print_settings.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// A filled rectangle without outline: a marker of where a band was drawn
// (colours of the source are 0xBBGGRR).
std::string marker(const char* band, int x, int y, int w, int h, uint32_t rgb)
{
    const uint32_t source = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
    return "rectangle(band=" + std::string(band) + " x=\"" + std::to_string(x) + "\" y=\"" +
        std::to_string(y) + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
        "\" brush.hatch=\"6\" brush.color=\"" + std::to_string(source) +
        "\" pen.style=\"5\" pen.width=\"1\" pen.color=\"0\")\n";
}

const char kFont[] = " font.face=\"Arial\" font.height=\"-10\"";

class PaintingRules : public model_fixture::ReportTest {
protected:
    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    std::string write(const std::string& name, const std::string& source)
    {
        const std::string path = dir.native(name);
        std::ofstream(path) << source;
        return path;
    }
    // Renders the source at 300 x 300 (more arguments after it).
    PngPicture render(const std::string& source, std::vector<std::string> more = {})
    {
        const std::string png = dir.native("shot.png");
        std::vector<std::string> args = {
            "render", write("report.rfs", source), "-o", png, "--width", "300", "--height", "300"};
        args.insert(args.end(), more.begin(), more.end());
        EXPECT_EQ(run(args), 0) << err.str();
        return PngPicture(png);
    }

    PrintSettings dir{"vx-painting-rules"};
    std::ostringstream out, err;
};

TEST_F(PaintingRules, HideSnakedControlsPrintInTheFirstNewspaperColumnOnly)
{
    // 70 rows in two newspaper columns on one page: the header's and the
    // rows' "hidesnaked" texts only in the first.
    std::string rows;
    for (int i = 1; i <= 70; ++i)
        rows += "\"row" + std::to_string(i) + "\",";
    const std::string pdf = dir.native("snake.pdf");
    ASSERT_EQ(run({"print",
                  write("snake.rfs",
                      std::string("release 11;\n"
                                  "reportflow(units=1 processing=0 print.columns=2 "
                                  "print.columns.width=300)\n"
                                  "header(height=30)\nsummary(height=0)\nfooter(height=0)\n"
                                  "detail(height=20)\n"
                                  "table(column=(type=char(20) name=name dbname=\"name\"))\n"
                                  "text(band=header text=\"Every column\" x=\"0\" y=\"4\" "
                                  "height=\"16\" width=\"120\"") +
                          kFont +
                          ")\ntext(band=header text=\"First column only\" x=\"130\" y=\"4\" "
                          "height=\"16\" width=\"140\" hidesnaked=1" +
                          kFont +
                          ")\ncolumn(band=detail id=1 x=\"0\" y=\"2\" height=\"16\" width=\"100\" "
                          "format=\"[general]\" name=name" +
                          kFont +
                          ")\ntext(band=detail text=\"flag\" x=\"110\" y=\"2\" height=\"16\" "
                          "width=\"60\" hidesnaked=1" +
                          kFont + ")\ndata(" + rows + ")\n"),
                  "-o", pdf}),
        0)
        << err.str();
    ASSERT_EQ(pdf_oracle::pageCount(pdf), 1);
    const std::string text = pdf_oracle::pageText(pdf, 1);
    auto count = [&](const std::string& word) {
        int n = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Every column"), 2);
    EXPECT_EQ(count("First column only"), 1);
    EXPECT_NE(text.find("row70"), std::string::npos);
    // The rows of the second column have no flag.
    const int flags = count("flag");
    EXPECT_GT(flags, 20);
    EXPECT_LT(flags, 70);
    EXPECT_EQ(text.find("row70\nflag"), std::string::npos) << text;
}

TEST_F(PaintingRules, TheDisplayFormatsColourBeatsTheColourAttribute)
{
    // A column in blue whose format names red for negative values.
    const PngPicture png =
        render(std::string("release 11;\n"
                           "reportflow(units=1 processing=0 color=16777215)\n"
                           "header(height=0)\nsummary(height=0)\nfooter(height=0)\n"
                           "detail(height=30)\n"
                           "table(column=(type=number name=n dbname=\"n\"))\n"
                           "column(band=detail id=1 x=\"0\" y=\"2\" height=\"26\" "
                           "width=\"200\" color=\"16711680\" "
                           "format=\"0.00;[RED]-0.00\" name=n font.face=\"Arial\" "
                           "font.height=\"-16\" font.weight=\"700\")\n"
                           "data(12.5, -7.25,)\n"));
    ASSERT_TRUE(png.ok());
    EXPECT_GT(png.count(kBlue, 0, 0, 200, 30), 20);  // 12.50 in the attribute's blue
    EXPECT_EQ(png.count(kRed, 0, 0, 200, 30), 0);
    EXPECT_GT(png.count(kRed, 0, 31, 200, 61), 20);  // -7.25 in the format's red
    EXPECT_EQ(png.count(kBlue, 0, 31, 200, 61), 0);
}

TEST_F(PaintingRules, ButtonsDrawTheirDefaultPictures)
{
    // Cancel (action 3) shows a red cross, update (13) a navy disk, a
    // disabled cancel button grays its cross.
    auto button = [](int x, int action, const char* more) {
        return "button(band=header text=\"\" action=\"" + std::to_string(action) + "\" x=\"" +
            std::to_string(x) + "\" y=\"4\" height=\"40\" width=\"40\" defaultpicture=yes " + more +
            " name=b" + std::to_string(x) + kFont + ")\n";
    };
    const PngPicture png =
        render("release 11;\nreportflow(units=1 processing=0 color=16777215)\n"
               "header(height=50)\nsummary(height=0)\nfooter(height=0)\n"
               "detail(height=20)\ntable(column=(type=number name=n dbname=\"n\"))\n" +
            button(10, 3, "") + button(60, 13, "") + button(110, 3, "enabled=no") + "data(1,)\n");
    ASSERT_TRUE(png.ok());
    constexpr uint32_t kNavy = 0x000080;
    EXPECT_GT(png.count(kRed, 10, 4, 50, 44), 40);
    EXPECT_EQ(png.count(kNavy, 10, 4, 50, 44), 0);
    EXPECT_GT(png.count(kNavy, 60, 4, 100, 44), 200);
    EXPECT_EQ(png.count(kRed, 60, 4, 100, 44), 0);
    EXPECT_EQ(png.count(kRed, 110, 4, 150, 44), 0);
}

TEST_F(PaintingRules, TreeButtonsSitInTheMiddleOfTheirHeaders)
{
    // Group headers of 30 pixels below a 20-pixel header band: the first
    // group's header spans 21 to 50, its button's bar lies at 36.
    std::string data;
    for (int n = 0; n < 9; ++n)
        data += std::to_string(n / 3) + "," + std::to_string(n) + ",";
    const PngPicture png = render("release 11;\nreportflow(units=1 processing=0 color=16777215)\n"
                                  "header(height=20)\nsummary(height=0)\nfooter(height=0)\n"
                                  "detail(height=20)\n"
                                  "table(column=(type=number name=g dbname=\"g\") "
                                  "column=(type=number name=n dbname=\"n\"))\n"
                                  "group(level=1 header.height=30 trailer.height=0 by=(\"g\"))\n"
                                  "tree(type=1 indent=20 showconnectlines=yes "
                                  "showleafnodeconnectLines=yes defaultexpandtolevel=2)\n" +
        marker("detail", 100, 0, 40, 20, kRed) + "data(" + data + ")\n");
    ASSERT_TRUE(png.ok());
    std::vector<int> bar;
    for (int y = 0; y < 80; ++y)
        if (png.count(0, 0, y, 40, y + 1) >= 4)
            bar.push_back(y);
    EXPECT_EQ(bar, std::vector<int>{36});
    EXPECT_EQ(png.runs(110, 60).back(), std::make_pair(51, kRed));  // the first row below it
}

TEST_F(PaintingRules, ASuppressedOuterHeaderLeavesTheFirstRowInPlace)
{
    // Outer header (green, 16, suppressed) and inner header (blue, 12): page
    // 1 shows both above the first row (red), one after the other.
    std::string data;
    for (int n = 0; n < 8; ++n)
        data += std::to_string(n / 4) + "," + std::to_string(n / 2) + ",";
    const PngPicture png =
        render("release 11;\nreportflow(units=1 processing=0 color=16777215)\n"
               "header(height=20)\nsummary(height=0)\nfooter(height=0)\n"
               "detail(height=20)\n"
               "table(column=(type=number name=a dbname=\"a\") "
               "column=(type=number name=b dbname=\"b\"))\n"
               "group(level=1 header.height=16 trailer.height=0 header.suppress=yes "
               "by=(\"a\"))\n"
               "group(level=2 header.height=12 trailer.height=0 by=(\"b\"))\n" +
            marker("header.1", 0, 0, 40, 16, kGreen) + marker("header.2", 0, 0, 40, 12, kBlue) +
            marker("detail", 0, 0, 40, 20, kRed) + "data(" + data + ")\n");
    ASSERT_TRUE(png.ok());
    const std::vector<std::pair<int, uint32_t>> want = {{0, kWhite}, {21, kGreen}, {36, kWhite},
        {37, kBlue}, {48, kWhite}, {49, kRed}, {68, kWhite}, {69, kRed}, {88, kWhite}, {89, kBlue}};
    EXPECT_EQ(png.runs(10, 100), want);
}

TEST_F(PaintingRules, AutoSizeColumnMeasuresWithThePaintedFont)
{
    // A 10-point column sized to its widest text shows it on one line (the
    // second line of a wrapped text would be dark below the first).
    const std::string source = write("sized.rfs",
        std::string("release 11;\nreportflow(units=1 processing=0 color=16777215)\n"
                    "header(height=0)\nsummary(height=0)\nfooter(height=0)\ndetail(height=60)\n"
                    "table(column=(type=char(40) name=who dbname=\"who\"))\n"
                    "column(band=detail id=1 x=\"0\" y=\"0\" height=\"60\" width=\"20\" "
                    "color=\"0\" format=\"[general]\" name=who") +
            kFont + ")\ndata(\"Ada Lovelace Byron\",)\n");
    const std::string sized = dir.native("sized_out.rfs");
    ASSERT_EQ(run({"call", source, "-o", sized, "AutoSizeColumn(1, 1, 0, null)"}), 0) << err.str();
    ASSERT_EQ(run({"describe", sized, "who.width"}), 0) << err.str();
    const int width = std::stoi(out.str());
    EXPECT_GT(width, 100);
    const std::string png = dir.native("sized.png");
    ASSERT_EQ(run({"render", sized, "-o", png, "--width", "300", "--height", "100"}), 0);
    const PngPicture shot(png);
    ASSERT_TRUE(shot.ok());
    int dark = 0;
    for (int y = 18; y < 60; ++y)
        for (int x = 0; x < 300; ++x)
            dark += (shot.pixel(x, y) & 0xFF) < 128;
    EXPECT_EQ(dark, 0) << "wrapped at width " << width;
    // Measured on the printer, the width is the same in the report's units.
    ASSERT_EQ(run({"call", source, "-o", sized, "AutoSizeColumn(1, 1, 1, null)"}), 0) << err.str();
    ASSERT_EQ(run({"describe", sized, "who.width"}), 0) << err.str();
    EXPECT_NEAR(std::stoi(out.str()), width, 3);
}

}  // namespace
