/*
 * Turns report sources into binary images with the image verb and checks that the other verbs
 * treat an image like the source it came from. Each test calls reportflowCommand in process
 * through run() and judges it by exit code, the two captured streams and the files it leaves. The
 * syntax text or data rows of the source are taken first and serve as the reference for what is
 * later read from the image. The last test repeats this for the example reports in the source
 * tree.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"

namespace {

namespace fs = std::filesystem;

class ImageVerbTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The process id keeps test programs running side by side out of each other's files. Tests
        // in one process share the name, which works because TearDown removes the directory.
        dir = fs::temp_directory_path() / ("rfimage_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        source = (dir / "r.rfs").string();
        std::ofstream(source, std::ios::binary)
            << "release 11;\nreportflow(color=255 message.title=\"T\")\n"
               "table(column=(type=char(10) name=a dbname=\"a\") sort=\"a D\")\n"
               "group(level=1 header.height=10 trailer.height=5 by=(\"a\"))\n";
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        ReportTest::TearDown();
    }
    int run(std::vector<std::string> args)
    {
        // Both streams hold the latest run alone, so text needed for a later comparison must be
        // copied first, as the tests do with syntax and rows.
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    static std::string bytesOf(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir;
    std::string source;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace

TEST_F(ImageVerbTest, WritesImagesInEitherOrderThatEveryVerbReads)
{
    ASSERT_EQ(run({"syntax", source}), 0) << err.str();
    const std::string syntax = out.str();
    const std::string own = path("own.img"), other = path("other.img");
    ASSERT_EQ(run({"image", source, "-o", own}), 0) << err.str();
    // With position 0, rfind can match only at the start, so this is a prefix test.
    EXPECT_EQ(out.str().rfind(own + ": ", 0), 0u) << out.str();
    ASSERT_EQ(run({"image", source, "-o", other, "--other-order"}), 0) << err.str();
    // The length of 8 keeps the final zero byte, which a plain literal would lose. That byte, at
    // index 7, is 0 here and 1 in the image made with --other-order.
    EXPECT_EQ(bytesOf(own).substr(0, 8), std::string("VRF1100\0", 8));
    EXPECT_EQ(bytesOf(other)[7], 1);
    for (const std::string& image : {own, other}) {
        EXPECT_EQ(run({"check", image}), 0);
        EXPECT_EQ(out.str(), image + ": ok\n");
        EXPECT_EQ(run({"syntax", image}), 0);
        EXPECT_EQ(out.str(), syntax);
        // The source sets color to 255, so a 7 can only come from the -m assignment.
        EXPECT_EQ(run({"describe", image, "-m", "reportflow.color=7", "reportflow.color"}), 0);
        EXPECT_EQ(out.str(), "7\n");
        EXPECT_EQ(run({"modify", image, "reportflow.message.title='U'"}), 0);
        EXPECT_NE(out.str().find("message.title=\"U\""), std::string::npos) << out.str();
    }
    // An image of an image is the same report.
    EXPECT_EQ(run({"image", other, "-o", path("again.img")}), 0) << err.str();
    EXPECT_EQ(run({"syntax", path("again.img")}), 0);
    EXPECT_EQ(out.str(), syntax);
}

TEST_F(ImageVerbTest, BadImagesAndUsageFailWithAMessage)
{
    const std::string image = path("r.img");
    ASSERT_EQ(run({"image", source, "-o", image}), 0) << err.str();
    std::string bytes = bytesOf(image);
    bytes[11] = 0x7F;  // a block count the image cannot hold
    const std::string bad = path("bad.img");
    std::ofstream(bad, std::ios::binary) << bytes;
    EXPECT_EQ(run({"check", bad}), 1);
    EXPECT_NE(out.str().find("more than it holds"), std::string::npos) << out.str();
    // check reports the bad image on the output stream, while syntax puts it on the error stream
    // behind the file's path.
    EXPECT_EQ(run({"syntax", bad}), 1);
    EXPECT_NE(err.str().find(bad + ": the image claims"), std::string::npos) << err.str();
    EXPECT_EQ(run({"image", bad, "-o", path("x.img")}), 1);
    // Exit code 2 covers a missing -o, an input that does not exist and an output in a directory
    // that does not exist. A file that is there but holds a bad image gave 1 above.
    EXPECT_EQ(run({"image", source}), 2);
    EXPECT_NE(err.str().find("usage: reportflow image FILE -o OUT"), std::string::npos);
    EXPECT_EQ(run({"image", path("missing.rfs"), "-o", path("x.img")}), 2);
    EXPECT_EQ(run({"image", source, "-o", (dir / "no" / "such" / "x.img").string()}), 2);
}

TEST_F(ImageVerbTest, EveryExampleImagesInEitherOrderWithItsRows)
{
    int examples = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(VX_SOURCE_DIR "/examples")) {
        if (entry.path().extension() != ".rfs")
            continue;
        ++examples;
        const std::string file = entry.path().string();
        ASSERT_EQ(run({"describe", file, "reportflow.syntax.data"}), 0) << err.str();
        const std::string rows = out.str();
        for (const char* order : {"", "--other-order"}) {
            std::vector<std::string> args{"image", file, "-o", path("e.img")};
            // The empty string stands for the default order and must not be passed on as an
            // argument of its own.
            if (*order)
                args.push_back(order);
            ASSERT_EQ(run(args), 0) << file << ": " << err.str();
            ASSERT_EQ(run({"describe", path("e.img"), "reportflow.syntax.data"}), 0);
            EXPECT_EQ(out.str(), rows) << file << " " << order;
        }
    }
    // Without this, a directory with no .rfs files would pass with nothing compared.
    EXPECT_GT(examples, 0);
}
