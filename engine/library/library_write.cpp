// Writing entries, removing them and compacting the library.  A written
// entry's data go into blocks the entry did not have; its record takes them
// only when the entry is closed, and its old blocks are freed after that,
// so a write that fails leaves the entry with its old data.  Any failure
// undoes the operation (library_operation.cpp).
#include <algorithm>
#include <cstring>

#include "engine/library/library_handle.h"
#include "engine/library/object_library.h"

using namespace vx::library;

namespace {

// Gathers an entry's bytes in a staging area, writes them as a chain of new blocks, and ties the
// chain to the directory on closing. Opening begins the operation, finds or inserts the record and
// stages the comment; each write stages more; closing flushes the rest, sets the record, stores
// bitmaps and nodes, and only then frees the old chain. Removal and compaction share the same
// ending, which compacts when blocks were freed and settles the file's end. The staging state
// lives in the handle between calls.
bool isSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// A comment as kept: white space trimmed at both ends, at most 255 characters.
std::u16string trimmedComment(const char16_t* text)
{
    std::u16string comment(text);
    const auto first = std::find_if_not(comment.begin(), comment.end(), isSpace);
    // The base of the reverse iterator is one past the last character kept: for " ab " first is 1
    // and last is 3. For text of white space alone first is the end and last the beginning, so the
    // comment becomes empty.
    const auto last = std::find_if_not(comment.rbegin(), comment.rend(), isSpace).base();
    comment = first < last ? std::u16string(first, last) : std::u16string();
    if (comment.size() > kCommentChars)
        comment.resize(kCommentChars);
    return comment;
}

// Writes the staged blocks into newly allocated blocks, each linked to the
// next, in runs of neighbouring blocks; the last block of the previous
// flush is linked to this flush's first.
int32_t flush(LibHandle* h)
{
    const uint32_t n = h->stagedCount;
    if (n == 0)
        return 0;
    std::vector<uint32_t> at;
    int32_t rc = allocateBlocks(h, n, false, &at);
    if (rc != 0)
        return rc;
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t* block = h->staged.data() + i * kBlockSize;
        auto head = readRecord<LibDataHead>(kLibDataHeadLayout, block);
        // The head is read back so that only its link changes. The last block gets 0, the end of
        // the chain, until a later flush links it on.
        head.next = i + 1 < n ? at[i + 1] : 0;
        writeRecord(kLibDataHeadLayout, head, block);
    }
    for (uint32_t i = 0; i < n;) {
        uint32_t j = i;
        // The sum j + 2 - i counts the blocks with the next one included, keeping one write within
        // 65535 bytes. If the second of three blocks adjoins the first and the third lies
        // elsewhere, two blocks go in one write and the third in another.
        while (j + 1 < n && at[j + 1] == at[j] + kBlockSize && (j + 2 - i) * kBlockSize <= 65535)
            ++j;
        if (at[i] < h->base + h->layout.headerArea)
            return LIB_DAMAGED;
        if ((rc = diskWrite(
                 h, at[i], h->staged.data() + i * kBlockSize, (j + 1 - i) * kBlockSize)) != 0)
            return rc;
        i = j + 1;
    }
    // The previous flush kept a copy of its last block, so the link is set without reading the
    // block back. Zero means that no block has been written yet.
    if (h->lastBlockAt != 0) {
        auto head = readRecord<LibDataHead>(kLibDataHeadLayout, h->lastBlock);
        head.next = at.front();
        writeRecord(kLibDataHeadLayout, head, h->lastBlock);
        if ((rc = diskWrite(h, h->lastBlockAt, h->lastBlock, kBlockSize)) != 0)
            return rc;
    }
    std::memcpy(h->lastBlock, h->staged.data() + (n - 1) * kBlockSize, kBlockSize);
    h->lastBlockAt = at.back();
    if (h->newFirst == 0)
        h->newFirst = at.front();
    h->stagedCount = 0;
    h->stagedFree = 0;
    return 0;
}

// Stages the bytes in data blocks of 502 bytes, filling the last staged
// block first and flushing whenever the staging area is full.
int32_t stage(LibHandle* h, const uint8_t* bytes, uint32_t count)
{
    if (int64_t{h->newLength} + count > kLargestOffset)
        return LIB_DISK_FULL;
    const uint32_t capacity = static_cast<uint32_t>(h->staged.size()) / kBlockSize;
    if (h->stagedCount > 0 && h->stagedFree > 0) {
        uint8_t* block = h->staged.data() + (h->stagedCount - 1) * kBlockSize;
        // The head counts all the bytes in the block, not just the new ones. With 500 used and 10
        // to add, 2 go here, the count becomes 502, and the other 8 start a new block.
        const uint32_t used = kDataBytes - h->stagedFree;
        const uint32_t n = std::min(count, h->stagedFree);
        std::memcpy(block + kDataHeadSize + used, bytes, n);
        writeRecord(
            kLibDataHeadLayout, LibDataHead{kDataTag, 0, static_cast<uint16_t>(used + n)}, block);
        h->stagedFree -= n;
        h->newLength += n;
        bytes += n;
        count -= n;
    }
    while (count > 0) {
        // A full area is flushed only when more bytes follow, so each block flushed here is full
        // and only the entry's last block can be short.
        if (h->stagedCount == capacity) {
            const int32_t rc = flush(h);
            if (rc != 0)
                return rc;
        }
        const uint32_t n = std::min(count, kDataBytes);
        uint8_t* block = h->staged.data() + h->stagedCount * kBlockSize;
        // The area is reused after a flush; without this a short block would carry old bytes after
        // its data.
        std::memset(block, 0, kBlockSize);
        writeRecord(kLibDataHeadLayout, LibDataHead{kDataTag, 0, static_cast<uint16_t>(n)}, block);
        std::memcpy(block + kDataHeadSize, bytes, n);
        ++h->stagedCount;
        h->stagedFree = kDataBytes - n;
        h->newLength += n;
        bytes += n;
        count -= n;
    }
    return 0;
}

// The old data of a written entry go; the file may then be cut.
int32_t freeOldData(LibHandle* h)
{
    if (!h->replacing || h->oldLength == 0)
        return 0;
    LibEntryRecord old;
    old.firstBlock = h->oldFirst;
    old.length = h->oldLength;
    std::vector<uint32_t> blocks;
    int32_t rc = chainBlocks(h, old, &blocks);
    if (rc == 0)
        rc = freeBlocks(h, blocks);
    // The bitmaps were already stored with the new blocks taken, so they are stored again with the
    // old ones freed.
    return rc == 0 ? writeBitmaps(h) : rc;
}

// The last steps of an operation: compaction when blocks were freed, the
// file's end (and trailer) settled.
int32_t finish(LibHandle* h)
{
    int32_t rc = h->blocksFreed ? compactLibrary(h) : 0;
    if (rc == 0)
        rc = settleEnd(h);
    if (rc != 0)
        return failOperation(h, rc);
    endOperation(h);
    return 0;
}

}  // namespace

namespace vx::library {

int32_t openForWriting(LibHandle* h, const std::u16string& name, const char16_t* comment)
{
    beginOperation(h);
    LibSearch search;
    int32_t rc = searchDirectory(h, name, &search);
    if (rc != 0)
        return failOperation(h, rc);
    h->comment.clear();
    h->replacing = false;
    if (search.code == kFound) {
        const LibEntryRecord record = h->nodes.at(search.node).records()[search.index];
        if (record.commentLength > kCommentChars)
            return failOperation(h, LIB_DAMAGED);
        LibChainCursor cursor;
        startChain(cursor, record.firstBlock, record.length);
        if ((rc = readComment(h, cursor, record.commentLength, &h->comment)) != 0)
            return failOperation(h, rc);
        h->replacing = true;
        // The old chain is only noted here; it stays in place until the new one is recorded.
        h->oldFirst = record.firstBlock;
        h->oldLength = record.length;
        h->entryNode = search.node;
    } else {
        LibEntryRecord record;
        record.name = name;
        record.timeStamp = libNow();
        if ((rc = insertRecord(h, search, std::move(record), &h->entryNode)) != 0)
            return failOperation(h, rc);
    }
    h->entryMode = LIB_ENTRY_WRITE;
    h->entryName = name;
    h->stagedCount = 0;
    h->stagedFree = 0;
    h->lastBlockAt = 0;
    h->newFirst = 0;
    h->newLength = 0;
    h->newCommentLength = 0;
    h->failed = 0;
    if (comment && *comment) {
        const std::u16string given = trimmedComment(comment);
        // A comment that is missing or blank leaves the entry's old comment as it was.
        if (!given.empty())
            h->comment = given;
    }
    if (!h->comment.empty()) {
        std::vector<uint8_t> bytes;
        for (char16_t c : h->comment) {
            bytes.push_back(static_cast<uint8_t>(c));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
        // The comment is staged before any data, so it leads the chain, where reading expects it,
        // and counts in the new length.
        if ((rc = stage(h, bytes.data(), static_cast<uint32_t>(bytes.size()))) != 0)
            return failOperation(h, rc);
        h->newCommentLength = static_cast<uint16_t>(h->comment.size());
    }
    return 0;
}

int32_t closeWritten(LibHandle* h)
{
    // The operation was already undone when the write failed, so only its code is reported.
    if (h->failed != 0)
        return h->failed;
    int32_t rc = flush(h);
    if (rc != 0)
        return failOperation(h, rc);
    LibNode* node = editNode(h, h->entryNode);
    const int index = node->find(h->entryName);
    if (index < 0)
        return failOperation(h, LIB_DAMAGED);
    node->setData(
        static_cast<size_t>(index), h->newFirst, h->newLength, libNow(), h->newCommentLength);
    // The order keeps the stored record valid throughout: the new blocks are marked as taken
    // before the record names them, and the old ones are freed only after it has stopped naming
    // them.
    if ((rc = writeBitmaps(h)) != 0 || (rc = writeNodes(h)) != 0 || (rc = freeOldData(h)) != 0)
        return failOperation(h, rc);
    return finish(h);
}

}  // namespace vx::library

int32_t libWriteEntryData(LibHandle* h, const void* bytes, int32_t count)
{
    if (!h)
        return LIB_NO_LIBRARY;
    if (!bytes)
        return LIB_NULL_BUFFER;
    if (count <= 0)
        return LIB_ZERO_COUNT;
    if (h->entryMode != LIB_ENTRY_WRITE)
        return LIB_NOT_WRITING;
    if (h->failed != 0)
        return h->failed;
    const int32_t rc = stage(h, static_cast<const uint8_t*>(bytes), static_cast<uint32_t>(count));
    if (rc != 0) {
        // The library is put back at once, and the code is kept so that later writes and the
        // closing report the same failure.
        h->failed = failOperation(h, rc);
        return rc;
    }
    return count;
}

int32_t libDeleteEntry(LibHandle* h, const WCHAR* name)
{
    if (const int32_t rc = checkEntryCall(h, name); rc != 0)
        return rc;
    if (h->mode == LIB_READ)
        return LIB_NOT_WRITING;
    beginOperation(h);
    LibSearch search;
    int32_t rc = searchDirectory(h, lowerName(name), &search);
    if (rc != 0)
        return failOperation(h, rc);
    if (search.code != kFound) {
        // Nothing has been changed yet, so there is nothing to put back.
        endOperation(h);
        return LIB_NO_ENTRY;
    }
    // The record is taken out by value because its chain must still be followed to free the
    // blocks.
    const LibEntryRecord record =
        editNode(h, search.node)->remove(static_cast<size_t>(search.index));
    std::vector<uint32_t> blocks;
    if ((rc = chainBlocks(h, record, &blocks)) != 0 || (rc = freeBlocks(h, blocks)) != 0)
        return failOperation(h, rc);
    if (h->nodes.at(search.node).empty() && (rc = removeEmptyNode(h, search.node)) != 0)
        return failOperation(h, rc);
    // Nodes go first here, so that blocks become free on disk only after the stored directory has
    // let go of them.
    if ((rc = writeNodes(h)) != 0 || (rc = writeBitmaps(h)) != 0)
        return failOperation(h, rc);
    return finish(h);
}

int32_t libCompact(LibHandle* h)
{
    if (!h)
        return LIB_NO_LIBRARY;
    if (h->mode == LIB_READ)
        return LIB_NOT_WRITING;
    if (h->entryMode != 0)
        return LIB_ENTRY_OPEN;
    beginOperation(h);
    // No block has been freed, so the flag is set by hand to make the ending compact.
    h->blocksFreed = true;
    return finish(h);
}
