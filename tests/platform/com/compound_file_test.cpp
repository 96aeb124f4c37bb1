/*
 * Writes compound files through the storage calls and reads them back, both through the same
 * interfaces and as raw bytes in a scratch directory. Two helpers carry most of the data: one
 * creates a stream and fills it, the other opens a stream by name and returns its bytes. In
 * transacted mode nothing reaches the file before Commit, while direct mode writes when the root
 * storage is released. The inner blocks in the tests therefore matter, because they end the life
 * of a root before the file is looked at again.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/com/storage.h"
#include "tests/support/com_ref.h"
#include "tests/support/scratch_directory.h"

namespace {

template <class T>
using Ref = ComRef<T>;

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The ASSERT macros need a function returning void and leave only this helper when they fail, so
// the calling test runs on and shows the failure in its later checks. STGM_CREATE in kCreate
// replaces a stream of the same name.
void writeStream(IStorage* storage, const char16_t* name, const std::string& bytes)
{
    Ref<IStream> stream;
    ASSERT_EQ(storage->CreateStream(name, kCreate, 0, 0, stream.out()), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
    EXPECT_EQ(written, bytes.size());
}

// A failed open gives the text "<missing>", so an absent stream differs from an empty one. One
// read of at most 65536 bytes is made and the result is cut to what arrived; a longer stream would
// come back shortened.
std::string readStream(IStorage* storage, const char16_t* name)
{
    Ref<IStream> stream;
    if (storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.out()) !=
        S_OK)
        return "<missing>";
    std::string bytes(1 << 16, '\0');
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    bytes.resize(read);
    return bytes;
}

TEST(CompoundFile, TreeWrittenOnCommitReadsBackWithItsStreamsAndStorages)
{
    ScratchDirectory dir;
    const std::u16string path = dir.wide("t.cfb");
    {
        // References go in reverse order at the end of the block, leaf and sub before root, and
        // the file is opened again only after that.
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate | STGM_TRANSACTED, 0, root.out()), S_OK);
        writeStream(root.p, u"small", "abc");
        writeStream(root.p, u"large", std::string(10000, 'x'));
        writeStream(root.p, u"empty", "");
        Ref<IStorage> sub;
        ASSERT_EQ(root->CreateStorage(u"sub", kCreate, 0, 0, sub.out()), S_OK);
        // The explicit length is needed because the text starts with a zero byte; without it the
        // string would be empty.
        writeStream(sub.p, u"inner", std::string("\0\1\2", 3));
        Ref<IStorage> leaf;
        ASSERT_EQ(sub->CreateStorage(u"leaf", kCreate, 0, 0, leaf.out()), S_OK);
        EXPECT_FALSE(dir.exists("t.cfb"));  // nothing before the commit
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    EXPECT_EQ(StgIsStorageFile(path.c_str()), S_OK);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ, nullptr, 0, root.out()), S_OK);
    EXPECT_EQ(readStream(root.p, u"small"), "abc");
    EXPECT_EQ(readStream(root.p, u"SMALL"), "abc");  // names compare without case
    EXPECT_EQ(readStream(root.p, u"large"), std::string(10000, 'x'));
    EXPECT_EQ(readStream(root.p, u"empty"), "");
    Ref<IStorage> sub;
    ASSERT_EQ(root->OpenStorage(u"sub", nullptr, STGM_READ, nullptr, 0, sub.out()), S_OK);
    EXPECT_EQ(readStream(sub.p, u"inner"), std::string("\0\1\2", 3));
    Ref<IStorage> leaf;
    EXPECT_EQ(sub->OpenStorage(u"leaf", nullptr, STGM_READ, nullptr, 0, leaf.out()), S_OK);
    Ref<IStream> none;
    // The name exists but belongs to a storage, and opening it as a stream counts as not found.
    EXPECT_EQ(root->OpenStream(u"sub", nullptr, STGM_READ, 0, none.out()), STG_E_FILENOTFOUND);
    // The root was opened with STGM_READ, so creating anything under it is refused.
    EXPECT_EQ(root->CreateStream(u"new", kCreate, 0, 0, none.out()), STG_E_ACCESSDENIED);
}

TEST(CompoundFile, UncommittedChangesLeaveTheFileAsItWas)
{
    ScratchDirectory dir;
    const std::u16string path = dir.wide("t.cfb");
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate | STGM_TRANSACTED, 0, root.out()), S_OK);
        writeStream(root.p, u"data", "first");
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    const std::string before = dir.read("t.cfb");
    {
        Ref<IStorage> root;
        // Creating over the existing path in transacted mode and leaving without a Commit must not
        // even truncate the old file.
        ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate | STGM_TRANSACTED, 0, root.out()), S_OK);
        writeStream(root.p, u"data", "second");
    }
    EXPECT_EQ(dir.read("t.cfb"), before);
    // A file opened for writing in direct mode is written when it goes.
    {
        Ref<IStorage> root;
        // Without STGM_TRANSACTED no Commit call is needed: releasing root at the end of the block
        // puts "third" into the file beside "first".
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                      nullptr, 0, root.out()),
            S_OK);
        writeStream(root.p, u"more", "third");
    }
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ, nullptr, 0, root.out()), S_OK);
    EXPECT_EQ(readStream(root.p, u"data"), "first");
    EXPECT_EQ(readStream(root.p, u"more"), "third");
}

TEST(CompoundFile, RefusesWhatAFileCannotHold)
{
    ScratchDirectory dir;
    const std::u16string path = dir.wide("t.cfb");
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, root.out()), S_OK);
    Ref<IStream> stream;
    // The name has exactly 32 characters, one more than the 31 that fit a directory entry beside
    // the terminator.
    EXPECT_EQ(root->CreateStream(u"a name of thirty-two characters!", kCreate, 0, 0, stream.out()),
        STG_E_INVALIDNAME);
    EXPECT_EQ(root->CreateStream(u"a/b", kCreate, 0, 0, stream.out()), STG_E_INVALIDNAME);
    writeStream(root.p, u"x", "1");
    // STGM_CREATE is left out here, so the existing "x", equal to "X" without case, is reported
    // and not replaced.
    EXPECT_EQ(
        root->CreateStream(u"X", STGM_READWRITE, 0, 0, stream.out()), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, nullptr), STG_E_INVALIDPOINTER);
}

TEST(CompoundFile, OpenTellsMissingForeignAndDamagedFiles)
{
    ScratchDirectory dir;
    Ref<IStorage> root;
    EXPECT_EQ(StgIsStorageFile(dir.wide("none").c_str()), STG_E_FILENOTFOUND);
    EXPECT_EQ(StgOpenStorage(dir.wide("none").c_str(), nullptr, STGM_READ, nullptr, 0, root.out()),
        STG_E_FILENOTFOUND);
    dir.write("text", "not a compound file");
    // S_FALSE is a success code: the file was found, but it is no storage.
    EXPECT_EQ(StgIsStorageFile(dir.wide("text").c_str()), S_FALSE);
    EXPECT_EQ(StgOpenStorage(dir.wide("text").c_str(), nullptr, STGM_READ, nullptr, 0, root.out()),
        STG_E_FILEALREADYEXISTS);
    // The eight signature bytes pass for a compound file, but 108 bytes in all cannot hold its
    // 512-byte header, so the file counts as damaged and not as foreign.
    dir.write("cut", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, '\0'));
    EXPECT_EQ(StgOpenStorage(dir.wide("cut").c_str(), nullptr, STGM_READ, nullptr, 0, root.out()),
        STG_E_DOCFILECORRUPT);
    EXPECT_EQ(root.p, nullptr);
}

TEST(CompoundFile, StreamsSeekCopyAndTellTheirSize)
{
    ScratchDirectory dir;
    Ref<IStorage> root;
    ASSERT_EQ(
        StgCreateDocfile(dir.wide("t").c_str(), kCreate | STGM_TRANSACTED, 0, root.out()), S_OK);
    Ref<IStream> a;
    ASSERT_EQ(root->CreateStream(u"a", kCreate, 0, 0, a.out()), S_OK);
    a->Write("0123456789", 10, nullptr);
    LARGE_INTEGER move{};
    move.QuadPart = 4;
    ULARGE_INTEGER at{};
    // Copying starts at the seek position: from offset 4 of 10 bytes only 6 are left, so the
    // request for 100 ends at the end of the stream and b holds "456789".
    ASSERT_EQ(a->Seek(move, STREAM_SEEK_SET, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 4u);
    Ref<IStream> b;
    ASSERT_EQ(root->CreateStream(u"b", kCreate, 0, 0, b.out()), S_OK);
    ULARGE_INTEGER count{};
    count.QuadPart = 100;
    ASSERT_EQ(a->CopyTo(b.p, count, nullptr, nullptr), S_OK);
    STATSTG stat{};
    ASSERT_EQ(b->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 6u);
    EXPECT_EQ(std::u16string(stat.pwcsName), u"b");
    // STATFLAG_DEFAULT makes Stat allocate the name, and the caller has to free it.
    CoTaskMemFree(stat.pwcsName);
    EXPECT_EQ(readStream(root.p, u"b"), "456789");
}

}  // namespace
