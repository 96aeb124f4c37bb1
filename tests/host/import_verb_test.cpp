// The import verb: rows of files of each format into a report, the result
// and row count printed, the report with its rows written back and read
// again, and the usage errors.

#include <sstream>

#include <gtest/gtest.h>

#include "host/command/reportflow_command.h"
#include "platform/base/utf.h"
#include "runtime/loaders/loader_directory.h"
#include "tests/support/scratch_directory.h"

namespace {

class ImportVerbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test program does not stand beside the XML service library.
        shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str());
        dir.write("r.rfs",
            "release 11;\n"
            "table(column=(type=char(10) name=a dbname=\"a\") "
            "column=(type=number name=b dbname=\"b\"))\n"
            "data(\"old\", 1)\n");
    }
    void TearDown() override { shSetLoaderDirectory(nullptr); }
    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }

    ScratchDirectory dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ImportVerbTest, EachFormatAppendsRows)
{
    dir.write("rows.csv", "x,2\r\n\"y, z\",3\r\n");
    dir.write("rows.txt", "t\t4\r\n");
    dir.write("rows.xml", "<d><r><a>m</a><b>5</b></r></d>");
    dir.write("rows.dat", "q,6\r\n");
    struct Case {
        std::vector<std::string> options;
        const char* data;
        int status;
        std::string printed;
    } cases[] = {
        {{}, "rows.csv", 0, "result: 2\nrows: 3\n"},
        {{}, "rows.txt", 0, "result: 1\nrows: 2\n"},
        {{}, "rows.xml", 0, "result: 1\nrows: 2\n"},
        {{"--type", "csv"}, "rows.dat", 0, "result: 1\nrows: 2\n"},
        {{}, "rows.dat", 1, "result: -8\nrows: 1\n"},
        {{}, "missing.csv", 1, "result: -2\nrows: 1\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"import", dir.native("r.rfs"), dir.native(c.data)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(run(args), c.status) << c.data << err.str();
        EXPECT_EQ(out.str(), c.printed) << c.data;
    }
}

TEST_F(ImportVerbTest, TheRowsAreWrittenWithTheReport)
{
    // As a source with "data(" rows, or as a report file for an OUT ending in .rfr.
    dir.write("rows.csv", "x,2\r\n\"y, z\",3\r\n");
    for (const char* name : {"out.rfs", "out.RFR"}) {
        ASSERT_EQ(
            run({"import", dir.native("r.rfs"), dir.native("rows.csv"), "-o", dir.native(name)}), 0)
            << err.str();
        ASSERT_EQ(run({"describe", dir.native(name), "evaluate('a', 3) evaluate('b', 2)"}), 0)
            << name << err.str();
        EXPECT_EQ(out.str(), "y, z\n2\n") << name;
    }
    EXPECT_EQ(dir.read("out.RFR").rfind("release", 0), std::string::npos);
}

TEST_F(ImportVerbTest, RowsOfEveryColumnTypeWrittenAsASourceCompileAgain)
{
    dir.write("ts.rfs",
        "release 11;\n"
        "table(column=(type=char(10) name=s dbname=\"s\") "
        "column=(type=number name=n dbname=\"n\") column=(type=decimal(2) name=d dbname=\"d\") "
        "column=(type=long name=l dbname=\"l\") column=(type=ulong name=u dbname=\"u\") "
        "column=(type=real name=r dbname=\"r\") column=(type=datetime name=dt dbname=\"dt\") "
        "column=(type=date name=da dbname=\"da\") column=(type=time name=t dbname=\"t\") "
        "column=(type=timestamp name=ts dbname=\"ts\"))\n");
    dir.write("ts.txt",
        "a \"b\"\t1.5\t-2.25\t-7\t7\t0.5\t2001-03-05 10:20:30\t2001-03-05\t10:20:30\t"
        "2024-02-29 12:00:00.123456\r\n"
        "\t\t\t\t\t\t\t\t\t\r\n");
    ASSERT_EQ(
        run({"import", dir.native("ts.rfs"), dir.native("ts.txt"), "-o", dir.native("out.rfs")}), 0)
        << err.str();
    ASSERT_EQ(run({"describe", dir.native("out.rfs"), "reportflow.syntax.data"}), 0) << err.str();
    // The timestamp is the quoted text it holds; empty fields are null.
    EXPECT_EQ(out.str(),
        "data(\"a ~\"b~\"\", 1.5, -2.25, -7, 7, 0.5,2001-03-05 10:20:30:000000,2001-03-05,"
        "10:20:30:000000,\"2024-02-29 12:00:00.123456\","
        "null null null null null null null null null null ) \n");
    ASSERT_EQ(
        run({"describe", dir.native("out.rfs"),
            "evaluate('s + \"|\" + string(n) + \"|\" + string(d) + \"|\" + string(l) + \"|\" + "
            "string(u) + \"|\" + string(r) + \"|\" + string(dt, \"yyyy-mm-dd hh:mm:ss\") + "
            "\"|\" + string(da, \"yyyy-mm-dd\") + \"|\" + string(t, \"hh:mm:ss\")', 1) "
            "evaluate('isnull(s) and isnull(n) and isnull(dt)', 2)"}),
        0)
        << err.str();
    EXPECT_EQ(
        out.str(), "a \"b\"|1.5|-2.25|-7|7|0.5|2001-03-05 10:20:30|2001-03-05|10:20:30\ntrue\n");
}

TEST_F(ImportVerbTest, UsageErrors)
{
    for (std::vector<std::string> args :
        {std::vector<std::string>{"import", "r.rfs"}, {"import", "r.rfs", "a.csv", "--type", "xls"},
            {"import", "r.rfs", "a.csv", "-o"}, {"import", "r.rfs", "a.csv", "b.csv"}}) {
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(err.str(),
            "usage: reportflow import FILE DATA [-o OUT|OUT.rfr] [--type txt|csv|dbf|xml]\n");
    }
}

}  // namespace
