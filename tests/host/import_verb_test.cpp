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

// Gives every test a report with a char column a, a number column b and one row of its own,
// ("old", 1). Row counts printed after an import therefore include that row, and the first
// imported row is row 2.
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
    // Takes back the directory set in SetUp, so that it does not stay in force for tests that run
    // later in this process.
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
    // The quoted field contains the separator. Split at every comma, the second line would have
    // three fields instead of two.
    dir.write("rows.csv", "x,2\r\n\"y, z\",3\r\n");
    dir.write("rows.txt", "t\t4\r\n");
    dir.write("rows.xml", "<d><r><a>m</a><b>5</b></r></d>");
    // CSV text under an extension that names no format, so the same file can be imported with
    // --type csv and refused without it.
    dir.write("rows.dat", "q,6\r\n");
    // The result line is the number of rows imported, or a negative code on failure, and the rows
    // line is the report's total. For rows.csv that is 2 and 1 + 2 = 3; for a failed import the
    // total stays at the report's own 1.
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
    // No case passes -o, so r.rfs keeps its single row and the cases do not add up.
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
    // The upper-case extension checks that .RFR selects the report file format as .rfr would.
    for (const char* name : {"out.rfs", "out.RFR"}) {
        ASSERT_EQ(
            run({"import", dir.native("r.rfs"), dir.native("rows.csv"), "-o", dir.native(name)}), 0)
            << err.str();
        // Row 1 is "old", row 2 is x with 2, and row 3 holds "y, z". Reading a from row 3 and b
        // from row 2 covers both imported rows, and each evaluate prints a line of its own.
        ASSERT_EQ(run({"describe", dir.native(name), "evaluate('a', 3) evaluate('b', 2)"}), 0)
            << name << err.str();
        EXPECT_EQ(out.str(), "y, z\n2\n") << name;
    }
    // A source begins with the word release, so its absence at position 0 shows that the .RFR
    // output was not written as source text.
    EXPECT_EQ(dir.read("out.RFR").rfind("release", 0), std::string::npos);
}

TEST_F(ImportVerbTest, RowsOfEveryColumnTypeWrittenAsASourceCompileAgain)
{
    // Ten columns, one for each type under test, and no data of its own, so the rows read back are
    // exactly the imported ones.
    dir.write("ts.rfs",
        "release 11;\n"
        "table(column=(type=char(10) name=s dbname=\"s\") "
        "column=(type=number name=n dbname=\"n\") column=(type=decimal(2) name=d dbname=\"d\") "
        "column=(type=long name=l dbname=\"l\") column=(type=ulong name=u dbname=\"u\") "
        "column=(type=real name=r dbname=\"r\") column=(type=datetime name=dt dbname=\"dt\") "
        "column=(type=date name=da dbname=\"da\") column=(type=time name=t dbname=\"t\") "
        "column=(type=timestamp name=ts dbname=\"ts\"))\n");
    // The first line fills all ten columns, with quotes inside the text field. The second has nine
    // tabs and nothing else, which makes ten empty fields.
    dir.write("ts.txt",
        "a \"b\"\t1.5\t-2.25\t-7\t7\t0.5\t2001-03-05 10:20:30\t2001-03-05\t10:20:30\t"
        "2024-02-29 12:00:00.123456\r\n"
        "\t\t\t\t\t\t\t\t\t\r\n");
    ASSERT_EQ(
        run({"import", dir.native("ts.rfs"), dir.native("ts.txt"), "-o", dir.native("out.rfs")}), 0)
        << err.str();
    // Reading the data back from out.rfs means the written source has already been compiled again.
    // A quote inside a string must come out as ~\" for that to work, and the times gain six
    // fraction digits.
    ASSERT_EQ(run({"describe", dir.native("out.rfs"), "reportflow.syntax.data"}), 0) << err.str();
    // The timestamp is the quoted text it holds; empty fields are null.
    EXPECT_EQ(out.str(),
        "data(\"a ~\"b~\"\", 1.5, -2.25, -7, 7, 0.5,2001-03-05 10:20:30:000000,2001-03-05,"
        "10:20:30:000000,\"2024-02-29 12:00:00.123456\","
        "null null null null null null null null null null ) \n");
    // Evaluating the columns checks the values themselves and not just their spelling in the
    // source: string() formats each field of row 1 except the timestamp, and row 2 is tested for
    // nulls in a text, a number and a datetime column.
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
    // The four cases are a missing data file, an unlisted type, -o without a value and a second
    // data file. The test writes none of the files named, so the message has to come from the
    // arguments.
    for (std::vector<std::string> args :
        {std::vector<std::string>{"import", "r.rfs"}, {"import", "r.rfs", "a.csv", "--type", "xls"},
            {"import", "r.rfs", "a.csv", "-o"}, {"import", "r.rfs", "a.csv", "b.csv"}}) {
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(err.str(),
            "usage: reportflow import FILE DATA [-o OUT|OUT.rfr] [--type txt|csv|dbf|xml] "
            "[--encoding ansi|utf8|utf16le|utf16be]\n");
    }
    // The options are well formed here but do not fit an XML file, so the exit code is still 2
    // while the message explains the conflict instead of printing the usage.
    EXPECT_EQ(run({"import", "r.rfs", "a.xml", "--encoding", "utf8"}), 2);
    EXPECT_EQ(err.str(),
        "reportflow: --encoding is for text and CSV files (.txt, .csv or --type txt|csv)\n");
}

// A failed import writes nothing, keeps none of its rows and says what its
// result means; a rejected value names its line.
TEST_F(ImportVerbTest, AFailedImportLeavesTheOutputAsItWas)
{
    dir.write("bad.csv", "x,2\r\ny,zz\r\nw,4\r\n");
    // An output that already has other content shows that a failed import does not even truncate
    // it.
    dir.write("out.rfs", "the user's file\n");
    // The message is compared with the whole error stream, so an extra or missing line fails the
    // case. The file bad.cvs is not created, yet it gives -8 and not the -2 of a missing file: the
    // extension is judged before the file is opened.
    struct Case {
        const char* data;
        std::string printed;
        std::string message;
    } cases[] = {
        {"bad.csv", "result: -4\nrows: 1\n",
            "reportflow: message box \"Reportflow Error\": Item 'zz' does not pass the "
            "validation test.\n"
            "reportflow: message box \"Reportflow Error\": Item validation error on IMPORT. "
            "Continue IMPORT?\n" +
                dir.native("bad.csv") + ": a value was rejected by its column at line 2; " +
                dir.native("out.rfs") + " was not written\n"},
        {"bad.cvs", "result: -8\nrows: 1\n",
            dir.native("bad.cvs") +
                ": the file name has no extension or one not listed (.txt, .csv, .dbf, .xml); "
                "--type names the format; " +
                dir.native("out.rfs") + " was not written\n"},
        {"missing.csv", "result: -2\nrows: 1\n",
            dir.native("missing.csv") + ": the file cannot be opened or read as text; " +
                dir.native("out.rfs") + " was not written\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            run({"import", dir.native("r.rfs"), dir.native(c.data), "-o", dir.native("out.rfs")}),
            1)
            << c.data;
        EXPECT_EQ(out.str(), c.printed) << c.data;
        EXPECT_EQ(err.str(), c.message) << c.data;
        EXPECT_EQ(dir.read("out.rfs"), "the user's file\n") << c.data;
    }
    // The failed import's rows are gone from the report it went into.
    EXPECT_EQ(
        run({"import", dir.native("r.rfs"), dir.native("bad.csv"), "-o", dir.native("out.rfr")}),
        1);
    // Unlike out.rfs, this file did not exist before the run, so a failed import must not create
    // it either.
    EXPECT_FALSE(dir.exists("out.rfr"));
}

// A text file without a byte-order mark is read as ANSI text unless
// --encoding names another encoding; a file with a mark is read by its mark.
TEST_F(ImportVerbTest, TheEncodingOfATextFileWithoutAMark)
{
    // The bytes C3 A9 are one character, é, in UTF-8. Read as ANSI they are two, Ã and ©, which
    // come out in UTF-8 as C3 83 C2 A9, the value expected below.
    dir.write("utf8.csv", "h\xc3\xa9,2\r\n");
    // The literal is split because \\0 followed by the digit 2 would be read as a single octal
    // escape. The length of 8 covers four two-byte units, h, é, tab and 2, and keeps the zero
    // bytes.
    dir.write("le.txt",
        std::string("h\0\xe9\0\t\0"
                    "2\0",
            8));
    dir.write("be.txt",
        std::string("\0h\0\xe9\0\t\0"
                    "2",
            8));
    // The same text as le.txt behind the little-endian mark FF FE, hence 10 bytes. Its case asks
    // for utf16be, so the right value appears only if the mark wins over the option.
    dir.write("marked.txt",
        std::string("\xff\xfeh\0\xe9\0\t\0"
                    "2\0",
            10));
    // A null encoding leaves the option out, and its expected value is the same as for ansi.
    struct Case {
        const char* data;
        const char* encoding;
        const char* value;
    } cases[] = {
        {"utf8.csv", "utf8", "h\xc3\xa9"},
        {"utf8.csv", "ansi", "h\xc3\x83\xc2\xa9"},
        {"utf8.csv", nullptr, "h\xc3\x83\xc2\xa9"},
        {"le.txt", "utf16le", "h\xc3\xa9"},
        {"be.txt", "utf16be", "h\xc3\xa9"},
        {"marked.txt", "utf16be", "h\xc3\xa9"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {
            "import", dir.native("r.rfs"), dir.native(c.data), "-o", dir.native("out.rfs")};
        if (c.encoding)
            args.insert(args.end(), {"--encoding", c.encoding});
        ASSERT_EQ(run(args), 0) << c.data << err.str();
        // Row 1 is the report's own, so the imported line is row 2.
        ASSERT_EQ(run({"describe", dir.native("out.rfs"), "evaluate('a', 2) evaluate('b', 2)"}), 0);
        EXPECT_EQ(out.str(), std::string(c.value) + "\n2\n") << c.data;
    }
    // In UTF-8 the byte E9 has to be followed by continuation bytes, and here a zero byte follows.
    // The import must refuse the file instead of falling back to another encoding.
    EXPECT_EQ(run({"import", dir.native("r.rfs"), dir.native("le.txt"), "--encoding", "utf8"}), 1);
    EXPECT_EQ(
        err.str(), "reportflow: " + dir.native("le.txt") + " is no text in the encoding utf8\n");
}

}  // namespace
