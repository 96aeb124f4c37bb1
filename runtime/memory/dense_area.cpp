// Dense areas: while a builder of many rows has a pool's dense area switched
// on, its blocks are bumped out of large chunks one after the other, 8 bytes
// apart and with no word in front of them (see dense_area.h).  Rows and
// their item values then lie together in the order they were made, with no
// size-class rounding.  Freeing a dense block only marks it and counts it
// off its chunk; a chunk whose blocks are all freed goes back to the heap.
// The chunks are child blocks of the pool; the pool's end takes them out of
// the table of chunks before they go with it.

#include "runtime/memory/dense_area.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/kernel/virtual_memory.h"
#include "runtime/memory/heap_block.h"
#include "runtime/memory/heap_manager.h"

using namespace vx::heap;

namespace {

const VxTypeRecord kAreaRecord = {"DenseArea", "denseArea", "free", "svxheap", 0};
const VxTypeRecord kChunkRecord = {"DenseChunk", "allocDense", "free", "svxheap", 0};

// Bytes of blocks one word of each bitmap covers.
constexpr size_t kWordSpan = 64 * 8;

// The table of chunks: the address space (47 bits) in granules of 1 MB,
// 8,192 granules to a leaf, made when a chunk first lies in its range.  A
// chunk is larger than a granule, so at most two chunks share one.
constexpr unsigned kGranuleShift = 20;
constexpr unsigned kLeafBits = 13;
constexpr unsigned kTopBits = 47 - kGranuleShift - kLeafBits;

struct Slot {
    uintptr_t first;  // 0: free
    uintptr_t end;
    DenseChunk* chunk;
};

struct Leaf {
    Slot slots[size_t{1} << kLeafBits][2];
};

std::mutex tableLock;

// The leaves are pages of their own from the system, as the heap's regions
// are, and are given back when the program, or the library that holds this
// copy of the heap, is unloaded; a leaf that still lists a chunk stays, since
// a block of that chunk could still be freed.
struct Leaves {
    Leaf* top[size_t{1} << kTopBits];

    Leaf*& operator[](uintptr_t i) { return top[i]; }
    ~Leaves()
    {
        for (Leaf*& leaf : top) {
            if (!leaf)
                continue;
            bool empty = true;
            for (const auto& pair : leaf->slots)
                empty = empty && !pair[0].first && !pair[1].first;
            if (empty) {
                VirtualFree(leaf, 0, MEM_RELEASE);
                leaf = nullptr;
            }
        }
    }
};
Leaves leaves;

template <class T>
std::atomic_ref<T> shared(T& value)
{
    return std::atomic_ref<T>(value);
}

uint64_t* startBits(const DenseChunk* chunk)
{
    return reinterpret_cast<uint64_t*>(chunk->first - (chunk->end - chunk->first) / kWordSpan * 16);
}

uint64_t* freedBits(const DenseChunk* chunk)
{
    return reinterpret_cast<uint64_t*>(chunk->first - (chunk->end - chunk->first) / kWordSpan * 8);
}

bool testBit(const uint64_t* bits, size_t i) { return (bits[i >> 6] >> (i & 63)) & 1; }
void setBit(uint64_t* bits, size_t i) { bits[i >> 6] |= uint64_t{1} << (i & 63); }

// Enters (or, with `chunk` null, removes) the chunk's range in the table;
// false when a leaf cannot be made.
bool enter(DenseChunk* chunk, uintptr_t first, uintptr_t end)
{
    std::lock_guard<std::mutex> guard(tableLock);
    for (uintptr_t g = first >> kGranuleShift; g <= (end - 1) >> kGranuleShift; ++g) {
        Leaf*& leaf = leaves[g >> kLeafBits];
        if (!leaf) {
            if (!chunk)
                continue;
            // Zero pages, touched only where chunks lie.
            auto* made = static_cast<Leaf*>(
                VirtualAlloc(nullptr, sizeof(Leaf), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
            if (!made)
                return false;
            shared(leaf).store(made, std::memory_order_release);
        }
        Slot* slots = leaf->slots[g & ((uintptr_t{1} << kLeafBits) - 1)];
        const int k = slots[0].first == (chunk ? 0 : first) ? 0 : 1;
        if (slots[k].first != (chunk ? 0 : first)) {
            if (chunk)
                return false;
            continue;
        }
        if (chunk) {
            // The range is written before `first`, which readers ask first.
            shared(slots[k].end).store(end, std::memory_order_relaxed);
            shared(slots[k].chunk).store(chunk, std::memory_order_relaxed);
        }
        shared(slots[k].first).store(chunk ? first : 0, std::memory_order_release);
    }
    return true;
}

}  // namespace

namespace vx::heap {

DenseChunk* denseChunkAt(uintptr_t u)
{
    const uintptr_t g = u >> kGranuleShift;
    if (g >> (kTopBits + kLeafBits))
        return nullptr;
    Leaf* leaf = shared(leaves[g >> kLeafBits]).load(std::memory_order_acquire);
    if (!leaf)
        return nullptr;
    Slot* slots = leaf->slots[g & ((uintptr_t{1} << kLeafBits) - 1)];
    for (int k = 0; k < 2; ++k) {
        const uintptr_t first = shared(slots[k].first).load(std::memory_order_acquire);
        if (first && u >= first && u < shared(slots[k].end).load(std::memory_order_relaxed))
            return shared(slots[k].chunk).load(std::memory_order_relaxed);
    }
    return nullptr;
}

size_t denseBlockSize(const DenseChunk* chunk, uintptr_t u)
{
    if ((u & 7) || u < chunk->first || u >= chunk->top)
        return 0;
    const uint64_t* starts = startBits(chunk);
    const size_t i = (u - chunk->first) >> 3;
    if (!testBit(starts, i))
        return 0;
    // The next start, or the top: bits past the top are clear.
    const size_t top = (chunk->top - chunk->first) >> 3;
    size_t j = i + 1;
    while (j < top) {
        const uint64_t rest = starts[j >> 6] >> (j & 63);
        if (rest) {
            j += static_cast<size_t>(__builtin_ctzll(rest));
            break;
        }
        j = ((j >> 6) + 1) << 6;
    }
    return (std::min(j, top) - i) << 3;
}

bool denseBlockFreed(const DenseChunk* chunk, uintptr_t u)
{
    return testBit(freedBits(chunk), (u - chunk->first) >> 3);
}

void denseForget(uintptr_t base, uintptr_t end)
{
    std::lock_guard<std::mutex> guard(tableLock);
    for (uintptr_t g = base >> kGranuleShift; g <= (end - 1) >> kGranuleShift; ++g) {
        Leaf* leaf = leaves[g >> kLeafBits];
        if (!leaf)
            continue;
        for (Slot& slot : leaf->slots[g & ((uintptr_t{1} << kLeafBits) - 1)])
            if (slot.first >= base && slot.first < end)
                shared(slot.first).store(0, std::memory_order_release);
    }
}

}  // namespace vx::heap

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
    // The record, the bitmaps of starts and of freed blocks, the blocks.  A
    // block of freed pages kept resident is not zero: the bitmaps are
    // cleared here, the blocks by their users.
    const uintptr_t base = reinterpret_cast<uintptr_t>(block);
    const uintptr_t bits = roundUp(base + sizeof(DenseChunk), 8);
    const size_t words = (base + bytes - bits) / (kWordSpan + 16);
    std::memset(reinterpret_cast<void*>(bits), 0, words * 16);
    const uintptr_t first = bits + words * 16;
    const uintptr_t end = first + words * kWordSpan;
    auto* chunk = new (block) DenseChunk{area, nullptr, area->chunks, first, first, end, 0};
    if (!enter(chunk, first, end)) {
        enter(nullptr, first, end);
        free(block);
        return nullptr;
    }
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
    DenseChunk* chunk = area->current;
    if (!chunk || chunk->end - chunk->top < rounded) {
        DenseChunk* full = chunk;
        chunk = newDenseChunk(area);
        if (!chunk)
            return nullptr;
        area->current = chunk;
        if (full && full->live == 0)
            releaseDenseChunk(full);
    }
    const uintptr_t u = chunk->top;
    setBit(startBits(chunk), (u - chunk->first) >> 3);
    chunk->top += rounded;
    ++chunk->live;
    if (tracing())
        logBlock(u, "allocDense");
    return reinterpret_cast<void*>(u);
}

void VxHeap::freeDense(DenseChunk* chunk, uintptr_t u)
{
    if (denseBlockSize(chunk, u) == 0) {
        heapError(nullptr, "free: block has no child header, parent is not memory pool");
        return;
    }
    uint64_t* freed = freedBits(chunk);
    const size_t i = (u - chunk->first) >> 3;
    if (testBit(freed, i)) {
        heapError(nullptr, "free: block was previously freed");
        return;
    }
    setBit(freed, i);
    if (--chunk->live)
        return;
    DenseArea* area = chunk->area;
    if (chunk == area->current && area->depth > 0) {
        // The builder goes on from the start.
        const size_t words = (((chunk->top - chunk->first) >> 3) + 63) >> 6;
        std::memset(startBits(chunk), 0, words * 8);
        std::memset(freed, 0, words * 8);
        chunk->top = chunk->first;
    } else {
        releaseDenseChunk(chunk);
    }
}

void VxHeap::settleDense(DenseArea* area)
{
    if (area->current && area->current->live == 0)
        releaseDenseChunk(area->current);
}

void VxHeap::releaseDenseChunk(DenseChunk* chunk)
{
    DenseArea* area = chunk->area;
    enter(nullptr, chunk->first, chunk->end);
    if (chunk->previous)
        chunk->previous->next = chunk->next;
    else
        area->chunks = chunk->next;
    if (chunk->next)
        chunk->next->previous = chunk->previous;
    if (area->current == chunk)
        area->current = nullptr;
    free(chunk);
}

void VxHeap::releaseDenseArea(DenseArea* area)
{
    while (area->chunks)
        releaseDenseChunk(area->chunks);
}
