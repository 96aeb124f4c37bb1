/*
 * Saves report definitions and rows, reads them back, and checks both the round trip and the exact
 * bytes of the streams. Most tests start with a report from compileReady, save it through the
 * fixture into a memory tree or through rfSaveReportFile into a scratch directory, and load it
 * into a second report for comparison. Others build streams by hand with the small byte helpers
 * here, to reach byte orders, older versions and damage that a save does not produce. A report
 * must be made ready before rows are loaded into it, because the row streams are checked against
 * its columns. Storages, streams and coders are reference counted, and the raw pointers are
 * released by each test.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/files/portable_storage.h"
#include "engine/files/report_file.h"
#include "engine/files/report_file_loaders.h"
#include "engine/files/report_file_memory.h"
#include "engine/files/storage_wrappers.h"
#include "engine/image/report_image.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"
#include "tests/engine/files/report_file_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace report_file_fixture;

// Copies the value as the machine holds it, so the result is little-endian only on a little-endian
// host: 26 gives 1A 00 00 00.
std::string le32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// Takes the bytes by shifting, so the result does not depend on the host: 26 gives 00 00 00 1A.
std::string be32(uint32_t v)
{
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
        static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Runs one report through four containers, with and without row headers. Besides the rows, the
// syntax text of the two reports must match, so a definition that changed on the way fails even
// when the rows agree.
TEST(ReportFile, RowsOfAllBuffersWithOriginalsRoundTripInEveryContainer)
{
    ScratchDirectory dir;
    Report original(compileReady());
    ASSERT_NE(original.r, nullptr);
    spreadRows(original.r);
    struct Case {
        const char* name;
        bool headers;
        bool compound;
    };
    // The four cases pair both values of `headers` with both of `compound`. Only the memory case
    // never touches the disk; the other three close the file and open it again by its path.
    for (const Case& c :
        {Case{"memory, row headers", true, false}, Case{"compound file, row headers", true, true},
            Case{"portable file", false, false}, Case{"compound file", false, true}}) {
        SCOPED_TRACE(c.name);
        const std::u16string path = dir.wide(std::string(c.name) + ".rfr");
        IStorage* tree = nullptr;
        // Row headers are asked for through the `headers` argument of rfrSaveToStorage, which
        // rfSaveReportFile does not take, so both header cases save through a storage and a coder
        // of their own.
        if (c.headers && !c.compound) {
            tree = saveToMemory(original.r, true);
        } else if (c.headers) {
            RFStorage* root = nullptr;
            ASSERT_EQ(rfCreateDocfileStorage(path.c_str(), RF_CREATE_ELEMENT, 0, &root), S_OK);
            RFRFRFile* coder = rfrNewUnicodeFile();
            // The result counts the primary rows only: spreadRows moved one of the three to the
            // delete buffer, which leaves 2.
            EXPECT_EQ(rfrSaveToStorage(coder, root, original.r, true), 2);
            // The commit and the release of the root come before the file is opened again by its
            // path, so that the reader meets the finished contents.
            ASSERT_EQ(root->Commit(0), S_OK);
            root->Release();
            coder->Release();
            ASSERT_EQ(rfOpenStorage(path.c_str(), nullptr, RF_OPEN_FILE, nullptr, 0, &tree), S_OK);
        } else {
            ASSERT_EQ(rfSaveReportFile(original.r, path.c_str(),
                          c.compound ? RFFileContainer::Compound : RFFileContainer::Portable,
                          RFTextForm::Unicode),
                2);
            // StgIsStorageFile answers S_OK for a compound file and S_FALSE for any other existing
            // file, which proves that the requested container was really written.
            EXPECT_EQ(StgIsStorageFile(path.c_str()), c.compound ? S_OK : S_FALSE);
            ASSERT_EQ(rfOpenStorage(path.c_str(), nullptr, RF_OPEN_FILE, nullptr, 0, &tree), S_OK);
        }
        Report back(loadFromStorage(tree, c.headers));
        // Drops the test's own reference before anything is compared, so the loaded report has to
        // stand without it.
        tree->Release();
        ASSERT_NE(back.r, nullptr);
        WCHAR* a = Get_Describe(original.r, u"reportflow.syntax");
        WCHAR* b = Get_Describe(back.r, u"reportflow.syntax");
        EXPECT_EQ(std::u16string(a), std::u16string(b));
        // Each text goes back to the context of the report that was asked for it; the two reports
        // do not share one.
        memFree(original.r->context, a);
        memFree(back.r->context, b);
        // Without headers the file carries no status or ids, so only the items and their originals
        // can be compared.
        expectSameRows(original.r, back.r, c.headers);
    }
}

// Pins the stored layout byte by byte, so a change that both the writer and the reader follow, and
// that a round trip would miss, still fails here.
TEST(ReportFile, ElementsHaveTheirBytes)
{
    Report r(compileReady());
    spreadRows(r.r);
    Ref<IStorage> tree;
    tree.p = saveToMemory(r.r, true);
    const std::string info = get(tree.p, u"FSInfo");
    // The lengths are given explicitly because a plain literal would end at its first zero byte.
    // The element has 132 bytes, which is also its first word (0x84), and the second word, 0x6E,
    // is 110, the number in the row streams' signature.
    EXPECT_EQ(info, std::string("\x84\0\x6E\0", 4) + std::string(128, '\0'));
    EXPECT_EQ(get(tree.p, u"object").substr(0, 8), std::string("VRF1100\0", 8));
    const std::string source = get(tree.p, u"source");
    EXPECT_EQ(source.substr(0, 6), std::string("r\0e\0l\0", 6));
    // The source text is stored without a closing zero: its last UTF-16 unit must be a real
    // character.
    EXPECT_NE(source.substr(source.size() - 2), std::string("\0\0", 2));

    // The stream starts with 12 bytes: the signature and version in six, two more bytes, and the
    // column count. One descriptor of 530 bytes per column follows: 524 for the name, then a
    // 4-byte value, the type and the scale. The type of column 1 is therefore at 12 + 530 + 528 =
    // 1070.
    const std::string data = get(tree.p, u"data");
    EXPECT_EQ(data.substr(0, 12), std::string("DAT110\0\0", 8) + le32(kColumns));
    // Column 0: no name, the value 26, the type 16; column 1: its name.
    EXPECT_EQ(data.substr(12 + 524, 6), le32(26) + std::string("\x10\0", 2));
    EXPECT_EQ(data.substr(12 + 530, 4), std::string("s\0\0\0", 4));
    EXPECT_EQ(static_cast<uint8_t>(data[12 + 530 + 528]), RF_TYPE_CHAR);
    // The row count follows the last descriptor: 12 + 530 * 11 = 5842.
    const size_t rows = 12 + 530 * kColumns;
    EXPECT_EQ(data.substr(rows, 4), le32(2));
    // The first row: its 18-byte header, column 0's -1, then "uno".
    EXPECT_EQ(data.substr(rows + 4, 2), std::string("\0\x40", 2));  // modified
    // The count takes 4 bytes and the row header 18, so the items start at offset 22 from the
    // count. An item is its length and its bytes; the length -1 marks a null and has no bytes
    // after it. "uno" with its closing zero is 8 bytes of UTF-16.
    EXPECT_EQ(data.substr(rows + 22, 4), le32(0xFFFFFFFF));
    EXPECT_EQ(data.substr(rows + 26, 12), le32(8) + std::string("u\0n\0o\0\0\0", 8));

    // Originals: row 1 keeps "one" for column 1, row 2 a null original for
    // column 2 and "" has none kept... column 1 of row 2 was null before.
    const std::string originals = get(tree.p, u"original_data");
    // The originals have no column descriptors: the row count follows the 12-byte head directly,
    // and the first row starts at 16.
    EXPECT_EQ(originals.substr(0, 12), std::string("DAT110\0\0", 8) + le32(kColumns));
    EXPECT_EQ(originals.substr(12, 4), le32(2));
    EXPECT_EQ(originals.substr(16, 8), le32(0xFFFFFFFF) + le32(8));  // column 0, then "one"
    EXPECT_EQ(originals.substr(24, 8), std::string("o\0n\0e\0\0\0", 8));
    // Row 1 has "one" up to byte 32 and then only a 4-byte marker for each of the columns 2 to 10,
    // so row 2 starts at 32 + 4 * 9 = 68.
    const size_t second = 32 + 4 * (kColumns - 2);
    // Two markers are told apart here: -1 means that the item has no original, -2 that its
    // original was null. In the row stream itself -1 is the null item. Row 2 has -2 twice because
    // both its text and its number were null before spreadRows set them.
    EXPECT_EQ(originals.substr(second, 12), le32(0xFFFFFFFF) + le32(0xFFFFFFFE) + le32(0xFFFFFFFE));
    // The row-set lists: one set, saved.
    const std::string lists = get(tree.p, u"RSM");
    ASSERT_EQ(lists.size(), 16u);
    EXPECT_EQ(lists.substr(0, 4), le32(1));
    // Child definitions: none; the lookup stays empty.
    Ref<IStorage> children;
    ASSERT_EQ(
        tree->OpenStorage(u"rfstg", nullptr, RF_OPEN_ELEMENT, nullptr, 0, children.out()), S_OK);
    // An empty result is not the same as a missing stream, for which the helper gives "<missing>":
    // the lookup has to exist even without children.
    EXPECT_EQ(get(children.p, u"rflookup"), "");
}

// The report is used as compiled, so only its primary buffer has rows. The streams of the other
// two buffers must be absent rather than empty, while "original_data" is written although no item
// was changed.
TEST(ReportFile, BuffersWithoutRowsWriteNoStreams)
{
    Report r(compileReady());
    Ref<IStorage> tree;
    tree.p = saveToMemory(r.r, false);
    for (const char16_t* name :
        {u"data_deleted", u"data_filtered", u"original_data_deleted", u"original_data_filtered"})
        EXPECT_EQ(get(tree.p, name), "<missing>");
    EXPECT_NE(get(tree.p, u"original_data"), "<missing>");
}

// The version decides whether text is read as ANSI or UTF-16. "FSInfo" is asked first and wins
// over "object"; the object header counts only when it is alone, and one too short to hold its
// 8-byte signature gives the ANSI coder.
TEST(ReportFile, CoderFollowsFileInfoThenObjectHeader)
{
    struct Case {
        const char* name;
        std::string info;    // empty: no "FSInfo"
        std::string object;  // empty: no "object"
        RFTextForm form;
    };
    // 0x63 is 99, the last version read as ANSI, while the object beside it in the first case says
    // 1100. The answer therefore shows which element was believed.
    const std::string version99 = std::string("\x84\0\x63\0", 4) + std::string(128, '\0');
    const Case cases[] = {
        {"FSInfo 99 beats object 1100", version99, "VRF1100\0" + le32(0), RFTextForm::Ansi},
        {"FSInfo 110", std::string("\x84\0\x6E\0", 4), "", RFTextForm::Unicode},
        {"object 0500", "", std::string("VRF0500\0", 8) + le32(0), RFTextForm::Ansi},
        {"object 1100", "", std::string("VRF1100\0", 8) + le32(0), RFTextForm::Unicode},
        {"short object", "", "VRF1100", RFTextForm::Ansi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<IStorage> tree;
        ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, tree.out()), S_OK);
        // An empty string leaves the element out altogether; an element of zero bytes would be a
        // different case.
        if (!c.info.empty())
            put(tree.p, u"FSInfo", c.info);
        if (!c.object.empty())
            put(tree.p, u"object", c.object);
        RFStorage* root = nullptr;
        rfCreateWinStorage(tree.p, 0, &root);
        RFRFRFile* coder = nullptr;
        ASSERT_EQ(rfrChooseCoder(root, &coder), S_OK);
        EXPECT_EQ(coder->Form(), c.form);
        coder->Release();
        root->Release();
    }
    Ref<IStorage> empty;
    ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, empty.out()), S_OK);
    RFStorage* root = nullptr;
    rfCreateWinStorage(empty.p, 0, &root);
    RFRFRFile* coder = nullptr;
    // With neither element there is nothing to decide by: the call fails and the coder pointer
    // stays null, so there is none to release.
    EXPECT_EQ(rfrChooseCoder(root, &coder), E_FAIL);
    EXPECT_EQ(coder, nullptr);
    // A named row stream: the ANSI coder for the versions 1 to 99.
    put(empty.p, u"old", std::string("DAT50\0\0\0", 8) + le32(0));
    put(empty.p, u"new", std::string("DAT110\0\0", 8) + le32(0));
    // The two streams were added after `root` was made over the same tree, and they are found
    // through it all the same.
    ASSERT_EQ(rfrChooseCoderForStream(root, u"old", &coder), S_OK);
    EXPECT_EQ(coder->Form(), RFTextForm::Ansi);
    coder->Release();
    ASSERT_EQ(rfrChooseCoderForStream(root, u"new", &coder), S_OK);
    EXPECT_EQ(coder->Form(), RFTextForm::Unicode);
    coder->Release();
    EXPECT_EQ(rfrChooseCoderForStream(root, u"none", &coder), E_FAIL);
    root->Release();
}

// The compiled image is only a shortcut: when it cannot be read, the definition is compiled again
// from the stored source and the rows load as usual. Only when both are unusable is there no
// report.
TEST(ReportFile, DamagedImageFallsBackToTheSource)
{
    Report r(compileReady());
    Ref<IStorage> tree;
    tree.p = saveToMemory(r.r, false);
    put(tree.p, u"object", std::string("VRF1100\0", 8) + le32(3) + "junk");
    Report back(loadFromStorage(tree.p, false));
    ASSERT_NE(back.r, nullptr);
    EXPECT_EQ(back.r->table->primary->Count(), 3);
    // Writing an existing name again replaces its contents, so the source is now empty while the
    // damaged image from above is still there.
    put(tree.p, u"source", "");
    RFStorage* root = nullptr;
    rfCreateWinStorage(tree.p, 0, &root);
    RFRFRFile* coder = rfrNewUnicodeFile();
    std::u16string error;
    // Called directly because loadFromStorage reports a missing report as a test failure, and here
    // null with an error text is the expected result.
    EXPECT_EQ(rfrLoadFileBlob(coder, root, nullptr, true, &error), nullptr);
    EXPECT_FALSE(error.empty());
    coder->Release();
    root->Release();
}

// A row stream is taken whole or not at all. The reports compiled from kSource already hold three
// rows, so the expected count of 0 also shows that a refused load leaves the buffer empty instead
// of keeping the earlier rows.
TEST(ReportFile, RowsThatDoNotFitTheDefinitionAreRefusedWhole)
{
    Report r(compileReady());
    Ref<IStorage> tree;
    tree.p = saveToMemory(r.r, false);
    // Column 3 changed its type since the file was written.
    std::u16string changed = kSource;
    // The first match is the column `dt`, the third one. The stream's descriptor still says
    // datetime, so the types disagree although the count and the order of the columns do not.
    changed.replace(changed.find(u"type=datetime"), 13, u"type=date    ");
    Report other(compileReady(changed.c_str()));
    EXPECT_EQ(rfLoadDataFromStorage(tree.p, other.r, false), RF_FILE_ELEMENT);
    EXPECT_EQ(other.r->table->primary->Count(), 0);

    // Every cut of the row stream loads no row.
    const std::string data = get(tree.p, u"data");
    // Cuts inside the head and the descriptors, below byte 5842, go in steps of 97 to save time;
    // from the row count on every single length is tried, because each item boundary there is a
    // chance to stop too early. The first cut is an empty stream.
    for (size_t cut = 0; cut < data.size(); cut += (cut < 12 + 530 * kColumns ? 97 : 1)) {
        put(tree.p, u"data", data.substr(0, cut));
        Report fresh(compileReady());
        EXPECT_EQ(rfLoadDataFromStorage(tree.p, fresh.r, false), RF_FILE_ELEMENT) << cut;
        EXPECT_EQ(fresh.r->table->primary->Count(), 0) << cut;
    }
    // A row count far past what the stream holds, a length past its end.
    std::string bad = data;
    // Claims 268435456 rows in a stream that holds three, so the count cannot be believed before
    // it is checked against the bytes that are left.
    bad.replace(12 + 530 * kColumns, 4, le32(0x10000000));
    put(tree.p, u"data", bad);
    Report huge(compileReady());
    EXPECT_EQ(rfLoadDataFromStorage(tree.p, huge.r, false), RF_FILE_ELEMENT);
    bad = data;
    // This file has no row headers: the count takes 4 bytes and the -1 of column 0 another 4, so
    // offset 8 is the length of the first text.
    bad.replace(12 + 530 * kColumns + 8, 4, le32(0x7FFFFFF0));
    put(tree.p, u"data", bad);
    EXPECT_EQ(rfLoadDataFromStorage(tree.p, huge.r, false), RF_FILE_ELEMENT);
    EXPECT_EQ(huge.r->table->primary->Count(), 0);
}

// A one-column table of the given type and a stream of one row holding
// `item` (its length and bytes), in the given order, version and form.
struct OneColumn {
    const char16_t* source;
    uint8_t type;
    // The length and the scale are copied from a compiled report, so the hand-made descriptor
    // agrees with the table that reads it.
    int32_t length;
    uint8_t scale;
};

// The descriptor size is a parameter because it differs by version and form. The numbers of the
// head, the descriptor and the row count follow `big`, but the item is copied as given, so its
// caller must already have put it in the same order.
std::string oneRowStream(const OneColumn& column, bool big, const char* version,
    uint32_t descriptor, const std::string& item)
{
    auto n32 = [big](uint32_t v) { return big ? be32(v) : le32(v); };
    // The signature and version fill six bytes: "DAT110" fits exactly, "DAT50" gets one zero.
    std::string s = std::string("DAT") + version;
    s.resize(6, '\0');
    // Byte 6 tells the byte order, 1 for big-endian, and byte 7 is zero. The column count is 2:
    // the status column and the one of the table.
    s += std::string(1, big ? '\1' : '\0') + '\0' + n32(2);
    for (int c = 0; c < 2; ++c) {
        std::string d(descriptor, '\0');
        // The value, type and scale are the last six bytes at every descriptor size: at 524 of
        // 530, at 41 of 47. The name before them stays zero, and the streams are still expected to
        // load, so an empty name is no mismatch.
        const uint32_t tail = descriptor - 6;
        d.replace(tail, 4, n32(c == 0 ? 26 : static_cast<uint32_t>(column.length)));
        d[tail + 4] = static_cast<char>(c == 0 ? 16 : column.type);
        d[tail + 5] = static_cast<char>(c == 0 ? 0 : column.scale);
        s += d;
    }
    // One row without a header: column 0 is null, then comes the item.
    return s + n32(1) + n32(0xFFFFFFFF) + item;
}

// Reads the same value from streams of different age, byte order and text form. The result must
// not depend on how it was stored.
TEST(ReportFile, OtherByteOrdersVersionsAndTheAnsiFormRead)
{
    const char16_t* decimalTable =
        u"release 11;\ntable(column=(type=decimal(2) name=m dbname=\"m\"))\n";
    const char16_t* textTable = u"release 11;\ntable(column=(type=char(10) name=s dbname=\"s\"))\n";
    Report dec(compileReady(decimalTable));
    Report text(compileReady(textTable));
    const RFColumnDef& m = dec.r->table->columns[1];
    const RFColumnDef& s = text.r->table->columns[1];
    const OneColumn decimal{decimalTable, m.type, m.length, m.scale};
    const OneColumn string{textTable, s.type, s.length, s.scale};
    // 12.34: the current layout (seven magnitude words, scale, flags) and
    // the older one (flags, scale, five magnitude words).
    const std::string current =
        std::string("\xD2\x04", 2) + std::string(12, '\0') + std::string("\0\x02", 2);
    // Both layouts take 16 bytes, so the length cannot tell them apart and the version has to. D2
    // 04 is 1234 in little-endian order, which the scale 2 makes 12.34.
    const std::string legacy = std::string("\0\0\x02\0\xD2\x04", 6) + std::string(10, '\0');
    std::string currentBig;
    // A big-endian decimal is swapped word by word and not reversed as a whole: D2 04 becomes 04
    // D2 but stays in front.
    for (size_t i = 0; i < 16; i += 2)
        currentBig += std::string{current[i + 1], current[i]};
    struct Case {
        const char* name;
        const OneColumn* column;
        RFTextForm form;
        std::string stream;
        std::u16string expected;
    };
    // Versions 104 and 105 stand on the two sides of the change of the decimal layout: 105 is read
    // as it is, 104 is converted. Text lengths count bytes with the closing zero: 4 for three ANSI
    // characters, 6 for two in UTF-16.
    const Case cases[] = {
        {"little-endian 110", &decimal, RFTextForm::Unicode,
            oneRowStream(decimal, false, "110", 530, le32(16) + current), u"12.34"},
        {"big-endian 110", &decimal, RFTextForm::Unicode,
            oneRowStream(decimal, true, "110", 530, be32(16) + currentBig), u"12.34"},
        {"version 105 as it is", &decimal, RFTextForm::Unicode,
            oneRowStream(decimal, false, "105", 530, le32(16) + current), u"12.34"},
        {"version 104 converted", &decimal, RFTextForm::Unicode,
            oneRowStream(decimal, false, "104", 530, le32(16) + legacy), u"12.34"},
        {"version 80, short descriptors", &decimal, RFTextForm::Unicode,
            oneRowStream(decimal, false, "80", 88, le32(16) + legacy), u"12.34"},
        {"ANSI version 50", &decimal, RFTextForm::Ansi,
            oneRowStream(decimal, false, "50", 47, le32(16) + legacy), u"12.34"},
        {"ANSI text", &string, RFTextForm::Ansi,
            oneRowStream(string, false, "90", 268, le32(4) + std::string("\xE9t\xE9\0", 4)),
            u"\u00E9t\u00E9"},
        {"UTF-16 text", &string, RFTextForm::Unicode,
            oneRowStream(string, false, "110", 530, le32(6) + std::string("\xE9\0t\0\0\0", 6)),
            u"\u00E9t"},
        {"big-endian UTF-16 text", &string, RFTextForm::Unicode,
            oneRowStream(string, true, "110", 530, be32(4) + std::string("\0t\0\0", 4)), u"t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report r(compileReady(c.column->source));
        Ref<IStorage> tree;
        ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, tree.out()), S_OK);
        put(tree.p, u"data", c.stream);
        RFStorage* root = nullptr;
        rfCreateWinStorage(tree.p, 0, &root);
        // The coder is set by the case and not chosen from the stream: a choice by version would
        // give the ANSI coder for version 80, and the short descriptors of the UTF-16 form could
        // not be tested.
        RFRFRFile* coder = c.form == RFTextForm::Ansi ? static_cast<RFRFRFile*>(new RFAnsiRFRFile)
                                                      : rfrNewUnicodeFile();
        EXPECT_EQ(rfrLoadRowsFromStorage(coder, root, r.r, false), RF_FILE_OK);
        coder->Release();
        root->Release();
        ASSERT_EQ(r.r->table->primary->Count(), 1);
        WCHAR* value = nullptr;
        int32_t length = 0;
        // Reading the item as text lets decimals and strings share one comparison. A null item
        // becomes an empty text, which matches none of the expected values.
        tblGetItemValue(r.r, 0, 1, 1, &value, false, 0, &length, r.r->context);
        EXPECT_EQ(std::u16string(value ? value : u""), c.expected);
    }
}

// A number's item is its length and eight bytes: a null item may end the
// stream with fewer bytes left than a value takes, any other length is
// damage.
TEST(ReportFile, FixedSizeItemsAreTheirLengthAndValue)
{
    const char16_t* numberTable = u"release 11;\ntable(column=(type=number name=n dbname=\"n\"))\n";
    Report shape(compileReady(numberTable));
    const RFColumnDef& n = shape.r->table->columns[1];
    const OneColumn number{numberTable, n.type, n.length, n.scale};
    const double value = -2.75;
    const std::string bytes(reinterpret_cast<const char*>(&value), 8);
    // A big-endian number is reversed over all eight bytes, unlike the decimals, which are swapped
    // in pairs.
    std::string reversed(bytes.rbegin(), bytes.rend());
    struct Case {
        const char* name;
        std::string stream;
        int16_t result;
        const double* expected;
    };
    // The wrong lengths come with enough bytes behind them, 8 for a length of 4 and 16 for one of
    // 12, so it is the length that is refused and not a stream that ran out. The cut value has the
    // right length and 7 of its 8 bytes.
    const Case cases[] = {
        {"a value", oneRowStream(number, false, "110", 530, le32(8) + bytes), RF_FILE_OK, &value},
        {"big-endian", oneRowStream(number, true, "110", 530, be32(8) + reversed), RF_FILE_OK,
            &value},
        {"null at the end", oneRowStream(number, false, "110", 530, le32(0xFFFFFFFF)), RF_FILE_OK,
            nullptr},
        {"a short length", oneRowStream(number, false, "110", 530, le32(4) + bytes),
            RF_FILE_ELEMENT, nullptr},
        {"a long length", oneRowStream(number, false, "110", 530, le32(12) + bytes + bytes),
            RF_FILE_ELEMENT, nullptr},
        {"the value cut", oneRowStream(number, false, "110", 530, le32(8) + bytes.substr(0, 7)),
            RF_FILE_ELEMENT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report r(compileReady(numberTable));
        Ref<IStorage> tree;
        ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, tree.out()), S_OK);
        put(tree.p, u"data", c.stream);
        EXPECT_EQ(rfLoadDataFromStorage(tree.p, r.r, false), c.result);
        RFDataBuffer* primary = r.r->table->primary;
        // The table has no data of its own, so a row can only come from the stream.
        ASSERT_EQ(primary->Count(), c.result == RF_FILE_OK ? 1 : 0);
        if (c.result != RF_FILE_OK)
            continue;
        const auto* read = static_cast<const double*>(primary->GetItem(0, 1));
        if (!c.expected) {
            EXPECT_EQ(read, nullptr);
            continue;
        }
        ASSERT_NE(read, nullptr);
        // -2.75 is exact in binary, so the comparison needs no tolerance.
        EXPECT_EQ(*read, *c.expected);
    }
}

// Null and "" look alike when shown but are different values: one has the length -1, the other the
// length 2 for its closing zero alone.
TEST(ReportFile, NullAndEmptyStringsKeepTheirForms)
{
    const char16_t* table = u"release 11;\ntable(column=(type=char(10) name=s dbname=\"s\"))\n"
                            u"data(null \"\")\n";
    Report r(compileReady(table));
    ASSERT_EQ(r.r->table->primary->Count(), 2);
    Ref<IStorage> tree;
    tree.p = saveToMemory(r.r, false);
    const std::string data = get(tree.p, u"data");
    // The last 18 bytes are both rows in full: -1 for column 0 and -1 for the null text, then -1
    // for column 0, the length 2 and two zero bytes.
    EXPECT_EQ(data.substr(data.size() - 18),
        le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le32(2) + std::string("\0\0", 2));
    Report back(loadFromStorage(tree.p, false));
    EXPECT_EQ(back.r->table->primary->GetItem(0, 1), nullptr);
    ASSERT_NE(back.r->table->primary->GetItem(1, 1), nullptr);
    EXPECT_EQ(*static_cast<const char16_t*>(back.r->table->primary->GetItem(1, 1)), u'\0');
}

// Streams far larger than the staging buffer: values straddle its refills,
// and a text longer than the buffer is read past it.  The file's streams
// are read in place.
TEST(ReportFile, LargeStreamsRoundTripThroughAFile)
{
    ScratchDirectory dir;
    Report original(compileReady());
    RFDataBuffer* primary = original.r->table->primary;
    // With its closing zero this text is 80002 bytes in the stream.
    const std::u16string longText(40000, u'x');
    for (int32_t row = 3; row < 6000; ++row) {
        // Lengths from 0 to 36 keep shifting where the items start, so the ends of the buffer fall
        // on lengths, texts and numbers alike. Many of the texts are longer than the ten
        // characters the column declares and must still come back whole.
        const std::u16string text =
            row == 4321 ? longText : std::u16string(static_cast<size_t>(row % 37), u'a' + row % 26);
        const double number = row * 0.5;
        const int32_t whole = -row;
        primary->SetItemAt(row, 1, rfCopyItemValue(original.r, RF_TYPE_CHAR, 0, text.c_str()));
        primary->SetItemAt(row, 2, rfCopyItemValue(original.r, RF_TYPE_NUMBER, 0, &number));
        // Every third row leaves column 8 unset, which mixes nulls among the fixed-size values.
        if (row % 3)
            primary->SetItemAt(row, 8, rfCopyItemValue(original.r, RF_TYPE_LONG, 0, &whole));
    }
    const std::u16string path = dir.wide("large.rfr");
    // The loop starts at row 3, just past the compiled rows, and each first SetItemAt adds a row:
    // 3 + 5997 = 6000.
    ASSERT_EQ(
        rfSaveReportFile(original.r, path.c_str(), RFFileContainer::Portable, RFTextForm::Unicode),
        6000);
    Ref<IStorage> tree;
    ASSERT_EQ(rfOpenStorage(path.c_str(), nullptr, RF_OPEN_FILE, nullptr, 0, tree.out()), S_OK);
    Report back(loadFromStorage(tree.p, false));
    ASSERT_NE(back.r, nullptr);
    expectSameRows(original.r, back.r, false);
}

// A save that fails must not cost the user the file that is already there. The ANSI form cannot be
// written in either container, and a path in a missing directory gives a negative result.
TEST(ReportFile, SavesThatCannotCompleteLeaveTheOldFile)
{
    ScratchDirectory dir;
    Report r(compileReady());
    const std::u16string path = dir.wide("r.rfr");
    ASSERT_EQ(
        rfSaveReportFile(r.r, path.c_str(), RFFileContainer::Compound, RFTextForm::Unicode), 3);
    const std::string before = dir.read("r.rfr");
    EXPECT_EQ(rfSaveReportFile(r.r, path.c_str(), RFFileContainer::Compound, RFTextForm::Ansi),
        RF_FILE_ELEMENT);
    EXPECT_EQ(rfSaveReportFile(r.r, path.c_str(), RFFileContainer::Portable, RFTextForm::Ansi),
        RF_FILE_ELEMENT);
    // The whole file is compared, so even a partial write that kept it readable would show.
    EXPECT_EQ(dir.read("r.rfr"), before);
    EXPECT_LT(rfSaveReportFile(r.r, dir.wide("no/such/dir.rfr").c_str(), RFFileContainer::Portable,
                  RFTextForm::Unicode),
        0);
    // The ANSI coder itself writes nothing.
    RFAnsiRFRFile ansi;
    Ref<IStorage> tree;
    ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, tree.out()), S_OK);
    RFStorage* root = nullptr;
    rfCreateWinStorage(tree.p, 0, &root);
    EXPECT_EQ(rfrSaveToStorage(&ansi, root, r.r, false), RF_FILE_ELEMENT);
    root->Release();
    // The old file must be the only entry, so no half-written or temporary file may stay behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "r.rfr");
}

// A loaded report keeps the nested storages of its file and writes them into the next save. Their
// contents here are no valid rows or objects, so they must pass through unchanged.
TEST(ReportFile, StoragesKeptFromTheFileAreWrittenBack)
{
    Report r(compileReady());
    Ref<IStorage> tree;
    tree.p = saveToMemory(r.r, false);
    {
        Ref<IStorage> nested;
        ASSERT_EQ(tree->CreateStorage(u"neststg", 0, 0, 0, nested.out()), S_OK);
        put(nested.p, u"datanest_1_1_n1", "nested rows");
        Ref<IStorage> ole;
        ASSERT_EQ(tree->CreateStorage(u"olestg", 0, 0, 0, ole.out()), S_OK);
        put(ole.p, u"ole_1", le32(3) + "obj");
    }
    Report back(loadFromStorage(tree.p, false));
    Ref<IStorage> again;
    // Saved into a new tree, so whatever is found in it was carried over by the report and not
    // left from the first file.
    again.p = saveToMemory(back.r, false);
    Ref<IStorage> nested;
    ASSERT_EQ(
        again->OpenStorage(u"neststg", nullptr, RF_OPEN_ELEMENT, nullptr, 0, nested.out()), S_OK);
    EXPECT_EQ(get(nested.p, u"datanest_1_1_n1"), "nested rows");
    Ref<IStorage> ole;
    ASSERT_EQ(again->OpenStorage(u"olestg", nullptr, RF_OPEN_ELEMENT, nullptr, 0, ole.out()), S_OK);
    EXPECT_EQ(get(ole.p, u"ole_1"), le32(3) + "obj");
}

// The stream is stored as "crossnes12" but asked for as "crossnes_1_2": the lookup has to find it
// with the underscores left out. The test also separates reading a named stream, which adds rows,
// from loading the file's rows, which replaces them.
TEST(ReportFile, NamedRowStreamsAreFoundWithoutTheirSeparators)
{
    ScratchDirectory dir;
    Report r(compileReady());
    const std::u16string path = dir.wide("r.rfr");
    {
        Ref<IStorage> tree;
        ASSERT_EQ(rfPortableCreateFile(path.c_str(), 0, 0, tree.out()), S_OK);
        RFStorage* root = nullptr;
        rfCreateWinStorage(tree.p, 0, &root);
        RFRFRFile* coder = rfrNewUnicodeFile();
        ASSERT_EQ(rfrSaveToStorage(coder, root, r.r, false), 3);
        RFStream* stream = nullptr;
        // The second row stream goes into the same file before the commit, beside the "data"
        // stream that the save has written.
        ASSERT_EQ(root->CreateStream(u"crossnes12", RF_CREATE_ELEMENT, 0, 0, &stream), S_OK);
        EXPECT_EQ(coder->WriteRows(stream, r.r, RF_BUFFER_PRIMARY, false), RF_FILE_OK);
        stream->Release();
        coder->Release();
        ASSERT_EQ(root->Commit(0), S_OK);
        root->Release();
    }
    Report other(compileReady());
    EXPECT_EQ(readRFRFile(other.r, path.c_str(), u"crossnes_1_2"), RF_FILE_OK);
    // The report already held its three compiled rows, so three more make six.
    EXPECT_EQ(other.r->table->primary->Count(), 6);
    EXPECT_EQ(readRFRFile(other.r, path.c_str(), u"none"), RF_FILE_ELEMENT);
    EXPECT_EQ(readRFRFile(other.r, nullptr, u"data"), RF_FILE_MISSING);
    EXPECT_EQ(rfLoadReportFileRows(nullptr, other.r), RF_FILE_MISSING);
    // A path that names no file is no failure here, while a null path is reported as missing.
    EXPECT_EQ(rfLoadReportFileRows(dir.wide("none").c_str(), other.r), RF_FILE_OK);
    EXPECT_EQ(rfLoadReportFileRows(path.c_str(), other.r), RF_FILE_OK);
    // Down from six to three: this load replaces the rows instead of adding to them.
    EXPECT_EQ(other.r->table->primary->Count(), 3);
}

// Adds a row stream to a finished file of either container without disturbing the report and the
// rows already in it.
TEST(ReportFile, NamedRowStreamsAreAddedToAnExistingFile)
{
    ScratchDirectory dir;
    Report r(compileReady());
    for (RFFileContainer container : {RFFileContainer::Portable, RFFileContainer::Compound}) {
        const bool compound = container == RFFileContainer::Compound;
        SCOPED_TRACE(compound ? "compound file" : "portable file");
        const std::u16string path = dir.wide(compound ? "c.rfr" : "p.rfr");
        ASSERT_EQ(rfSaveReportFile(r.r, path.c_str(), container, RFTextForm::Unicode), 3);
        RFRFRFile* coder = rfrNewUnicodeFile();
        EXPECT_EQ(rfrWriteNamedRows(coder, path.c_str(), r.r, u"crossnest_1_2"), RF_FILE_OK);
        // A second stream of the same name replaces the first.
        EXPECT_EQ(rfrWriteNamedRows(coder, path.c_str(), r.r, u"crossnest_1_2"), RF_FILE_OK);
        EXPECT_EQ(rfrWriteNamedRows(coder, nullptr, r.r, u"rows"), RF_FILE_MISSING);
        EXPECT_EQ(rfrWriteNamedRows(coder, path.c_str(), r.r, nullptr), RF_FILE_MISSING);
        // The file must exist already: a missing one is an error, where a null path or a null name
        // is reported as missing.
        EXPECT_EQ(
            rfrWriteNamedRows(coder, dir.wide("none.rfr").c_str(), r.r, u"rows"), RF_FILE_ELEMENT);
        coder->Release();
        const std::string written = dir.read(compound ? "c.rfr" : "p.rfr");
        RFAnsiRFRFile ansi;
        // The ANSI coder cannot write rows: the result is 1, and the bytes of the file must be the
        // same as before the call.
        EXPECT_EQ(rfrWriteNamedRows(&ansi, path.c_str(), r.r, u"other"), 1);
        EXPECT_EQ(dir.read(compound ? "c.rfr" : "p.rfr"), written);

        Report other(compileReady());
        EXPECT_EQ(readRFRFile(other.r, path.c_str(), u"crossnest_1_2"), RF_FILE_OK);
        // Three compiled rows and three read ones. Had the second write been added to the first
        // instead of replacing it, there would be nine.
        ASSERT_EQ(other.r->table->primary->Count(), 6);
        // The added rows stand behind the compiled ones, so row 0 of the source is compared with
        // row 3.
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t c = 1; c < kColumns; ++c)
                EXPECT_TRUE(
                    sameValue(r.r->table->columns[c].type, r.r->table->primary->GetItem(row, c),
                        other.r->table->primary->GetItem(row + 3, c)))
                    << "row " << row << " column " << c;
        EXPECT_EQ(readRFRFile(other.r, path.c_str(), u"other"), RF_FILE_ELEMENT);
        // The file keeps its report and rows.
        std::u16string error;
        Report back(rfLoadReportFile(path.c_str(), nullptr, true, &error));
        ASSERT_NE(back.r, nullptr) << utf16ToUtf8(error);
        RFWindowlessSetup setup{back.r, nullptr};
        rfPrepareWindowless(&setup);
        EXPECT_EQ(rfLoadRowsFromFile(back.r, path.c_str()), RF_FILE_OK);
        EXPECT_EQ(back.r->table->primary->Count(), 3);
    }
}

// A name record of "rflookup": the name in 42 UTF-16 units, the number.
std::string nameRecord(const std::u16string& name, int16_t number)
{
    // 42 units of two bytes and a two-byte number make 86. A shorter name is followed by zeros;
    // one of more than 42 units would run into the number, so callers must keep to that limit.
    std::string record(86, '\0');
    for (size_t i = 0; i < name.size(); ++i) {
        record[2 * i] = static_cast<char>(name[i]);
        record[2 * i + 1] = static_cast<char>(name[i] >> 8);
    }
    record[84] = static_cast<char>(number);
    record[85] = static_cast<char>(number >> 8);
    return record;
}

// Adds no closing zero, in keeping with the "source" stream a save writes.
std::string utf16le(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text)
        bytes += {static_cast<char>(c), static_cast<char>(c >> 8)};
    return bytes;
}

// The lookup turns a child's name into a number N, and the child is then read from "object_N" or
// compiled from "source_N". The same bytes are tried as a file and as a memory image, since a
// report must find its children either way.
TEST(ReportFile, ChildDefinitionsLoadByNameFromTheParentsFile)
{
    // Child 1 has a damaged image and is compiled from its source; child 2
    // is read from its image.
    const char16_t kChild[] = u"release 11;\n"
                              u"detail(height=20)\n"
                              u"table(column=(type=char(10) name=a dbname=\"a\"))\n"
                              u"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" "
                              u"width=\"50\" name=a)\n";
    Report parent(compileReady());
    // The second child uses the fixture's own table, so the column slots tell the children apart:
    // 11 here and 2 for the other, its status column and `a`.
    Report second(compileReady());
    std::vector<uint8_t> image;
    std::string why;
    ASSERT_TRUE(rfWriteReportImage(second.r, StoredOrder::Little, &image, &why)) << why;
    Ref<IStorage> tree;
    tree.p = saveToMemory(parent.r, false);
    {
        Ref<IStorage> children;
        ASSERT_EQ(tree->CreateStorage(u"rfstg", 0, 0, 0, children.out()), S_OK);
        // The lookup is the number of names and then one 86-byte record for each.
        put(children.p, u"rflookup",
            le32(2) + nameRecord(u"child_a", 1) + nameRecord(u"child_b", 2));
        put(children.p, u"source_1", utf16le(kChild));
        // Only the start of an image, so this child has to come from its source.
        put(children.p, u"object_1", "VRF1100");
        put(children.p, u"object_2", std::string(image.begin(), image.end()));
    }
    uint32_t length = 0;
    MemContext* memory = memContextCreate(0);
    auto* bytes = static_cast<uint8_t*>(rfPortableSaveToMemory(tree.p, memory, nullptr, &length));
    ASSERT_NE(bytes, nullptr);
    ScratchDirectory dir;
    dir.write("p.rfr", std::string(reinterpret_cast<char*>(bytes), length));

    for (bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "memory image" : "file");
        std::u16string error;
        RFReportRecord* loaded = nullptr;
        if (inMemory) {
            IStorage* storage = nullptr;
            ASSERT_GT(rfLoadRfrFromMemory(nullptr, bytes, static_cast<int32_t>(length), nullptr,
                          true, &storage, &loaded),
                0);
        } else {
            loaded = rfLoadReportFile(dir.wide("p.rfr").c_str(), nullptr, true, &error);
        }
        Report back(loaded);
        ASSERT_NE(back.r, nullptr) << utf16ToUtf8(error);
        RFRFRFile* coder = rfrNewUnicodeFile();
        Report a(rfrLoadChildDefinition(coder, back.r, u"child_a"));
        ASSERT_NE(a.r, nullptr);
        EXPECT_EQ(a.r->table->columnSlots, 2);
        Report b(rfLoadFromRFRFile(back.r, u"child_b"));
        ASSERT_NE(b.r, nullptr);
        EXPECT_EQ(b.r->table->columnSlots, kColumns);
        // A name has to match exactly: another case, a mere beginning and an unknown name all give
        // no child.
        for (const char16_t* name : {u"Child_a", u"child", u"child_c"})
            EXPECT_EQ(rfrLoadChildDefinition(coder, back.r, name), nullptr) << utf16ToUtf8(name);
        EXPECT_EQ(rfrLoadChildDefinition(coder, back.r, nullptr), nullptr);
        // A report of no file has no children.
        EXPECT_EQ(rfrLoadChildDefinition(coder, parent.r, u"child_a"), nullptr);
        EXPECT_EQ(rfLoadFromRFRFile(parent.r, u"child_a"), nullptr);
        coder->Release();
    }
    // A file whose names cannot be read gives no child.
    {
        Ref<IStorage> children;
        ASSERT_EQ(tree->CreateStorage(u"rfstg", 0, 0, 0, children.out()), S_OK);
        // The count says three but a single record follows. The whole lookup is refused, even
        // though the record of "child_a" is complete and its source is there.
        put(children.p, u"rflookup", le32(3) + nameRecord(u"child_a", 1));
        put(children.p, u"source_1", utf16le(kChild));
    }
    // The earlier image still holds the old lookup, so the changed tree has to be packed and
    // loaded again.
    bytes = static_cast<uint8_t*>(rfPortableSaveToMemory(tree.p, memory, nullptr, &length));
    ASSERT_NE(bytes, nullptr);
    IStorage* storage = nullptr;
    RFReportRecord* loaded = nullptr;
    ASSERT_GT(rfLoadRfrFromMemory(
                  nullptr, bytes, static_cast<int32_t>(length), nullptr, true, &storage, &loaded),
        0);
    Report damaged(loaded);
    RFRFRFile* coder = rfrNewUnicodeFile();
    EXPECT_EQ(rfrLoadChildDefinition(coder, damaged.r, u"child_a"), nullptr);
    coder->Release();
    memContextDestroy(memory);
}

}  // namespace
