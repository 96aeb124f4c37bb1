// Reading chains of data blocks in runs: as many blocks as the staging
// buffer holds (and the chain can still have) are read at once, and a next
// block inside the run is taken from the buffer.  Every block offset, tag
// and count is checked; the entry's length bounds how many blocks the chain
// may have.
#include <algorithm>
#include <cstring>

#include "engine/library/library_handle.h"
#include "engine/library/object_library.h"

namespace vx::library {

namespace {

int32_t takeBlock(LibHandle* h, LibChainCursor& c)
{
    const uint32_t offset = c.next;
    if (!validBlock(h, offset, 1))
        return LIB_DAMAGED;
    if (c.runLength == 0 || offset < c.runOffset ||
        uint64_t{offset} + kBlockSize > uint64_t{c.runOffset} + c.runLength) {
        const uint32_t blocks = std::min<uint32_t>(
            {h->bufferSize / kBlockSize, c.blocksLeft, (h->end - offset) / kBlockSize});
        const int64_t read = diskRead(h, offset, h->buffer.data(), blocks * kBlockSize);
        if (read < 0)
            return static_cast<int32_t>(read);
        if (read < kBlockSize)
            return LIB_DAMAGED;
        c.runOffset = offset;
        c.runLength = static_cast<uint32_t>(read) / kBlockSize * kBlockSize;
    }
    const auto head =
        readRecord<LibDataHead>(kLibDataHeadLayout, h->buffer.data() + (offset - c.runOffset));
    if (head.tag != kDataTag || head.count == 0 || head.count > kDataBytes)
        return LIB_DAMAGED;
    c.blockAt = offset;
    c.blockCount = head.count;
    c.blockUsed = 0;
    c.next = head.next;
    --c.blocksLeft;
    return 0;
}

}  // namespace

void startChain(LibChainCursor& cursor, uint32_t first, uint32_t length)
{
    cursor = LibChainCursor{};
    cursor.next = length > 0 ? first : 0;
    cursor.left = length;
    cursor.blocksLeft = (length + kDataBytes - 1) / kDataBytes;
}

int64_t readChain(
    LibHandle* h, LibChainCursor& c, uint8_t* out, uint32_t count, std::vector<uint32_t>* blocks)
{
    uint32_t done = 0;
    while (done < count && c.left > 0) {
        if (c.blockUsed == c.blockCount) {
            // A chain that ends before its length is cut short.
            if (c.next == 0 || c.blocksLeft == 0)
                break;
            const int32_t rc = takeBlock(h, c);
            if (rc != 0)
                return rc;
            if (blocks)
                blocks->push_back(c.blockAt);
            continue;
        }
        const uint32_t n = std::min({count - done, uint32_t{c.blockCount} - c.blockUsed, c.left});
        if (out)
            std::memcpy(out + done,
                h->buffer.data() + (c.blockAt - c.runOffset) + kDataHeadSize + c.blockUsed, n);
        done += n;
        c.blockUsed = static_cast<uint16_t>(c.blockUsed + n);
        c.left -= n;
    }
    return done;
}

int32_t readComment(LibHandle* h, LibChainCursor& cursor, uint16_t chars, std::u16string* comment)
{
    uint8_t bytes[2 * kCommentChars];
    const uint32_t size = 2u * chars;
    if (chars > kCommentChars)
        return LIB_DAMAGED;
    const int64_t read = chars > 0 ? readChain(h, cursor, bytes, size, nullptr) : 0;
    if (read != size)
        return read < 0 ? static_cast<int32_t>(read) : LIB_DAMAGED;
    for (uint32_t i = 0; i < chars; ++i)
        comment->push_back(static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    return 0;
}

int32_t chainBlocks(LibHandle* h, const LibEntryRecord& record, std::vector<uint32_t>* blocks)
{
    LibChainCursor cursor;
    startChain(cursor, record.firstBlock, record.length);
    const int64_t rc = readChain(h, cursor, nullptr, record.length, blocks);
    return rc < 0 ? static_cast<int32_t>(rc) : 0;
}

}  // namespace vx::library
