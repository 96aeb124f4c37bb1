// Tab-separated text and CSV: quoting, line ranges, columns, the sources
// (text, file, clipboard) and the faults of damaged input.

#include <string>

#include "engine/data/row_reset.h"
#include "engine/import/import_data_txt.h"
#include "platform/ui/dialog.h"
#include "platform/window/clipboard.h"
#include "tests/engine/import/import_fixture.h"

namespace {

using import_fixture::BoxAnswer;
using import_fixture::kFourColumns;
using Rows = std::vector<std::string>;

// Feeds small delimited inputs to the importer and compares both the result code and the full text
// of the rows. Most tests are tables of cases, each run on a newly compiled report, so the rows
// compared come from that case alone. The input goes through rfImportFile, except where the chunk
// size has to be set; there the importer class is driven directly. A result above zero is the
// number of lines imported, and the named RF_IMPORT_ codes stand for the ways an import can end
// without that.
class TextImport : public import_fixture::ImportTest { };

TEST_F(TextImport, FieldsLinesAndQuotes)
{
    // The format decides how a field is split: a comma is plain text in a tab file, while quotes
    // work in both formats. Fields missing at the end of a line leave null items.
    struct Case {
        const char* what;
        const char16_t* text;
        uint16_t format;
        Rows rows;
    } cases[] = {
        {"a line end inside quotes", u"\"x\r\ny\",1\r\nq,2\r\n", RF_IMPORT_CSV,
            {"x\r\ny|1|-|-", "q|2|-|-"}},
        {"text after the closing quote is dropped", u"\"ab\"cd,5", RF_IMPORT_CSV, {"ab|5|-|-"}},
        {"fields unchanged", u" a b ,7\n", RF_IMPORT_CSV, {" a b |7|-|-"}},
        {"tabs, fewer fields", u"one\t1\ntwo\n", RF_IMPORT_TAB, {"one|1|-|-", "two|-|-|-"}},
        {"lone CR, empty line", u"a\t1\r\rb\t2", RF_IMPORT_TAB, {"a|1|-|-", "-|-|-|-", "b|2|-|-"}},
        {"a comma in a tab file", u"a,b\t3", RF_IMPORT_TAB, {"a,b|3|-|-"}},
        {"quotes in a tab file", u"\"a\tb\"\t3", RF_IMPORT_TAB, {"a\tb|3|-|-"}},
        {"no final line end", u"a,1", RF_IMPORT_CSV, {"a|1|-|-"}},
        {"date and long", u"d,2,12/31/2004,-7", RF_IMPORT_CSV, {"d|2|12/31/2004|-7"}},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = compile(kFourColumns);
        ASSERT_NE(r, nullptr);
        const int32_t lines = importText(r, c.text, c.format);
        // An empty line counts and makes a row of nulls: "a\t1\r\rb\t2" has two lone CRs, so it
        // gives three lines with an empty one in the middle.
        EXPECT_EQ(lines, static_cast<int32_t>(c.rows.size())) << c.what;
        EXPECT_EQ(rows(r), c.rows) << c.what;
    }
    // Doubled quotes inside quotes.
    RFReportRecord* r = compile(u"release 11;\r\ntable(column=(type=char(40) name=a dbname=\"a\") "
                                u"column=(type=char(40) name=b dbname=\"b\"))\r\n");
    ASSERT_EQ(importText(r, u"a,\"b \"\"x\"\" c\"", RF_IMPORT_CSV), 1);
    EXPECT_EQ(rows(r), Rows{"a|b \"x\" c"});
}

TEST_F(TextImport, LineAndColumnRanges)
{
    const char16_t* text = u"l1,1\nl2,2\nl3,3\nl4,4\nl5,5\n";
    struct Case {
        int32_t firstLine, lastLine;
        int16_t firstColumn, lastColumn, firstReportColumn;
        int32_t result;
        Rows rows;
    } cases[] = {
        {3, 4, 1, 0, 1, 2, {"l3|3|-|-", "l4|4|-|-"}},
        {6, 0, 1, 0, 1, RF_IMPORT_NOTHING, {}},
        {5, 0, 1, 0, 1, 1, {"l5|5|-|-"}},
        {-4, 2, 1, 0, 1, 2, {"l1|1|-|-", "l2|2|-|-"}},
        {1, 1, 2, 0, 1, 1, {"1|-|-|-"}},
        {1, 1, 1, 1, 1, 1, {"l1|-|-|-"}},
        {1, 1, 2, 0, 2, 1, {"-|1|-|-"}},
        {3, 2, 1, 0, 1, RF_IMPORT_BAD_ARGUMENTS, {}},
        {1, 0, 1, 0, 9, RF_IMPORT_BAD_ARGUMENTS, {}},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = compile(kFourColumns);
        EXPECT_EQ(importText(r, text, RF_IMPORT_CSV, c.firstLine, c.lastLine, c.firstColumn,
                      c.lastColumn, c.firstReportColumn),
            c.result)
            << c.firstLine << ".." << c.lastLine << " columns " << c.firstColumn;
        EXPECT_EQ(rows(r), c.rows) << c.firstLine << ".." << c.lastLine;
    }
}

TEST_F(TextImport, ColumnsThatTakeNoValueArePassedOver)
{
    RFReportRecord* r = compile(u"release 11;\r\n"
                                u"table(column=(type=char(10) name=a dbname=\"a\") "
                                u"column=(compute=\"1\" name=b) "
                                u"column=(type=char(10) name=c dbname=\"c\") "
                                u"column=(type=char(10) name=d dbname=\"d\"))\r\n");
    ASSERT_NE(r, nullptr);
    // The computed column 2 uses up no field, so the three fields land in columns 1, 3 and 4.
    EXPECT_EQ(importText(r, u"x,y,z", RF_IMPORT_CSV), 1);
    EXPECT_EQ(item(r, 1, 1), "x");
    EXPECT_EQ(item(r, 1, 3), "y");
    EXPECT_EQ(item(r, 1, 4), "z");
}

TEST_F(TextImport, InitialValuesFillTheColumnsNotImported)
{
    RFReportRecord* r =
        compile(u"release 11;\r\n"
                u"table(column=(type=char(10) name=a dbname=\"a\") "
                u"column=(type=char(6) name=b dbname=\"b\" initial=\"spaces\") "
                u"column=(type=number name=c dbname=\"c\" initial=\"12.5\") "
                u"column=(type=char(10) name=d dbname=\"d\" initial=\"empty\"))\r\n");
    ASSERT_NE(r, nullptr);
    // One field is given for four columns. An initial value of "empty" is an empty string and not
    // a null, which is why the expected row ends in a bare "|" instead of "-".
    EXPECT_EQ(importText(r, u"x", RF_IMPORT_TAB), 1);
    // "spaces" in a char(6) column: one blank fewer than the limit.
    EXPECT_EQ(rows(r), Rows{"x|     |12.5|"});
    // An imported row counts as a new one.
    EXPECT_TRUE(r->table->primary->Row(0)->trailer->status & RF_ROW_NEW);
}

TEST_F(TextImport, ManyRowsGiveTheirMemoryBackOnceFreed)
{
    RFReportRecord* r = compile(kFourColumns);
    ASSERT_NE(r, nullptr);
    std::u16string text;
    // The letter and the last digit vary with the row. The last row has i = 39999, and 39999 % 26
    // = 11 gives "l" while 39999 % 10 = 9 gives "9", the two values checked below.
    for (int i = 0; i < 40000; ++i)
        text += u"name " + std::u16string(1, u'a' + i % 26) + u"\t" + u"12.5\t2024-02-29\t" +
            std::u16string(1, u'0' + i % 10) + u"\r\n";
    auto poolBytes = [r] {
        MemStats stats;
        memContextStats(r->context, &stats);
        return stats.poolBytes;
    };
    // Measured after compiling, so the report's own memory stays out of the difference.
    const size_t before = poolBytes();
    EXPECT_EQ(importText(r, text.c_str(), RF_IMPORT_TAB), 40000);
    EXPECT_EQ(item(r, 40000, 1), "name l");
    EXPECT_EQ(item(r, 40000, 4), "9");
    const size_t imported = poolBytes() - before;
    // The import must have taken more than 4 MiB; otherwise the comparison after freeing would say
    // little.
    EXPECT_GT(imported, size_t{4} << 20);
    tblFreeAllRows(r, false);
    // Less than an eighth of what the import took may remain, which leaves room for some pool
    // memory being kept.
    EXPECT_LT(poolBytes() - before, imported / 8);
}

TEST_F(TextImport, FilesByNameAndExtension)
{
    ScratchDirectory dir;
    dir.write("data.csv", "a,1\r\nb,2\r\n");
    dir.write("data.txt", "t\t3\r\n");
    dir.write("data.dat", "x");
    // With the CSV format a bare "data" finds data.csv, but without a format it does not find
    // data.txt. When the extension chooses the format, an unknown one and a missing one give the
    // same code. The clipboard cannot be combined with the DBF format, and that is refused even
    // though the named file exists.
    struct Case {
        const char* name;
        uint16_t flags;
        int32_t result;
        Rows rows;
    } cases[] = {
        {"data", RF_IMPORT_FILE | RF_IMPORT_CSV, 2, {"a|1|-|-", "b|2|-|-"}},
        {"data.csv", RF_IMPORT_BY_EXTENSION, 2, {"a|1|-|-", "b|2|-|-"}},
        {"data.txt", RF_IMPORT_BY_EXTENSION, 1, {"t|3|-|-"}},
        {"data", RF_IMPORT_FILE, RF_IMPORT_CANNOT_READ, {}},
        {"data.dat", RF_IMPORT_BY_EXTENSION, RF_IMPORT_BAD_EXTENSION, {}},
        {"data", RF_IMPORT_BY_EXTENSION, RF_IMPORT_BAD_EXTENSION, {}},
        {"missing.csv", RF_IMPORT_FILE | RF_IMPORT_CSV, RF_IMPORT_CANNOT_READ, {}},
        {"data.csv", RF_IMPORT_CLIPBOARD | RF_IMPORT_DBF, RF_IMPORT_BAD_ARGUMENTS, {}},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = compile(kFourColumns);
        EXPECT_EQ(importFile(r, dir.wide(c.name), c.flags), c.result) << c.name;
        EXPECT_EQ(rows(r), c.rows) << c.name;
    }
}

TEST_F(TextImport, EncodingsOfFiles)
{
    ScratchDirectory dir;
    dir.write("utf8.csv", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9,1\r\n");
    // There is no byte-order mark here and the bytes are not valid UTF-8, so the file is read in
    // the ANSI code page, where E9 is an accented e.
    dir.write("ansi.csv", "\xE9t\xE9,2\r\n");
    // The length is given because the text holds zero bytes: a two-byte mark and five two-byte
    // characters make 12. The zero before the "3" is written with three octal digits, so the digit
    // cannot join the escape.
    dir.write("utf16.csv", std::string("\xFF\xFE\xE9\0t\0\xE9\0,\0003\0", 12));
    // The zero byte inside the field comes back as a blank; without the length the string would
    // end at it.
    dir.write("nul.csv", std::string("a\0b,4\r\n", 7));
    // C3 opens a two-byte character but "(" cannot continue it. The mark has already fixed the
    // encoding as UTF-8, so there is no falling back to ANSI as in ansi.csv, and the good first
    // line is not kept either.
    dir.write("bad.csv",
        "\xEF\xBB\xBF"
        "ok,1\r\n\xC3(,2\r\n");
    struct Case {
        const char* name;
        int32_t result;
        Rows rows;
    } cases[] = {
        {"utf8.csv", 1, {"\xC3\xA9t\xC3\xA9|1|-|-"}},
        {"ansi.csv", 1, {"\xC3\xA9t\xC3\xA9|2|-|-"}},
        {"utf16.csv", 1, {"\xC3\xA9t\xC3\xA9|3|-|-"}},
        {"nul.csv", 1, {"a b|4|-|-"}},
        // Bytes that are no UTF-8 fail the read; nothing is imported.
        {"bad.csv", RF_IMPORT_CANNOT_READ, {}},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = compile(kFourColumns);
        EXPECT_EQ(importFile(r, dir.wide(c.name), RF_IMPORT_FILE | RF_IMPORT_CSV), c.result)
            << c.name;
        EXPECT_EQ(rows(r), c.rows) << c.name;
    }
}

TEST_F(TextImport, DamagedTextKeepsItsColumns)
{
    // A quote that never closes is an ordinary character: the lines after
    // it stay lines of their own.
    RFReportRecord* r = compile(kFourColumns);
    // The unclosed quote stays in the value, and the comma after it still separates fields.
    EXPECT_EQ(importText(r, u"\"open,1\nb,2\n", RF_IMPORT_CSV), 2);
    EXPECT_EQ(rows(r), (Rows{"\"open|1|-|-", "b|2|-|-"}));

    // A byte-order mark inside the text (two files put together) is skipped
    // before a field, so a quoted field after it is still quoted.
    r = compile(kFourColumns);
    EXPECT_EQ(importText(r, u"a,1\r\n\xFEFF\"b,c\",2\r\n", RF_IMPORT_CSV), 2);
    EXPECT_EQ(rows(r), (Rows{"a|1|-|-", "b,c|2|-|-"}));

    // A line longer than a read chunk of the file stays one line.
    ScratchDirectory dir;
    const std::string longText(70000, 'x');
    dir.write("long.csv", longText + ",1\r\nz,2\r\n");
    // The column is declared one longer than the text, since a char column holds one character
    // fewer than its limit.
    r = compile(u"release 11;\r\ntable(column=(type=char(70001) name=a dbname=\"a\") "
                u"column=(type=number name=b dbname=\"b\"))\r\n");
    EXPECT_EQ(importFile(r, dir.wide("long.csv"), RF_IMPORT_FILE | RF_IMPORT_CSV), 2);
    EXPECT_EQ(rows(r), (Rows{longText + "|1", "z|2"}));
}

TEST_F(TextImport, ChunkEndsFallInsideFieldsLineEndsAndCharacters)
{
    // A file is decoded a chunk at a time: every chunk size from one
    // character up puts the chunk's end at every place of these files.
    struct Case {
        const char* what;
        // A std::string rather than a literal pointer, because some files contain zero bytes and
        // the size sets how many chunk sizes are tried.
        std::string bytes;
        uint16_t format;
        int32_t firstLine;
        int32_t result;
        Rows rows;
    } cases[] = {
        {"a quoted field with a line end and pairs", "\"x\r\ny \"\"q\"\"\"tail,1\r\nq,2\r\n",
            RF_IMPORT_CSV, 1, 2, {"x\r\ny \"q\"|1|-|-", "q|2|-|-"}},
        {"the first line after a quoted line end", "\"x\r\ny\",1\r\nq,2\r\n", RF_IMPORT_CSV, 2, 1,
            {"q|2|-|-"}},
        {"CR LF, lone CR, empty lines", "a\t1\r\rb\t2\r\n\r\nc\t3", RF_IMPORT_TAB, 1, 5,
            {"a|1|-|-", "-|-|-|-", "b|2|-|-", "-|-|-|-", "c|3|-|-"}},
        {"only a final line end after the first line", "a,1\r\n", RF_IMPORT_CSV, 2,
            RF_IMPORT_NOTHING, {}},
        {"UTF-8 of two, three and four bytes",
            "\xEF\xBB\xBF\xC3\xA9,1\r\n\xE2\x82\xAC,2\r\n\xF0\x9D\x84\x9E,3", RF_IMPORT_CSV, 1, 3,
            {"\xC3\xA9|1|-|-", "\xE2\x82\xAC|2|-|-", "\xF0\x9D\x84\x9E|3|-|-"}},
        {"UTF-16 with a surrogate pair",
            std::string("\xFF\xFE\x34\xD8\x1E\xDD,\0005\0\r\0\n\0z\0,\0006\0", 20), RF_IMPORT_CSV,
            1, 2, {"\xF0\x9D\x84\x9E|5|-|-", "z|6|-|-"}},
        {"a quote that never closes", "\"open,1\nb,2\n", RF_IMPORT_CSV, 1, 2,
            {"\"open|1|-|-", "b|2|-|-"}},
        {"a NUL and a mark mid-file",
            std::string("\xEF\xBB\xBF"
                        "a\0b,4\r\n\xEF\xBB\xBF\"c,d\",5",
                20),
            RF_IMPORT_CSV, 1, 2, {"a b|4|-|-", "c,d|5|-|-"}},
        {"bytes that are no UTF-8 after the first lines",
            "\xEF\xBB\xBFok,1\r\nok,2\r\nok,3\r\n\xC3(,4\r\n", RF_IMPORT_CSV, 1,
            RF_IMPORT_CANNOT_READ, {}},
    };
    ScratchDirectory dir;
    for (const Case& c : cases) {
        dir.write("chunks.txt", c.bytes);
        // Kept in a variable of its own because args holds only a pointer to its characters, and
        // it is used by every importer in the loop below.
        const std::u16string name = dir.wide("chunks.txt");
        const RFImportArgs args{name.c_str(), static_cast<uint16_t>(RF_IMPORT_FILE | c.format),
            c.firstLine, 0, 1, 0, 1};
        // The last size is one more than the byte count. Characters never outnumber bytes, so that
        // round takes the whole file in one chunk; "a,1\r\n" has 5 bytes and is run with sizes 1
        // to 6.
        for (int32_t chunk = 1; chunk <= static_cast<int32_t>(c.bytes.size()) + 1; ++chunk) {
            RFReportRecord* r = compile(kFourColumns);
            RFImportDataTXT importer(r, r->context, nullptr, args);
            // The chunk size has to be set before Run, and rfImportFile has no argument for it.
            importer.SetChunkCharacters(chunk);
            EXPECT_EQ(importer.Run(), c.result) << c.what << ", chunk " << chunk;
            // Rows must not depend on where a chunk ends. In the damaged UTF-8 case three good
            // lines come before the bad bytes, and with small chunks they are decoded well before
            // the failure, yet no row may be left behind.
            EXPECT_EQ(rows(r), c.rows) << c.what << ", chunk " << chunk;
        }
    }
}

TEST_F(TextImport, RejectedValuesAskWhetherToGoOn)
{
    const char16_t* text = u"a,x\nb,2\n";
    auto compileWithBoxes = [&] {
        RFReportRecord* r = compile(kFourColumns);
        // Compiled reports start with message boxes turned off, as the last block asserts, so the
        // flag is cleared to let the question appear.
        r->stateB &= ~RF_B_NO_MESSAGE_BOXES;
        return r;
    };
    {
        // Each answer lives in a block of its own, so one responder is gone before the next
        // registers.
        BoxAnswer yes(IDYES);
        RFReportRecord* r = compileWithBoxes();
        EXPECT_EQ(importText(r, text, RF_IMPORT_CSV), 2);
        EXPECT_EQ(rows(r), (Rows{"a|-|-|-", "b|2|-|-"}));
        ASSERT_EQ(yes.boxes.size(), 2u);  // the item error, then the question
        EXPECT_EQ(yes.boxes[1].text, u"Item validation error on IMPORT. Continue IMPORT?");
        EXPECT_EQ(yes.boxes[1].caption, u"Reportflow Error");
    }
    {
        BoxAnswer no(IDNO);
        RFReportRecord* r = compileWithBoxes();
        EXPECT_EQ(importText(r, text, RF_IMPORT_CSV), RF_IMPORT_STOPPED);
        EXPECT_EQ(rows(r), Rows{"a|-|-|-"});
    }
    {
        // Without message boxes the import stops at once.
        BoxAnswer yes(IDYES);
        RFReportRecord* r = compile(kFourColumns);
        ASSERT_TRUE(r->stateB & RF_B_NO_MESSAGE_BOXES);
        // No one can be asked, so the result is the same as answering No, and no box is shown.
        EXPECT_EQ(importText(r, text, RF_IMPORT_CSV), RF_IMPORT_STOPPED);
        EXPECT_TRUE(yes.boxes.empty());
    }
}

TEST_F(TextImport, Clipboard)
{
    RFReportRecord* r = compile(kFourColumns);
    // The leading mark must not become part of the first value, which is expected as plain "c1".
    vx::window::setClipboardText(nullptr,
        u"\xFEFF"
        u"c1\t10\nc2\t20\n");
    // No format flag is given, and the clipboard text is split at tabs. The source has no name, so
    // that is null.
    RFImportArgs args{nullptr, RF_IMPORT_CLIPBOARD, 1, 0, 1, 0, 1};
    EXPECT_EQ(rfImportFile(r, &args), 2);
    EXPECT_EQ(rows(r), (Rows{"c1|10|-|-", "c2|20|-|-"}));

    OpenClipboard(nullptr);
    // The clipboard can only be emptied while open. With no text on it the same arguments give a
    // read failure and not a result of no lines.
    EmptyClipboard();
    CloseClipboard();
    r = compile(kFourColumns);
    EXPECT_EQ(rfImportFile(r, &args), RF_IMPORT_CANNOT_READ);
}

}  // namespace
