// The saveas verb's spreadsheet, dBASE and XML types read back by
// independent readers: gnumeric's ssconvert for SYLK, DIF, WKS and WK1,
// dbfread for dBASE III, a small reader of the dBASE II layout, and xmllint
// for the XML rows.  The report's rows hold text the ANSI code page has only
// in part, quotes and a semicolon, nulls, dates, decimals with many digits
// and a text of 300 characters.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/command/reportflow_command.h"
#include "platform/base/utf.h"
#include "runtime/loaders/loader_directory.h"
#include "tests/support/locale_settings.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";
const std::string kReport = VX_TEST_DATA_DIR "/export/format_rows.rfs";
const std::string kReader = VX_TEST_DATA_DIR "/export/read_formats.py";
const std::string kLong = "long" + std::string(296, 'x');

class SaveAsFormatsTest : public ::testing::Test {
protected:
    int save(const std::string& type, const std::string& name, std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {"saveas", kReport, "-o", dir.native(name), "--type", type};
        args.insert(args.end(), more.begin(), more.end());
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    std::string readBack(const std::string& kind, const std::string& name)
    {
        std::string text;
        EXPECT_EQ(runProgram({kPython, kReader, kind, dir.native(name)}, &text), 0) << name;
        return text;
    }

    ScratchDirectory dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SaveAsFormatsTest, SpreadsheetsReadBackThroughSsconvert)
{
    // DIF in the ANSI code page (the encoding ssconvert reads it in) cannot
    // hold the Japanese text: that save fails and leaves the file alone.
    dir.write("ansi.rfs", [] {
        std::ifstream in(kReport, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        text.erase(text.find("\u65E5\u672C "), std::string("\u65E5\u672C ").size());
        return text;
    }());
    dir.write("rows.dif", "old");
    ASSERT_EQ(save("dif", "rows.dif", {"--encoding", "ansi"}), 1);
    EXPECT_EQ(dir.read("rows.dif"), "old");

    const std::string header = R"(["s", "n", "d", "dt", "da", "ti", "l"], )";
    // The reader takes numbers as doubles, which do not hold the 17 digits
    // of the last decimal.
    const std::string last = R"(-1234.5678, 12345678901.123455, "3/5/2001 10:20:30", )";
    struct Case {
        const char* type;
        const char* file;
        std::vector<std::string> options;
        std::string report;
        std::string rows;
    } cases[] = {
        // SYLK and DIF write a null number as 0.  ssconvert reads SYLK's
        // bytes as Latin-1, so the euro sign's cp1252 byte 0x80 is U+0080.
        {"sylk", "rows.slk", {"--header"}, kReport,
            "[" + header +
                "[\"Zürich \u0080 ?? a;b\", "
                R"(3.5, 1234567.123456, "12/31/2002 23:59:59:5", )"
                R"("12/31/2002", "08:00:00", -4.0], ["say \"hi\"", 0.0, 0.0, "", "", "", 0.0], [")" +
                kLong + "\", " + last + R"("3/5/2001", "10:20:30", 7.0]])"},
        // DIF's labels are not cells to ssconvert, which reads DIF as
        // Latin-1 too and takes the texts that look like dates for dates.
        {"7", "rows.dif", {"--encoding", "ansi"}, dir.native("ansi.rfs"),
            "[[\"Zürich \u0080 a;b\", "
            R"(3.5, 1234567.123456, "12/31/2002 23:59:59:5", "2002/12/31", )"
            R"("08:00:00", -4.0], ["say \"hi\"", 0.0, 0.0, "", "", "", 0.0], [")" +
                kLong + "\", " +
                R"(-1234.5678, 12345678901.123455, "2001/03/05 10:20:30", "2001/03/05", "10:20:30", 7.0]])"},
        // The worksheets leave null cells empty and cut a label at 239
        // bytes.  ssconvert reads their labels in the Lotus character set,
        // where the cp1252 bytes of "ü" and "€" (0xFC, 0x80) are "³" and "Ç".
        {"wks", "rows.wks", {"--header"}, kReport,
            "[" + header +
                R"(["Z³rich Ç ?? a;b", 3.5, 1234567.123456, "12/31/2002 23:59:59:5", )"
                R"("12/31/2002", "08:00:00", -4.0], ["say \"hi\"", "", "", "", "", "", ""], [")" +
                kLong.substr(0, 239) + "\", " + last + R"("3/5/2001", "10:20:30", 7.0]])"},
        {"wk1", "rows.wk1", {}, kReport,
            R"([["Z³rich Ç ?? a;b", 3.5, 1234567.123456, "12/31/2002 23:59:59:5", "12/31/2002", )"
            R"("08:00:00", -4.0], ["say \"hi\"", "", "", "", "", "", ""], [")" +
                kLong.substr(0, 239) + "\", " + last + R"("3/5/2001", "10:20:30", 7.0]])"},
    };
    for (const Case& c : cases) {
        const std::string name = c.file;
        std::vector<std::string> args = {
            "saveas", c.report, "-o", dir.native(name), "--type", c.type};
        args.insert(args.end(), c.options.begin(), c.options.end());
        out.str("");
        ASSERT_EQ(reportflowCommand(args, out, err), 0) << c.type << err.str();
        EXPECT_EQ(out.str(), dir.native(name) + ": 3 rows\n");
        EXPECT_EQ(readBack("sheet", name), c.rows) << c.type;
    }
}

TEST_F(SaveAsFormatsTest, DBaseTablesReadBackWithPointsUnderACommaLocale)
{
    ScopedLocaleSettings comma({{u"sDecimal", u","}, {u"sThousand", u"."}});
    ASSERT_EQ(save("dbase3", "rows.dbf"), 0) << err.str();
    // The decimal too wide for its field is a field of "*", which the
    // reader takes for no value.
    EXPECT_EQ(readBack("dbf3", "rows.dbf"),
        R"({"rows_in_header": 3, "fields": [["S", "C", 255, 0], ["N", "N", 16, 0], )"
        R"(["D", "N", 17, 6], ["DT", "D", 8, 0], ["DA", "D", 8, 0], ["TI", "C", 8, 0], )"
        R"(["L", "N", 16, 0]], "records": [)"
        R"(["Zürich € ?? a;b", 3.5, 1234567.123456, "2002-12-31", "2002-12-31", "08:00:00", -4], )"
        R"(["say \"hi\"", 0, 0.0, null, null, "", 0], [")" +
            kLong.substr(0, 255) +
            R"(", -1234.5678, null, "2001-03-05", "2001-03-05", "10:20:30", 7]]})");
    ASSERT_EQ(save("8", "rows2.dbf", {"--header"}), 0) << err.str();
    EXPECT_EQ(readBack("dbf2", "rows2.dbf"),
        R"({"rows_in_header": 3, "record_length": 332, "fields": [["S", "C", 255], )"
        R"(["N", "N", 16], ["D", "N", 16], ["DT", "C", 10], ["DA", "C", 10], ["TI", "C", 8], )"
        R"(["L", "N", 16]], "records": [)"
        R"(["Zürich € ?? a;b", "3.5", "1234567.123456", "2002/12/31", "2002/12/31", "08:00:00", )"
        R"("-4"], ["say \"hi\"", "0", "0.0", "", "", "", "0"], [")" +
            kLong.substr(0, 255) + R"(", "-1234.5678", ")" + std::string(16, '*') +
            R"(", "2001/03/05", "2001/03/05", "10:20:30", "7"]]})");
}

TEST_F(SaveAsFormatsTest, XmlRowsReadBackThroughXmllint)
{
    // The default export template: ISO dates and times, "." in numbers,
    // nothing for null.
    shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str());
    const int32_t saved = save("xml", "my rows.2024.xml");
    shSetLoaderDirectory(nullptr);
    ASSERT_EQ(saved, 0) << err.str();
    const auto cells = [](const std::vector<std::string>& values) {
        const char* names[] = {"s", "n", "d", "dt", "da", "ti", "l"};
        std::string out = R"(["my_rows_row", [)";
        for (size_t i = 0; i < values.size(); ++i)
            out += std::string(i ? ", " : "") + "[\"" + names[i] + "\", \"" + values[i] + "\"]";
        return out + "]]";
    };
    EXPECT_EQ(readBack("xml", "my rows.2024.xml"),
        R"(["my_rows", [)" +
            cells({"Zürich € 日本 a;b", "3.5", "1234567.123456", "2002-12-31 23:59:59.500000",
                "2002-12-31", "08:00:00", "-4"}) +
            ", " + cells({R"(say \"hi\")", "", "", "", "", "", ""}) + ", " +
            cells({kLong, "-1234.5678", "12345678901.123456", "2001-03-05 10:20:30", "2001-03-05",
                "10:20:30", "7"}) +
            "]]");
}

TEST_F(SaveAsFormatsTest, RefusedSavesLeaveTheOldFile)
{
    std::string wide = "release 11;\ntable(";
    for (int i = 1; i <= 33; ++i)
        wide += "column=(type=char(2) name=c" + std::to_string(i) + " dbname=\"c" +
            std::to_string(i) + "\")\n";
    dir.write("wide.rfs", wide + ")\n");
    dir.write("keep.dbf", "old");
    EXPECT_EQ(reportflowCommand({"saveas", dir.native("wide.rfs"), "-o", dir.native("keep.dbf"),
                                    "--type", "dbase2"},
                  out, err),
        1);
    EXPECT_EQ(dir.read("keep.dbf"), "old");
    EXPECT_EQ(reportflowCommand({"saveas", dir.native("wide.rfs"), "-o", dir.native("keep.dbf"),
                                    "--type", "dbase3"},
                  out, err),
        0)
        << err.str();
    EXPECT_NE(dir.read("keep.dbf"), "old");
}

}  // namespace
