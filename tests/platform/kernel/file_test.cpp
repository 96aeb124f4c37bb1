/*
 * Exercises the Windows-style file calls against real files: opening, reading, seeking, sharing,
 * moving, copying, deleting and attributes. Each test works in its own ScratchDirectory, prepares
 * files there and passes their wide paths to the calls, mostly through the helper that opens a
 * handle. Results are checked by return value and by GetLastError, which has to be read before
 * another call can change it. Handles are closed before a test deletes or reopens a file, since an
 * open handle can block both.
 */
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/kernel/file.h"
#include "platform/kernel/file_system.h"
#include "platform/kernel/handle_table.h"
#include "tests/support/scratch_directory.h"

namespace {

// Other handles may read the file at the same time unless the caller passes another share mode.
// Failure gives INVALID_HANDLE_VALUE, which is not null, so a null check would miss it.
HANDLE open(const std::u16string& name, DWORD access, DWORD disposition,
    DWORD share = FILE_SHARE_READ, DWORD flags = 0)
{
    return CreateFileW(
        name.c_str(), access, share, nullptr, disposition, flags | FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Makes a single read from the current file position, so contents beyond max are left out. The
// string is cut to the bytes received, which makes an empty file give an empty string.
std::string readAll(HANDLE file, DWORD max = 4096)
{
    std::string data(max, '\0');
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, data.data(), max, &got, nullptr));
    data.resize(got);
    return data;
}

}  // namespace

TEST(File, FailuresCarryTheSystemErrorCodes)
{
    ScratchDirectory dir;
    dir.write("file.txt", "x");
    dir.write("locked.txt", "x");
    ASSERT_TRUE(SetFileAttributesW(dir.wide("locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CreateDirectoryW(dir.wide("full").c_str(), nullptr));
    // The inner file makes the directory non-empty, which the RemoveDirectoryW check below relies
    // on.
    dir.write("full/inner", "");

    // A missing last component gives "file not found", while a missing or unsuitable parent gives
    // "path not found". The rows depend on the files and attributes prepared above.
    const struct {
        const char* what;
        std::u16string name;
        DWORD access;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        {"missing file", dir.wide("none.txt"), GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"missing directory", dir.wide("nodir/none.txt"), GENERIC_READ, OPEN_EXISTING,
            ERROR_PATH_NOT_FOUND},
        {"create under a missing directory", dir.wide("nodir/new.txt"), GENERIC_WRITE,
            CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"file as directory", dir.wide("file.txt/x"), GENERIC_READ, OPEN_EXISTING,
            ERROR_PATH_NOT_FOUND},
        {"create new over existing", dir.wide("file.txt"), GENERIC_WRITE, CREATE_NEW,
            ERROR_FILE_EXISTS},
        {"directory", dir.wide("full"), GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"read-only for writing", dir.wide("locked.txt"), GENERIC_WRITE, OPEN_EXISTING,
            ERROR_ACCESS_DENIED},
        {"read-only replaced", dir.wide("locked.txt"), GENERIC_READ, CREATE_ALWAYS,
            ERROR_ACCESS_DENIED},
        {"empty name", u"", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // Clearing the code keeps an error left by the previous row from passing as this row's
        // result.
        SetLastError(0);
        EXPECT_EQ(open(c.name, c.access, c.disposition), INVALID_HANDLE_VALUE) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }

    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(dir.wide("locked.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFileW(dir.wide("none.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // DeleteFileW refuses directories, and RemoveDirectoryW below refuses plain files with a code
    // of its own.
    EXPECT_FALSE(DeleteFileW(dir.wide("full").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(CreateDirectoryW(dir.wide("full").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryW(dir.wide("nodir/sub").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(RemoveDirectoryW(dir.wide("full").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(RemoveDirectoryW(dir.wide("file.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(dir.wide("nodir/x").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // Clearing the read-only attribute makes the file deletable again.
    ASSERT_TRUE(SetFileAttributesW(dir.wide("locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW(dir.wide("locked.txt").c_str()));
}

TEST(File, DispositionsCreateOpenAndTruncate)
{
    ScratchDirectory dir;
    const std::u16string name = dir.wide("d.txt");

    HANDLE h = open(name, GENERIC_WRITE, OPEN_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // OPEN_ALWAYS succeeds whether or not the file was there. The last error tells which: success
    // for a new file, "already exists" for one that was opened.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, "abcdef", 6, &written, nullptr));
    EXPECT_EQ(written, 6u);
    ASSERT_TRUE(CloseHandle(h));

    h = open(name, GENERIC_READ, OPEN_ALWAYS);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(readAll(h), "abcdef");
    CloseHandle(h);

    // CREATE_ALWAYS also reports an existing file through the last error, but it empties the file,
    // hence the size of 0.
    h = open(name, GENERIC_WRITE | GENERIC_READ, CREATE_ALWAYS);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(h, nullptr), 0u);
    WriteFile(h, "xyz", 3, &written, nullptr);
    CloseHandle(h);

    // TRUNCATE_EXISTING needs write access and never creates a file, so the missing name below
    // fails.
    h = open(name, GENERIC_WRITE, TRUNCATE_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(h, nullptr), 0u);
    CloseHandle(h);
    EXPECT_EQ(open(dir.wide("none"), GENERIC_WRITE, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(File, ReadsWritesAndMovesThePointer)
{
    ScratchDirectory dir;
    HANDLE h = open(dir.wide("p.bin"), GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));

    // The file has 10 bytes, so four back from the end is position 6.
    EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
    char buf[16] = {};
    ASSERT_TRUE(ReadFile(h, buf, 10, &n, nullptr));
    EXPECT_EQ(n, 4u);  // ten asked for, four before the end
    EXPECT_EQ(std::string(buf, n), "6789");
    ASSERT_TRUE(ReadFile(h, buf, 10, &n, nullptr));
    EXPECT_EQ(n, 0u);  // at the end: success with nothing read

    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_CURRENT), 5u);
    // From 5, a move by -6 would end at -1. The call fails and leaves the pointer where it was,
    // which the move by zero then reads back.
    EXPECT_EQ(SetFilePointer(h, -6, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 5u);  // unchanged

    // The file ends at the pointer, so the ten bytes are cut to five.
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);

    // 64-bit positions travel through the high part.
    LONG high = 1;
    // The high part is both input and output. With 1 there and 16 in the low part the position is
    // 0x100000010, just over 4 GiB.
    EXPECT_EQ(SetFilePointer(h, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    // Setting the end beyond the current size extends the file without writing any data.
    ASSERT_TRUE(SetEndOfFile(h));
    DWORD sizeHigh = 0;
    EXPECT_EQ(GetFileSize(h, &sizeHigh), 16u);
    EXPECT_EQ(sizeHigh, 1u);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 0x100000010LL);
    // Without a high part a position beyond 32 bits cannot be answered.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    LARGE_INTEGER move{};
    // One byte before the end of 0x100000010 is 0x10000000F.
    move.QuadPart = -1;
    LARGE_INTEGER at{};
    ASSERT_TRUE(SetFilePointerEx(h, move, &at, FILE_END));
    EXPECT_EQ(at.QuadPart, 0x10000000FLL);
    EXPECT_TRUE(FlushFileBuffers(h));

    FILETIME written{};
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
    // A FILETIME counts 100-nanosecond steps since 1601. Dividing by 10,000,000 gives seconds, and
    // subtracting the 11,644,473,600 seconds up to 1970 makes the value comparable with time().
    const uint64_t ticks = (uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime;
    const auto seconds = static_cast<int64_t>(ticks / 10000000u) - 11644473600LL;  // since 1970
    EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(time(nullptr)), 120.0);
    EXPECT_TRUE(CloseHandle(h));
}

// An OVERLAPPED names where a transfer starts; the file pointer stays.
TEST(File, TransfersAtAnOffset)
{
    ScratchDirectory dir;
    HANDLE h = open(dir.wide("o.bin"), GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    EXPECT_EQ(SetFilePointer(h, 1, nullptr, FILE_BEGIN), 1u);
    OVERLAPPED at{};
    // The file has 10 bytes, so writing two at offset 12 leaves a gap at 10 and 11 and makes the
    // size 14.
    at.Offset = 12;
    ASSERT_TRUE(WriteFile(h, "ab", 2, &n, &at));
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(GetFileSize(h, nullptr), 14u);
    char buf[16] = {};
    at.Offset = 8;
    // Sixteen bytes are asked for, but only six follow offset 8: "89", the two zero bytes of the
    // gap, and "ab". The expected string is given its length because it contains zeros.
    ASSERT_TRUE(ReadFile(h, buf, 16, &n, &at));
    EXPECT_EQ(std::string(buf, n), std::string("89\0\0ab", 6));
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 1u);
    EXPECT_TRUE(CloseHandle(h));
}

TEST(File, HandlesRefuseWhatTheyWereNotOpenedFor)
{
    ScratchDirectory dir;
    dir.write("r.txt", "data");
    HANDLE reader = open(dir.wide("r.txt"), GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // The count starts at a value other than zero to show that a refused write resets it.
    DWORD n = 7;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(n, 0u);

    // The reader shares reading only: a writer is refused, another reader
    // that shares reading is not, and the file cannot be deleted or moved.
    EXPECT_EQ(
        open(dir.wide("r.txt"), GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    HANDLE second = open(dir.wide("r.txt"), GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileW(dir.wide("r.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(MoveFileW(dir.wide("r.txt").c_str(), dir.wide("moved.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // Both readers have to be closed before the deletion below can succeed.
    CloseHandle(second);
    CloseHandle(reader);
    EXPECT_TRUE(DeleteFileW(dir.wide("r.txt").c_str()));

    // The handle value is stale after the first close, so closing or reading through it again must
    // fail.
    EXPECT_FALSE(CloseHandle(reader));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReadFile(reader, &n, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST(File, DeleteOnCloseRemovesTheFileWithTheLastHandle)
{
    ScratchDirectory dir;
    // A share mode of 0 admits no other opener. The file is visible while the handle is open and
    // disappears when it is closed.
    HANDLE h = open(dir.wide("gone.tmp"), GENERIC_WRITE, CREATE_NEW, 0, FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(dir.exists("gone.tmp"));
    CloseHandle(h);
    EXPECT_FALSE(dir.exists("gone.tmp"));
}

TEST(File, MovesAndCopies)
{
    ScratchDirectory dir;
    dir.write("a.txt", "alpha");
    dir.write("b.txt", "beta");

    // A plain move never replaces its target, and the refused move leaves b.txt as it was.
    // Replacing takes the explicit flag used next.
    EXPECT_FALSE(MoveFileW(dir.wide("a.txt").c_str(), dir.wide("b.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(dir.read("b.txt"), "beta");
    ASSERT_TRUE(MoveFileExW(
        dir.wide("a.txt").c_str(), dir.wide("b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(dir.read("b.txt"), "alpha");
    EXPECT_FALSE(dir.exists("a.txt"));
    EXPECT_FALSE(MoveFileW(dir.wide("a.txt").c_str(), dir.wide("c.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // The last argument forbids overwriting: the first copy creates c.txt, and the same call then
    // fails because it exists.
    EXPECT_TRUE(CopyFileW(dir.wide("b.txt").c_str(), dir.wide("c.txt").c_str(), TRUE));
    EXPECT_EQ(dir.read("c.txt"), "alpha");
    EXPECT_FALSE(CopyFileW(dir.wide("b.txt").c_str(), dir.wide("c.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    // A file copied onto itself keeps its contents.
    EXPECT_FALSE(CopyFileW(dir.wide("b.txt").c_str(), dir.wide("b.txt").c_str(), FALSE));
    EXPECT_EQ(dir.read("b.txt"), "alpha");
}

TEST(File, AttributesFollowPermissionBitsAndNames)
{
    ScratchDirectory dir;
    dir.write("plain.txt", "");
    dir.write(".hidden", "");
    ASSERT_TRUE(CreateDirectoryW(dir.wide("sub").c_str(), nullptr));
    EXPECT_EQ(GetFileAttributesW(dir.wide("plain.txt").c_str()), FILE_ATTRIBUTE_ARCHIVE);
    // A leading dot in the name is enough for the hidden attribute.
    EXPECT_EQ(GetFileAttributesW(dir.wide(".hidden").c_str()),
        FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributesW(dir.wide("sub").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW((dir.wide("sub") + u"\\").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(SetFileAttributesW(dir.wide("plain.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    // Only the read-only attribute was set, yet the archive attribute is still reported for a
    // plain file.
    EXPECT_EQ(GetFileAttributesW(dir.wide("plain.txt").c_str()),
        FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(RemoveDirectoryW(dir.wide("sub").c_str()));
    EXPECT_EQ(GetFileAttributesW(dir.wide("sub").c_str()), INVALID_FILE_ATTRIBUTES);
    // The parent directory still exists, so the error is "file not found" and not "path not
    // found".
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(File, BackslashesSeparateComponents)
{
    ScratchDirectory dir;
    ASSERT_TRUE(CreateDirectoryW(dir.wide("sub").c_str(), nullptr));
    std::u16string name = dir.wide("sub") + u"\\f.txt";
    HANDLE h = open(name, GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // Looking the file up with a forward slash shows that the backslash was taken as a separator
    // and did not become part of the file name.
    EXPECT_TRUE(dir.exists("sub/f.txt"));
}
