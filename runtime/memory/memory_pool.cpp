// Heap pools: a pool is a heap block that owns its child blocks.  Once it
// holds enough bytes it serves small blocks from its own buffers, each block
// carrying only a header word and the pool as parent.

#include <new>

#include "runtime/memory/heap_block.h"
#include "runtime/memory/heap_manager.h"

using namespace vx::heap;

namespace {

const VxTypeRecord kPoolRecord = {"MemoryPool", "allocPool", "free", "svxheap", 596};
const VxTypeRecord kPoolBufferRecord = {"PoolBuffer", "alloc", "free", "svxheap", 598};

// A buffer's first word names its pool (see the pool word in heap_manager.h).
constexpr size_t kBufferPrefix = 8;

// The word holds what headerOfUser gives for the pool, not the MemoryPool pointer itself. It must
// be written again whenever a kept buffer changes pools.
void setBufferPool(uintptr_t base, MemoryPool* pool)
{
    *reinterpret_cast<uintptr_t*>(base) = headerOfUser(reinterpret_cast<uintptr_t>(pool));
}

}  // namespace

MemoryPool* VxHeap::allocPool(MEM_POOL* owner)
{
    void* block = alloc(sizeof(MemoryPool), &kPoolRecord, nullptr);
    if (!block)
        return nullptr;
    // This mark is what lets poolOf tell a pool from an ordinary parent block.
    headerWord(reinterpret_cast<uintptr_t>(block)) |= kIsPool;
    auto* pool = new (block) MemoryPool{};
    pool->owner = owner;
    return pool;
}

// Answers the handle that owns the pool, not a size.
MEM_POOL* VxHeap::poolSize(MemoryPool* pool)
{
    if (!pool) {
        heapError(nullptr, "poolSize: pool is NULL");
        return nullptr;
    }
    return pool->owner;
}

MemoryPool* VxHeap::poolOf(const void* block)
{
    void* p = parent(block);
    if (!p)
        return nullptr;
    // A parent can also be a plain block or one already freed; neither counts as a pool.
    uintptr_t header = headerWord(reinterpret_cast<uintptr_t>(p));
    if (header == kFreedMark || !(header & kIsPool))
        return nullptr;
    return static_cast<MemoryPool*>(p);
}

PoolBuffer* VxHeap::newPoolBuffer(MemoryPool* pool, size_t chunk)
{
    // Aims at room for about ten chunks, but never below the smallest buddy class: chunks of 64
    // bytes ask for a class of at least 640.
    int bufferClass = std::max(classAtLeast(10 * chunk), firstBuddy_);
    // A kept buffer of the class or of the next two serves, as a whole block
    // of the buddy system would.
    PoolBuffer* cached = nullptr;
    bufferCacheLock_.lock();
    for (int k = bufferClass; k < std::min(bufferClass + 3, classCount_) && !cached; ++k) {
        cached = cachedBuffers_[k];
        if (cached) {
            cachedBuffers_[k] = cached->next;
            cachedBufferBytes_ -= cached->committed;
        }
    }
    bufferCacheLock_.unlock();
    if (cached) {
        setBufferPool(cached->base, pool);
        // Handing out starts again just after the pool word. The committed count is left alone,
        // since the kept pages are still there.
        cached->used = kBufferPrefix;
        cached->next = nullptr;
        pool->byteCount += cached->size;
        return cached;
    }
    BuddyBlock* block = allocBuddyBlock(bufferClass, true);
    if (!block)
        return nullptr;
    auto* buffer = static_cast<PoolBuffer*>(alloc(sizeof(PoolBuffer), &kPoolBufferRecord, nullptr));
    if (!buffer) {
        releaseBuddyBlock(block);
        return nullptr;
    }
    // Only the pages for the first chunk are committed. With 4096-byte pages a 64-byte chunk needs
    // 72 bytes, so one page; allocFromPool commits more as the buffer fills.
    size_t first = roundUp(kBufferPrefix + chunk, pageSize_);
    if (!commitVM(block->address, first)) {
        free(buffer);
        releaseBuddyBlock(block);
        return nullptr;
    }
    ClassSlot& cs = slots_[block->sizeClass][0];
    cs.lock.lock();
    ++cs.inUse;
    cs.lock.unlock();
    block->committed = first;
    *buffer = {block, block->address, kBufferPrefix, block->size, first, nullptr};
    setBufferPool(block->address, pool);
    // Counts the whole buffer, including pages not yet committed.
    pool->byteCount += block->size;
    return buffer;
}

void* VxHeap::allocFromPool(size_t size, const VxTypeRecord* record, MemoryPool* pool)
{
    if (!pool) {
        heapError(nullptr, "allocFromPool: pool is NULL");
        return nullptr;
    }
    if (size > maximumSize()) {
        heapException(
            "allocPerm(%lu) failed: buddy system maximum size = %lu", ul(size), ul(maximumSize()));
        return nullptr;
    }
    const int cls = classOf(size);
    // Debug heaps, sizes beyond the small classes and pools still below the threshold use ordinary
    // heap blocks, so a small pool never ties up a buffer.
    if ((flags_ & kHeapDebug) || cls < 0 || cls > lastSmall_ ||
        pool->byteCount.load(std::memory_order_relaxed) < poolThreshold_)
        return alloc(size, record, pool);

    const size_t chunk = poolChunk(cls);
    // Each class has its own lock, which guards both its free list and its current buffer.
    SpinLock& lock = pool->locks[cls];
    lock.lock();
    uintptr_t u = pool->freeList[cls];
    if (u) {
        // A freed chunk keeps the link to the next one in its first word.
        pool->freeList[cls] = *reinterpret_cast<uintptr_t*>(u);
        poolWordAt(u) &= ~kPoolWordFreed;
    } else {
        PoolBuffer* buffer = pool->current[cls];
        if (!buffer) {
            buffer = newPoolBuffer(pool, chunk);
            if (!buffer) {
                lock.unlock();
                heapException("allocFromPool(type %s, size %lu) failed",
                    record && record->typeName ? record->typeName : "void*", ul(size));
                heapSummary(2);
                return nullptr;
            }
            pool->current[cls] = buffer;
        }
        // A kept buffer may come with fewer pages committed than this chunk needs.
        if (buffer->used + chunk > buffer->committed) {
            // With 4096-byte pages, 4040 bytes used and a 64-byte chunk, the end at 4104 rounds up
            // to 8192. The cap keeps the rounding inside the buffer.
            size_t need = std::min(roundUp(buffer->used + chunk, pageSize_), buffer->size);
            if (!commitVM(buffer->base + buffer->committed, need - buffer->committed)) {
                lock.unlock();
                failedAllocation(record, size);
                return nullptr;
            }
            buffer->committed = need;
            buffer->block->committed = need;
        }
        u = buffer->base + buffer->used + kPoolPrefix;
        // The word records the class and the distance from the buffer's base, so a block leads
        // back to its buffer and from there to the pool.
        poolWordAt(u) = poolWord(cls, u - buffer->base);
        buffer->used += chunk;
        size_t rest = buffer->size - buffer->used;
        if (rest < chunk) {
            // The buffer goes on serving the largest class that still fits;
            // the buffer it displaces there comes back when it is used up.
            pool->current[cls] = buffer->next;
            int j = cls - 1;
            // Only a chunk strictly smaller than the rest qualifies: with 40 bytes left, a 40-byte
            // class is passed over and a 32-byte one taken.
            while (j >= 0 && poolChunk(j) >= rest)
                --j;
            if (j >= 0) {
                // A second class lock is taken while the first is held. It always belongs to a
                // lower class, so two threads cannot wait for each other in a circle.
                pool->locks[j].lock();
                buffer->next = pool->current[j];
                pool->current[j] = buffer;
                pool->locks[j].unlock();
            } else {
                buffer->next = pool->retired.load();
                // Threads holding different class locks can push here together, hence the atomic
                // exchange; a failed try reloads buffer->next. The list lets freePool find used-up
                // buffers.
                while (!pool->retired.compare_exchange_weak(buffer->next, buffer)) {
                }
            }
        }
    }
    lock.unlock();
    if (tracing())
        logBlock(u, "allocFromPool");
    return reinterpret_cast<void*>(u);
}

void VxHeap::freePoolBuffers(PoolBuffer* buffer)
{
    while (buffer) {
        // Read first, because the buffer is about to be relinked into the cache or freed.
        PoolBuffer* next = buffer->next;
        bufferCacheLock_.lock();
        bool keep = cachedBufferBytes_ + buffer->committed <= kCachedBufferLimit;
        if (keep) {
            cachedBufferBytes_ += buffer->committed;
            buffer->next = cachedBuffers_[buffer->block->sizeClass];
            cachedBuffers_[buffer->block->sizeClass] = buffer;
        }
        bufferCacheLock_.unlock();
        if (!keep) {
            freeBuddyBlock(buffer->block);
            free(buffer);
        }
        buffer = next;
    }
}

// Takes no class locks, so no other thread may still be using the pool.
void VxHeap::freePool(MemoryPool* pool)
{
    if (!pool) {
        heapError(nullptr, "freePool: pool is NULL");
        return;
    }
    if (pool->dense)
        releaseDenseArea(pool->dense);
    freePoolBuffers(pool->retired.exchange(nullptr));
    for (int cls = 0; cls <= lastSmall_; ++cls) {
        freePoolBuffers(pool->current[cls]);
        pool->current[cls] = nullptr;
    }
    // Buffers were allocated without a parent and would not go with the pool block, so they are
    // released before it.
    free(pool);
}
