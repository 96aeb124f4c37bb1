/*
 * Exercises trees of storages and streams held in memory or bound to a file, the byte image they
 * are saved as, and the wrappers that forward to them. Small helpers write a stream, read it back
 * and take a tree's image, so most tests build a tree, save it, reopen it and compare. A file tree
 * reaches its path only when the root is committed. References are released at the end of their
 * scope, and several tests use inner blocks to end a tree's life before they look at the file.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/files/portable_storage.h"
#include "engine/files/storage_wrappers.h"
#include "runtime/memory/mem_context.h"
#include "tests/support/com_ref.h"
#include "tests/support/scratch_directory.h"

namespace {

template <class T>
using Ref = ComRef<T>;

// The assertions return from this helper only, so a failure is recorded but the calling test goes
// on.
void put(IStorage* storage, const char16_t* name, const std::string& bytes)
{
    Ref<IStream> stream;
    ASSERT_EQ(storage->CreateStream(name, 0x1012, 0, 0, stream.out()), S_OK);
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
}

// Reads at most 4096 bytes in a single call, so longer contents come back cut. A stream that
// cannot be opened gives a marker text, which a comparison then reports.
std::string get(IStorage* storage, const char16_t* name)
{
    Ref<IStream> stream;
    if (storage->OpenStream(name, nullptr, 0x10, 0, stream.out()) != S_OK)
        return "<missing>";
    std::string bytes(4096, '\0');
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    bytes.resize(read);
    return bytes;
}

// The image of a memory tree, and the tree read back from it.
std::string image(IStorage* root)
{
    // The image is allocated in this context, so it is copied into a string before the context is
    // destroyed. A failed save gives an empty string.
    MemContext* context = memContextCreate(0);
    uint32_t length = 0;
    void* bytes = rfPortableSaveToMemory(root, context, nullptr, &length);
    std::string copy = bytes ? std::string(static_cast<const char*>(bytes), length) : "";
    memContextDestroy(context);
    return copy;
}

uint32_t word(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    // Copying avoids an unaligned read, as records start at offsets such as 138. The value is
    // taken in the machine's own byte order.
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

TEST(PortableStorage, MemoryImageHasTheFormatsBytesAndReadsBack)
{
    Ref<IStorage> root;
    ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, root.out()), S_OK);
    put(root.p, u"s", "xy");
    const std::string bytes = image(root.p);
    // L, the signature, the root record (kind 3, "Temp", no sub-storage),
    // the stream record, the end marker.
    ASSERT_EQ(bytes.size(), 4u + 130 + 4 + 4 + 10 + 4 + (4 + 4 + 4 + 4 + 2) + 4);
    // The image has 178 bytes: the length word at 0, 130 bytes of signature from 4, the root
    // record from 134, the stream record from 156 and the end marker at 174.
    EXPECT_EQ(word(bytes, 0), 130u);
    // The length is given explicitly because the wide characters contain zero bytes, at which a
    // plain literal would end.
    EXPECT_EQ(bytes.substr(4, 6), std::string("R\0e\0p\0", 6));
    EXPECT_EQ(word(bytes, 134), RF_PORTABLE_KIND_MEMORY);
    // Name lengths count bytes and include the terminator: "Temp" is five wide characters, hence
    // 10.
    EXPECT_EQ(word(bytes, 138), 10u);
    EXPECT_EQ(bytes.substr(142, 10), std::string("T\0e\0m\0p\0\0\0", 10));
    EXPECT_EQ(word(bytes, 152), 0u);
    EXPECT_EQ(word(bytes, 156), RF_PORTABLE_KIND_STREAM);
    // Within the stream record the kind is at 156, the name length 4 at 160, "s" with its
    // terminator at 164 and the content length at 168.
    EXPECT_EQ(word(bytes, 168), 2u);
    EXPECT_EQ(bytes.substr(172, 2), "xy");
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x7E\xF1\x00\xE1", 4));

    Ref<IStorage> back;
    ASSERT_EQ(rfPortableOpenMemory(bytes.data(), bytes.size(), back.out()), S_OK);
    EXPECT_EQ(get(back.p, u"s"), "xy");
    STATSTG stat{};
    ASSERT_EQ(back->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.type, RF_PORTABLE_KIND_MEMORY);
    EXPECT_EQ(std::u16string(stat.pwcsName), u"Temp");
    // Stat allocates the name for the caller, who must free it.
    CoTaskMemFree(stat.pwcsName);
}

TEST(PortableStorage, TreesOfEveryShapeReadBackTheSame)
{
    // The two flags choose which children the root gets, so the four rows cover each combination.
    struct Shape {
        const char* name;
        bool streams;
        bool storages;
    };
    for (const Shape& shape : {Shape{"empty", false, false}, Shape{"streams only", true, false},
             Shape{"storages only", false, true}, Shape{"both", true, true}}) {
        SCOPED_TRACE(shape.name);
        Ref<IStorage> root;
        ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, root.out()), S_OK);
        if (shape.streams) {
            put(root.p, u"a", "1");
            // An empty stream must survive the round trip as an element of its own.
            put(root.p, u"b", "");
        }
        if (shape.storages) {
            Ref<IStorage> one, two, deep;
            ASSERT_EQ(root->CreateStorage(u"one", 0, 0, 0, one.out()), S_OK);
            ASSERT_EQ(one->CreateStorage(u"deep", 0, 0, 0, deep.out()), S_OK);
            put(deep.p, u"d", "deep");
            // This sibling comes after a nested branch, so the reader has to climb from "deep"
            // back to the root before it places "two".
            ASSERT_EQ(root->CreateStorage(u"two", 0, 0, 0, two.out()), S_OK);
            put(two.p, u"t", "two");
        }
        const std::string bytes = image(root.p);
        Ref<IStorage> back;
        ASSERT_EQ(rfPortableOpenMemory(bytes.data(), bytes.size(), back.out()), S_OK);
        // Saving the reread tree must give the same bytes, which compares names, order and
        // contents at once.
        EXPECT_EQ(image(back.p), bytes);
        if (shape.storages) {
            Ref<IStorage> two;
            ASSERT_EQ(back->OpenStorage(u"two", nullptr, 0x10, nullptr, 0, two.out()), S_OK);
            EXPECT_EQ(get(two.p, u"t"), "two");
        }
    }
}

TEST(PortableStorage, DamagedImagesGiveNoTree)
{
    Ref<IStorage> root;
    ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, root.out()), S_OK);
    put(root.p, u"s", "content");
    Ref<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"sub", 0, 0, 0, sub.out()), S_OK);
    put(sub.p, u"t", "more");
    const std::string bytes = image(root.p);
    // Every cut before the end marker is refused.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // A fresh reference for each length lets the null check show that a refused image hands
        // out no tree.
        Ref<IStorage> back;
        EXPECT_EQ(rfPortableOpenMemory(bytes.data(), cut, back.out()), E_FAIL) << cut;
        EXPECT_EQ(back.p, nullptr);
    }
    // Each case below starts from an intact image again, so a refusal can only come from the one
    // byte changed.
    std::string wrong = bytes;
    wrong[6] = 'X';  // the signature
    Ref<IStorage> back;
    EXPECT_EQ(rfPortableOpenMemory(wrong.data(), wrong.size(), back.out()), E_FAIL);
    wrong = bytes;
    wrong[0] = 64;  // neither 130 nor 65
    EXPECT_EQ(rfPortableOpenMemory(wrong.data(), wrong.size(), back.out()), E_FAIL);
    wrong = bytes;
    // This is the highest byte of the content length at 168, so the 7 of "content" becomes
    // 2130706439.
    wrong[171] = '\x7F';  // a content length past the end
    EXPECT_EQ(rfPortableOpenMemory(wrong.data(), wrong.size(), back.out()), E_FAIL);
}

TEST(PortableStorage, AnsiFormReadsItsNamesFromTheCodePage)
{
    auto w = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // The first length, 65, selects the form with one byte per character. Lengths still count the
    // terminator: "r" takes 2 bytes and the stream's name 3, the first of them being 0xE9, which
    // must arrive as U+00E9.
    std::string bytes = w(65) + std::string(65, '?') + w(1) + w(2) + std::string("r\0", 2) + w(0) +
        w(2) + w(3) + std::string("\xE9t\0", 3) + w(2) + "ok" + w(RF_PORTABLE_END);
    Ref<IStorage> root;
    ASSERT_EQ(rfPortableOpenMemory(bytes.data(), bytes.size(), root.out()), S_OK);
    EXPECT_EQ(get(root.p, u"\u00E9t"), "ok");
}

TEST(PortableStorage, ElementsReplaceAndKeepTheirCase)
{
    Ref<IStorage> root;
    ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, root.out()), S_OK);
    put(root.p, u"s", "old");
    // Names differing only in case are separate elements, so this must not overwrite "s".
    put(root.p, u"S", "other");
    put(root.p, u"s", "new");
    EXPECT_EQ(get(root.p, u"s"), "new");
    EXPECT_EQ(get(root.p, u"S"), "other");
    {
        Ref<IStorage> sub, again, inner;
        ASSERT_EQ(root->CreateStorage(u"sub", 0, 0, 0, sub.out()), S_OK);
        put(sub.p, u"gone", "x");
        // Creating a storage under a name in use puts an empty one in its place instead of opening
        // the old one.
        ASSERT_EQ(root->CreateStorage(u"sub", 0, 0, 0, again.out()), S_OK);
        EXPECT_EQ(get(again.p, u"gone"), "<missing>");
        // The replaced storage still answers its holder.
        EXPECT_EQ(get(sub.p, u"gone"), "x");
        ASSERT_EQ(root->OpenStorage(u"sub", nullptr, 0x10, nullptr, 0, inner.out()), S_OK);
        // Opening returns the very object that is in the tree, not a copy of it.
        EXPECT_EQ(inner.p, again.p);
    }
    Ref<IStream> stream;
    // A null name is reported differently by kind: as an invalid parameter for a stream, as an
    // invalid name for a storage.
    EXPECT_EQ(root->CreateStream(nullptr, 0, 0, 0, stream.out()), STG_E_INVALIDPARAMETER);
    EXPECT_EQ(root->CreateStream(u"x", 0, 1, 0, stream.out()), STG_E_INVALIDPARAMETER);
    EXPECT_EQ(root->OpenStream(u"none", nullptr, 0, 0, stream.out()), STG_E_FILENOTFOUND);
    Ref<IStorage> sub;
    EXPECT_EQ(root->CreateStorage(nullptr, 0, 0, 0, sub.out()), STG_E_INVALIDNAME);
    EXPECT_EQ(root->OpenStorage(u"none", nullptr, 0, nullptr, 0, sub.out()), STG_E_FILENOTFOUND);
    // A tree in memory has no file to write, so committing it is not implemented rather than
    // quietly successful.
    EXPECT_EQ(root->Commit(0), E_NOTIMPL);
}

// A short read is still a success: five bytes read as 3, then 2 of the 8 asked for, then 0.
// Callers must look at the count, not the status, to find the end.
TEST(PortableStorage, StreamReadsStopAtTheEnd)
{
    Ref<IStorage> root;
    ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, root.out()), S_OK);
    put(root.p, u"s", "abcde");
    Ref<IStream> stream;
    ASSERT_EQ(root->OpenStream(u"s", nullptr, 0, 0, stream.out()), S_OK);
    char buffer[8] = {};
    ULONG read = 0;
    ASSERT_EQ(stream->Read(buffer, 3, &read), S_OK);
    EXPECT_EQ(read, 3u);
    ASSERT_EQ(stream->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(std::string(buffer, 2), "de");
    ASSERT_EQ(stream->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(stream->Read(nullptr, 8, &read), STG_E_INVALIDPOINTER);
}

TEST(PortableStorage, FileTreeIsWrittenByCommitAndOpensAgain)
{
    ScratchDirectory dir;
    const std::u16string path = dir.wide("p.rfr");
    {
        Ref<IStorage> root;
        ASSERT_EQ(rfPortableCreateFile(path.c_str(), 0, 0, root.out()), S_OK);
        put(root.p, u"s", "file");
        Ref<IStorage> sub;
        ASSERT_EQ(root->CreateStorage(u"sub", 0, 0, 0, sub.out()), S_OK);
        // Only the root can write the file; a commit on a sub-storage fails and leaves the path
        // untouched.
        EXPECT_EQ(sub->Commit(0), E_FAIL);
        EXPECT_FALSE(dir.exists("p.rfr"));
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    EXPECT_EQ(word(dir.read("p.rfr"), 0), 130u);
    Ref<IStorage> root;
    ASSERT_EQ(rfOpenStorage(path.c_str(), nullptr, 0x20, nullptr, 0, root.out()), S_OK);
    EXPECT_EQ(get(root.p, u"s"), "file");
    STATSTG stat{};
    ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    // A file tree is named by its path, whereas a tree in memory is called "Temp".
    EXPECT_EQ(std::u16string(stat.pwcsName), path);
    EXPECT_EQ(stat.type, RF_PORTABLE_KIND_FILE);
    CoTaskMemFree(stat.pwcsName);
    Ref<IStorage> none;
    // A path without a file and a file with other content give the same result, so callers cannot
    // tell them apart by it.
    EXPECT_EQ(
        rfOpenStorage(dir.wide("none").c_str(), nullptr, 0x20, nullptr, 0, none.out()), E_FAIL);
    dir.write("text", "plain text");
    EXPECT_EQ(
        rfOpenStorage(dir.wide("text").c_str(), nullptr, 0x20, nullptr, 0, none.out()), E_FAIL);
}

// A file tree reads its streams from the file while it lives: a save that
// replaces the file leaves the open tree as it was, and a file changed in
// place reads as damaged instead of as a mix of two versions.
TEST(PortableStorage, FileTreeReadsInPlaceUntilTheFileChanges)
{
    ScratchDirectory dir;
    const std::u16string path = dir.wide("p.rfr");
    // The content is far longer than get can return, and the running letters make a wrong offset
    // visible.
    std::string large(70000, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>('a' + i % 26);
    // Each call builds a new tree on the same path and commits it; the tree is released when the
    // lambda returns.
    auto save = [&](const std::string& a, const std::string& b) {
        Ref<IStorage> root;
        ASSERT_EQ(rfPortableCreateFile(path.c_str(), 0, 0, root.out()), S_OK);
        put(root.p, u"a", a);
        Ref<IStorage> sub;
        ASSERT_EQ(root->CreateStorage(u"sub", 0, 0, 0, sub.out()), S_OK);
        put(sub.p, u"b", b);
        ASSERT_EQ(root->Commit(0), S_OK);
    };
    // The buffer exceeds the 70000 bytes written, so the count shows where the stream really ends.
    // Failing to open and failing to read give the same marker.
    auto whole = [](IStorage* storage, const char16_t* name) {
        Ref<IStream> stream;
        std::string bytes(100000, '\0');
        ULONG read = 0;
        if (storage->OpenStream(name, nullptr, 0x10, 0, stream.out()) != S_OK ||
            stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read) != S_OK)
            return std::string("<unreadable>");
        bytes.resize(read);
        return bytes;
    };
    auto inner = [&](IStorage* root) {
        Ref<IStorage> storage;
        if (root->OpenStorage(u"sub", nullptr, 0x10, nullptr, 0, storage.out()) != S_OK)
            return std::string("<missing>");
        return whole(storage.p, u"b");
    };
    save(large, "inner");
    Ref<IStorage> first;
    ASSERT_EQ(rfOpenStorage(path.c_str(), nullptr, 0x20, nullptr, 0, first.out()), S_OK);
    EXPECT_EQ(whole(first.p, u"a"), large);

    save("new", "new inner");
    EXPECT_EQ(inner(first.p), "inner");
    Ref<IStorage> memory;
    ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, memory.out()), S_OK);
    // The copy also has to draw on the replaced file, since by now the path holds "new".
    ASSERT_EQ(first->CopyTo(0, nullptr, nullptr, memory.p), S_OK);
    EXPECT_EQ(whole(memory.p, u"a"), large);
    EXPECT_EQ(inner(memory.p), "inner");

    Ref<IStorage> second;
    ASSERT_EQ(rfOpenStorage(path.c_str(), nullptr, 0x20, nullptr, 0, second.out()), S_OK);
    // The four added bytes lie after the image and leave the stream's content where it was, yet
    // the read is refused: what counts is that the file changed.
    dir.write("p.rfr", dir.read("p.rfr") + "more");
    EXPECT_EQ(whole(second.p, u"a"), "<unreadable>");
    // The commit has to read the streams it writes, so it fails with a read fault.
    EXPECT_EQ(second->Commit(0), STG_E_READFAULT);

    // The first tree, still reading the file it was opened on, is written
    // back whole.
    ASSERT_EQ(first->Commit(0), S_OK);
    // Reopening by path shows that the old contents have replaced those left there by the in-place
    // change.
    Ref<IStorage> again;
    ASSERT_EQ(rfOpenStorage(path.c_str(), nullptr, 0x20, nullptr, 0, again.out()), S_OK);
    EXPECT_EQ(whole(again.p, u"a"), large);
    EXPECT_EQ(inner(again.p), "inner");
}

TEST(PortableStorage, TemporaryFileIsPrivateAndGoesWithoutACommit)
{
    std::string name;
    {
        Ref<IStorage> root;
        // A null path asks for a temporary file, whose generated name can only be learned through
        // Stat.
        ASSERT_EQ(rfPortableCreateFile(nullptr, 0, 0, root.out()), S_OK);
        STATSTG stat{};
        ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
        name = utf16ToUtf8(stat.pwcsName);
        CoTaskMemFree(stat.pwcsName);
        EXPECT_EQ(std::filesystem::path(name).filename().string().substr(0, 3), "rfe");
        // Unlike a file with a given path, this one exists before a commit.
        ASSERT_TRUE(std::filesystem::exists(name));
        EXPECT_EQ(std::filesystem::status(name).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // Releasing the last reference at the end of the block removes the file.
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST(StorageWrappers, ForwardWrapAndReleaseAsOwned)
{
    Ref<IStorage> tree;
    ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, tree.out()), S_OK);
    RFStorage* borrowed = nullptr;
    EXPECT_EQ(rfCreateWinStorage(nullptr, 0, &borrowed), E_INVALIDARG);
    // The 0 says that the wrapper does not own the storage, so the tree has to outlive it.
    ASSERT_EQ(rfCreateWinStorage(tree.p, 0, &borrowed), S_OK);
    RFStream* stream = nullptr;
    ASSERT_EQ(borrowed->CreateStream(u"s", 0x1012, 0, 0, &stream), S_OK);
    ASSERT_EQ(stream->Write("abc", 3, nullptr), S_OK);
    stream->Release();
    RFStream* missing = nullptr;
    EXPECT_EQ(borrowed->OpenStream(u"none", nullptr, 0x10, 0, &missing), STG_E_FILENOTFOUND);
    EXPECT_EQ(missing, nullptr);
    // A wrapper that does not own leaves the count alone.
    tree->AddRef();
    // The extra reference takes the tree from 1 to 2. The wrapper's release returns its own count,
    // 0, and the tree's next release returns 1, so the wrapper dropped no reference of the tree.
    EXPECT_EQ(borrowed->Release(), 0u);
    EXPECT_EQ(tree->Release(), 1u);

    Ref<IStorage> other;
    ASSERT_EQ(rfPortableCreateMemory(nullptr, 0, 0, other.out()), S_OK);
    RFStorage* from = nullptr;
    RFStorage* to = nullptr;
    ASSERT_EQ(rfCreateWinStorage(tree.p, 0, &from), S_OK);
    ASSERT_EQ(rfCreateWinStorage(other.p, 0, &to), S_OK);
    EXPECT_EQ(from->CopyTo(0, nullptr, nullptr, from), E_FAIL);  // the wrapped storage refuses
    // The target is a wrapper too, so the result is looked up in the storage behind it.
    ASSERT_EQ(from->CopyTo(0, nullptr, nullptr, to), S_OK);
    EXPECT_EQ(get(other.p, u"s"), "abc");
    // The wrappers go before the trees they point to, which are released at the end of the test.
    from->Release();
    to->Release();
}

}  // namespace
