// dBASE import: files written from the format by a Python script and read
// back by python3-dbfread as the oracle, dBASE II files, the date orders of
// "iDate", and headers that contradict themselves or their file.

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/engine/import/import_fixture.h"
#include "tests/runtime/locale/intl_fixture.h"
#include "tests/support/run_program.h"

namespace {

using Rows = std::vector<std::string>;

constexpr const char* kPython = "/usr/bin/python3";

// Name, amount and paid as their texts, and the day as a date.
const char16_t* const kDbfColumns = u"release 11;\r\n"
                                    u"table(column=(type=char(20) name=name dbname=\"name\") "
                                    u"column=(type=char(20) name=amount dbname=\"amount\") "
                                    u"column=(type=char(1) name=paid dbname=\"paid\") "
                                    u"column=(type=date name=day dbname=\"day\"))\r\n";

// Only text closed by a newline becomes a row: "a\nb" gives just "a", and an empty text gives no
// rows.
Rows lines(const std::string& text)
{
    Rows out;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        out.push_back(text.substr(at, end - at));
    return out;
}

// A record of a name (10 characters) and a quantity (6, to the right).
std::string record(char mark, const std::string& name, const std::string& quantity)
{
    // Makes 17 bytes: the mark, the name padded on the right and the quantity padded on the left.
    // The name must fit in 10 bytes and the quantity in 6, because the unsigned subtraction would
    // wrap on a longer one.
    return mark + (name + std::string(10 - name.size(), ' ')) +
        (std::string(6 - quantity.size(), ' ') + quantity);
}

// A dBASE II file: the header, 32 descriptors of 16 bytes (the list ends at
// one that starts with CR), one more byte, then the records.
std::string version2File(const std::vector<std::string>& records)
{
    std::string f(8, '\0');
    f[0] = 2;
    // The count is stored in a single byte, so the helper suits lists of at most 255 records.
    f[1] = static_cast<char>(records.size());
    f[6] = 1 + 10 + 6;  // record length
    auto descriptor = [](const char* name, char type, int length) {
        std::string d(16, '\0');
        std::memcpy(d.data(), name, std::strlen(name));
        d[11] = type;
        d[12] = static_cast<char>(length);
        return d;
    };
    f += descriptor("NAME", 'C', 10) + descriptor("QTY", 'N', 6);
    std::string end(16, '\0');
    end[0] = 0x0D;
    // The two real descriptors are followed by 30 fillers, so the records start at 8 + 32 * 16 + 1
    // = 521 however few fields are used.
    for (int i = 2; i < 32; ++i)
        f += end;
    f += '\0';
    for (const std::string& r : records)
        f += r;
    return f;
}

class DbfImport : public vx::test::IntlFixture {
protected:
    void TearDown() override
    {
        for (RFReportRecord* r : reports_)
            rfDestroyReport(r);
        IntlFixture::TearDown();
    }
    RFReportRecord* compile(const char16_t* source)
    {
        WCHAR error[256] = {};
        // A failed compile is reported with its error text but does not stop the test, since a
        // function that returns a value cannot use ASSERT. The caller then gets null.
        RFReportRecord* r = rfCompile(source, error, nullptr, RF_COMPILE_TRUSTED);
        EXPECT_NE(r, nullptr) << utf16ToUtf8(error);
        if (r)
            reports_.push_back(r);
        return r;
    }
    int32_t import(RFReportRecord* r, const std::u16string& name)
    {
        RFImportArgs args{name.c_str(), RF_IMPORT_FILE | RF_IMPORT_DBF, 1, 0, 1, 0, 1};
        return rfImportFile(r, &args);
    }
    Rows rows(RFReportRecord* r) { return import_fixture::rowTexts(r); }

    ScratchDirectory dir_;

private:
    // Every report that compiled, kept until TearDown destroys it, so tests must not destroy one
    // themselves.
    std::vector<RFReportRecord*> reports_;
};

TEST_F(DbfImport, FilesReadAsDbfreadReadsThem)
{
    // The module is probed on its own so that its absence skips the test, while a script that
    // fails later counts as a failure.
    if (runProgram({kPython, "-c", "import dbfread"}) != 0)
        GTEST_SKIP() << "python3-dbfread is not installed (scripts/setup installs it)";
    for (int version : {3, 131}) {
        const std::string file = dir_.native("v" + std::to_string(version) + ".dbf");
        std::string oracle;
        ASSERT_EQ(runProgram({kPython, VX_TEST_DATA_DIR "/import/write_dbf.py",
                                 std::to_string(version), file},
                      &oracle),
            0);
        RFReportRecord* r = compile(kDbfColumns);
        const Rows expected = lines(oracle);
        // Guards the comparison below: without it, an oracle that printed nothing would match an
        // import that read nothing.
        ASSERT_EQ(expected.size(), 3u);
        EXPECT_EQ(import(r, utf8ToUtf16(file)), 3) << version;
        EXPECT_EQ(rows(r), expected) << version;
    }
}

TEST_F(DbfImport, DateOrderOfTheProfile)
{
    const std::string file = dir_.native("d.dbf");
    std::string ignored;
    if (runProgram({kPython, VX_TEST_DATA_DIR "/import/write_dbf.py", "3", file}, &ignored) != 0)
        GTEST_SKIP() << "python3-dbfread is not installed (scripts/setup installs it)";
    // The day goes into a char(10) column here, unlike in kDbfColumns, so the item holds the date
    // as text and its order can be checked. A date such as "12/31/2004" fills the 10 characters
    // exactly.
    const char16_t* asText = u"release 11;\r\n"
                             u"table(column=(type=char(20) name=name dbname=\"name\") "
                             u"column=(type=char(20) name=amount dbname=\"amount\") "
                             u"column=(type=char(1) name=paid dbname=\"paid\") "
                             u"column=(type=char(10) name=day dbname=\"day\"))\r\n";
    for (auto [order, day] : {std::pair{u"0", "12/31/2004"}, std::pair{u"1", "31/12/2004"},
             std::pair{u"2", "2004/12/31"}}) {
        // The order is set before the import that has to follow it, and each turn compiles a new
        // report, so row 1 below comes from this turn's import.
        setIntl(u"iDate", order);
        RFReportRecord* r = compile(asText);
        EXPECT_EQ(import(r, utf8ToUtf16(file)), 3);
        EXPECT_EQ(import_fixture::itemText(r, 1, 4), day);
    }
}

TEST_F(DbfImport, Version2)
{
    // Three records are written, but the one marked '*' is skipped and not counted, so the import
    // answers 2. The 0x1A after the last record adds no row.
    dir_.write("v2.dbf",
        version2File(
            {record(' ', "Ann", "4"), record('*', "Gone", "1"), record(' ', "Bo", "-12")}) +
            "\x1A");
    RFReportRecord* r = compile(u"release 11;\r\n"
                                u"table(column=(type=char(10) name=name dbname=\"name\") "
                                u"column=(type=long name=qty dbname=\"qty\"))\r\n");
    EXPECT_EQ(import(r, dir_.wide("v2.dbf")), 2);
    EXPECT_EQ(rows(r), (Rows{"Ann|4", "Bo|-12"}));
}

TEST_F(DbfImport, FieldBytesAreCharactersOfTheAnsiCodePage)
{
    // Blanks and NULs at the ends are trimmed, a NUL inside reads as a
    // blank, and bytes above 127 are their code page 1252 characters; a field
    // of NULs is empty and leaves its item null ("-").
    dir_.write("ansi.dbf",
        version2File({record(' ', std::string(" A\0\xE9\x80\t\0", 7), std::string("\0 7", 3)),
            record(' ', std::string("\0\0\0", 3), "")}));
    RFReportRecord* r = compile(u"release 11;\r\n"
                                u"table(column=(type=char(10) name=name dbname=\"name\") "
                                u"column=(type=long name=qty dbname=\"qty\"))\r\n");
    EXPECT_EQ(import(r, dir_.wide("ansi.dbf")), 2);
    // The first name is trimmed of its leading blank and of the tab, NUL and padding behind it.
    // What remains is A, the inner NUL as a blank, then E9 and 80, which are C3 A9 and E2 82 AC in
    // UTF-8. The second quantity is all blanks and also ends up null.
    EXPECT_EQ(rows(r), (Rows{"A \xC3\xA9\xE2\x82\xAC|7", "-|-"}));
}

TEST_F(DbfImport, HeadersThatContradictTheFileAreRefused)
{
    // A good dBASE III file of two fields (NAME C 10, QTY N 6) and two records.
    std::string good(32, '\0');
    good[0] = 3;
    good[4] = 2;
    // This is 97, the offset of the first record: the 32-byte header, two descriptors of 32 bytes
    // and the CR that ends them. With two records of 17 bytes the whole file has 131 bytes.
    good[8] = 32 + 64 + 1;  // header length
    good[10] = 17;          // record length
    // Descriptors take 32 bytes here and hold the field length at offset 16, where version2File
    // uses 16 bytes and offset 12.
    auto descriptor = [](const char* name, char type, int length) {
        std::string d(32, '\0');
        std::memcpy(d.data(), name, std::strlen(name));
        d[11] = type;
        d[16] = static_cast<char>(length);
        return d;
    };
    good += descriptor("NAME", 'C', 10) + descriptor("QTY", 'N', 6) + "\r";
    good += record(' ', "Ann", "4") + record(' ', "Bo", "-12");
    // Changes one byte in a copy of the good file, so each patched case differs from it in a
    // single header value.
    auto patched = [&](size_t at, char byte) {
        std::string f = good;
        f[at] = byte;
        return f;
    };
    // The header length is set to its 16-bit maximum, 65535, but 2100 descriptors with no closing
    // CR need 32 + 2100 * 32 = 67232 bytes. The file is longer than the stated header and the
    // fields have length 0, so neither a short file nor a field beyond the record explains the
    // refusal.
    std::string many(32, '\0');
    many[0] = 3;
    many[8] = static_cast<char>(0xFF);
    many[9] = static_cast<char>(0xFF);
    many[10] = 1;
    for (int i = 0; i < 2100; ++i)
        many += descriptor("F", 'C', 0);
    // The numbers behind the patches: the fields need 1 + 10 + 6 = 17 bytes, more than a record of
    // 12; 0x40 in the high byte makes the header 16384 + 97 = 16481 bytes in a file of 131; and a
    // header of 40 ends inside the first descriptor. Cutting 3 bytes leaves 14 of the second
    // record's 17, while cutting 17 removes it whole, with the end mark in its place although the
    // header still counts two records.
    struct Case {
        const char* what;
        std::string bytes;
        int32_t result;
        size_t rows;
    } cases[] = {
        {"good", good, 2, 2},
        {"a version that is not 2, 3 or 131", patched(0, 5), RF_IMPORT_DBF_VERSION, 0},
        {"a field beyond the record", patched(10, 12), RF_IMPORT_DBF_SHORT, 0},
        {"a record length of 0", patched(10, 0), RF_IMPORT_DBF_SHORT, 0},
        {"a header longer than the file", patched(9, 0x40), RF_IMPORT_DBF_SHORT, 0},
        {"a header shorter than its fields", patched(8, 40), RF_IMPORT_DBF_SHORT, 0},
        {"more fields than a header holds", many, RF_IMPORT_DBF_SHORT, 0},
        {"a short header", good.substr(0, 20), RF_IMPORT_DBF_SHORT, 0},
        {"an empty file", "", RF_IMPORT_DBF_SHORT, 0},
        {"a record cut short", good.substr(0, good.size() - 3), RF_IMPORT_DBF_SHORT, 1},
        {"an end mark after the first record", good.substr(0, good.size() - 17) + "\x1A", 1, 1},
    };
    for (const Case& c : cases) {
        dir_.write("t.dbf", c.bytes);
        RFReportRecord* r = compile(u"release 11;\r\n"
                                    u"table(column=(type=char(10) name=name dbname=\"name\") "
                                    u"column=(type=long name=qty dbname=\"qty\"))\r\n");
        EXPECT_EQ(import(r, dir_.wide("t.dbf")), c.result) << c.what;
        // Rows are checked apart from the result because an error does not mean an empty report:
        // the record cut short answers RF_IMPORT_DBF_SHORT, yet the complete row before it stays.
        EXPECT_EQ(rows(r).size(), c.rows) << c.what;
    }
    RFReportRecord* r = compile(kDbfColumns);
    // A file that does not exist has its own result, distinct from the RF_IMPORT_DBF_SHORT of an
    // empty one.
    EXPECT_EQ(import(r, dir_.wide("missing.dbf")), RF_IMPORT_DBF_CANNOT_OPEN);
}

}  // namespace
