// An operation that changes a library (a written entry from its opening to
// its closing, a removal, a compaction) keeps the bytes of every block it
// changes in place, as they were on disk; when it fails, the file is put
// back to its size and those bytes are written back, so the library is as
// it was before.  Blocks the operation took from free space or from past
// the end hold nothing that needs keeping.
#include <algorithm>

#include "engine/library/library_handle.h"

namespace vx::library {

void beginOperation(LibHandle* h)
{
    h->inOperation = true;
    h->endAtStart = h->end;
    h->appendAtStart = h->appendMode;
    h->undo.clear();
    h->dirtyNodes.clear();
    h->newNodes.clear();
}

void endOperation(LibHandle* h)
{
    h->inOperation = false;
    h->undo.clear();
    h->dirtyNodes.clear();
    h->newNodes.clear();
}

void keepForUndo(LibHandle* h, uint32_t offset, const uint8_t* bytes, uint32_t size)
{
    if (!h->inOperation || offset + uint64_t{size} > h->endAtStart)
        return;
    for (const LibUndo& kept : h->undo)
        if (kept.offset == offset)
            return;
    h->undo.push_back({offset, std::vector<uint8_t>(bytes, bytes + size)});
}

int32_t failOperation(LibHandle* h, int32_t code)
{
    if (!h->inOperation)
        return code;
    h->inOperation = false;
    const int64_t size = int64_t{h->endAtStart} + trailerSize(h);
    if (h->fileSize != size)
        diskResize(h, size);
    if (h->inExecutable) {
        // Blocks taken past the end were written over the trailer.
        uint8_t trailer[kTrailerSize] = {};
        writeRecord(kLibTrailerLayout, LibTrailer{kTrailerTag, h->base}, trailer);
        diskWrite(h, h->endAtStart, trailer, kTrailerSize);
    }
    for (auto kept = h->undo.rbegin(); kept != h->undo.rend(); ++kept)
        diskWrite(h, kept->offset, kept->bytes.data(), static_cast<uint32_t>(kept->bytes.size()));
    h->end = h->endAtStart;
    h->appendMode = h->appendAtStart;
    h->blocksFreed = false;
    h->undo.clear();
    h->stagedCount = 0;
    h->stagedFree = 0;
    dropCaches(h);
    return code;
}

void dropCaches(LibHandle* h)
{
    h->nodes.clear();
    h->dirtyNodes.clear();
    h->newNodes.clear();
    h->bitmaps.clear();
    h->bitmapsRead = false;
}

}  // namespace vx::library
