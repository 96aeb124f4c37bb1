// The page verb: the host plays the browser for a page with EMBED elements
// of the report plug-in, with the calls between browser and plug-in logged
// and compared, the rows of the reports in the picture, and the plug-in's
// own messages for bad elements while the others are shown.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <cairo.h>
#include <gtest/gtest.h>

#include "host/command/reportflow_command.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

struct PageRun {
    int status = -1;
    std::string out, err;
};

class PageVerb : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("page_verb_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ostringstream out, err;
        ASSERT_EQ(reportflowCommand({"save", std::string(VX_SOURCE_DIR) + "/examples/orders.rfs",
                                        "-o", (dir_ / "orders.rfr").string()},
                      out, err),
            0)
            << err.str();
    }
    void TearDown() override { fs::remove_all(dir_); }

    PageRun run(const std::string& html, std::vector<std::string> more = {})
    {
        std::ofstream(dir_ / "page.html") << html;
        std::vector<std::string> args = {
            "page", (dir_ / "page.html").string(), "-o", (dir_ / "shot.png").string()};
        args.insert(args.end(), more.begin(), more.end());
        std::ostringstream out, err;
        PageRun r;
        r.status = reportflowCommand(args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    // Dark pixels of the picture inside a rectangle.
    int darkPixels(int left, int top, int right, int bottom)
    {
        cairo_surface_t* s = cairo_image_surface_create_from_png((dir_ / "shot.png").c_str());
        int dark = 0;
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            const int stride = cairo_image_surface_get_stride(s);
            const unsigned char* data = cairo_image_surface_get_data(s);
            for (int y = top; y < bottom && y < cairo_image_surface_get_height(s); ++y)
                for (int x = left; x < right && x < cairo_image_surface_get_width(s); ++x) {
                    const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
                    dark += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 100;
                }
        }
        cairo_surface_destroy(s);
        return dark;
    }

    fs::path dir_;
};

TEST_F(PageVerb, TwoReportInstancesWithTheirCallsAndRows)
{
    const PageRun r = run("<html><body>\n"
                          "<EMBED src=\"orders.rfr\" type=\"application/reportflow11\" width=400 "
                          "height=140>\n"
                          "<embed src='orders.rfr' width=\"400\" height=\"140\" name=second>\n"
                          "</body></html>\n",
        {"--log", "--width", "420", "--height", "320"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The byte counts of the file's delivery depend on the file.
    const std::string log = std::regex_replace(r.out, std::regex("\\d+ bytes\\) -> \\d+"), "N");
    EXPECT_EQ(log,
        "NP_Initialize(nprfe110) -> 0\n"
        "NP_GetEntryPoints(nprfe110) -> 0, version 9\n"
        "NPP_New(1, \"application/reportflow11\", src=\"orders.rfr\" "
        "type=\"application/reportflow11\" width=\"400\" height=\"140\") -> 0\n"
        "NPP_SetWindow(1, 8, 8, 400 x 140) -> 0\n"
        "NPP_New(2, \"application/reportflow11\", src=\"orders.rfr\" width=\"400\" "
        "height=\"140\" name=\"second\") -> 0\n"
        "NPP_SetWindow(2, 8, 156, 400 x 140) -> 0\n"
        "NPP_NewStream(1, \"orders.rfr\", \"application/reportflow11\") -> 0, type 3\n"
        "NPP_WriteReady(1) -> 268435455\n"
        "NPP_Write(1, 0, N\n"
        "NPP_StreamAsFile(1, \"orders.rfr\")\n"
        "NPP_DestroyStream(1, done) -> 0\n"
        "NPP_NewStream(2, \"orders.rfr\", \"application/reportflow11\") -> 0, type 3\n"
        "NPP_WriteReady(2) -> 268435455\n"
        "NPP_Write(2, 0, N\n"
        "NPP_StreamAsFile(2, \"orders.rfr\")\n"
        "NPP_DestroyStream(2, done) -> 0\n"
        "NPP_Destroy(1) -> 0\n"
        "NPP_Destroy(2) -> 0\n"
        "NP_Shutdown(nprfe110) -> 0\n"
        "browser memory held by the plug-ins: 0 blocks\n" +
            (dir_ / "shot.png").string() + ": 420 x 320, 2 EMBED elements\n");
    // The rows below each header (the header is about 25 pixels high).
    EXPECT_GT(darkPixels(20, 8 + 30, 400, 8 + 110), 300);
    EXPECT_GT(darkPixels(20, 156 + 30, 400, 156 + 110), 300);
    // Nothing below the elements.
    EXPECT_EQ(darkPixels(0, 300, 420, 320), 0);
}

// A grouped report with a total per group, once from a report file (its
// rows loaded into the window) and once compiled from an entry of a library
// that the page names (its rows are the definition's own).
TEST_F(PageVerb, GroupTotalsOfAReportFileAndOfALibraryEntry)
{
    const std::string source = std::string(VX_SOURCE_DIR) + "/examples/sales_by_region.rfs";
    std::ostringstream out, err;
    ASSERT_EQ(reportflowCommand({"save", source, "-o", (dir_ / "sales.rfr").string()}, out, err), 0)
        << err.str();
    ASSERT_EQ(reportflowCommand(
                  {"library", (dir_ / "sales.vxy").string(), "put", "sales", source}, out, err),
        0)
        << err.str();
    const PageRun r = run("<embed src=sales.rfr width=400 height=150>\n"
                          "<embed type=application/reportflow11 reportflow=sales "
                          "library=sales.vxy width=400 height=150>\n",
        {"--log", "--width", "420", "--height", "330"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("NPN_GetURL(2, \"sales.vxy\", null) -> 0"), std::string::npos) << r.out;
    for (int top : {8, 166}) {
        // Below the header (40) the first group: its header (24), two rows
        // (20 each) with their amounts, then its trailer with the total.
        EXPECT_GT(darkPixels(200, top + 64, 300, top + 104), 100) << top;
        EXPECT_GT(darkPixels(200, top + 106, 300, top + 126), 60) << top;
    }
}

// A report whose rows the file holds out of their sort order, with a date
// formatted in every row.
const char kSortedByNumber[] =
    "release 11;\nreportflow(units=1 processing=0)\nheader(height=0)\nsummary(height=0)\n"
    "footer(height=0)\ndetail(height=20)\ntable(column=(type=long name=n dbname=\"n\") "
    "column=(type=char(20) name=t dbname=\"t\"))\n"
    "column(band=detail id=2 x=\"10\" y=\"2\" height=\"16\" width=\"200\" "
    "format=\"[general]\" name=t font.face=\"Arial\" font.height=\"-10\" "
    "font.weight=\"700\")\n"
    "compute(band=detail expression=\"string(today(), 'yyyy-mm-dd')\" x=\"220\" y=\"2\" "
    "height=\"16\" width=\"100\" format=\"[general]\" name=d font.face=\"Arial\" "
    "font.height=\"-10\")\ndata(2, \"i\", 1, \"WWWWWWWWWW\",)\n";

TEST_F(PageVerb, AReportFileIsSetUpAsEveryReportAndThePageEndsCleanly)
{
    std::ofstream(dir_ / "sorted.rfs") << kSortedByNumber;
    std::ostringstream out, err;
    // The sort is given after the rows are in, so that the file keeps them
    // as they came.
    ASSERT_EQ(
        reportflowCommand({"save", (dir_ / "sorted.rfs").string(), "-m",
                              "reportflow.table.sort='n A'", "-o", (dir_ / "sorted.rfr").string()},
            out, err),
        0)
        << err.str();
    const std::string html = "<embed src=sorted.rfr width=400 height=100>\n";
    const PageRun r = run(html);
    ASSERT_EQ(r.status, 0) << r.err;
    // The rows as the sort puts them: the wide text first.
    EXPECT_GT(darkPixels(10, 10, 210, 28), 2 * darkPixels(10, 30, 210, 48));

    // The program itself ends with status 0: the plug-in is unloaded before
    // the program's own objects go.  (A sanitized program's leak check would
    // read the whole reserved heap at its exit; the status is what counts.)
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string before = given ? given : "";
    setenv(
        "ASAN_OPTIONS", (before.empty() ? "" : before + ":").append("detect_leaks=0").c_str(), 1);
    EXPECT_EQ(runProgram({VX_REPORTFLOW_PROGRAM, "page", (dir_ / "page.html").string(), "-o",
                  (dir_ / "shot.png").string()}),
        0);
    if (given)
        setenv("ASAN_OPTIONS", before.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
}

TEST_F(PageVerb, BadElementsShowThePluginsMessageAndTheOthersGoOn)
{
    const std::string first = "Error loading VeltraxSuite Plug-in!\n\nMake sure the runtime has "
                              "been installed properly.\n\n";
    // A size the plug-in cannot read is ignored, a library the browser will
    // not fetch is reported and a parameter without a value is skipped: each
    // of those instances shows its report; only the missing file does not.
    const PageRun r = run("<embed src=orders.rfr width=\"-5%\" height=100>\n"
                          "<embed src=orders.rfr width=300 height=120 library=\"../up.vxy\">\n"
                          "<embed src=missing.rfr width=300 height=60>\n"
                          "<embed src=orders.rfr width=300 height=120 LIBRARY>\n"
                          "<embed src=orders.rfr width=300 height=140>\n"
                          "<embed src=orders.rfr width=300\n",
        {"--width", "320", "--height", "640"});
    // The missing file's element did not start: the verb fails, the picture
    // is written.
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("reportflow: 1 of 5 EMBED elements did not start\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("page.html:6: the EMBED element is not closed"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("EMBED 1 (line 1)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("EMBED 2 (line 2): " + first +
                  "The library \"../up.vxy\" that the page names could not be fetched."),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("EMBED 3: the page's file missing.rfr cannot be read"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("EMBED 4 (line 4)"), std::string::npos) << r.err;
    // The rows of the first, second, fourth and fifth, none in the third.
    for (const int top : {8, 116, 312, 440})
        EXPECT_GT(darkPixels(20, top + 30, 200, top + 90), 300) << top;
    EXPECT_EQ(darkPixels(20, 244, 200, 304), 0);
}

// A damaged report file is named as such beside the plug-in's message, and
// the page's other reports still show.
TEST_F(PageVerb, ADamagedReportFileIsNamed)
{
    std::ifstream in(dir_ / "orders.rfr", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir_ / "cut.rfr", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(dir_ / "junk.rfr", std::ios::binary) << "not a report";
    const PageRun r = run("<embed src=cut.rfr width=300 height=100>\n"
                          "<embed src=junk.rfr width=300 height=100>\n"
                          "<embed src=orders.rfr width=300 height=100>\n");
    EXPECT_EQ(r.status, 1);
    const std::string message = "Error loading VeltraxSuite Plug-in!\n\nMake sure the runtime has "
                                "been installed properly.\n\nUnexpected error.\n";
    EXPECT_EQ(r.err,
        "EMBED 1 (line 1): " + message + "EMBED 2 (line 2): " + message +
            "EMBED 1 (line 1): the report file cut.rfr is damaged: it cannot be read as a report "
            "file\n"
            "EMBED 2 (line 2): the report file junk.rfr is damaged: it cannot be read as a report "
            "file\n"
            "reportflow: 2 of 3 EMBED elements did not start\n");
    EXPECT_GT(darkPixels(20, 224 + 30, 300, 224 + 90), 100);
}

TEST_F(PageVerb, DownloadsLeaveNothingBehind)
{
    // The browser's private folder goes into $TMPDIR.
    const fs::path temp = dir_ / "temp";
    fs::create_directories(temp);
    const char* saved = std::getenv("TMPDIR");
    const std::string previous = saved ? saved : "";
    setenv("TMPDIR", temp.c_str(), 1);
    const PageRun r = run("<embed src=orders.rfr width=300 height=100>");
    if (saved)
        setenv("TMPDIR", previous.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(PageVerb, ApplicationWindowsOfTheRunTimeWithTheirServices)
{
    std::ofstream(dir_ / "app.vxy") << "VXL";
    std::ofstream(dir_ / "answer.txt") << "hello";
    const std::string first = "Error loading VeltraxSuite Plug-in!\n\nMake sure the runtime has "
                              "been installed properly.\n\n";
    const PageRun r =
        run("<embed src=app.vxy type=application/vnd.veltraxsuite11 width=300 height=60 "
            "APPLICATION=demo WINDOW=w_main COMMANDPARM=\"fetch=answer.txt post=log.txt "
            "echo=log.txt\">\n"
            "<embed src=app.vxy type=application/vnd.veltraxsuite11-s width=300 height=60 "
            "COMMANDPARM=\"post=log.txt\" skipped=\"\">\n"
            "<embed src=app.vxy type=application/vnd.veltraxsuite11 width=300 height=30 "
            "COMMANDPARM=\"result=-4\">\n"
            "<embed src=app.vxy type=application/vnd.veltraxsuite11 width=300 height=30 "
            "COMMANDPARM=\"result=-3\">\n"
            "<embed src=app.vxy type=application/vnd.veltraxsuite11 width=300 height=30 "
            "COMMANDPARM=\"result=5\">\n",
            {"--log", "--width", "320", "--height", "320"});
    // The three windows the run time refuses did not start.
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("reportflow: 3 of 5 EMBED elements did not start\n"), std::string::npos);
    // The run time saw the arguments, the EMBED pairs (a skipped pair as
    // empty texts) and the secured flag, and posted them to a file that the
    // page's folder does not hold (the browser refuses the post: 11).
    EXPECT_NE(r.out.find("NPN_PostURLNotify(1, \"log.txt\", 289 bytes \"application=demo "
                         "object=w_main window=1 command=fetch=answer.txt post=log.txt "
                         "echo=log.txt libraries=1:1-app.vxy names=src,type,width,height,"
                         "APPLICATION,WINDOW,COMMANDPARM values=app.vxy,application/"
                         "vnd.veltraxsuite11,300,60,demo,w_main,fetch=answer.txt post=log.txt "
                         "echo=log.txt secured=0\") -> 11"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("application=(null) object=(null) window=0 command=post=log.txt "
                         "libraries=1:2-app.vxy names=src,type,width,height,COMMANDPARM, "
                         "values=app.vxy,application/vnd.veltraxsuite11-s,300,60,"
                         "post=log.txt, secured=1"),
        std::string::npos)
        << r.out;
    // The fetched file reached the application's "InternetData", which sent
    // it back with a header in front.
    EXPECT_NE(r.out.find("NPN_GetURL(1, \"answer.txt\", null) -> 0"), std::string::npos);
    EXPECT_NE(r.out.find("NPP_NewStream(1, \"answer.txt\", \"text/plain\") -> 0, type 1"),
        std::string::npos);
    EXPECT_NE(r.out.find("bytes \"X-Echo: 1\r\nInternetData: hello\") -> 11"), std::string::npos)
        << r.out;
    // The start results: -4 and -3 have their own messages, 5 is a failure.
    EXPECT_NE(r.err.find("EMBED 3 (line 3): " + first +
                  "The version of a requested VeltraxSuite library does not match the version "
                  "of the runtime currently installed.\nor\nSecure Mode Violation."),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("EMBED 4 (line 4): " + first +
                  "Could not find the requested window object definition in the libraries "
                  "provided.\nPossibly not a 'child' window."),
        std::string::npos);
    EXPECT_NE(r.err.find("EMBED 5 (line 5): " + first + "Unexpected error."), std::string::npos);
    EXPECT_NE(r.out.find("browser memory held by the plug-ins: 0 blocks"), std::string::npos);
}

}  // namespace
