// CSV and tab-separated files written by Python's csv module import as
// Python's csv.reader reads them back.

#include <string>

#include "tests/engine/import/import_fixture.h"
#include "tests/support/run_program.h"

namespace {

using Rows = std::vector<std::string>;

// The rows of the oracle's output, fields joined by "|" (an empty one as
// "-", as an item left null shows).
Rows oracleRows(const std::string& text)
{
    Rows rows;
    std::string row;
    std::string field;
    for (char c : text) {
        if (c == '\x1f') {
            row += (row.empty() ? "" : "|") + (field.empty() ? std::string("-") : field);
            field.clear();
        } else if (c == '\x1e') {
            rows.push_back(row);
            row.clear();
        } else {
            field.push_back(c);
        }
    }
    return rows;
}

class CsvOracle : public import_fixture::ImportTest { };

TEST_F(CsvOracle, FilesOfPythonsCsvModule)
{
    ScratchDirectory dir;
    std::string oracle;
    if (runProgram({"python3", VX_TEST_DATA_DIR "/import/write_csv.py", dir.native("a.csv"),
                       dir.native("a.txt")},
            &oracle) != 0)
        GTEST_SKIP() << "python3 is not installed";
    const Rows expected = oracleRows(oracle);
    ASSERT_EQ(expected.size(), 10u);
    const char16_t* table = u"release 11;\r\n"
                            u"table(column=(type=char(60) name=a dbname=\"a\") "
                            u"column=(type=char(60) name=b dbname=\"b\") "
                            u"column=(type=char(60) name=c dbname=\"c\") "
                            u"column=(type=char(60) name=d dbname=\"d\"))\r\n";
    RFReportRecord* r = compile(table);
    EXPECT_EQ(importFile(r, dir.wide("a.csv"), RF_IMPORT_BY_EXTENSION), 5);
    EXPECT_EQ(importFile(r, dir.wide("a.txt"), RF_IMPORT_BY_EXTENSION), 5);
    EXPECT_EQ(rows(r), expected);
}

}  // namespace
