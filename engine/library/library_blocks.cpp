// Free space: the chain of bitmap blocks (one bit per block, set for a
// block in use), the allocation of blocks from it or past the end of the
// library, and compaction, which cuts the file after the last block in use.
#include <algorithm>
#include <cstring>

#include "engine/library/library_handle.h"
#include "engine/library/object_library.h"

namespace vx::library {

namespace {

constexpr uint32_t kBitmapBytes = kBlockSize - kBitmapHeadSize;

bool bitSet(const LibBitmap& b, uint32_t bit) { return b.bits[bit / 8] & (0x80u >> bit % 8); }

void setBit(LibBitmap& b, uint32_t bit, bool on)
{
    const auto mask = static_cast<uint8_t>(0x80u >> bit % 8);
    b.bits[bit / 8] = on ? b.bits[bit / 8] | mask : b.bits[bit / 8] & ~mask;
}

void storeBitmap(const LibBitmap& b, uint8_t* out)
{
    writeRecord(kLibBitmapHeadLayout, LibBitmapHead{kBitmapTag, b.next}, out);
    std::memcpy(out + kBitmapHeadSize, b.bits, kBitmapBytes);
}

LibBitmap& editBitmap(LibHandle* h, size_t k)
{
    LibBitmap& b = h->bitmaps[k];
    if (!b.dirty) {
        uint8_t bytes[kBlockSize];
        storeBitmap(b, bytes);
        keepForUndo(h, b.offset, bytes, kBlockSize);
        b.dirty = true;
    }
    return b;
}

uint32_t blockIndex(const LibHandle* h, uint32_t offset) { return (offset - h->base) / kBlockSize; }

// Sets (or clears) the blocks' bits.  A block past the chain's last range
// (only a request at the end of the library meets one) makes the request's
// first block a new bitmap block for that range: the request gives it up
// and takes the block after its last instead.
int32_t markBlocks(LibHandle* h, std::vector<uint32_t>& offsets, bool on)
{
    size_t index = 0;
    while (index < offsets.size()) {
        const uint32_t offset = offsets[index];
        if (offset < h->base + h->layout.headerArea || (offset - h->base) % kBlockSize != 0)
            return LIB_DAMAGED;
        const uint32_t block = blockIndex(h, offset);
        const size_t k = block / kBitmapBits;
        if (k < h->bitmaps.size()) {
            setBit(editBitmap(h, k), block % kBitmapBits, on);
            ++index;
            continue;
        }
        if (k != h->bitmaps.size() || !on)
            return LIB_DAMAGED;
        const uint32_t last = offsets.back();
        if (int64_t{last} + 2 * kBlockSize + trailerSize(h) > kLargestOffset)
            return LIB_DISK_FULL;
        LibBitmap fresh;
        fresh.offset = offsets.front();
        fresh.dirty = true;
        setBit(fresh, block % kBitmapBits, true);
        editBitmap(h, h->bitmaps.size() - 1).next = fresh.offset;
        h->bitmaps.push_back(fresh);
        offsets.erase(offsets.begin());
        // The block in hand is marked and now sits before `index` (or was
        // the one given up): marking goes on with the block after it.
        offsets.push_back(last + kBlockSize);
    }
    return 0;
}

}  // namespace

int32_t readBitmaps(LibHandle* h)
{
    if (h->bitmapsRead)
        return 0;
    h->bitmaps.clear();
    const uint64_t ranges = (h->end - h->base) / kBlockSize / kBitmapBits + 1;
    uint32_t offset = h->base + kFirstBitmapAt;
    while (offset != 0) {
        if (h->bitmaps.size() >= ranges || (!h->bitmaps.empty() && !validBlock(h, offset, 1)))
            return LIB_DAMAGED;
        uint8_t bytes[kBlockSize];
        const int64_t read = diskRead(h, offset, bytes, kBlockSize);
        if (read < 0)
            return static_cast<int32_t>(read);
        const auto head = readRecord<LibBitmapHead>(kLibBitmapHeadLayout, bytes);
        if (read != kBlockSize || head.tag != kBitmapTag)
            return LIB_DAMAGED;
        LibBitmap b;
        b.offset = offset;
        b.next = head.next;
        std::memcpy(b.bits, bytes + kBitmapHeadSize, kBitmapBytes);
        h->bitmaps.push_back(b);
        offset = head.next;
    }
    h->bitmapsRead = true;
    return 0;
}

int32_t allocateBlocks(LibHandle* h, uint32_t count, bool sideBySide, std::vector<uint32_t>* out)
{
    int32_t rc = readBitmaps(h);
    if (rc != 0)
        return rc;
    out->clear();
    if (!h->appendMode) {
        const uint32_t blocks = (h->end - h->base) / kBlockSize;
        const uint32_t header = h->layout.headerArea / kBlockSize;
        for (uint32_t i = 0; i < blocks; ++i) {
            const size_t k = i / kBitmapBits;
            if (k >= h->bitmaps.size())
                return LIB_SHORT_CHAIN;
            const LibBitmap& b = h->bitmaps[k];
            const uint32_t bit = i % kBitmapBits;
            if (bit % 8 == 0 && b.bits[bit / 8] == 0xFF && i >= header && i + 8 <= blocks) {
                if (sideBySide)
                    out->clear();
                i += 7;
                continue;
            }
            if (bitSet(b, bit)) {
                if (sideBySide)
                    out->clear();
                continue;
            }
            if (i < header)
                return LIB_DAMAGED;
            out->push_back(h->base + i * kBlockSize);
            if (out->size() == count)
                return markBlocks(h, *out, true);
        }
        h->appendMode = true;
        out->clear();
    }
    const uint32_t first = h->base + (h->end - h->base + kBlockSize - 1) / kBlockSize * kBlockSize;
    if (int64_t{first} + int64_t{count} * kBlockSize + trailerSize(h) > kLargestOffset)
        return LIB_DISK_FULL;
    for (uint32_t i = 0; i < count; ++i)
        out->push_back(first + i * kBlockSize);
    if ((rc = markBlocks(h, *out, true)) != 0)
        return rc;
    h->end = std::max({h->end, out->back() + kBlockSize, h->bitmaps.back().offset + kBlockSize});
    return 0;
}

int32_t freeBlocks(LibHandle* h, const std::vector<uint32_t>& offsets)
{
    int32_t rc = readBitmaps(h);
    if (rc != 0)
        return rc;
    std::vector<uint32_t> freed = offsets;
    if ((rc = markBlocks(h, freed, false)) != 0)
        return rc;
    h->blocksFreed = h->blocksFreed || !offsets.empty();
    return 0;
}

int32_t writeBitmaps(LibHandle* h)
{
    for (LibBitmap& b : h->bitmaps) {
        if (!b.dirty)
            continue;
        uint8_t bytes[kBlockSize];
        storeBitmap(b, bytes);
        const int32_t rc = diskWrite(h, b.offset, bytes, kBlockSize);
        if (rc != 0)
            return rc;
        b.dirty = false;
    }
    return 0;
}

int32_t compactLibrary(LibHandle* h)
{
    int32_t rc = readBitmaps(h);
    if (rc != 0)
        return rc;
    h->blocksFreed = false;
    for (;;) {
        const size_t k = h->bitmaps.size() - 1;
        const LibBitmap& last = h->bitmaps[k];
        const uint32_t own = blockIndex(h, last.offset);
        int highest = -1;       // the last block in use
        int highestOther = -1;  // the same, the bitmap block itself left out
        for (int bit = kBitmapBits - 1; bit >= 0 && highestOther < 0; --bit) {
            if (!bitSet(last, static_cast<uint32_t>(bit)))
                continue;
            highest = std::max(highest, bit);
            if (k * kBitmapBits + static_cast<uint32_t>(bit) != own)
                highestOther = bit;
        }
        if (k > 0 && highestOther < 0) {
            // The last range holds nothing but (perhaps) its bitmap block:
            // the chain ends a range earlier.
            editBitmap(h, k - 1).next = 0;
            if (own / kBitmapBits < k)
                setBit(editBitmap(h, own / kBitmapBits), own % kBitmapBits, false);
            h->bitmaps.pop_back();
            h->end =
                std::min(h->end, h->base + static_cast<uint32_t>(k * kBitmapBits * kBlockSize));
            continue;
        }
        const uint64_t end =
            h->base + (k * kBitmapBits + static_cast<uint64_t>(highest + 1)) * kBlockSize;
        h->end = static_cast<uint32_t>(std::min<uint64_t>(h->end, end));
        break;
    }
    // Never into the header area, whatever the first bitmap says.
    h->end = std::max(h->end, h->base + h->layout.headerArea);
    return writeBitmaps(h);
}

int32_t settleEnd(LibHandle* h)
{
    if (h->inExecutable) {
        if (h->end == h->endAtStart && h->fileSize == int64_t{h->end} + kTrailerSize)
            return 0;
        uint8_t trailer[kTrailerSize] = {};
        if (h->end < h->endAtStart) {
            // Inside blocks the operation freed: kept, should it fail.
            const int64_t read = diskRead(h, h->end, trailer, kTrailerSize);
            if (read < 0)
                return static_cast<int32_t>(read);
            keepForUndo(h, h->end, trailer, static_cast<uint32_t>(read));
            std::memset(trailer, 0, sizeof trailer);
        }
        writeRecord(kLibTrailerLayout, LibTrailer{kTrailerTag, h->base}, trailer);
        const int32_t rc = diskWrite(h, h->end, trailer, kTrailerSize);
        if (rc != 0)
            return rc;
        return h->fileSize != int64_t{h->end} + kTrailerSize
            ? diskResize(h, int64_t{h->end} + kTrailerSize)
            : 0;
    }
    return h->fileSize > h->end ? diskResize(h, h->end) : 0;
}

}  // namespace vx::library
