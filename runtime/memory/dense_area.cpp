// Dense areas: while a builder of many rows has a pool's dense area switched
// on, its blocks are bumped out of large chunks one after the other, each
// behind a single pool word, 8 bytes apart.  Rows and their item values then
// lie together in the order they were made, with no size-class rounding.
// Freeing a dense block only counts it off its chunk; a chunk whose blocks
// are all freed goes back to the heap.  The chunks are child blocks of the
// pool and die with it.

#include <new>

#include "runtime/memory/heap_block.h"
#include "runtime/memory/heap_manager.h"

using namespace vx::heap;

namespace {

const VxTypeRecord kAreaRecord = {"DenseArea", "denseArea", "free", "svxheap", 0};
const VxTypeRecord kChunkRecord = {"DenseChunk", "allocDense", "free", "svxheap", 0};

// The chunk's first word names the pool (as a pool buffer's does); its
// record follows.
constexpr size_t kChunkPrefix = 8;
constexpr size_t kChunkHead = roundUp(kChunkPrefix + sizeof(DenseChunk), 8);

DenseChunk* chunkOf(uintptr_t u)
{
    return reinterpret_cast<DenseChunk*>(u - (poolWordAt(u) >> 32) + kChunkPrefix);
}

uintptr_t baseOf(const DenseChunk* chunk)
{
    return reinterpret_cast<uintptr_t>(chunk) - kChunkPrefix;
}

}  // namespace

DenseArea* VxHeap::denseArea(MemoryPool* pool)
{
    if (!pool->dense)
        if (void* block = alloc(sizeof(DenseArea), &kAreaRecord, pool))
            pool->dense = new (block) DenseArea{pool, nullptr, nullptr, 0};
    return pool->dense;
}

DenseChunk* VxHeap::newDenseChunk(DenseArea* area)
{
    // The whole buddy block of the class: a chunk wastes no reserved space.
    const int cls = classOf(kDenseChunkBytes);
    if (cls < 0)
        return nullptr;
    const size_t bytes = classes_[cls] - kLargeOverhead;
    void* block = alloc(bytes, &kChunkRecord, area->pool);
    if (!block)
        return nullptr;
    const uintptr_t base = reinterpret_cast<uintptr_t>(block);
    *reinterpret_cast<uintptr_t*>(base) = headerOfUser(reinterpret_cast<uintptr_t>(area->pool));
    auto* chunk = new (reinterpret_cast<void*>(base + kChunkPrefix)) DenseChunk{area, nullptr,
        area->chunks, base + kChunkHead, base + kChunkHead, base + (bytes & ~size_t{7}), 0};
    if (area->chunks)
        area->chunks->previous = chunk;
    area->chunks = chunk;
    return chunk;
}

void* VxHeap::allocDense(DenseArea* area, size_t size)
{
    if ((flags_ & kHeapDebug) || size > kDenseLargest)
        return nullptr;
    const size_t rounded = roundUp(size ? size : 1, 8);
    const size_t step = kPoolPrefix + rounded;
    DenseChunk* chunk = area->current;
    if (!chunk || chunk->end - chunk->top < step) {
        DenseChunk* full = chunk;
        chunk = newDenseChunk(area);
        if (!chunk)
            return nullptr;
        area->current = chunk;
        if (full && full->live == 0)
            releaseDenseChunk(full);
    }
    const uintptr_t u = chunk->top + kPoolPrefix;
    poolWordAt(u) = ((u - baseOf(chunk)) << 32) | rounded | kPoolWordDense | kPoolWordTag;
    chunk->top += step;
    ++chunk->live;
    if (tracing())
        logBlock(u, "allocDense");
    return reinterpret_cast<void*>(u);
}

void VxHeap::freeDense(uintptr_t u)
{
    // As for a block of a pool's buffer, the chunk must name a pool.
    const uintptr_t p = blockParent(u);
    const uintptr_t ph = p ? headerAt(p) : 0;
    if (!p || ph == kFreedMark || !(ph & kIsPool)) {
        heapError(reinterpret_cast<void*>(u),
            "free: block has no child header, parent is not memory pool");
        return;
    }
    DenseChunk* chunk = chunkOf(u);
    poolWordAt(u) |= kPoolWordFreed;
    if (--chunk->live)
        return;
    DenseArea* area = chunk->area;
    if (chunk == area->current && area->depth > 0)
        chunk->top = chunk->first;  // the builder goes on from the start
    else
        releaseDenseChunk(chunk);
}

void VxHeap::settleDense(DenseArea* area)
{
    if (area->current && area->current->live == 0)
        releaseDenseChunk(area->current);
}

void VxHeap::releaseDenseChunk(DenseChunk* chunk)
{
    DenseArea* area = chunk->area;
    if (chunk->previous)
        chunk->previous->next = chunk->next;
    else
        area->chunks = chunk->next;
    if (chunk->next)
        chunk->next->previous = chunk->previous;
    if (area->current == chunk)
        area->current = nullptr;
    free(reinterpret_cast<void*>(baseOf(chunk)));
}
