#pragma once
// The open library (LibHandle) and the steps its routines share: the disk
// routines with the disk error box, the operation that undoes its changes
// when it fails, the directory, the bitmaps and block allocation, and the
// reading of block chains.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/library/library_format.h"
#include "engine/library/library_node.h"
#include "platform/base/handles.h"

struct MemContext;

namespace vx::library {

// A bitmap block of the chain.
struct LibBitmap {
    uint32_t offset = 0;
    uint32_t next = 0;
    uint8_t bits[kBlockSize - kBitmapHeadSize] = {};
    bool dirty = false;
};

// The reading position in a chain of data blocks: the block in hand, the
// run of blocks the staging buffer holds, and what the chain may still
// hold (its entry's length bounds it, so a damaged chain cannot loop).
struct LibChainCursor {
    uint32_t next = 0;        // offset of the next block, 0 at the end
    uint32_t blocksLeft = 0;  // blocks the chain may still have
    uint32_t left = 0;        // data bytes not yet passed
    uint32_t runOffset = 0;
    uint32_t runLength = 0;
    uint32_t blockAt = 0;  // the block in hand: its data in the buffer
    uint16_t blockCount = 0;
    uint16_t blockUsed = 0;
};

// What a directory search ends with: found (1) or the code of the last
// step (2 not in the node, 3 above its greatest name, 4 below its
// smallest), and the node it ended in.
struct LibSearch {
    int32_t code = 0;
    uint32_t node = 0;
    int index = -1;  // of the record found
};

inline constexpr int32_t kFound = 1;
inline constexpr int32_t kInside = 2;
inline constexpr int32_t kAbove = 3;
inline constexpr int32_t kBelow = 4;

// A block's bytes as they were on disk before an operation changed them.
struct LibUndo {
    uint32_t offset;
    std::vector<uint8_t> bytes;
};

}  // namespace vx::library

struct LibHandle {
    MemContext* context = nullptr;
    HANDLE file = nullptr;
    std::u16string path;  // the full path opened
    int32_t mode = 0;
    uint32_t bufferSize = 0;
    uint32_t base = 0;  // the library offset L
    bool inExecutable = false;
    bool cached = false;
    bool appendMode = false;
    bool blocksFreed = false;
    bool written = false;  // written since it was opened: flushed at close
    vx::library::LibLayout layout{};
    uint32_t end = 0;      // the library's end: the file less its trailer
    int64_t fileSize = 0;  // the file's size
    vx::library::LibHeaderRecord header{};

    // Directory: nodes read so far (the root at L + 1536), and those an
    // operation changed.
    std::unordered_map<uint32_t, vx::library::LibNode> nodes;
    std::vector<uint32_t> dirtyNodes;
    std::vector<uint32_t> newNodes;  // made by the operation: nothing to undo
    // The bitmap chain, read whole when first needed.
    std::vector<vx::library::LibBitmap> bitmaps;
    bool bitmapsRead = false;

    // The open entry.
    int32_t entryMode = 0;  // 0 none, 1 reading, 3 writing
    uint32_t entryNode = 0;
    std::u16string entryName;
    std::u16string comment;
    std::u16string infoName;      // the name libFindEntry answered
    std::vector<uint8_t> buffer;  // staging buffer of reading
    vx::library::LibChainCursor cursor;

    // Writing: the staged blocks, the last block written (linked to the
    // next flush) and the chain being made; the chain the entry had.
    std::vector<uint8_t> staged;  // whole data blocks
    uint32_t stagedCount = 0;
    uint32_t stagedFree = 0;  // free bytes in the last staged block
    uint8_t lastBlock[vx::library::kBlockSize] = {};
    uint32_t lastBlockAt = 0;
    uint32_t newFirst = 0;
    uint32_t newLength = 0;
    uint16_t newCommentLength = 0;
    bool replacing = false;
    uint32_t oldFirst = 0;
    uint32_t oldLength = 0;
    int32_t failed = 0;  // the code of a failed write: the entry was undone

    // The operation in progress (a written entry from open to close, a
    // removal, a compaction) and what undoes it.
    bool inOperation = false;
    uint32_t endAtStart = 0;
    bool appendAtStart = false;
    std::vector<vx::library::LibUndo> undo;
};

namespace vx::library {

inline uint32_t rootOffset(const LibHandle* h) { return h->base + kRootAt; }
inline uint32_t trailerSize(const LibHandle* h) { return h->inExecutable ? kTrailerSize : 0; }
// A block or node that may lie there: past the header area, on a block
// boundary, inside the library.
bool validBlock(const LibHandle* h, uint32_t offset, uint32_t blocks);
inline bool validNodeOffset(const LibHandle* h, uint32_t offset)
{
    return validBlock(h, offset, h->layout.nodeSize / kBlockSize);
}

// Entry and library names as stored: ASCII letters in lower case.
std::u16string lowerName(const char16_t* name);

// Disk routines: through the installed disk, with the disk error box.
// Reading answers the bytes read (fewer at the end of the file) or -3;
// writing 0, -3 or -17; resizing 0 or -3.
int64_t diskRead(LibHandle* h, uint32_t offset, void* buffer, uint32_t count);
int32_t diskWrite(LibHandle* h, uint32_t offset, const void* bytes, uint32_t count);
int32_t diskResize(LibHandle* h, int64_t size);

// Reads the header area at L and sets the layout and the library's end;
// false when it is no library.
bool readHeaderArea(LibHandle* h);
// Forgets the nodes and bitmaps read, so that they are read again.
void dropCaches(LibHandle* h);

// Operations: begin, end (keeping the changes) and fail (undoing them and
// answering the code).  keepForUndo notes a block's bytes before the
// operation changes it (once per block, only for blocks that were inside
// the library when it began).
void beginOperation(LibHandle* h);
void endOperation(LibHandle* h);
int32_t failOperation(LibHandle* h, int32_t code);
void keepForUndo(LibHandle* h, uint32_t offset, const uint8_t* bytes, uint32_t size);

// Directory.
int32_t loadNode(LibHandle* h, uint32_t offset, LibNode** node);
// The node, loaded, marked changed by the operation.
LibNode* editNode(LibHandle* h, uint32_t offset);
// A new empty node under parent (allocated side by side).
int32_t makeNode(LibHandle* h, uint32_t parent, uint32_t* offset);
// Frees a node's blocks and forgets it.
int32_t dropNode(LibHandle* h, uint32_t offset);
int32_t writeNodes(LibHandle* h);
int32_t searchDirectory(LibHandle* h, const std::u16string& name, LibSearch* result);
// Puts a new record into the tree (the directory search for its name ended
// in `search`); answers the node that holds it.
int32_t insertRecord(
    LibHandle* h, const LibSearch& search, LibEntryRecord record, uint32_t* holder);
// Relinks the tree around a node left empty and frees it.
int32_t removeEmptyNode(LibHandle* h, uint32_t offset);

// Bitmaps and blocks.
int32_t readBitmaps(LibHandle* h);
int32_t allocateBlocks(LibHandle* h, uint32_t count, bool sideBySide, std::vector<uint32_t>* out);
int32_t freeBlocks(LibHandle* h, const std::vector<uint32_t>& offsets);
int32_t writeBitmaps(LibHandle* h);
// Finds the end of the library after its last block in use (the file is
// cut there by settleEnd).
int32_t compactLibrary(LibHandle* h);
// Makes the file end where the library ends, with the trailer after it
// for a library inside another file: the last step of every operation.
int32_t settleEnd(LibHandle* h);

// Entries: opening for reading or writing, closing a written entry, and
// forgetting the open entry.
int32_t openForReading(LibHandle* h, const std::u16string& name);
int32_t openForWriting(LibHandle* h, const std::u16string& name, const char16_t* comment);
int32_t closeWritten(LibHandle* h);
void clearEntry(LibHandle* h);
// The checks every call on a named entry starts with: -6 without a handle,
// -16 while an entry is open, -10 without a name; else 0.
int32_t checkEntryCall(LibHandle* h, const char16_t* name);

// Chains of data blocks.
void startChain(LibChainCursor& cursor, uint32_t first, uint32_t length);
// Copies up to count data bytes (out may be null to pass over them) and
// notes each block taken in `blocks` when given: the bytes passed, or a
// negative code.  The cursor's run lies in the handle's reading buffer.
int64_t readChain(LibHandle* h, LibChainCursor& cursor, uint8_t* out, uint32_t count,
    std::vector<uint32_t>* blocks);
// Reads an entry's comment of `chars` characters, the chain's first data.
int32_t readComment(LibHandle* h, LibChainCursor& cursor, uint16_t chars, std::u16string* comment);
// The offsets of a record's data blocks.
int32_t chainBlocks(LibHandle* h, const LibEntryRecord& record, std::vector<uint32_t>* blocks);

}  // namespace vx::library
