#pragma once
// The object library file: 512-byte blocks counted from the library offset L
// (0 for a plain library, the trailer's value for a library appended to
// another file).  At L lies the header area: the 1024-byte header block, the
// first free-space bitmap block and the root node.  Nodes ("NOD*") form a
// binary search tree of entry records ("ENT*"); an entry's data lie in a
// chain of "DAT*" blocks; "FRE*" bitmap blocks mark the blocks in use; a
// "TRL*" block at the very end of a file names L.  All numbers are
// little-endian; offsets are absolute file offsets.

#include <cstdint>

#include "runtime/layout/stored_layout.h"

namespace vx::library {

constexpr uint32_t tag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
        uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

inline constexpr uint32_t kHeaderTag = tag("HDR*");
inline constexpr uint32_t kBitmapTag = tag("FRE*");
inline constexpr uint32_t kNodeTag = tag("NOD*");
inline constexpr uint32_t kEntryTag = tag("ENT*");
inline constexpr uint32_t kDataTag = tag("DAT*");
inline constexpr uint32_t kTrailerTag = tag("TRL*");

inline constexpr uint32_t kBlockSize = 512;
inline constexpr uint32_t kHeaderBlockSize = 1024;
inline constexpr uint32_t kFirstBitmapAt = 1024;  // from L
inline constexpr uint32_t kRootAt = 1536;         // from L
inline constexpr uint32_t kBitmapHeadSize = 8;
inline constexpr uint32_t kBitmapBits = 4032;  // blocks one bitmap block covers
inline constexpr uint32_t kNodeHeadSize = 32;
inline constexpr uint32_t kEntryHeadSize = 28;
inline constexpr uint32_t kDataHeadSize = 10;
inline constexpr uint32_t kDataBytes = 502;  // data bytes of one data block
inline constexpr uint32_t kTrailerSize = 512;
inline constexpr uint32_t kCommentChars = 255;
// No offset or file size may pass this.
inline constexpr int64_t kLargestOffset = 2147483646;
// The blocks a new library's first bitmap marks in use: the large header area.
inline constexpr uint32_t kNewLibraryBlocks = 9;

// "VeltraxSuite" and its NUL, the product name of every library header.
inline constexpr char16_t kProductName[13] = u"VeltraxSuite";
inline constexpr char16_t kVersion[4] = {u'0', u'6', u'0', u'0'};

// Sizes that follow from the header's version.
struct LibLayout {
    uint32_t nodeSize;
    uint32_t entryArea;   // node size less the node's head
    uint32_t headerArea;  // header block, first bitmap and root node
};
inline constexpr LibLayout kSmallLayout{1024, 992, 2560};
inline constexpr LibLayout kLargeLayout{3072, 3040, 4608};

// Versions whose first two digits are "02" to "07" use the large layout.
LibLayout layoutOfVersion(const char16_t version[4]);

// The header block (1024 bytes).
struct LibHeaderRecord {
    uint32_t tag;
    uint16_t product[13];
    uint16_t version[4];
    uint32_t created;
    uint16_t comment[256];
    uint32_t value;
};
extern const StoredLayout kLibHeaderLayout;

// The head of a bitmap block; the 504 bytes of bits follow (bit 1 of the
// block's range is the top bit of the first byte).
struct LibBitmapHead {
    uint32_t tag;
    uint32_t next;
};
extern const StoredLayout kLibBitmapHeadLayout;

// The head of a node; the entry records follow, packed.
struct LibNodeHead {
    uint32_t tag;
    uint32_t left;
    uint32_t parent;
    uint32_t right;
    uint16_t freeBytes;
    uint16_t greatest;  // offset in the node of the greatest name, 0 when empty
    uint16_t count;
    uint16_t smallest;  // offset in the node of the smallest name, 0 when empty
};
extern const StoredLayout kLibNodeHeadLayout;

// The head of an entry record; the name follows in UTF-16 with its NUL.
struct LibEntryHead {
    uint32_t tag;
    uint16_t version[4];
    uint32_t firstBlock;
    uint32_t length;  // data bytes, the comment included
    uint32_t timeStamp;
    uint16_t commentLength;  // characters
    uint16_t nameLength;     // bytes, the NUL included
};
extern const StoredLayout kLibEntryHeadLayout;

// The head of a data block; up to 502 data bytes follow.
struct LibDataHead {
    uint32_t tag;
    uint32_t next;
    uint16_t count;
};
extern const StoredLayout kLibDataHeadLayout;

// The trailer block's head; zero follows to 512 bytes.
struct LibTrailer {
    uint32_t tag;
    uint32_t offset;
};
extern const StoredLayout kLibTrailerLayout;

// Reads a record of the layout's size at `in` (little-endian).
template <typename Record>
Record readRecord(const StoredLayout& layout, const uint8_t* in)
{
    Record record{};
    storedRead(layout, in, layout.storedSize, StoredOrder::Little, &record, nullptr, nullptr);
    return record;
}

template <typename Record>
void writeRecord(const StoredLayout& layout, const Record& record, uint8_t* out)
{
    storedWrite(layout, &record, out, StoredOrder::Little, nullptr);
}

// The header block of a new library: version "0600", the creation time and
// the comment (cut at 255 characters).
LibHeaderRecord newLibraryHeader(const char16_t* comment, uint32_t now);

// Seconds since 1970, as the library stores time stamps.
uint32_t libNow();

}  // namespace vx::library
