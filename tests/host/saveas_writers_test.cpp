// The saveas verb's SQL script and Excel5 and Excel8 workbooks, read back by
// independent readers: the sqlite3 shell runs the script, xlrd reads the
// workbooks' cells and olefile their compound files.  The rows keep their
// types; Unicode text, nulls, dates, decimals with many digits and texts
// longer than a cell holds come through as each format can carry them; a
// save that fails leaves the file that was there.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/command/reportflow_command.h"
#include "tests/runtime/locale/intl_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";
const std::string kReport = VX_TEST_DATA_DIR "/export/typed_rows.rfs";
const std::string kReader = VX_TEST_DATA_DIR "/export/read_workbook.py";

constexpr size_t kBiff8CellText = 32767;
constexpr size_t kBiff5Label = 255;
constexpr size_t kSplitText = 5000;
constexpr size_t kLongText = 40000;

// typed_rows.rfs as a workbook holds it: its header cells, then its rows;
// `empty` is how an empty string comes back.
std::string typedRows(bool header, const std::string& empty)
{
    std::string rows = "[";
    if (header)
        rows += R"([["t", "city"], ["t", "n"], ["t", "d"], ["t", "l"], ["t", "dt"], ["t", "da"], )"
                R"(["t", "ti"], ["t", "x"]], )";
    rows += R"([["t", "a,\"b\""], ["n", 3.5], ["n", -2.5], ["n", -4.0], )"
            R"(["d", "2002-12-31 23:59:59"], ["d", "2002-12-31 00:00:00"], )"
            R"(["d", "1899-12-31 08:00:00.500000"], [""]], )"
            R"([["t", "tab\tin"], ["n", 2.0], ["n", 0.0], ["n", 0.0], [""], [""], [""], )"
            R"(["t", "\"q"]], )"
            R"([["t", "plain"], ["n", 1.0], ["n", 1.25], ["n", 7.0], )"
            R"(["d", "2001-03-05 10:20:30.120000"], ["d", "2001-03-05 00:00:00"], )"
            R"(["d", "1899-12-31 10:20:30"], )" +
        empty + "]]";
    return rows;
}

// The text between `key` and the next `end` of the reader's JSON.
std::string field(const std::string& json, const std::string& key, const std::string& end = ", \"")
{
    const size_t at = json.find("\"" + key + "\": ");
    if (at == std::string::npos)
        return "";
    const size_t start = at + key.size() + 4;
    return json.substr(start, json.find(end, start) - start);
}

class SaveAsWritersTest : public vx::test::IntlFixture {
protected:
    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    std::string read(const std::vector<std::string>& args)
    {
        std::vector<std::string> command = {kPython, kReader};
        command.insert(command.end(), args.begin(), args.end());
        std::string json;
        EXPECT_EQ(runProgram(command, &json), 0) << args.back();
        return json;
    }
    // A report of texts, dates and decimals: the rows in their order.
    std::string writeTextsAndDates()
    {
        const std::string longText(kLongText, 'y');
        const std::string split(kSplitText, 'x');
        std::string rfs = "release 11;\n"
                          "table(column=(type=char(40001) name=s dbname=\"s\")\n"
                          "  column=(type=date name=da dbname=\"da\")\n"
                          "  column=(type=datetime name=dt dbname=\"dt\")\n"
                          "  column=(type=time name=ti dbname=\"ti\")\n"
                          "  column=(type=decimal(6) name=m dbname=\"m\"))\n"
                          "data(\"Gr\xC3\xBC\xC3\x9F"
                          "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\", "
                          "1900-03-01, 2000-01-01 06:00:00, 12:00:00, 123456789012.123456,\n"
                          "  \"" +
            split +
            "\", 1899-01-01, null, null, null,\n"
            "  \"" +
            longText +
            "\", 1900-02-28, null, null, -0.000001,\n"
            "  \"Gr\xC3\xBC\xC3\x9F"
            "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\", "
            "1900-01-01, null, null, null)\n";
        dir.write("texts.rfs", rfs);
        return dir.native("texts.rfs");
    }

    ScratchDirectory dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SaveAsWritersTest, WorkbooksReadBackWithTheReportsRowsAndTypes)
{
    struct Case {
        const char* type;
        bool header;
        const char* biff;
        const char* stream;
        const char* empty;  // an empty string: a label of no text, or no cell
    } cases[] = {
        {"excel5", true, "50", R"(["Book"])", R"(["t", ""])"},
        {"15", false, "50", R"(["Book"])", R"(["t", ""])"},
        {"excel8", true, "80", R"(["Workbook"])", R"([""])"},
        {"20", false, "80", R"(["Workbook"])", R"([""])"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {
            "saveas", kReport, "-o", dir.native("rows.xls"), "--type", c.type};
        if (c.header)
            args.push_back("--header");
        ASSERT_EQ(run(args), 0) << c.type << err.str();
        EXPECT_EQ(out.str(), dir.native("rows.xls") + ": 3 rows\n");
        const std::string json = read({"xls", dir.native("rows.xls")});
        EXPECT_EQ(field(json, "biff"), c.biff) << c.type;
        EXPECT_EQ(field(json, "sheet"), "\"rows\"") << c.type;
        EXPECT_EQ(field(json, "rows", ", \"streams\""), typedRows(c.header, c.empty)) << c.type;
        EXPECT_EQ(field(json, "streams"), c.stream) << c.type;
        EXPECT_EQ(field(json, "whole", "}"), "true") << c.type;
    }
    // Excel8's strings are shared: the three texts and the header's names.
    ASSERT_EQ(
        run({"saveas", kReport, "-o", dir.native("rows.xls"), "--type", "excel8", "--header"}), 0);
    EXPECT_EQ(field(read({"xls", dir.native("rows.xls")}), "strings"), "12");
    // Without a text there is no string table at all.
    dir.write("numbers.rfs",
        "release 11;\ntable(column=(type=number name=n dbname=\"n\"))\ndata(1.5, null, -2)\n");
    ASSERT_EQ(
        run({"saveas", dir.native("numbers.rfs"), "-o", dir.native("n.xls"), "--type", "excel8"}),
        0);
    const std::string numbers = read({"xls", dir.native("n.xls")});
    EXPECT_EQ(field(numbers, "rows", ", \"streams\""), R"([[["n", 1.5]], [[""]], [["n", -2.0]]])");
    EXPECT_EQ(field(numbers, "strings"), "0");
    EXPECT_EQ(field(numbers, "whole", "}"), "true");
    // A sheet name holds at most 31 characters; the worksheet after the
    // globals is still where they say.
    const std::string longName(40, 'n');
    for (const Case& c : {cases[1], cases[3]}) {
        ASSERT_EQ(
            run({"saveas", kReport, "-o", dir.native(longName + ".xls"), "--type", c.type}), 0);
        const std::string json = read({"xls", dir.native(longName + ".xls")});
        EXPECT_EQ(field(json, "sheet"), "\"" + std::string(31, 'n') + "\"") << c.type;
        EXPECT_EQ(field(json, "rows", ", \"streams\""), typedRows(false, c.empty)) << c.type;
    }
    // Gnumeric reads the same cells.
    for (const char* type : {"excel5", "excel8"}) {
        ASSERT_EQ(run({"saveas", kReport, "-o", dir.native("rows.xls"), "--type", type}), 0);
        std::string csv;
        ASSERT_EQ(runProgram({kPython, kReader, "ssconvert", dir.native("rows.xls")}, &csv), 0);
        EXPECT_EQ(csv.substr(0, 2), "[[") << type;
        EXPECT_NE(csv.find(R"(["a,\"b\"", "3.5", "-2.5", "-4")"), std::string::npos) << csv;
    }
}

TEST_F(SaveAsWritersTest, TextsDatesAndDecimalsComeThroughAsEachWorkbookHoldsThem)
{
    const std::string report = writeTextsAndDates();
    const std::string greeting = R"(Gr\u00fc\u00dfe \u65e5\u672c \ud83d\ude00)";
    // The ANSI code page has no Japanese and no emoji.
    const std::string ansiGreeting = R"(Gr\u00fc\u00dfe ?? ?)";
    struct Case {
        const char* type;
        std::string greeting;
        size_t split;  // what is left of the texts of 5000 and 40000 characters
        size_t longest;
        const char* strings;  // SST entries
    } cases[] = {
        {"excel8", greeting, kSplitText, kBiff8CellText, "3"},
        {"excel5", ansiGreeting, kBiff5Label, kBiff5Label, "0"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run({"saveas", report, "-o", dir.native("texts.xls"), "--type", c.type}), 0)
            << c.type << err.str();
        const std::string json = read({"xls", dir.native("texts.xls")});
        const std::string rows = "[[[\"t\", \"" + c.greeting +
            "\"], [\"d\", \"1900-03-01 00:00:00\"], " +
            "[\"d\", \"2000-01-01 06:00:00\"], [\"d\", \"1899-12-31 12:00:00\"], " +
            "[\"n\", 123456789012.12346]], " +
            // A date before the serials begin is their first day.
            "[[\"t\", \"" + std::string(c.split, 'x') + "\"], [\"d\", \"1900-01-01 00:00:00\"], " +
            "[\"\"], [\"\"], [\"\"]], " +
            // The days before the spreadsheet's 29 February 1900 count one less.
            "[[\"t\", \"" + std::string(c.longest, 'y') +
            "\"], [\"d\", \"1900-02-28 00:00:00\"], [\"\"], [\"\"], [\"n\", -1e-06]], " +
            "[[\"t\", \"" + c.greeting +
            "\"], [\"d\", \"1900-01-01 00:00:00\"], [\"\"], [\"\"], [\"\"]]]";
        EXPECT_EQ(field(json, "rows", ", \"streams\""), rows) << c.type;
        // A text repeated is one entry.
        EXPECT_EQ(field(json, "strings"), c.strings) << c.type;
        // No record is longer than BIFF8 allows, and the records fill the
        // stream to its end.
        EXPECT_LE(std::stoul(field(json, "largest")), 8228u) << c.type;
        EXPECT_EQ(field(json, "whole", "}"), "true") << c.type;
    }
    // The BIFF2 worksheet cuts its labels the same way, however long the text.
    ASSERT_EQ(run({"saveas", report, "-o", dir.native("texts2.xls"), "--type", "excel"}), 0);
    const std::string json = read({"xls", dir.native("texts2.xls")});
    EXPECT_NE(json.find("[\"t\", \"" + std::string(kBiff5Label, 'y') + "\"]"), std::string::npos);
}

TEST_F(SaveAsWritersTest, SqlScriptRunsInTheSqlite3ShellInEveryLocale)
{
    // A decimal comma in the locale changes no literal of the script.
    setIntl(u"sDecimal", u",");
    setIntl(u"sThousand", u".");
    intlReadSettings();
    for (const char* encoding : {"utf8", "ansi", "utf16le"}) {
        const std::string reader = std::string(encoding) == "utf8" ? "utf-8-sig"
            : std::string(encoding) == "ansi"                      ? "cp1252"
                                                                   : "utf-16";
        ASSERT_EQ(run({"saveas", kReport, "-o", dir.native("typed rows.sql"), "--type", "sql",
                      "--encoding", encoding}),
            0)
            << encoding << err.str();
        EXPECT_EQ(out.str(), dir.native("typed rows.sql") + ": 3 rows\n");
        const std::string json = read({"sql", reader, dir.native("typed rows.sql")});
        // The table is named after the file, its columns after the report's.
        EXPECT_EQ(json,
            R"js({"typed rows": {"columns": [["city", "char(20)"], ["n", "float"], )js"
            R"js(["d", "decimal(16, 2)"], ["l", "float"], ["dt", "datetime"], ["da", "date"], )js"
            R"js(["ti", "time"], ["x", "char(10)"]], "rows": [)js"
            R"js([["a,\"b\"", "text"], [3.5, "real"], [-2.5, "real"], [-4.0, "real"], )js"
            R"js(["2002-12-31 23:59:59", "text"], ["2002-12-31", "text"], )js"
            R"js(["08:00:00.500000", "text"], [null, "null"]], )js"
            R"js([["tab\tin", "text"], [2.0, "real"], [0, "integer"], [0.0, "real"], )js"
            R"js([null, "null"], [null, "null"], [null, "null"], ["\"q", "text"]], )js"
            R"js([["plain", "text"], [1.0, "real"], [1.25, "real"], [7.0, "real"], )js"
            R"js(["2001-03-05 10:20:30.120000", "text"], ["2001-03-05", "text"], )js"
            R"js(["10:20:30", "text"], ["", "text"]]]}})js")
            << encoding;
    }
}

TEST_F(SaveAsWritersTest, SqlQuotesEveryNameAndKeepsEveryDigit)
{
    // Names that are keywords or hold quotes, and a decimal of 18 digits.
    dir.write("names.rfs",
        "release 11;\n"
        "table(column=(type=char(8) name=a dbname=\"t.select\")\n"
        "  column=(type=decimal(6) name=b dbname=\"x~\"y\")\n"
        "  column=(type=char(8) name=c dbname=\"c\"))\n"
        "data(\"O'Neil\", 123456789012.123456, \"a;b\")\n");
    ASSERT_EQ(run({"saveas", dir.native("names.rfs"), "-o", dir.native("order.sql"), "--type",
                  "sql", "--encoding", "utf8"}),
        0)
        << err.str();
    const std::string script = dir.read("order.sql");
    EXPECT_EQ(script,
        "\xEF\xBB\xBF"
        "CREATE TABLE \"order\" (\r\n\t\"select\" char(8),\r\n\t\"x\"\"y\" decimal(16, 6),\r\n"
        "\t\"c\" char(8));\r\nINSERT INTO \"order\" VALUES (\r\n\t'O''Neil',\r\n"
        "\t123456789012.123456,\r\n\t'a;b');\r\n");
    const std::string json = read({"sql", "utf-8-sig", dir.native("order.sql")});
    EXPECT_NE(json.find(R"([["O'Neil", "text"], [123456789012.12346, "real"], ["a;b", "text"]])"),
        std::string::npos)
        << json;
}

TEST_F(SaveAsWritersTest, FailedSavesLeaveTheOldFile)
{
    dir.write("blobs.rfs", "release 11;\ntable(column=(type=blob name=b dbname=\"b\"))\n");
    struct Case {
        const char* report;
        const char* output;
        const char* type;
    } cases[] = {
        // No column that can be saved.
        {"blobs.rfs", "keep.xls", "excel5"},
        {"blobs.rfs", "keep.xls", "excel8"},
        {"blobs.rfs", "keep.sql", "sql"},
        // A file name that cannot be a table name.
        {"", "bad\nname.sql", "sql"},
    };
    for (const Case& c : cases) {
        dir.write(c.output, "old");
        const std::string report = *c.report ? dir.native(c.report) : kReport;
        EXPECT_EQ(run({"saveas", report, "-o", dir.native(c.output), "--type", c.type}), 1)
            << c.type;
        EXPECT_NE(out.str().find("save-as answered -1"), std::string::npos) << out.str();
        EXPECT_EQ(dir.read(c.output), "old") << c.type;
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 4u);
    // A folder that does not exist.
    for (const char* type : {"excel5", "excel8", "sql"})
        EXPECT_EQ(run({"saveas", kReport, "-o", dir.native("none/rows.xls"), "--type", type}), 1);
}

}  // namespace
