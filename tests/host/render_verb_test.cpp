// The render verb: every example painted as its window shows it, compared
// with the picture kept in tests/data/render (made by scripts/render_examples
// with the bundled fonts) within a small difference per pixel; and the
// verb's arguments.

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "host/command/reportflow_command.h"
#include "platform/display/system_metrics.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/png_picture.h"

namespace {

namespace fs = std::filesystem;

// Two pictures are alike when no channel of a pixel differs by more than
// this, but for a few pixels (glyph edges may round differently).
constexpr int kChannelTolerance = 40;
constexpr double kOddPixels = 0.002;

using Png = PngPicture;

// The share of pixels that differ by more than the tolerance; 1 for
// pictures of other sizes.
double difference(const Png& a, const Png& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return 1;
    int64_t odd = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                const int d =
                    static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
                if (std::abs(d) > kChannelTolerance) {
                    ++odd;
                    break;
                }
            }
        }
    return static_cast<double>(odd) / (static_cast<double>(a.width()) * a.height());
}

class RenderVerbTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        dir = fs::temp_directory_path() / ("rfrender_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        ReportTest::TearDown();
    }
    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }

    fs::path dir;
    std::ostringstream out, err;
};

TEST_F(RenderVerbTest, EveryExampleLooksAsItsStoredPicture)
{
    int compared = 0;
    for (const fs::path& example : model_fixture::reportSources()) {
        if (example.parent_path() != fs::path(VX_SOURCE_DIR "/examples"))
            continue;
        const fs::path stored =
            fs::path(VX_SOURCE_DIR "/tests/data/render") / (example.stem().string() + ".png");
        const fs::path made = dir / (example.stem().string() + ".png");
        ASSERT_EQ(run({"render", example.string(), "-o", made.string()}), 0) << err.str();
        Png want(stored), got(made);
        ASSERT_TRUE(want.ok()) << stored << ": run scripts/render_examples";
        ASSERT_TRUE(got.ok());
        EXPECT_LE(difference(want, got), kOddPixels) << example;
        ++compared;
    }
    EXPECT_GE(compared, 4);
}

TEST_F(RenderVerbTest, SizeRowsAndStatements)
{
    const std::string example = VX_SOURCE_DIR "/examples/sales_by_region.rfs";
    const std::string first = (dir / "a.png").string(), later = (dir / "b.png").string();
    ASSERT_EQ(run({"render", example, "-o", first, "--width", "320", "--height", "200"}), 0)
        << err.str();
    EXPECT_EQ(out.str(), first + ": 320 x 200\n");
    ASSERT_EQ(
        run({"render", example, "-o", later, "--width", "320", "--height", "200", "--row", "3"}),
        0);
    Png a(first), b(later);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_GT(difference(a, b), 0.0);  // other rows at the top
    // A Modify statement applies before the picture is made.
    ASSERT_EQ(
        run({"render", example, "-o", later, "--width", "320", "-m", "reportflow.color=255"}), 0);
    Png red(later);
    ASSERT_EQ(red.height(), 600);
    EXPECT_EQ(red.pixel(319, 590), 0xFF0000u);  // the report's colour below the rows
    EXPECT_EQ(run({"render", example, "-o", later, "-m", "reportflow.nosuch=1"}), 1);
}

TEST_F(RenderVerbTest, PrintPreviewFillsItsWholeWindowAroundTheSheet)
{
    const std::string example = VX_SOURCE_DIR "/examples/sales_by_region.rfs";
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const uint32_t faceRgb = (face & 0xFF) << 16 | (face & 0xFF00) | (face >> 16 & 0xFF);
    // The report's window has no vertical scroll bar: nothing of its client
    // area is left unpainted at the right.
    const std::string shown = (dir / "shown.png").string();
    ASSERT_EQ(run({"render", example, "-o", shown, "--width", "400", "--height", "300", "-m",
                  "reportflow.print.preview=yes"}),
        0)
        << err.str();
    Png window(shown);
    ASSERT_TRUE(window.ok());
    int black = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = window.width() - 16; x < window.width(); ++x)
            black += window.pixel(x, y) == 0;
    EXPECT_EQ(black, 0);
    // Beside the previewed sheet the background of the preview.
    const std::string page = (dir / "page.png").string();
    ASSERT_EQ(
        run({"render", example, "-o", page, "--preview", "--width", "900", "--height", "1100"}), 0)
        << err.str();
    Png sheet(page);
    ASSERT_TRUE(sheet.ok());
    EXPECT_EQ(sheet.pixel(899, 500), faceRgb);
}

TEST_F(RenderVerbTest, BadArguments)
{
    const std::string example = VX_SOURCE_DIR "/examples/sales_by_region.rfs";
    const std::string png = (dir / "x.png").string();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"render", example},
             {"render", "-o", png},
             {"render", example, "-o", png, "--width", "0"},
             {"render", example, "-o", png, "--height", "x"},
             {"render", example, "-o", png, "--row", "-1"},
             {"render", example, "-o", png, "--width", "99999"},
         }) {
        EXPECT_EQ(run(args), 2) << args.size();
        EXPECT_NE(err.str().find("usage: reportflow render"), std::string::npos);
    }
    EXPECT_EQ(run({"render", (dir / "missing.rfs").string(), "-o", png}), 2);
    EXPECT_EQ(run({"render", example, "-o", (dir / "no" / "dir.png").string()}), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos);
}

}  // namespace
