// The SYLK, DIF, Lotus worksheet, dBASE and XML rows writers, driven as
// the save-as dispatcher drives them: the bytes each format fixes (record
// heads, header lengths, field layouts), the escapes that keep a value
// inside its record, the limits refused in `begin`, and numbers written
// with "." whatever the locale's decimal separator.

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "export/save_as_file.h"
#include "export/save_as_writer.h"
#include "export/xml_data_writer.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"
#include "tests/support/locale_settings.h"
#include "tests/support/scratch_directory.h"

using namespace std::string_literals;

namespace {

// One column as a writer's `addField` takes it. The tests keep a `std::vector<Column>` in the same
// order as the cells of each row, because a cell carries no column number and is matched to its
// column by position alone.
struct Column {
    const char16_t* name;
    // What the width means depends on the kind. For a decimal it is the number of decimals: 2
    // becomes a dBASE III field of 17 with 2 decimals. A dBASE text column of width 0 becomes a
    // field of 255.
    int32_t width;
    uint8_t kind;
};

// A cell: null, a text, a number, a date-time or a decimal.
using Cell = std::variant<std::monostate, std::u16string, double, ShDateTime, ShDecimal>;

ShDecimal decimal(const char16_t* text)
{
    ShDecimal d{};
    shAsciiToDec(&d, text);
    return d;
}

// A time alone is built on the date 1/1/1, and a date alone on midnight. `micro` counts millionths
// of a second, so 120000 is the fraction .12, which the DIF test expects as ":12" after the
// seconds.
ShDateTime when(int year, int month, int day, int hour, int minute, int second, int32_t micro)
{
    ShDateTime t{};
    dtSet(&t, year, month, day, hour, minute, second, micro);
    return t;
}

// Answers the untyped pointer `writeValue` takes, with null standing for a null cell. The pointer
// leads into the cell itself, so the cell must outlive its use; the visitor takes `const auto&`
// because a copy would be gone on return.
const void* pointerTo(const Cell& cell)
{
    return std::visit(
        [](const auto& v) -> const void* {
            using T = std::decay_t<decltype(v)>;
            // The order of the branches matters: a text must hand over its characters rather than
            // the address of its string object, while the last branch gives the address of the
            // number, date-time or decimal.
            if constexpr (std::is_same_v<T, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<T, std::u16string>)
                return v.c_str();
            else
                return &v;
        },
        cell);
}

// Each test gets a memory context and a scratch directory of its own, so files left by one test
// can't satisfy a check in another.
class RowWriters : public ::testing::Test {
protected:
    void SetUp() override { memory = memContextCreate(0); }
    void TearDown() override { memContextDestroy(memory); }

    // Saves the rows through the writer of the type into "out" and answers
    // the file's bytes; `result` is 1 when every call succeeded.
    std::string save(int32_t type, const std::vector<Column>& columns,
        const std::vector<std::vector<Cell>>& rows, int32_t options = 0, int32_t encoding = 8,
        const std::string& name = "out", int32_t* result = nullptr)
    {
        std::unique_ptr<RFSaveAsWriter> writer = rfSaveAsCreateWriter(type);
        EXPECT_NE(writer, nullptr);
        const std::u16string path = dir.wide(name);
        RFSaveAsFile* file =
            writer->begin(memory, nullptr, path.c_str(), static_cast<int32_t>(rows.size()),
                static_cast<int32_t>(columns.size()), options, encoding);
        // `&=` doesn't short-circuit: after a failed field or value the remaining calls still run,
        // and `end` is reached in any case to close the file. One 0 along the way keeps the result
        // at 0.
        int32_t ok = file ? 1 : 0;
        if (!file) {
            if (result)
                *result = 0;
            return {};
        }
        for (const Column& c : columns)
            ok &= writer->addField(file, c.name, c.width, c.kind);
        for (const auto& row : rows)
            for (const Cell& cell : row)
                ok &= writer->writeValue(file, pointerTo(cell));
        ok &= writer->end(file);
        if (result)
            *result = ok;
        // The bytes can be read only after `end`, which completes the file under its own name.
        return dir.read(name);
    }

    MemContext* memory = nullptr;
    ScratchDirectory dir;
};

// Reduces little-endian UTF-16 to one char per unit. A unit with a nonzero high byte becomes "?",
// so the signature FF FE shows up as the leading "?" in the DIF test. An odd last byte is dropped.
std::string utf16le(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
    return out;
}

TEST_F(RowWriters, SylkCellsCarryTheirRowOnlyWhereARowBegins)
{
    const std::vector<Column> columns = {
        {u"a;b", 5, RF_KIND_STRING}, {u"n", 8, RF_KIND_NUMBER}, {u"d", 2, RF_KIND_DECIMAL}};
    const std::vector<std::vector<Cell>> rows = {
        {std::u16string(u"x;\"y\"\r\nz"), 3.5, decimal(u"-1.25")},
        {Cell{}, Cell{}, Cell{}},
    };
    // The numbers keep their "." under a locale whose separator is ",".
    ScopedLocaleSettings comma({{u"sDecimal", u","}, {u"sThousand", u"."}});
    // A semicolon is doubled since it separates SYLK fields, and CR and LF each become a space,
    // hence the two spaces before z. The B record counts the data rows without the header: Y2,
    // though the last cell is in row 3.
    EXPECT_EQ(save(RF_WRITER_SYLK, columns, rows, RF_SAVE_HEADER),
        "ID;PVX\r\nB;Y2;X3\r\n"
        "C;Y1;X1;K\"a;;b\"\r\nC;X2;K\"n\"\r\nC;X3;K\"d\"\r\n"
        "C;Y2;X1;K\"x;;\"y\"  z\"\r\nC;X2;K3.5\r\nC;X3;K-1.25\r\n"
        "C;Y3;X1;K\"\"\r\nC;X2;K0\r\nC;X3;K0.0\r\n"
        "E\r\n");
    // Without the header the first data cell is in row 1.
    const std::string bare = save(RF_WRITER_SYLK, columns, {rows[0]});
    EXPECT_EQ(bare.substr(0, 28), "ID;PVX\r\nB;Y1;X3\r\nC;Y1;X1;K\"x");
}

TEST_F(RowWriters, DifCarriesALabelPerColumnWithOrWithoutHeader)
{
    const std::vector<Column> columns = {{u"say \"a\"", 5, RF_KIND_STRING},
        {u"n", 8, RF_KIND_NUMBER}, {u"t", 8, RF_KIND_DATETIME}, {u"d", 2, RF_KIND_DECIMAL}};
    const std::vector<std::vector<Cell>> rows = {
        {std::u16string(u"q\"\r\nr"), Cell{}, when(2001, 3, 5, 10, 20, 30, 120000), Cell{}},
    };
    ScopedLocaleSettings comma({{u"sDecimal", u","}});
    // The title under TABLE is expected to be the full target path, so the expected text has to be
    // built at run time.
    const std::string path = dir.native("out");
    const std::string text = utf16le(save(RF_WRITER_DIF, columns, rows));
    // The option for a header is off here, yet the labels are written. Quotes inside a text stay
    // single, CR and LF become two spaces, a null number is 0 and a null decimal 0.0.
    EXPECT_EQ(text,
        "?TABLE\r\n0,1\r\n\"" + path +
            "\"\r\n"
            "VECTORS\r\n0,4\r\n\"\"\r\nTUPLES\r\n0,1\r\n\"\"\r\n"
            "LABEL\r\n1,1\r\n\"say \"a\"\"\r\nLABEL\r\n2,1\r\n\"n\"\r\n"
            "LABEL\r\n3,1\r\n\"t\"\r\nLABEL\r\n4,1\r\n\"d\"\r\nDATA\r\n0,0\r\n\"\"\r\n"
            "-1,0\r\nBOT\r\n1,0\r\n\"q\"  r\"\r\n0,0\r\nV\r\n1,0\r\n\"3/5/2001 10:20:30:12\"\r\n"
            "0,0.0\r\nV\r\n-1,0\r\nEOD\r\n");
    // The encoding chosen: UTF-8 with its signature.
    const std::string utf8 = save(RF_WRITER_DIF, columns, rows, 0, 4);
    EXPECT_EQ(utf8.substr(0, 10), "\xEF\xBB\xBFTABLE\r\n");
}

// Builds the string from a list since a plain literal would be cut at its first zero byte when
// made into a `std::string`.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

TEST_F(RowWriters, LotusRecordsAreSizedByTheirBytes)
{
    const std::u16string longName(300, u'h');
    const std::vector<Column> columns = {
        {longName.c_str(), 0, RF_KIND_STRING}, {u"n", 8, RF_KIND_NUMBER}};
    const std::vector<std::vector<Cell>> rows = {
        {std::u16string(238, u'a'), 3.5},
        {std::u16string(u"Z\u00FCrich \u20AC \u65E5"), Cell{}},
        {Cell{}, Cell{}},
    };
    const std::string file = save(RF_WRITER_WK1, columns, rows, RF_SAVE_HEADER);
    // BOF and RANGE: 2 columns, 3 rows.
    ASSERT_GE(file.size(), 18u);
    EXPECT_EQ(file.substr(0, 18), bytes({0, 0, 2, 0, 6, 4, 6, 0, 8, 0, 0, 0, 0, 0, 2, 0, 3, 0}));
    size_t at = 18;
    struct Record {
        int opcode;
        int length;
        int column;
        int row;
    };
    std::vector<Record> records;
    std::vector<std::string> bodies;
    // Walks the records by their own lengths: two bytes of opcode, two of body length, both low
    // byte first, then the body. A wrong length throws off every record after it.
    while (at + 4 <= file.size()) {
        const int opcode = static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8;
        const int length =
            static_cast<uint8_t>(file[at + 2]) | static_cast<uint8_t>(file[at + 3]) << 8;
        const std::string body = file.substr(at + 4, static_cast<size_t>(length));
        // A cell's body starts with a format byte, then column and row of two bytes each. The low
        // bytes suffice for this small sheet. The closing record has no body, so the length is
        // checked before indexing.
        const int column = length >= 5 ? static_cast<uint8_t>(body[1]) : -1;
        const int row = length >= 5 ? static_cast<uint8_t>(body[3]) : -1;
        records.push_back({opcode, length, column, row});
        bodies.push_back(body);
        at += 4 + static_cast<size_t>(length);
    }
    // A last record claiming more bytes than are left would carry `at` past the end, and stray
    // bytes after it would leave `at` short.
    EXPECT_EQ(at, file.size());
    // The header name is cut at 239 bytes like any label; the text of 238
    // characters is whole; the null cells leave no record.
    ASSERT_EQ(records.size(), 6u);
    // A label's length is 5 bytes of cell head, the apostrophe, the text and a closing zero: 5 + 1
    // + 239 + 1 = 246 for the cut name, 5 + 1 + 238 + 1 = 245 for the whole text. A number takes 5
    // + 8 = 13. The header fills row 0, so data starts in row 1.
    const Record expected[] = {{15, 246, 0, 0}, {15, 8, 1, 0}, {15, 245, 0, 1}, {14, 13, 1, 1},
        {15, 17, 0, 2}, {1, 0, -1, -1}};
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].opcode, expected[i].opcode) << i;
        EXPECT_EQ(records[i].length, expected[i].length) << i;
        EXPECT_EQ(records[i].column, expected[i].column) << i;
        EXPECT_EQ(records[i].row, expected[i].row) << i;
    }
    // The `s` suffix keeps the zero bytes in the expected text; without it the literal would end
    // at the first one.
    EXPECT_EQ(bodies[0].substr(0, 6), "\x71\0\0\0\0'"s);
    EXPECT_EQ(bodies[0].back(), '\0');
    // The ANSI bytes of the text, a character the code page lacks as "?".
    EXPECT_EQ(bodies[4].substr(5), "'Z\xFCrich \x80 ?\0"s);
    double value = 0;
    // The number starts at offset 5 of the body, where a double need not be aligned, so its bytes
    // are copied rather than read through a cast pointer.
    std::memcpy(&value, bodies[3].data() + 5, sizeof value);
    EXPECT_EQ(value, 3.5);
}

TEST_F(RowWriters, LotusRefusesRowsItsRowFieldCannotHold)
{
    std::unique_ptr<RFSaveAsWriter> writer = rfSaveAsCreateWriter(RF_WRITER_WKS);
    // The header takes a row of its own, so it counts toward the limit of 65535: 65534 rows with a
    // header just fit, 65535 with one make 65536 and are refused.
    struct Case {
        int32_t rows;
        int32_t options;
        bool made;
    } cases[] = {{65535, 0, true}, {65535, RF_SAVE_HEADER, false}, {65534, RF_SAVE_HEADER, true},
        {65536, 0, false}};
    for (const Case& c : cases) {
        const std::u16string path = dir.wide("big.wks");
        RFSaveAsFile* file = writer->begin(memory, nullptr, path.c_str(), c.rows, 1, c.options, 8);
        EXPECT_EQ(file != nullptr, c.made) << c.rows;
        if (file) {
            // No rows are written although `begin` was told of many. Marking the file failed makes
            // `end` discard it, so even the accepted cases leave nothing behind for the next one.
            file->failed = true;
            writer->end(file);
        }
        EXPECT_FALSE(dir.exists("big.wks"));
    }
}

// Reads an unsigned number stored low byte first, of at most 4 bytes: 02 01 gives 258. The inner
// cast to `uint8_t` keeps a byte from 0x80 up from being sign-extended over the higher bits.
uint32_t little(const std::string& bytes, size_t at, size_t size)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

TEST_F(RowWriters, DBaseFieldsAreExactlyTheirWidth)
{
    // The first two names agree in their first ten characters, the most a field name keeps here.
    // The second therefore has to come out different, as CUSTOMER_2 beside CUSTOMER_N.
    const std::vector<Column> columns = {{u"customer_name_1", 0, RF_KIND_STRING},
        {u"customer_name_2", 3, RF_KIND_STRING}, {u"n", 8, RF_KIND_NUMBER},
        {u"d", 2, RF_KIND_DECIMAL}, {u"da", 11, RF_KIND_DATE}, {u"ti", 9, RF_KIND_TIME},
        {u"dt", 20, RF_KIND_DATETIME}};
    const std::vector<std::vector<Cell>> rows = {
        {std::u16string(u"x"), std::u16string(u"abcdef"), 3.5, decimal(u"-1.25"),
            when(2001, 3, 5, 0, 0, 0, 0), when(1, 1, 1, 8, 5, 9, 0),
            when(2002, 12, 31, 23, 59, 59, 0)},
        // Too wide for its field: a field of "*"; a null number is 0.
        {Cell{}, Cell{}, -123456789012.345, decimal(u"12345678901234.125"), Cell{}, Cell{}, Cell{}},
    };
    ScopedLocaleSettings comma({{u"sDecimal", u","}});
    struct Case {
        int32_t type;
        // dBASE III sizes its header by the columns: 32 bytes, 32 for each of the 7 fields and an
        // end byte make 257. dBASE II always reserves 32 descriptors of 16 bytes: 8 + 512 + 1 =
        // 521.
        size_t header;
        std::vector<std::string> descriptors;  // name, type, width, decimals
        // Each record opens with a blank ahead of its fields; texts are padded on the right,
        // numbers on the left. The decimal of the second row needs 18 characters, too many for
        // either format, and is starred rather than rounded to its 2 decimals.
        std::string records;
    } cases[] = {
        {RF_WRITER_DBASE3, 32 * 7 + 33,
            {"CUSTOMER_N C 255 0", "CUSTOMER_2 C 3 0", "N N 16 0", "D N 17 2", "DA D 8 0",
                "TI C 8 0", "DT D 8 0"},
            " x" + std::string(254, ' ') + "abc" + std::string(13, ' ') + "3.5" +
                std::string(12, ' ') + "-1.25" + "20010305" + "08:05:09" + "20021231" + " " +
                std::string(258, ' ') + std::string(16, '*') + std::string(17, '*') +
                std::string(24, ' ')},
        {RF_WRITER_DBASE2, 521,
            {"CUSTOMER_N C 255 0", "CUSTOMER_2 C 3 0", "N N 16 0", "D N 16 0", "DA C 10 0",
                "TI C 8 0", "DT C 10 0"},
            " x" + std::string(254, ' ') + "abc" + std::string(13, ' ') + "3.5" +
                std::string(11, ' ') + "-1.25" + "2001/03/05" + "08:05:09" + "2002/12/31" + " " +
                std::string(258, ' ') + std::string(16, '*') + std::string(16, '*') +
                std::string(28, ' ')},
    };
    for (const Case& c : cases) {
        const std::string file = save(c.type, columns, rows);
        const bool iii = c.type == RF_WRITER_DBASE3;
        ASSERT_GT(file.size(), c.header) << c.type;
        EXPECT_EQ(file[0], iii ? 3 : 2);
        // The row count takes four bytes at offset 4 in dBASE III but two at offset 1 in dBASE II,
        // which is why the latter refuses 65536 rows.
        EXPECT_EQ(little(file, iii ? 4 : 1, iii ? 4 : 2), 2u);
        const size_t recordLength = little(file, iii ? 10 : 6, 2);
        if (iii) {
            EXPECT_EQ(little(file, 8, 2), c.header);
        }
        const size_t size = iii ? 32 : 16;
        for (size_t i = 0; i < c.descriptors.size(); ++i) {
            const std::string d = file.substr((iii ? 32 : 8) + size * i, size);
            // The name is padded with zeros, so `c_str()` ends it before the type letter at offset
            // 11. For dBASE II the decimals aren't read from the file; a 0 stands in the compared
            // text.
            const std::string text = std::string(d.c_str()) + " " + d[11] + " " +
                std::to_string(static_cast<uint8_t>(d[iii ? 16 : 12])) + " " +
                std::to_string(iii ? static_cast<uint8_t>(d[17]) : 0);
            EXPECT_EQ(text, c.descriptors[i]) << c.type;
        }
        // With 7 of 32 descriptors used, the dBASE II header ends in zero padding, and its 0D mark
        // follows the last used descriptor at 8 + 16 * 7 = 120.
        EXPECT_EQ(file[c.header - 1], iii ? '\x0D' : '\0');
        if (!iii) {
            EXPECT_EQ(file[8 + 16 * 7], '\x0D');
        }
        EXPECT_EQ(recordLength * 2, c.records.size()) << c.type;
        EXPECT_EQ(file.substr(c.header), c.records + "\x1A") << c.type;
    }
}

TEST_F(RowWriters, DBaseRefusesWhatItsHeaderCannotHold)
{
    // The widths are chosen to pass the record limit with the last field: 4 * 251 plus the leading
    // byte is 1005, over 1000, and 16 * 251 plus one is 4017, over 4000.
    struct Case {
        int32_t type;
        size_t columns;
        int32_t width;
        int32_t rows;
    } cases[] = {
        {RF_WRITER_DBASE2, 33, 1, 1},
        {RF_WRITER_DBASE3, 129, 1, 1},
        {RF_WRITER_DBASE2, 1, 1, 65536},
        // More than 1000 bytes a record in dBASE II, 4000 in dBASE III.
        {RF_WRITER_DBASE2, 4, 251, 1},
        {RF_WRITER_DBASE3, 16, 251, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<RFSaveAsWriter> writer = rfSaveAsCreateWriter(c.type);
        const std::u16string path = dir.wide("t.dbf");
        RFSaveAsFile* file = writer->begin(
            memory, nullptr, path.c_str(), c.rows, static_cast<int32_t>(c.columns), 0, 8);
        int32_t fields = 1;
        // `begin` knows the row and column counts but not the widths, so a record that is too long
        // can only be refused here. A null file skips the loop and counts as refused too.
        for (size_t i = 0; file && i < c.columns; ++i)
            fields &= writer->addField(file, u"c", c.width, RF_KIND_STRING);
        if (file) {
            EXPECT_EQ(fields, 0) << c.type << " " << c.columns;
            file->failed = true;
            writer->end(file);
        }
        EXPECT_FALSE(dir.exists("t.dbf")) << c.type << " " << c.columns;
    }
    // At the limits the tables are written.
    for (int32_t type : {RF_WRITER_DBASE2, RF_WRITER_DBASE3}) {
        const size_t n = type == RF_WRITER_DBASE2 ? 32 : 128;
        int32_t result = 0;
        const std::string file = save(type, std::vector<Column>(n, Column{u"c", 1, RF_KIND_STRING}),
            {std::vector<Cell>(n, std::u16string(u"y"))}, 0, 8, "t.dbf", &result);
        // The columns all share the name "c", so this also requires that repeated names don't fail
        // a save.
        EXPECT_EQ(result, 1) << type;
        // dBASE II: no descriptor is left, the header ends at byte 520.
        EXPECT_EQ(file.size(), (type == RF_WRITER_DBASE2 ? 521 : 32 * n + 33) + n + 2) << type;
        if (type == RF_WRITER_DBASE2) {
            EXPECT_EQ(file[520], '\x0D');
        }
    }
}

// Unlike `utf16le`, this keeps characters outside Latin-1 by joining both bytes of each unit, low
// byte first.
std::string decodeUtf16(const std::string& bytes)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(
            static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return utf16ToUtf8(text);
}

TEST_F(RowWriters, XmlNamesAreValidAndEveryAmpersandIsEscaped)
{
    const std::vector<Column> columns = {{u"(None)", 5, RF_KIND_STRING},
        {u"2nd col:x", 5, RF_KIND_STRING}, {u"n", 8, RF_KIND_NUMBER}};
    const std::vector<std::vector<Cell>> rows = {
        {std::u16string(u"&amp; & <a> \"q\" 'p'"), std::u16string(u"bell\u0007\r\nend\uFFFE"),
            -2.5},
        {Cell{}, Cell{}, Cell{}},
    };
    // The file name matters: up to its first dot, with the blank turned into an underscore, it
    // names the root element, and with "_row" added the row elements.
    const std::string file = save(RF_WRITER_XML, columns, rows, 0, 8, "my report.2024.xml");
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file.substr(0, 2), "\xFF\xFE");
    // An "&amp;" already in the data is escaped again, so a reader gets back the original text. CR
    // is written as a reference because a parser would otherwise fold CR LF into LF. U+0007 and
    // U+FFFE, which XML 1.0 doesn't allow, are dropped, and "(None)" becomes `column`.
    EXPECT_EQ(decodeUtf16(file.substr(2)),
        "<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\r\n<my_report>\r\n"
        "\t<my_report_row>\r\n"
        "\t\t<column>&amp;amp; &amp; &lt;a&gt; &quot;q&quot; 'p'</column>\r\n"
        "\t\t<_2nd_col_x>bell&#13;\nend</_2nd_col_x>\r\n\t\t<n>-2.5</n>\r\n"
        "\t</my_report_row>\r\n\t<my_report_row>\r\n"
        "\t\t<column></column>\r\n\t\t<_2nd_col_x></_2nd_col_x>\r\n\t\t<n></n>\r\n"
        "\t</my_report_row>\r\n</my_report>\r\n");
}

TEST(XmlElementName, IsAValidNameForAnyText)
{
    // A character that may stand in a name but not begin one gets an underscore in front; one not
    // allowed at all, the colon included, is replaced by an underscore. A surrogate pair is judged
    // as one character and kept, and only empty text takes the fallback here.
    struct Case {
        const char16_t* text;
        const char16_t* name;
    } cases[] = {
        {u"amount", u"amount"},
        {u"2024", u"_2024"},
        {u"-x", u"_-x"},
        {u"a b<c>", u"a_b_c_"},
        {u"ns:name", u"ns_name"},
        {u"\u00E9t\u00E9", u"\u00E9t\u00E9"},
        {u"\U0001D400x", u"\U0001D400x"},
        // A lone surrogate is no character.
        {u"a\xD800", u"a_"},
        {u"", u"fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rfXmlElementName(c.text, u"fallback"), c.name) << utf16ToUtf8(c.text);
}

}  // namespace
