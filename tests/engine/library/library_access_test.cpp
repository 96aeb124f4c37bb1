// Opening libraries and reading entries: modes and buffer sizes, names in
// any case, comments, the open entry's rules, libraries at the end of
// another file, a busy library, and the result codes of bad calls.

#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "tests/engine/library/library_fixture.h"

using namespace library_fixture;

namespace {

// Runs the library calls against real files in a scratch directory while a FaultyDisk with no
// faults set stands in for the disk. Its constructor installs it before the test body runs and its
// destructor takes it out again before the base class destroys the memory context. Its flush does
// not sync and its waitBusy only counts, so the tests neither wait for the disk nor sleep.
class LibraryAccess : public LibraryTest {
protected:
    FaultyDisk fast;
};

TEST_F(LibraryAccess, OpenArguments)
{
    const std::u16string path = create();
    struct Case {
        int32_t mode;
        int32_t buffer;
        bool opens;
    };
    // The buffer size is either 0 or at least 512: 511 and -1 are refused, 512 and 100000 pass.
    // Modes 0 and 4 fall outside the accepted range.
    const Case cases[] = {{LIB_READ, 511, false}, {LIB_READ, 512, true}, {LIB_READ, 100000, true},
        {LIB_READ, 0, true}, {LIB_READ, -1, false}, {0, 0, false}, {4, 0, false},
        {LIB_WRITE, 0, true}};
    for (const Case& c : cases) {
        LibHandle* h = libOpen(context, path.c_str(), c.mode, c.buffer, 0);
        EXPECT_EQ(h != nullptr, c.opens) << c.mode << " " << c.buffer;
        // Refused cases pass null here, which libClose answers with LIB_NO_LIBRARY, as checked
        // below.
        libClose(h);
    }
    EXPECT_EQ(libOpen(nullptr, path.c_str(), LIB_READ, 0, 0), nullptr);
    EXPECT_EQ(libOpen(context, nullptr, LIB_READ, 0, 0), nullptr);
    EXPECT_EQ(libOpen(context, dir.wide("none.vxl").c_str(), LIB_READ, 0, 0), nullptr);
    // At 5000 bytes the file is longer than the 2560-byte header area of a small library, so its
    // content and not its size is what gets it refused.
    dir.write("text.vxl", std::string(5000, 'x'));
    EXPECT_EQ(libOpen(context, dir.wide("text.vxl").c_str(), LIB_READ, 0, 0), nullptr);
    EXPECT_EQ(libClose(nullptr), LIB_NO_LIBRARY);
}

// An entry of 1004 payload bytes behind a comment of 10 characters, read
// with a 1000-byte caller buffer: 1000, 4, then 0; its name in any case.
TEST_F(LibraryAccess, ReadingAnEntry)
{
    const std::u16string path = create();
    // A data block holds at most 502 bytes and the comment is stored ahead of the payload. As 1004
    // is 2 * 502, the comment pushes the data into a third block and the first read has to cross
    // block boundaries.
    ASSERT_EQ(put(path, u"Pictures/Logo.BMP", bytesOf(1004, 1), u"  ten chars \t"), 0);
    LibHandle* h = open(path, LIB_READ);
    ASSERT_NE(h, nullptr);
    LibEntryInfo info{};
    ASSERT_EQ(libFindEntry(h, u"PICTURES/logo.bmp", &info), 0);
    EXPECT_EQ(info.length, 1004u);
    EXPECT_EQ(std::u16string(info.name), u"pictures/logo.bmp");
    ASSERT_EQ(libOpenEntry(h, u"pictures/LOGO.bmp", LIB_ENTRY_READ, nullptr), 0);
    EXPECT_EQ(std::u16string(libEntryComment(h)), u"ten chars");
    std::string buffer(1000, '\0');
    EXPECT_EQ(libReadEntryData(h, buffer.data(), 1000), 1000);
    // Compared before the next read, which overwrites the first four bytes of the buffer.
    EXPECT_EQ(buffer, bytesOf(1004, 1).substr(0, 1000));
    EXPECT_EQ(libReadEntryData(h, buffer.data(), 1000), 4);
    EXPECT_EQ(libReadEntryData(h, buffer.data(), 1000), 0);
    // With an entry open only that entry answers.
    EXPECT_EQ(libFindEntry(h, u"other", &info), LIB_ENTRY_OPEN);
    EXPECT_EQ(libFindEntry(h, u"Pictures/Logo.bmp", &info), 0);
    EXPECT_EQ(libOpenEntry(h, u"other", LIB_ENTRY_READ, nullptr), LIB_ENTRY_OPEN);
    EXPECT_EQ(libCloseEntry(h), 0);
    EXPECT_EQ(libCloseEntry(h), LIB_NOT_OPEN);
    // The same lookup gave LIB_ENTRY_OPEN above; once the entry is closed the directory is
    // searched again.
    EXPECT_EQ(libFindEntry(h, u"other", &info), LIB_NO_ENTRY);
    ASSERT_EQ(libClose(h), 0);
}

TEST_F(LibraryAccess, ResultCodes)
{
    const std::u16string path = create();
    ASSERT_EQ(put(path, u"a", "bytes"), 0);
    LibHandle* reader = open(path, LIB_READ);
    LibHandle* writer = open(path, LIB_WRITE);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    char buffer[8];
    LibEntryInfo info{};
    struct Case {
        const char* what;
        int32_t result;
        int32_t expected;
    };
    // The calls run in order while the array is initialized, and none of them leaves an entry
    // open, which the "nothing open" rows depend on. A null buffer or zero count is reported even
    // with no entry open, so the arguments are checked first. The 1600-character name needs 3202
    // bytes with its NUL, more than a 3072-byte node.
    const Case cases[] = {
        {"no handle", libOpenEntry(nullptr, u"a", 1, nullptr), LIB_NO_LIBRARY},
        {"no name", libOpenEntry(reader, nullptr, 1, nullptr), LIB_BAD_NAME},
        {"mode 2", libOpenEntry(reader, u"a", 2, nullptr), LIB_BAD_MODE},
        {"write on read only", libOpenEntry(reader, u"a", 3, nullptr), LIB_NOT_WRITING},
        {"read on write only", libOpenEntry(writer, u"a", 1, nullptr), LIB_NOT_READING},
        {"no such entry", libOpenEntry(reader, u"b", 1, nullptr), LIB_NO_ENTRY},
        {"find without info", libFindEntry(reader, u"a", nullptr), LIB_NO_INFO},
        {"find without name", libFindEntry(reader, nullptr, &info), LIB_BAD_NAME},
        {"read nothing open", libReadEntryData(reader, buffer, 8), LIB_NOT_READING},
        {"read into null", libReadEntryData(reader, nullptr, 8), LIB_NULL_BUFFER},
        {"read zero", libReadEntryData(reader, buffer, 0), LIB_ZERO_COUNT},
        {"write nothing open", libWriteEntryData(writer, buffer, 8), LIB_NOT_WRITING},
        {"remove on read only", libDeleteEntry(reader, u"a"), LIB_NOT_WRITING},
        {"remove a missing entry", libDeleteEntry(writer, u"b"), LIB_NO_ENTRY},
        {"name too long", libOpenEntry(writer, std::u16string(1600, u'n').c_str(), 3, nullptr),
            LIB_BAD_NAME},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    libClose(reader);
    libClose(writer);
    EXPECT_TRUE(check(path).fault.empty());
}

// A library at the end of another file is found through the trailer; a
// file without one is read from its start; writing keeps the trailer last.
TEST_F(LibraryAccess, LibraryInsideAnotherFile)
{
    const std::u16string plain = create("plain.vxl");
    // 777 is no multiple of 512, so blocks must be counted from the library's start and not from
    // the file's.
    std::string bytes = std::string(777, 'e') + file(plain);
    dir.write("program.exe", bytes);
    const std::u16string program = dir.wide("program.exe");
    EXPECT_EQ(libOpen(context, program.c_str(), LIB_READ, 0, 0), nullptr);
    bytes += std::string(512, '\0');
    std::memcpy(bytes.data() + bytes.size() - 512, "TRL*", 4);
    // The trailer is 512 bytes long: its tag, then at byte 4 (size - 508) the offset where the
    // library starts.
    put32(bytes, bytes.size() - 508, 777);
    dir.write("program.exe", bytes);
    LibHandle* h = open(program, LIB_READ);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(libClose(h), 0);
    EXPECT_EQ(file(program), bytes);
    // Each put opens and closes the library, so the trailer must be found again and still be last
    // every time. Sizes run from 0 to 3600 bytes; entry0 has no data.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(put(program, u"entry" + utf8ToUtf16(std::to_string(i)), bytesOf(900 * i, i)), 0);
    // Shrinks entry4 from eight data blocks (3600 / 502, rounded up) to one; the check below fails
    // if a freed block stays marked in the bitmap.
    ASSERT_EQ(put(program, u"entry4", bytesOf(10, 9)), 0);
    const std::string after = file(program);
    EXPECT_EQ(after.substr(0, 777), bytes.substr(0, 777));
    const Checked c = checkLibrary(after, 777, true);
    ASSERT_TRUE(c.fault.empty()) << c.fault;
    EXPECT_EQ(c.entries.at(u"entry4").payload, bytesOf(10, 9));
    EXPECT_EQ(get(program, u"entry3"), bytesOf(2700, 3));
}

// A library another handle holds for itself is tried once more after the
// wait, then given up.
TEST_F(LibraryAccess, BusyLibrary)
{
    const std::u16string path = create();
    // Share mode 0 keeps other opens out until CloseHandle.
    HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(libOpen(context, path.c_str(), LIB_READ_WRITE, 0, 1), nullptr);
    EXPECT_EQ(fast.waits, 1);
    // With 0 as the last argument there is no second try, so the running count of waits stays at
    // 1.
    EXPECT_EQ(libOpen(context, path.c_str(), LIB_READ_WRITE, 0, 0), nullptr);
    EXPECT_EQ(fast.waits, 1);
    CloseHandle(holder);
    LibHandle* h = libOpenByName(context, path.c_str(), LIB_READ_WRITE, 0);
    EXPECT_NE(h, nullptr);
    libClose(h);
}

}  // namespace
