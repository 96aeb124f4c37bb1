// The saveas verb: the report's rows (the primary buffer, sorted and
// filtered) saved as tab text, CSV and BIFF2 worksheets and read back by
// independent readers (Python's csv module, xlrd), the clipboard's text,
// the types that are refused, and a failed save that leaves the old file.

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/command/reportflow_command.h"
#include "platform/base/utf.h"
#include "platform/settings/profile.h"
#include "tests/support/pdf_oracle.h"
#include "tests/support/print_settings.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";
const std::string kReport = VX_TEST_DATA_DIR "/export/typed_rows.rfs";
const std::string kReader = VX_TEST_DATA_DIR "/export/read_saved.py";

// The header row and the rows of typed_rows.rfs as text, in the order the
// report shows them.
const std::string kHeader = R"(["city", "n", "d", "l", "dt", "da", "ti", "x"])";
// The mark %s stands before each fraction of a second, because the character written there differs
// between the saved formats; withFraction puts it in before a comparison. Each cell is a JSON
// string here, numbers included, since delimited text carries no types.
const std::string kTextRows =
    R"(["a,\"b\"", "3.5", "-2.5", "-4", "12/31/2002 23:59:59", "12/31/2002", "08:00:00%s5", ""], )"
    R"(["tab\tin", "2", "0", "0", "", "", "", "\"q"], )"
    R"(["plain", "1", "1.25", "7", "3/5/2001 10:20:30%s12", "3/5/2001", "10:20:30", ""])";

// Takes the rows by value, so the shared constant keeps its marks for the next case. With ":" the
// cell 08:00:00%s5 becomes 08:00:00:5, with "." it becomes 08:00:00.5.
std::string withFraction(std::string rows, const std::string& separator)
{
    // The search starts again from the front after each replacement, so a separator that itself
    // held %s would keep this loop running for ever.
    for (size_t at = rows.find("%s"); at != std::string::npos; at = rows.find("%s"))
        rows.replace(at, 2, separator);
    return rows;
}

// GoogleTest builds a new fixture for each test, so no test sees the files or the output of
// another.
class SaveAsVerbTest : public ::testing::Test {
protected:
    int run(std::vector<std::string> args)
    {
        // Both streams are emptied first, so they hold the last command's output alone and can be
        // compared whole. A test that needs earlier output must copy it before the next run.
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    // The rows an independent reader reads from the file, as JSON.
    std::string readBack(
        const std::string& kind, const std::string& encoding, const std::string& name)
    {
        std::string rows;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a string. After a failure the caller still compares whatever was
        // captured.
        EXPECT_EQ(runProgram({kPython, kReader, kind, encoding, dir.native(name)}, &rows), 0);
        return rows;
    }

    ScratchDirectory dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SaveAsVerbTest, DelimitedTextReadsBackAsTheReportsRows)
{
    // The cases mix type names with type numbers, and leave out the header or the encoding in
    // turn. Python's utf-16 codec takes the byte order from the mark at the start of the file, so
    // one reader encoding serves both the big-endian case and the one that names no encoding.
    struct Case {
        std::vector<std::string> options;
        const char* kind;      // of the reader
        const char* encoding;  // of the reader
        const char* fraction;  // before a fraction of a second
    } cases[] = {
        {{"--type", "csv", "--encoding", "utf8"}, "csv", "utf-8-sig", ":"},
        {{"--type", "3", "--header"}, "csv", "utf-16", ":"},
        {{"--type", "text", "--encoding", "utf16be"}, "tab", "utf-16", "."},
        {{"--type", "2", "--header", "--encoding", "ansi"}, "tab", "cp1252", "."},
    };
    for (const Case& c : cases) {
        // The type's value must come first among a case's options: four fixed arguments and --type
        // put it at args[5], which the failure messages print. Each case saves over the file of
        // the one before.
        std::vector<std::string> args = {"saveas", kReport, "-o", dir.native("rows.out")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const bool header = std::find(args.begin(), args.end(), "--header") != args.end();
        ASSERT_EQ(run(args), 0) << args[5] << err.str();
        // The header is not counted: the message says 3 rows with --header too.
        EXPECT_EQ(out.str(), dir.native("rows.out") + ": 3 rows\n");
        const std::string rows = withFraction(kTextRows, c.fraction);
        EXPECT_EQ(readBack(c.kind, c.encoding, "rows.out"),
            "[" + (header ? kHeader + ", " : std::string()) + rows + "]")
            << args[5];
    }
}

TEST_F(SaveAsVerbTest, ExcelWorksheetReadsBackWithItsNumbers)
{
    ASSERT_EQ(
        run({"saveas", kReport, "-o", dir.native("rows.xls"), "--type", "excel", "--header"}), 0)
        << err.str();
    // Unlike the delimited text, the numeric cells come back as JSON numbers, such as -4.0, while
    // dates and times are still strings.
    EXPECT_EQ(readBack("xls", "", "rows.xls"),
        "[" + kHeader +
            R"(, ["a,\"b\"", 3.5, -2.5, -4.0, "12/31/2002 23:59:59", "12/31/2002", "08:00:00.5", ""], )"
            R"(["tab\tin", 2.0, 0.0, 0.0, "", "", "", "\"q"], )"
            R"(["plain", 1.0, 1.25, 7.0, "3/5/2001 10:20:30.12", "3/5/2001", "10:20:30", ""]])");
    ASSERT_EQ(run({"saveas", kReport, "-o", dir.native("bare.xls"), "--type", "1"}), 0);
    // Without --header the first row must already be data; twelve characters reach just past its
    // first cell.
    EXPECT_EQ(readBack("xls", "", "bare.xls").substr(0, 12), R"([["a,\"b\"",)");
}

TEST_F(SaveAsVerbTest, ClipboardTextGoesToTheOutput)
{
    ASSERT_EQ(
        run({"saveas", kReport, "-o", dir.native("clip.txt"), "--type", "clipboard", "--header"}),
        0)
        << err.str();
    // The clipboard's text is tab separated like the text type, but has a colon before the
    // fraction, as CSV does.
    EXPECT_EQ(readBack("tab", "utf-8", "clip.txt"),
        "[" + kHeader + ", " + withFraction(kTextRows, ":") + "]");
}

TEST_F(SaveAsVerbTest, FailedSavesLeaveTheOldFileAndNoTemporaryFile)
{
    dir.write("keep.csv", "old");
    // A report with no column that can be saved.
    dir.write("blobs.rfs", "release 11;\ntable(column=(type=blob name=b dbname=\"b\"))\n");
    struct Case {
        const char* report;
        const char* type;
    } cases[] = {{"blobs.rfs", "csv"}, {"blobs.rfs", "text"}, {"blobs.rfs", "excel"},
        {"blobs.rfs", "dif"}, {"blobs.rfs", "dbase3"}};
    for (const Case& c : cases) {
        const std::string report = *c.report ? dir.native(c.report) : kReport;
        EXPECT_EQ(run({"saveas", report, "-o", dir.native("keep.csv"), "--type", c.type}), 1)
            << c.type;
        EXPECT_NE(out.str().find("save-as answered -1"), std::string::npos) << out.str();
        EXPECT_EQ(dir.read("keep.csv"), "old") << c.type;
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    // The two files are keep.csv and blobs.rfs; a temporary file left beside them would make
    // three.
    EXPECT_EQ(files, 2u);
    // An output in a folder that does not exist.
    EXPECT_EQ(run({"saveas", kReport, "-o", dir.native("none/rows.csv"), "--type", "csv"}), 1);
}

// A report of `rows` rows, each showing its number, under a header.
std::string numberedReport(int rows)
{
    std::string source = "release 11;\nreportflow(units=1)\nheader(height=30)\ndetail(height=24)\n"
                         "table(column=(type=char(20) name=label dbname=\"label\"))\n"
                         "text(band=header name=t x=\"10\" y=\"6\" width=\"200\" height=\"16\" "
                         "text=\"Numbered rows\")\n"
                         "column(band=detail id=1 x=\"10\" y=\"4\" width=\"200\" height=\"16\")\n"
                         "data(";
    // The last row closes the data clause, so at least one row is needed: two rows give "row 1",
    // "row 2" and the bracket.
    for (int i = 1; i <= rows; ++i)
        source += "\"row " + std::to_string(i) + "\"" + (i < rows ? ", " : ")\n");
    return source;
}

TEST_F(SaveAsVerbTest, PdfHasThePagesThePostScriptPrinterPrints)
{
    const PrintSettings settings("vx-saveas-pdf");
    dir.write("rows.rfs", numberedReport(100));
    const std::string report = dir.native("rows.rfs");
    const std::string ps = dir.native("rows.ps");
    ASSERT_EQ(run({"print", report, "-o", ps, "--printer", "PostScript Writer"}), 0) << err.str();
    // Copied now, because the next run empties the stream.
    const std::string printed = out.str();
    const std::string pdf = dir.native("rows.pdf");
    ASSERT_EQ(run({"saveas", report, "-o", pdf, "--type", "pdf"}), 0) << err.str();
    // The count is 1 here although the report has 100 rows.
    EXPECT_EQ(out.str(), pdf + ": 1 row\n");
    const int pages = pdf_oracle::pageCount(pdf);
    // More than one page is also what makes the plural in the printer's message below right.
    ASSERT_GT(pages, 1);
    EXPECT_EQ(printed, ps + ": " + std::to_string(pages) + " pages\n");
    EXPECT_NE(pdf_oracle::pageText(pdf, 1).find("Numbered rows"), std::string::npos);
    // The line end keeps row 10 or row 100 from passing for row 1.
    EXPECT_NE(pdf_oracle::pageText(pdf, 1).find("row 1\n"), std::string::npos);
    EXPECT_NE(pdf_oracle::pageText(pdf, pages).find("row 100"), std::string::npos);
    // The rows in the order the PostScript printer printed them.
    const auto rowsIn = [](const std::string& text) {
        // The heading "Numbered rows" does not match, as the pattern wants a space and digits
        // after "row".
        std::vector<std::string> found;
        const std::regex row(R"(row \d+)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), row);
             it != std::sregex_iterator(); ++it)
            found.push_back(it->str());
        return found;
    };
    const std::vector<std::string> rows = rowsIn(pdf_oracle::postScriptText(ps));
    // Without this count, two empty lists would compare as equal.
    EXPECT_EQ(rows.size(), 100u);
    EXPECT_EQ(rowsIn(pdf_oracle::programOutput({"pdftotext", pdf, "-"})), rows);

    // Without the configured Ghostscript the save fails with the reason and
    // keeps the earlier file.
    WriteProfileStringW(u"reportflow", u"Ghostscript", utf8ToUtf16(dir.native("no-gs")).c_str());
    EXPECT_EQ(run({"saveas", report, "-o", pdf, "--type", "pdf"}), 1);
    EXPECT_EQ(err.str(),
        "reportflow: Ghostscript " + dir.native("no-gs") + " is missing or cannot be run\n");
    EXPECT_EQ(out.str(), pdf + ": save-as answered -1; " + pdf + " is unchanged\n");
    // The earlier PDF must still be readable, with the page count taken before the failed save.
    EXPECT_EQ(pdf_oracle::pageCount(pdf), pages);
}

TEST_F(SaveAsVerbTest, UsageErrors)
{
    for (std::vector<std::string> args : {
             // The first element spells out its type because the loop deduces the list's type from
             // it; the bare braces after it give none. A usage error answers 2, a failed save 1.
             std::vector<std::string>{"saveas", kReport, "-o", "x.csv"},
             {"saveas", kReport, "--type", "csv"},
             {"saveas", kReport, "-o", "x.csv", "--type", "22"},
             {"saveas", kReport, "-o", "x.csv", "--type", "lotus"},
             {"saveas", kReport, "-o", "x.csv", "--type", "csv", "--encoding", "utf7"},
         })
        EXPECT_EQ(run(args), 2) << args.back();
}

}  // namespace
