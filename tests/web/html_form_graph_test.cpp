// A graph control in an HTML form page through `reportflow describe
// --images DIR`: with render graph on the graph is drawn through the graph
// engine at the control's size into a PNG file of the folder, which the
// page's image links; without a folder the image has no source, and with
// render graph off no image is written.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

uint32_t bigEndian(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

class HtmlFormGraph : public ::testing::Test {
protected:
    ScratchDirectory scratch{"vx-html-graph"};

    std::string describe(std::vector<std::string> options)
    {
        std::vector<std::string> args = {
            VX_REPORTFLOW_PROGRAM, "describe", VX_SOURCE_DIR "/examples/web_orders.rfs"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("reportflow.data.html");
        std::string page;
        EXPECT_EQ(runProgram(args, &page), 0);
        return page;
    }
};

TEST_F(HtmlFormGraph, TheGraphIsDrawnIntoAPictureThePageLinks)
{
    const std::string page =
        describe({"-m", "reportflow.htmlgen.rendergraph=yes", "--images", scratch.path()});
    const std::string source = "<IMG SRC=\"orders_g_amounts_";
    const size_t at = page.find(source);
    ASSERT_NE(at, std::string::npos) << page;
    const std::string name = page.substr(at + 10, page.find('"', at + source.size()) - (at + 10));
    EXPECT_NE(page.find("width:160px; height:120px", at), std::string::npos) << page;
    // A PNG of the control's size.
    const std::string png = readFile(scratch.native(name));
    ASSERT_GT(png.size(), 24u) << name;
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(bigEndian(png, 16), 160u);
    EXPECT_EQ(bigEndian(png, 20), 120u);
    // The picture shows the report's rows: one series, so the bars are all
    // in the first series' colour (the engine's sample data has three).
    std::string colours;
    ASSERT_EQ(runProgram(
                  {"convert", scratch.native(name), "-format", "%c", "histogram:info:-"}, &colours),
        0);
    EXPECT_NE(colours.find("#FF0000"), std::string::npos) << colours;
    EXPECT_EQ(colours.find("#00FF00"), std::string::npos) << colours;
    EXPECT_EQ(colours.find("#0000FF"), std::string::npos) << colours;
    // Only the picture is left in the folder.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(scratch.path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(HtmlFormGraph, WithoutAFolderOrWithRenderGraphOff)
{
    const std::string unlinked = describe({"-m", "reportflow.htmlgen.rendergraph=yes"});
    EXPECT_NE(unlinked.find("<IMG SRC=\"\""), std::string::npos) << unlinked;
    const std::string off = describe({"--images", scratch.path()});
    EXPECT_EQ(off.find("<IMG"), std::string::npos) << off;
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

}  // namespace
