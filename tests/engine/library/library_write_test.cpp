// Writing: where new records go in the directory tree (the bytes a node's
// records leave behind are zero on disk), the bitmap chain
// growing past 4032 blocks and shrinking again, and files cut after their
// last block in use.

#include "tests/engine/library/library_fixture.h"

using namespace library_fixture;

namespace {

class LibraryWrite : public LibraryTest {
protected:
    // The names of the node at offset, and its children.
    struct Node {
        std::vector<std::u16string> names;
        uint32_t left, right;
    };
    static Node nodeAt(const std::string& bytes, uint32_t at)
    {
        Node node{{}, u32(bytes, at + 4), u32(bytes, at + 12)};
        size_t r = at + 32;
        for (uint16_t i = 0; i < u16(bytes, at + 20); ++i) {
            const uint16_t n = u16(bytes, r + 26);
            node.names.push_back(wideAt(bytes, r + 28, n / 2 - 1));
            r += 28 + n;
        }
        std::sort(node.names.begin(), node.names.end());
        return node;
    }
    // Whether every byte of the node at offset after its records is zero.
    static bool zeroAfterRecords(const std::string& bytes, uint32_t at, uint32_t nodeSize)
    {
        size_t r = at + 32;
        for (uint16_t i = 0; i < u16(bytes, at + 20); ++i)
            r += 28 + u16(bytes, r + 26);
        return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(r),
            bytes.begin() + at + nodeSize, [](char c) { return c == 0; });
    }
    // A full root: 36 names of 27 characters (records of 84 bytes, 3024 of
    // the 3040), from "k00..." to "k35...".
    void fillRoot(LibHandle* h)
    {
        for (int i = 0; i < 36; ++i)
            ASSERT_EQ(put(h, name(i), "x"), 0);
    }
    static std::u16string name(int i)
    {
        const std::string digits = (i < 10 ? "0" : "") + std::to_string(i);
        return utf8ToUtf16("k" + digits + "-a-name-of-26-characters");
    }
    FaultyDisk fast;
};

// A name above every name of a full root goes into a new right child, one
// below into a new left child; one inside its range makes room in it.
TEST_F(LibraryWrite, WhereNewRecordsGo)
{
    const std::u16string path = create();
    LibHandle* h = open(path);
    ASSERT_NE(h, nullptr);
    fillRoot(h);
    ASSERT_EQ(nodeAt(file(path), 1536).names.size(), 36u);
    ASSERT_EQ(put(h, u"z-above", "1"), 0);
    ASSERT_EQ(put(h, u"a-below", "2"), 0);
    Node root = nodeAt(file(path), 1536);
    ASSERT_NE(root.right, 0u);
    ASSERT_NE(root.left, 0u);
    EXPECT_EQ(nodeAt(file(path), root.right).names, std::vector<std::u16string>{u"z-above"});
    EXPECT_EQ(nodeAt(file(path), root.left).names, std::vector<std::u16string>{u"a-below"});
    // Inside the full root's range, with a left child that has no right
    // child: the root's smallest name moves down into it.
    ASSERT_EQ(put(h, u"k20-inside", "3"), 0);
    root = nodeAt(file(path), 1536);
    EXPECT_EQ(
        nodeAt(file(path), root.left).names, (std::vector<std::u16string>{u"a-below", name(0)}));
    EXPECT_EQ(root.names.front(), name(1));
    // The root shrank (a record of 84 bytes out, one of 50 in): what its
    // records left behind is zero on disk.
    EXPECT_TRUE(zeroAfterRecords(file(path), 1536, 3072));
    ASSERT_EQ(libClose(h), 0);
    const Checked c = check(path);
    ASSERT_TRUE(c.fault.empty()) << c.fault;
    EXPECT_EQ(c.entries.size(), 39u);
}

// Inside a full node's range with no children: the smallest entries move
// into a new left child until the new record has room.
TEST_F(LibraryWrite, RoomInANewLeftChild)
{
    const std::u16string path = create();
    LibHandle* h = open(path);
    ASSERT_NE(h, nullptr);
    fillRoot(h);
    ASSERT_EQ(put(h, u"k20-inside", "3"), 0);
    const Node root = nodeAt(file(path), 1536);
    EXPECT_EQ(root.right, 0u);
    ASSERT_NE(root.left, 0u);
    // A record of 28 + 2 x 11 = 50 bytes: one record of 84 makes room.
    EXPECT_EQ(nodeAt(file(path), root.left).names, std::vector<std::u16string>{name(0)});
    EXPECT_NE(std::find(root.names.begin(), root.names.end(), u"k20-inside"), root.names.end());
    ASSERT_EQ(libClose(h), 0);
    EXPECT_TRUE(check(path).fault.empty());
}

// Past 4032 blocks the bitmap chain gets a second block, placed at the
// first block of the allocation that needed it; removing the entries
// that lie there unlinks it again and cuts the file.
TEST_F(LibraryWrite, BitmapChainGrowsAndShrinks)
{
    const std::u16string path = create();
    LibHandle* h = open(path);
    ASSERT_NE(h, nullptr);
    // 4032 blocks hold the header area and 4023 data blocks.
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(put(h, u"big" + utf8ToUtf16(std::to_string(i)), bytesOf(502 * 500, i)), 0);
    std::string bytes = file(path);
    const uint32_t second = u32(bytes, 1024 + 4);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(bytes.substr(second, 4), "FRE*");
    Checked c = checkLibrary(bytes);
    ASSERT_TRUE(c.fault.empty()) << c.fault;
    EXPECT_EQ(c.entries.size(), 9u);
    ASSERT_EQ(libDeleteEntry(h, u"big8"), 0);
    ASSERT_EQ(libDeleteEntry(h, u"big7"), 0);
    bytes = file(path);
    EXPECT_EQ(u32(bytes, 1024 + 4), 0u);
    EXPECT_LT(bytes.size(), 4032u * 512);
    EXPECT_TRUE(endsAfterLastBlock(bytes));
    c = checkLibrary(bytes);
    ASSERT_TRUE(c.fault.empty()) << c.fault;
    EXPECT_EQ(c.entries.size(), 7u);
    ASSERT_EQ(libClose(h), 0);
}

// Rewriting the last entry with fewer bytes, then removing it, cuts the
// file after the last block in use each time; the entry keeps its comment.
TEST_F(LibraryWrite, RewritingSmallerCutsTheFile)
{
    const std::u16string path = create();
    ASSERT_EQ(put(path, u"first", bytesOf(3000, 1)), 0);
    ASSERT_EQ(put(path, u"last", bytesOf(5000, 2), u"kept"), 0);
    const size_t before = file(path).size();
    LibHandle* h = open(path);
    ASSERT_NE(h, nullptr);
    // In one session: the new data go past the end, the old are freed.
    ASSERT_EQ(put(h, u"last", bytesOf(100, 3)), 0);
    ASSERT_EQ(libClose(h), 0);
    // Now the freed blocks are reused and the tail is cut.
    ASSERT_EQ(put(path, u"last", bytesOf(50, 4)), 0);
    const std::string bytes = file(path);
    EXPECT_LT(bytes.size(), before);
    EXPECT_TRUE(endsAfterLastBlock(bytes));
    const Checked c = checkLibrary(bytes);
    ASSERT_TRUE(c.fault.empty()) << c.fault;
    EXPECT_EQ(c.entries.at(u"last").payload, bytesOf(50, 4));
    EXPECT_EQ(c.entries.at(u"last").comment, u"kept");
    ASSERT_EQ(libDeleteEntry(h = open(path), u"last"), 0);
    ASSERT_EQ(libClose(h), 0);
    EXPECT_EQ(file(path).size(), 4608u + 6 * 512);
}

}  // namespace
