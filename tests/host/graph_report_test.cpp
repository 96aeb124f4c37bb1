// The example report with graphs, through the verbs: printed to PDF, whose
// text pdftotext reads back (titles computed from the rows, one graph per
// group with that group's categories, the axis texts), and rendered, its
// graphs drawn in their rectangles.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/pdf_oracle.h"
#include "tests/support/png_picture.h"
#include "tests/support/print_settings.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

const std::string kGraphs = VX_SOURCE_DIR "/examples/graphs.rfs";
constexpr uint32_t kWhite = 0xFFFFFF;

class GraphReport : public model_fixture::ReportTest {
protected:
    ScratchDirectory dir;
    std::ostringstream out;
    std::ostringstream err;

    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
};

// The words of the text between `from` and the first `to` after it.
std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t start = text.find(from);
    if (start == std::string::npos)
        return {};
    const size_t end = text.find(to, start + from.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST_F(GraphReport, PrintedGraphsShowTheRowsOfTheirRange)
{
    const std::string pdf = dir.native("graphs.pdf");
    ASSERT_EQ(run({"print", kGraphs, "-o", pdf}), 0) << err.str();
    const std::string text = pdf_oracle::pageText(pdf, 1);
    // The title is an expression over all rows.
    EXPECT_NE(text.find("Sales by region, 1,426 in all"), std::string::npos) << text;
    for (const char* word : {"North", "South", "West", "Region", "Amount", "Chairs", "Tables"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    // Each group's graph names the group and lists only its own products.
    const struct {
        const char* title;
        const char* next;
        std::vector<std::string> products;
        std::vector<std::string> absent;
    } groups[] = {
        {"Products in North", "Products in South", {"Lamps", "Chairs", "Tables"}, {}},
        {"Products in South", "Products in West", {"Lamps", "Tables"}, {"Chairs"}},
        {"Products in West", "\f", {"Chairs", "Lamps"}, {"Tables"}},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.title);
        const std::string part = between(text, g.title, g.next);
        ASSERT_FALSE(part.empty()) << text;
        for (const std::string& p : g.products)
            EXPECT_NE(part.find(p), std::string::npos) << p;
        for (const std::string& p : g.absent)
            EXPECT_EQ(part.find(p), std::string::npos) << p;
    }
}

// In the window and in print preview the header's graph covers x 10 to
// 470, y 4 to 224: its grid lines, axes and texts are drawn there (nothing
// when the graphs are hidden), and nothing right of it.
TEST_F(GraphReport, RenderedGraphsDrawInsideTheirRectangles)
{
    const std::string hidden = "g_sales.visible=0 g_region.visible=0";
    const struct {
        const char* name;
        std::vector<std::string> more;
        bool drawn;
    } cases[] = {
        {"window", {}, true},
        {"preview", {"--preview"}, true},
        {"window without graphs", {"-m", hidden}, false},
        {"preview without graphs", {"--preview", "-m", hidden}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = dir.native("graphs.png");
        std::vector<std::string> args = {"render", kGraphs, "-o", png};
        args.insert(args.end(), c.more.begin(), c.more.end());
        ASSERT_EQ(run(args), 0) << err.str();
        PngPicture picture(png);
        ASSERT_GE(picture.width(), 480);
        int inside = 0;
        for (int y = 4; y < 224; ++y)
            for (int x = 10; x < 470; ++x)
                inside += (picture.pixel(x, y) & kWhite) != kWhite;
        int outside = 0;
        for (int y = 4; y < 224; ++y)
            outside += (picture.pixel(475, y) & kWhite) != kWhite;
        if (c.drawn)
            EXPECT_GT(inside, 1000);
        else
            EXPECT_EQ(inside, 0);
        EXPECT_EQ(outside, 0);
    }
}

// Saved whole as an enhanced metafile, the graphs are drawn into it
// directly: the independent reader finds their texts, each group's graph
// before the group's rows.
TEST_F(GraphReport, AMetafileHoldsTheGraphsTexts)
{
    const std::string emf = dir.native("graphs.emf");
    ASSERT_EQ(run({"saveas", kGraphs, "-o", emf, "--type", "emf"}), 0) << err.str();
    std::string summary;
    ASSERT_EQ(runProgram({"python3", VX_SOURCE_DIR "/tests/export/metafile_reader.py", emf, "emf"},
                  &summary),
        0)
        << summary;
    size_t at = 0;
    for (const char* text : {"'Sales by region, 1,426 in all'", "'Region'", "'Products in North'",
             "'120.50'", "'Products in South'", "'455.00'", "'Products in West'", "'210.00'"}) {
        const size_t found = summary.find(text, at);
        ASSERT_NE(found, std::string::npos) << text << " in order in\n" << summary;
        at = found;
    }
}

}  // namespace
