/*
 * Exercises the file layer from path strings up to encoded text. Path functions are checked by
 * their results and returned lengths, osOpenFile by its answer and the OsOpenInfo it fills, and
 * buffered files by comparing what was written with what has reached the disk. The text test
 * writes through the encoder and reads back through the decoders. The fixture supplies a memory
 * context, used for buffers and lists, and a scratch directory that holds the files.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/os/files/buf_file.h"
#include "runtime/os/files/file_names.h"
#include "runtime/os/files/open_file.h"
#include "runtime/os/files/path_parts.h"
#include "runtime/os/text/hex_escape.h"
#include "runtime/os/text/text_encoding.h"
#include "tests/support/scratch_directory.h"

namespace {

class FileLayerTest : public ::testing::Test {
protected:
    void SetUp() override { ctx = memContextCreate(0); }
    void TearDown() override { memContextDestroy(ctx); }
    MemContext* ctx = nullptr;
    ScratchDirectory dir;
};

// Runs a test body with the current directory set to dir.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir) : before_(std::filesystem::current_path())
    {
        // The old directory is saved before this line runs, and the destructor restores it even
        // when a failed assertion leaves the test early.
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

}  // namespace

TEST_F(FileLayerTest, PathParts)
{
    struct Case {
        const WCHAR* path;
        const WCHAR* directory;
        const WCHAR* name;
    } cases[] = {
        {u"/a/b.txt", u"/a", u"b.txt"},
        {u"/b.txt", u"/", u"b.txt"},
        {u"\\b.txt", u"/", u"b.txt"},
        {u"a\\b\\c.txt", u"a\\b", u"c.txt"},
        {u"b.txt", u"", u"b.txt"},
        {u"D:b.txt", u"", u"D:b.txt"},  // no drive letters
        {u"/a/", u"/a", u""},
    };
    WCHAR out[64];
    for (const Case& c : cases) {
        // The result is the length without the terminator, so an empty directory part answers 0,
        // which is not an error.
        EXPECT_EQ(osPathDirectory(c.path, out, 64),
            static_cast<int32_t>(std::u16string(c.directory).size()));
        EXPECT_EQ(std::u16string(out), c.directory);
        EXPECT_EQ(
            osPathFileName(c.path, out, 64), static_cast<int32_t>(std::u16string(c.name).size()));
        EXPECT_EQ(std::u16string(out), c.name);
    }
    // "/abcd" needs 5 units and a terminator, one more than the buffer has. "/abc" on the next
    // line needs exactly 5 and fits.
    EXPECT_EQ(osPathDirectory(u"/abcd/x", out, 5), -1);
    EXPECT_EQ(osPathDirectory(u"/abc/x", out, 5), 4);
    EXPECT_EQ(osPathJoin(u"/a", u"b", out, 64), 4);
    EXPECT_EQ(std::u16string(out), u"/a/b");
    // A separator of either kind at the end is kept as it is and no second one is added. An empty
    // directory, below, gets none at all.
    EXPECT_EQ(osPathJoin(u"/a\\", u"b", out, 64), 4);
    EXPECT_EQ(std::u16string(out), u"/a\\b");
    EXPECT_EQ(osPathJoin(u"", u"b", out, 64), 1);
    // "/a/b" is 4 units long and needs a fifth for the terminator.
    EXPECT_EQ(osPathJoin(u"/a", u"b", out, 4), -1);
}

TEST_F(FileLayerTest, ProgramAndModuleNames)
{
    EXPECT_TRUE(osIsExeName(u"setup.exe"));
    EXPECT_TRUE(osIsExeName(u"A.EXE"));
    // Only the end of the last path part counts: neither an inner ".exe" nor one on a directory
    // makes a program name.
    EXPECT_FALSE(osIsExeName(u"a.exe.txt"));
    EXPECT_FALSE(osIsExeName(u"dir.exe/a"));
    EXPECT_TRUE(osIsModuleName(u"x.Dll"));
    EXPECT_TRUE(osIsModuleName(u"x.ocx"));
    EXPECT_FALSE(osIsModuleName(u"x.so"));
    EXPECT_FALSE(osIsModuleName(nullptr));
}

TEST_F(FileLayerTest, OpeningResolvesAgainstTheCurrentDirectoryOnly)
{
    dir.write("here.txt", "x");
    std::filesystem::create_directory(dir.native("sub"));
    // The current directory is "sub" while here.txt lies in its parent, so the plain name must
    // fail and "../here.txt" must succeed.
    InDirectory in(dir.native("sub"));
    OsOpenInfo info;
    // A plain name is not looked for anywhere but the current directory.
    EXPECT_EQ(osOpenFile(u"here.txt", &info, OS_OF_EXIST), INVALID_HANDLE_VALUE);
    EXPECT_EQ(info.error, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(info.size, OS_OPEN_INFO_SIZE);
    EXPECT_EQ(osOpenFile(u"../here.txt", &info, OS_OF_EXIST), OS_OPEN_DONE);
    // The reported path is absolute and has the ".." already resolved.
    EXPECT_EQ(std::string(info.path), dir.native("here.txt"));
    EXPECT_TRUE(osFileExists(u"../here.txt"));
    // A directory does not count as an existing file.
    EXPECT_FALSE(osFileExists(u"../sub"));

    // OS_OF_PARSE only works out the full path, so it succeeds although new.txt does not exist
    // yet.
    EXPECT_EQ(osOpenFile(u"new.txt", &info, OS_OF_PARSE), OS_OPEN_DONE);
    EXPECT_EQ(std::string(info.path), dir.native("sub/new.txt"));
    // Creating answers a real handle that the caller must close, unlike the exist, parse and
    // delete calls, which answer OS_OPEN_DONE.
    HANDLE created = osOpenFile(u"new.txt", &info, OS_OF_CREATE | OS_OF_SHARE_EXCLUSIVE);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    // Exclusive sharing keeps a second open out.
    EXPECT_EQ(osOpenFile(u"new.txt", &info, OS_OF_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(info.error, ERROR_SHARING_VIOLATION);
    CloseHandle(created);
    EXPECT_EQ(osOpenFile(u"new.txt", &info, OS_OF_DELETE), OS_OPEN_DONE);
    EXPECT_FALSE(osFileExists(u"new.txt"));
    EXPECT_EQ(osRemoveFile(u"new.txt"), -1);

    // At 301 characters the path is refused even when it is only parsed, and the reason is left in
    // info.error.
    const std::u16string longName = u"/" + std::u16string(300, u'a');
    EXPECT_EQ(osOpenFile(longName.c_str(), &info, OS_OF_PARSE), INVALID_HANDLE_VALUE);
    EXPECT_EQ(info.error, OS_PATH_TOO_LONG);
}

TEST_F(FileLayerTest, BufferedBytes)
{
    OsBufFile f;
    // A buffer size of 0 selects the default, OS_BUF_FILE_SIZE.
    ASSERT_EQ(osBufFileCreate(ctx, nullptr, &f, dir.wide("b.bin").c_str(), 0), 1);
    EXPECT_EQ(f.size, OS_BUF_FILE_SIZE);
    const std::string block(OS_BUF_FILE_SIZE, 'q');
    EXPECT_EQ(osBufFileWrite(&f, block.data(), OS_BUF_FILE_SIZE), OS_BUF_FILE_SIZE);
    // A full buffer waits for the next byte or the flush.
    EXPECT_EQ(dir.read("b.bin").size(), 0u);
    // The extra byte pushes the full buffer out to the file and then waits in the buffer itself,
    // so the file holds exactly one block.
    EXPECT_EQ(osBufFileWrite(&f, "z", 1), 1u);
    EXPECT_EQ(dir.read("b.bin").size(), OS_BUF_FILE_SIZE);
    // A file opened for writing gives nothing to read, and its size is answered as 0.
    EXPECT_EQ(osBufFileRead(&f, nullptr, 0), 0u);
    EXPECT_EQ(osBufFileSize(&f), 0u);
    // Writing a null pointer with length 0 flushes, and the result is the number of bytes flushed,
    // here the waiting "z".
    EXPECT_EQ(osBufFileWrite(&f, nullptr, 0), 1u);
    EXPECT_EQ(dir.read("b.bin").size(), OS_BUF_FILE_SIZE + 1);
    EXPECT_EQ(osBufFileClose(&f, 1), 1);

    // The buffer of 100 bytes is smaller than the reads below, so one read has to refill it many
    // times.
    ASSERT_EQ(osBufFileOpenRead(ctx, nullptr, &f, dir.wide("b.bin").c_str(), 100), 1);
    EXPECT_EQ(osBufFileSize(&f), OS_BUF_FILE_SIZE + 1);
    std::string got(OS_BUF_FILE_SIZE - 3, '\0');
    EXPECT_EQ(osBufFileRead(&f, got.data(), OS_BUF_FILE_SIZE - 3), OS_BUF_FILE_SIZE - 3);
    char tail[10];
    // The file is one block plus one byte. After reading the block less 3 bytes, three "q" and the
    // "z" remain, so a request for 10 answers 4.
    EXPECT_EQ(osBufFileRead(&f, tail, 10), 4u);
    EXPECT_EQ(std::string(tail, 4), "qqqz");
    EXPECT_EQ(osBufFileWrite(&f, "x", 1), 0u);
    EXPECT_EQ(osBufFileClose(&f, 0), 0);

    EXPECT_EQ(osBufFileOpenRead(ctx, nullptr, &f, dir.wide("absent").c_str(), 0), 0);
    EXPECT_EQ(f.file, INVALID_HANDLE_VALUE);
    // After a failed open the structure can still be passed in: the write answers 0 and the error
    // of the open is kept.
    EXPECT_EQ(osBufFileWrite(&f, "x", 1), 0u);
    EXPECT_EQ(f.info.error, ERROR_FILE_NOT_FOUND);
}

TEST_F(FileLayerTest, BufferedTextThroughTheEncoder)
{
    // Buffers of 6 bytes end inside the surrogate pair and around the CR LF.
    const std::u16string text = u"ab\U0001F600c\u00e9\r\nend";
    for (const uint32_t flags : {TE_UTF8, TE_UTF16, TE_UTF16 | TE_BIG_ENDIAN, TE_SIG_HA}) {
        OsBufFile f;
        ASSERT_EQ(osTextFileCreate(ctx, nullptr, &f, dir.wide("t.txt").c_str(), 6), 1);
        // The count is in bytes, not characters: 11 units make 22 bytes. With 3 units to a buffer,
        // the first one ends after the high half of the surrogate pair.
        const auto bytes = static_cast<uint32_t>(text.size() * 2);
        EXPECT_EQ(osTextFileWrite(&f, text.data(), bytes, flags), bytes);
        EXPECT_EQ(osTextFileWrite(&f, text.data(), 0, flags), 0u);
        EXPECT_EQ(osTextFileClose(&f, 1, flags), 1);

        HANDLE file = CreateFileW(dir.wide("t.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
            OPEN_EXISTING, 0, nullptr);
        auto* buffer = static_cast<WCHAR*>(memAlloc(ctx, 64 * sizeof(WCHAR), nullptr));
        // The flags are handed in by address and kept from one call to the next. They start with
        // TE_KEEP_LINE_ENDS so that the CR LF comes back unchanged and the comparison can be
        // exact.
        uint32_t detected = TE_KEEP_LINE_ENDS;
        std::u16string back;
        int32_t n;
        // The buffer is passed by address too, so the memory freed after the loop is whatever the
        // pointer holds by then.
        while ((n = osReadEncodedText(ctx, nullptr, file, &buffer, 64, 0, &detected, 0)) > 0)
            back.append(buffer, static_cast<size_t>(n));
        CloseHandle(file);
        memFree(ctx, buffer);
        if (flags == TE_SIG_HA) {
            // Without the export header the reader takes the file as ANSI.
            const std::string bytes = dir.read("t.txt");
            int32_t chars = 0;
            int32_t unconsumed = 0;
            // Decoding starts behind the first two bytes of the file, which are not part of the
            // text.
            WCHAR* decoded = osHexUnescapeText(
                bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2), &chars, &unconsumed, ctx);
            EXPECT_EQ(std::u16string(decoded, static_cast<size_t>(chars)), text);
        } else {
            EXPECT_EQ(back, text) << flags;
        }
    }
}

TEST_F(FileLayerTest, LongNamesAndSelections)
{
    std::filesystem::create_directories(dir.native("Reports/Sales"));
    dir.write("Reports/Sales/Q1.txt", "");
    const std::u16string asked = dir.wide("reports/SALES/q1.TXT");
    WCHAR out[512];
    ASSERT_GT(osPathLongName(asked.c_str(), out, 512), 0);
    // Each part of the path created above comes back in the spelling it has on disk, whatever the
    // case it was asked in.
    EXPECT_EQ(std::u16string(out), dir.wide("Reports/Sales/Q1.txt"));
    const std::u16string missing = dir.wide("Reports/none/x.txt");
    EXPECT_GT(osPathLongName(missing.c_str(), out, 512), 0);
    // A path that does not exist is no error; it comes back as it was asked.
    EXPECT_EQ(std::u16string(out), missing);
    EXPECT_EQ(osPathLongName(asked.c_str(), out, 8), -1);

    // The literal ends in a written zero and the compiler's own, and this pair closes the
    // selection. The first part is the directory, which is joined to each name after it.
    const WCHAR selection[] = u"/data\0a.txt\0b c.txt\0";
    ShList* list = osFileNameList(ctx, nullptr, selection);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(shListCount(list), 2u);
    EXPECT_EQ(std::u16string(static_cast<WCHAR*>(shListFirst(list))), u"/data/a.txt");
    EXPECT_EQ(std::u16string(static_cast<WCHAR*>(shListNext(list))), u"/data/b c.txt");
    shListFreeAll(list);
    // A single entry is already a full path and is taken as it stands, not as a directory without
    // names.
    list = osFileNameList(ctx, nullptr, u"/data/one.txt\0");
    ASSERT_EQ(shListCount(list), 1u);
    EXPECT_EQ(std::u16string(static_cast<WCHAR*>(shListFirst(list))), u"/data/one.txt");
    shListFreeAll(list);
}
