// Reports in object libraries: a report saved as an entry loads back as
// the same definition; the entry's names, its companion, the list of
// libraries tried, the image checks; the report's library list.

#include <fstream>

#include "engine/api/report_libraries.h"
#include "engine/image/report_image.h"
#include "engine/library/report_entries.h"
#include "tests/engine/library/library_fixture.h"
#include "tests/engine/model/model_fixture.h"

using namespace library_fixture;

namespace {

// Carries a report from source text to image bytes, into a library entry and back. create makes an
// empty library in the scratch directory, imageOf produces the bytes, putBytes stores them under
// an exact entry name, and read looks a name up in a list of libraries. All library calls share
// one memory context per test.
class ReportEntries : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        context = memContextCreate(0);
    }
    void TearDown() override
    {
        // The context goes before the base fixture, the reverse of the order in SetUp.
        memContextDestroy(context);
        ReportTest::TearDown();
    }
    std::u16string create(const std::string& name)
    {
        const std::u16string path = dir.wide(name);
        EXPECT_EQ(libCreate(path.c_str(), nullptr), 0);
        return path;
    }
    // Compiles the source and writes it in little-endian order. Since the function returns a
    // value, gtest's ASSERT macros cannot be used here; the test on r keeps a failed compile from
    // reaching the writer, and the caller then gets an empty image.
    std::vector<uint8_t> imageOf(const std::u16string& source)
    {
        RFReportRecord* r = compile(source);
        EXPECT_NE(r, nullptr);
        std::vector<uint8_t> image;
        std::string why;
        EXPECT_TRUE(r && rfWriteReportImage(r, StoredOrder::Little, &image, &why)) << why;
        return image;
    }
    int32_t read(const std::vector<std::u16string>& libraries, const char16_t* name,
        RFLibReportEntry* entry, RFReportRecord* record = nullptr)
    {
        // The pointers refer to the strings in libraries, so they hold only as long as that vector
        // does. An empty vector gives a count of 0.
        std::vector<const WCHAR*> list;
        for (const std::u16string& l : libraries)
            list.push_back(l.c_str());
        return rfLibReadReportEntry(
            context, record, list.data(), static_cast<int32_t>(list.size()), name, entry);
    }
    // Writes raw bytes as an entry.
    void putBytes(
        const std::u16string& library, const char16_t* name, const std::vector<uint8_t>& bytes)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        LibHandle* h = libOpen(context, library.c_str(), LIB_READ_WRITE, 0, 0);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(libOpenEntry(h, name, LIB_ENTRY_WRITE, nullptr), 0);
        // With no bytes the write is skipped, which leaves an entry that exists but has no data,
        // as empty.rfo needs in ImageChecks.
        if (!bytes.empty()) {
            ASSERT_EQ(libWriteEntryData(h, bytes.data(), static_cast<int32_t>(bytes.size())),
                static_cast<int32_t>(bytes.size()));
        }
        // The entry is closed before the library that holds it.
        ASSERT_EQ(libCloseEntry(h), 0);
        ASSERT_EQ(libClose(h), 0);
    }

    ScratchDirectory dir{"vx-report-entries"};
    MemContext* context = nullptr;
    FaultyDisk fast;
};

// Shared by the tests so that a second compile can be compared with the first. Colour, title and
// two columns of different types give the written syntax something to lose.
const char16_t* kSource =
    u"release 11;\r\nreportflow(color=255 message.title=\"Orders\")\r\n"
    u"table(column=(type=char(10) name=a dbname=\"a\") column=(type=long name=b dbname=\"b\"))\r\n";

TEST_F(ReportEntries, SavedReportLoadsAsTheSameDefinition)
{
    const std::u16string library = create("reports.vxl");
    RFReportRecord* r = compile(kSource);
    ASSERT_NE(r, nullptr);
    // Low half 1: written whole; high half 0: the library closed well.
    EXPECT_EQ(rfSaveLibrary(r, library.c_str(), u"orders.rfo"), 1);
    const WCHAR* list[] = {library.c_str()};
    // The name is asked for without its extension and still finds orders.rfo.
    RFReportRecord* back = rfLoadLibrary(list, 1, u"orders", nullptr, RF_COMPILE_TRUSTED);
    ASSERT_NE(back, nullptr);
    reports.push_back(back);
    // The two records are compared through the source that Describe writes for them, not field by
    // field.
    EXPECT_EQ(describe(back, u"reportflow.syntax"), describe(r, u"reportflow.syntax"));
    EXPECT_EQ(std::u16string(back->libraryObjectName), u"orders");
    // The loaded report remembers the library it came from; the list ends with a null pointer.
    ASSERT_NE(back->libraryList, nullptr);
    EXPECT_EQ(std::u16string(back->libraryList[0]), library);
    EXPECT_EQ(back->libraryList[1], nullptr);
    EXPECT_EQ(back->librarySearch, nullptr);  // ".vxl" is no compiled library
    // The entry holds the image as the writer makes it.
    RFLibReportEntry entry;
    // The upper-case name finds the entry saved in lower case.
    ASSERT_EQ(read({library}, u"ORDERS", &entry), 1);
    EXPECT_EQ(entry.image, imageOf(kSource));
    EXPECT_FALSE(entry.swapped);
    // Saving again replaces the entry's data.
    EXPECT_EQ(rfSaveLibrary(back, library.c_str(), u"orders.rfo"), 1);
    const Checked c = checkLibrary(LibraryTest::file(library));
    ASSERT_TRUE(c.fault.empty()) << c.fault;
    EXPECT_EQ(c.entries.size(), 1u);
    // With a count of 0 the library is not searched, although the array still names it.
    EXPECT_EQ(rfLoadLibrary(list, 0, u"orders", nullptr, 0), nullptr);
    EXPECT_EQ(rfLoadLibrary(list, 1, u"missing", nullptr, 0), nullptr);
}

TEST_F(ReportEntries, NamesCompanionsAndLists)
{
    const std::u16string first = create("first.vxl");
    const std::u16string second = create("second.vxl");
    // All entries go into the second library. The first stays empty, so finding "orders" proves
    // that the search goes on past a library that lacks it.
    const std::vector<uint8_t> image = imageOf(kSource);
    putBytes(second, u"orders.rfo", image);
    putBytes(second, u"orders.bin", {1, 2, 3});
    putBytes(second, u"orders.x", image);
    RFLibReportEntry entry;
    // "orders" is orders.rfo with the companion orders.bin; "orders.x" is
    // taken as it is, with the same companion.
    ASSERT_EQ(read({first, second}, u"orders", &entry), 1);
    EXPECT_EQ(entry.companion, (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(read({first, second}, u"orders.x", &entry), 1);
    EXPECT_EQ(entry.companion, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(read({first}, u"orders", &entry), 0);
    EXPECT_EQ(read({}, u"orders", &entry), 0);
    // With a report record only a list of exactly one library is read.
    RFReportRecord* r = compile(kSource);
    ASSERT_TRUE(libTableCreate(r));
    // This list found the entry above when no record was passed; with the record it gives 0
    // because it names two libraries.
    EXPECT_EQ(read({first, second}, u"orders", &entry, r), 0);
    EXPECT_EQ(read({second}, u"orders", &entry, r), 1);
}

TEST_F(ReportEntries, ImageChecks)
{
    const std::u16string library = create("images.vxl");
    const std::vector<uint8_t> image = imageOf(kSource);
    // The same report in the other byte order reads with the swap flag and
    // the same block lengths.
    RFReportRecord* r = compile(kSource);
    std::vector<uint8_t> other;
    std::string why;
    ASSERT_TRUE(rfWriteReportImage(r, StoredOrder::Big, &other, &why)) << why;
    putBytes(library, u"other.rfo", other);
    RFLibReportEntry entry;
    ASSERT_EQ(read({library}, u"other", &entry), 1);
    EXPECT_TRUE(entry.swapped);
    RFLibReportEntry own;
    putBytes(library, u"own.rfo", image);
    ASSERT_EQ(read({library}, u"own", &own), 1);
    // Equal counts show that the count of the big-endian image was converted before it was stored
    // in the entry.
    EXPECT_EQ(entry.blockCount, own.blockCount);
    const WCHAR* list[] = {library.c_str()};
    RFReportRecord* back = rfLoadLibrary(list, 1, u"other", nullptr, RF_COMPILE_TRUSTED);
    ASSERT_NE(back, nullptr);
    reports.push_back(back);
    EXPECT_EQ(describe(back, u"reportflow.syntax"), describe(r, u"reportflow.syntax"));
    struct Bad {
        const char16_t* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> version = image;
    // The version characters follow the three signature bytes, so they start at offset 3. Four are
    // replaced by four, and the size of the image stays the same.
    std::memcpy(version.data() + 3, "1050", 4);
    std::vector<uint8_t> signature = image;
    signature[0] = 'X';
    std::vector<uint8_t> count = image;
    // Offset 8 is the low byte of the little-endian block count, so the image now announces a
    // different number of blocks than it holds.
    count[8] = static_cast<uint8_t>(count[8] + 1);
    std::vector<uint8_t> length = image;
    // The first block's length starts at offset 12 and offset 15 is its highest byte. With 0x7F
    // there the length is at least 0x7F000000, still positive as a signed number but far beyond
    // the end.
    length[12 + 3] = 0x7F;
    // One byte less makes the last block run past the end of the data.
    std::vector<uint8_t> cut(image.begin(), image.end() - 1);
    const Bad bad[] = {{u"version.rfo", version}, {u"signature.rfo", signature},
        {u"count.rfo", count}, {u"length.rfo", length}, {u"cut.rfo", cut}, {u"empty.rfo", {}},
        {u"short.rfo", {'V', 'R', 'F'}}};
    for (const Bad& b : bad) {
        putBytes(library, b.name, b.bytes);
        EXPECT_EQ(read({library}, b.name, &entry), 0) << utf16ToUtf8(b.name);
        // The same entry object was filled by the good read of "other" above, so an empty image
        // shows that a refused read leaves no old data behind.
        EXPECT_TRUE(entry.image.empty());
        EXPECT_EQ(rfLoadLibrary(list, 1, b.name, nullptr, 0), nullptr);
    }
}

TEST_F(ReportEntries, LibraryList)
{
    RFReportRecord* r = compile(kSource);
    ASSERT_NE(r, nullptr);
    const WCHAR* compiled[] = {u"/apps/Main.VXY", u"/apps/more.vxl"};
    EXPECT_EQ(rfSetLibraryList(r, compiled, 2), 0);
    ASSERT_EQ(r->libraryCount, 2);
    EXPECT_EQ(std::u16string(r->libraryList[0]), u"/apps/Main.VXY");
    EXPECT_EQ(std::u16string(r->libraryList[1]), u"/apps/more.vxl");
    EXPECT_EQ(r->libraryList[2], nullptr);
    // One .VXY library in the list, in upper case here, is enough to set librarySearch. It is the
    // same array as libraryList, not a copy.
    EXPECT_EQ(r->librarySearch, r->libraryList);
    const WCHAR* plain[] = {u"/apps/more.vxl"};
    EXPECT_EQ(rfSetLibraryList(r, plain, 1), 0);
    EXPECT_EQ(r->libraryCount, 1);
    // The new list replaces the old one, and without a compiled library the search pointer is
    // cleared while libraryList stays set.
    EXPECT_EQ(r->librarySearch, nullptr);
    ASSERT_NE(r->libraryList, nullptr);
    EXPECT_EQ(rfSetLibraryList(nullptr, plain, 1), -5);
    r->stateB |= RF_B_NESTED;
    EXPECT_EQ(rfSetLibraryList(r, compiled, 2), -5);
    // The refused call has .VXY in its list, so a null pointer here shows that it changed nothing.
    EXPECT_EQ(r->librarySearch, nullptr);
}

// The report's table of open libraries hands out one handle per library,
// which libClose keeps open; a handle whose file was closed is reopened.
TEST_F(ReportEntries, TableOfOpenLibraries)
{
    const std::u16string library = create("cached.vxl");
    putBytes(library, u"pic.bmp", {'B', 'M'});
    RFReportRecord* r = compile(kSource);
    LibHandle* plain = libOpenCached(r, context, library.c_str());  // no table: not kept
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(libClose(plain), 0);
    ASSERT_TRUE(libTableCreate(r));
    LibHandle* h = libOpenCached(r, context, library.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(libClose(h), 0);
    // The same pointer comes back after libClose, so that close did not end the table's handle.
    EXPECT_EQ(libOpenCached(r, context, library.c_str()), h);
    libTableCloseFiles(r);
    LibHandle* again = libOpenCached(r, context, library.c_str());
    EXPECT_EQ(again, h);
    LibEntryInfo info{};
    // Finding the entry through the handle proves that its file is open again, which the equal
    // pointer alone would not.
    EXPECT_EQ(libFindEntry(again, u"PIC.BMP", &info), 0);
    EXPECT_EQ(info.length, 2u);
    libTableClose(r);
    EXPECT_EQ(r->libraryTable, nullptr);
}

}  // namespace
