// The library file as it lies on disk: the header area of a new library,
// the records of entries, data blocks, nodes and bitmaps, and the layouts
// by version.

#include "tests/engine/library/library_fixture.h"

using namespace library_fixture;

namespace {

class LibraryFormat : public LibraryTest { };

TEST_F(LibraryFormat, NewLibraryHeaderArea)
{
    const std::u16string path = create("new.vxl", u"  the comment");
    const std::string bytes = file(path);
    ASSERT_EQ(bytes.size(), 4608u);
    EXPECT_EQ(bytes.substr(0, 4), "HDR*");
    EXPECT_EQ(wideAt(bytes, 4, 13), std::u16string(u"VeltraxSuite\0", 13));
    EXPECT_EQ(wideAt(bytes, 32, 4), u"0600");
    EXPECT_NE(u32(bytes, 40), 0u);
    EXPECT_EQ(wideAt(bytes, 46, 13), u"  the comment");
    EXPECT_EQ(u32(bytes, 562), 0u);
    // The first bitmap marks the nine blocks of the header area.
    EXPECT_EQ(bytes.substr(1024, 4), "FRE*");
    EXPECT_EQ(u32(bytes, 1028), 0u);
    EXPECT_EQ(uint8_t(bytes[1032]), 0xFF);
    EXPECT_EQ(uint8_t(bytes[1033]), 0x80);
    EXPECT_EQ(uint8_t(bytes[1034]), 0);
    // An empty root node of 3072 bytes.
    EXPECT_EQ(bytes.substr(1536, 4), "NOD*");
    EXPECT_EQ(u16(bytes, 1536 + 16), 3040);
    EXPECT_EQ(u16(bytes, 1536 + 20), 0);
    EXPECT_TRUE(checkLibrary(bytes).fault.empty());
}

TEST_F(LibraryFormat, EntryRecordAndDataBlocks)
{
    const std::u16string path = create();
    ASSERT_EQ(put(path, u"Orders.RFO", bytesOf(1005, 1), u"Ten chars!"), 0);
    const std::string bytes = file(path);
    // The record in the root: tag, version, first block, length with the
    // comment, time, comment length, name length and the lower-case name.
    const size_t r = 1536 + 32;
    EXPECT_EQ(bytes.substr(r, 4), "ENT*");
    EXPECT_EQ(wideAt(bytes, r + 4, 4), u"0600");
    const uint32_t first = u32(bytes, r + 12);
    EXPECT_EQ(u32(bytes, r + 16), 1025u);
    EXPECT_NE(u32(bytes, r + 20), 0u);
    EXPECT_EQ(u16(bytes, r + 24), 10);
    EXPECT_EQ(u16(bytes, r + 26), 2 * 10 + 2);
    EXPECT_EQ(wideAt(bytes, r + 28, 11), std::u16string(u"orders.rfo\0", 11));
    EXPECT_EQ(u16(bytes, 1536 + 20), 1);
    EXPECT_EQ(u16(bytes, 1536 + 22), 32 + 28);
    EXPECT_EQ(u16(bytes, 1536 + 18), 32 + 28);
    // 1025 bytes: two full blocks and one of 21, chained; the comment first.
    ASSERT_EQ(first, 4608u);
    EXPECT_EQ(bytes.substr(first, 4), "DAT*");
    EXPECT_EQ(u32(bytes, first + 4), first + 512);
    EXPECT_EQ(u16(bytes, first + 8), 502);
    EXPECT_EQ(wideAt(bytes, first + 10, 10), u"Ten chars!");
    EXPECT_EQ(u16(bytes, first + 512 + 8), 502);
    EXPECT_EQ(u32(bytes, first + 1024 + 4), 0u);
    EXPECT_EQ(u16(bytes, first + 1024 + 8), 21);
    EXPECT_EQ(bytes.size(), first + 3 * 512u);
    const Checked c = checkLibrary(bytes);
    ASSERT_TRUE(c.fault.empty()) << c.fault;
    EXPECT_EQ(c.entries.at(u"orders.rfo").payload, bytesOf(1005, 1));
    EXPECT_EQ(c.entries.at(u"orders.rfo").comment, u"Ten chars!");
}

// Writing 1004 bytes takes two blocks of 502, 1005 takes three, and two
// writes of 300 fill the first block with 502 and the second with 98.
TEST_F(LibraryFormat, BlocksOfWrittenData)
{
    const std::u16string path = create();
    LibHandle* h = open(path);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(put(h, u"a", bytesOf(1004, 2)), 0);
    ASSERT_EQ(put(h, u"b", bytesOf(1005, 3)), 0);
    ASSERT_EQ(libOpenEntry(h, u"c", LIB_ENTRY_WRITE, nullptr), 0);
    EXPECT_EQ(libWriteEntryData(h, bytesOf(300, 4).data(), 300), 300);
    EXPECT_EQ(libWriteEntryData(h, bytesOf(300, 5).data(), 300), 300);
    ASSERT_EQ(libCloseEntry(h), 0);
    ASSERT_EQ(libClose(h), 0);
    const std::string bytes = file(path);
    const Checked c = checkLibrary(bytes);
    ASSERT_TRUE(c.fault.empty()) << c.fault;
    // Header area (9), a: 2, b: 3, c: 2.
    EXPECT_EQ(c.blocksInUse, 9u + 2 + 3 + 2);
    const size_t cBlock = 4608 + 5 * 512;
    EXPECT_EQ(u16(bytes, cBlock + 8), 502);
    EXPECT_EQ(u16(bytes, cBlock + 512 + 8), 98);
    EXPECT_EQ(c.entries.at(u"c").payload, bytesOf(300, 4) + bytesOf(300, 5));
}

// With a staging area of 512 bytes each block is flushed on its own, the
// previous flush's last block linked to the next flush's first.
TEST_F(LibraryFormat, SmallStagingLinksFlushes)
{
    const std::u16string path = create();
    LibHandle* h = open(path, LIB_READ_WRITE, 512);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(put(h, u"x", bytesOf(3000, 6)), 0);
    EXPECT_EQ(get(h, u"x"), bytesOf(3000, 6));
    ASSERT_EQ(libClose(h), 0);
    const Checked c = check(path);
    ASSERT_TRUE(c.fault.empty()) << c.fault;
    EXPECT_EQ(c.entries.at(u"x").payload, bytesOf(3000, 6));
}

// A version starting "01" means nodes of 1024 bytes, "05" nodes of 3072.
TEST_F(LibraryFormat, LayoutByVersion)
{
    for (const char16_t* version : {u"0100", u"0500"}) {
        const std::u16string path = create(utf16ToUtf8(version) + ".vxl");
        std::string bytes = file(path);
        for (int i = 0; i < 4; ++i)
            put16(bytes, 32 + 2 * i, version[i]);
        const bool small = version[1] == u'1';
        if (small) {
            // The small header area: the root ends at 2560, the first
            // bitmap marks five blocks.
            bytes.resize(2560);
            bytes[1032] = static_cast<char>(0xF8);
            bytes[1033] = 0;
            put16(bytes, 1536 + 16, 992);
        }
        dir.write(utf16ToUtf8(version) + ".vxl", bytes);
        LibHandle* h = open(path);
        ASSERT_NE(h, nullptr);
        // Enough entries of long names to need more than the root.
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(
                put(h, u"entry-with-a-long-name-" + utf8ToUtf16(std::to_string(i)), bytesOf(10, i)),
                0);
        ASSERT_EQ(libClose(h), 0);
        const std::string after = file(path);
        const Checked c = checkLibrary(after);
        ASSERT_TRUE(c.fault.empty()) << c.fault;
        EXPECT_EQ(c.entries.size(), 40u);
        // Records of 28 + 2 x 26 bytes: 12 fit in 992 bytes, 38 in 3040.
        EXPECT_EQ(u16(after, 1536 + 20), small ? 12 : 38);
    }
}

}  // namespace
