// The workbook and SQL writers made by the factory: the rows and columns a
// worksheet can number, and the names an SQL script can hold.  A refused
// save creates no file.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "export/save_as_file.h"
#include "export/save_as_writer.h"
#include "export/sql_writer.h"
#include "runtime/memory/mem_context.h"
#include "tests/support/scratch_directory.h"

namespace {

class WorkbookWriters : public ::testing::Test {
protected:
    void SetUp() override { memory = memContextCreate(0); }
    void TearDown() override { memContextDestroy(memory); }

    MemContext* memory = nullptr;
    ScratchDirectory dir;
};

TEST_F(WorkbookWriters, AWorksheetNumbersAtMost65535RowsAnd256Columns)
{
    struct Case {
        int32_t writer;
        int32_t rows;
        int32_t columns;
        int32_t options;
        bool begins;
    } cases[] = {
        {RF_WRITER_EXCEL8, 65535, 1, RF_SAVE_HEADER, true},
        {RF_WRITER_EXCEL8, 65536, 1, 0, false},
        {RF_WRITER_EXCEL8, 1, 256, 0, true},
        {RF_WRITER_EXCEL8, 1, 257, 0, false},
        {RF_WRITER_EXCEL5, 65535, 1, 0, true},
        // The header row is a row of the worksheet.
        {RF_WRITER_EXCEL5, 65535, 1, RF_SAVE_HEADER, false},
        {RF_WRITER_EXCEL5, 1, 257, 0, false},
        {RF_WRITER_EXCEL5, -1, 1, 0, false},
    };
    const std::u16string path = dir.wide("limits.xls");
    for (const Case& c : cases) {
        auto writer = rfSaveAsCreateWriter(c.writer);
        ASSERT_NE(writer, nullptr);
        RFSaveAsFile* file =
            writer->begin(memory, nullptr, path.c_str(), c.rows, c.columns, c.options, 0);
        EXPECT_EQ(file != nullptr, c.begins) << c.writer << " " << c.rows << " " << c.columns;
        if (file) {
            // Ended without its cells: the save failed, and nothing is written.
            file->failed = true;
            EXPECT_EQ(writer->end(file), 0);
        }
        EXPECT_FALSE(dir.exists("limits.xls"));
    }
}

TEST_F(WorkbookWriters, SqlNamesAreQuotedOrRefused)
{
    struct Case {
        std::u16string name;
        const char16_t* quoted;  // null: refused
    } cases[] = {
        {u"plain", u"\"plain\""},
        {u"select", u"\"select\""},
        {u"a\"b", u"\"a\"\"b\""},
        {u"x; DROP TABLE t; --", u"\"x; DROP TABLE t; --\""},
        {u"\u65e5\u672c\U0001F600", u"\"\u65e5\u672c\U0001F600\""},
        {u"", nullptr},
        {u"line\nend", nullptr},
        {u"tab\there", nullptr},
        {std::u16string(u"nul") + u'\0', nullptr},
        {u"lone\xD800", nullptr},
        {u"\xDC00", nullptr},
    };
    for (const Case& c : cases) {
        std::u16string out;
        EXPECT_EQ(rfSqlIdentifier(c.name, &out), c.quoted != nullptr);
        EXPECT_EQ(out, c.quoted ? c.quoted : u"");
    }
}

}  // namespace
