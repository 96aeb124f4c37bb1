/*
 * Drives the library verb through put, list, get, delete and compact on one library file, with
 * syntax and check reading its entries in between. The steps form a single sequence in which each
 * builds on the entries left by earlier ones, so they cannot be reordered freely. The syntax text
 * of the source is kept at the start and compared with what comes back from the library. Exit
 * codes separate a missing entry, 1, from a library that cannot be used or a wrong call, 2.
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

class LibraryVerbTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        dir = fs::temp_directory_path() / ("rflibrary_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        source = path("r.rfs");
        std::ofstream(source, std::ios::binary)
            << "release 11;\nreportflow(color=255 message.title=\"T\")\n"
               "table(column=(type=char(10) name=a dbname=\"a\") sort=\"a D\")\n";
        library = path("reports.vxl");
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        ReportTest::TearDown();
    }
    int run(std::vector<std::string> args)
    {
        // Clears what the previous run printed, so each check sees one command's text.
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    fs::path dir;
    std::string source;
    std::string library;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace

// A report put into a library (made for it) reads back through
// LIBRARY(ENTRY) in every verb, lists, gets, and goes again.
TEST_F(LibraryVerbTest, PutListGetDeleteCompact)
{
    ASSERT_EQ(run({"syntax", source}), 0) << err.str();
    const std::string syntax = out.str();
    ASSERT_EQ(run({"library", library, "put", "Orders", source}), 0) << err.str();
    // The entry was given as Orders. The name is stored in lower case with .rfo added, and that
    // stored name is printed.
    EXPECT_EQ(out.str(), library + "(orders.rfo)\n");
    ASSERT_EQ(run({"syntax", library + "(orders)"}), 0) << err.str();
    EXPECT_EQ(out.str(), syntax);
    // Lookup ignores case and takes the name with or without its extension.
    ASSERT_EQ(run({"check", library + "(ORDERS.RFO)"}), 0) << err.str();
    // The input of put may itself be a library entry, here one from the library being written.
    ASSERT_EQ(run({"library", library, "put", "other.rfo", library + "(orders)"}), 0) << err.str();
    ASSERT_EQ(run({"library", library, "list"}), 0) << err.str();
    std::istringstream lines(out.str());
    std::string first, second, extra;
    std::getline(lines, first);
    std::getline(lines, second);
    // A third line would mean that a put had added an entry too many.
    EXPECT_FALSE(std::getline(lines, extra));
    // The entry name is the part of a list line before the first tab.
    EXPECT_EQ(first.substr(0, first.find('\t')), "orders.rfo");
    EXPECT_EQ(second.substr(0, second.find('\t')), "other.rfo");
    const std::string image = path("orders.img");
    ASSERT_EQ(run({"library", library, "get", "orders.rfo", "-o", image}), 0) << err.str();
    ASSERT_EQ(run({"syntax", image}), 0) << err.str();
    EXPECT_EQ(out.str(), syntax);
    // get and delete take the name put took: ".rfo" is added to a bare one.
    const std::string bare = path("bare.img");
    ASSERT_EQ(run({"library", library, "get", "Orders", "-o", bare}), 0) << err.str();
    ASSERT_EQ(run({"syntax", bare}), 0) << err.str();
    EXPECT_EQ(out.str(), syntax);
    EXPECT_EQ(run({"library", library, "get", "nothing", "-o", bare}), 1);
    // The message repeats the name as it was typed, without the .rfo that the lookup adds.
    EXPECT_EQ(err.str(), library + "(nothing): no such entry\n");
    const auto size = fs::file_size(library);
    ASSERT_EQ(run({"library", library, "delete", "other"}), 0) << err.str();
    // The file is already smaller after delete, before compact has run.
    EXPECT_LT(fs::file_size(library), size);
    EXPECT_EQ(run({"library", library, "compact"}), 0) << err.str();
    EXPECT_EQ(run({"library", library, "delete", "other.rfo"}), 1);
    EXPECT_EQ(err.str(), library + "(other.rfo): no such entry\n");
    EXPECT_EQ(run({"syntax", library + "(missing)"}), 1);
    // Here the library file itself is absent, which gives 2, whereas a missing entry in an
    // existing library gave 1. The same code follows for get without -o and for a file that is no
    // library.
    EXPECT_EQ(run({"syntax", path("none.vxl") + "(orders)"}), 2);
    EXPECT_EQ(run({"library", path("none.vxl"), "list"}), 2);
    EXPECT_EQ(run({"library", library, "get", "orders.rfo"}), 2);
    EXPECT_EQ(run({"library", source, "list"}), 2);
}
