/*
 * Puts a handle with settings in front of each heap pool and passes allocation, resizing and
 * freeing on to the process heap. The handle is a heap block without a parent, and the heap pool
 * points back to it as owner, which is how a bare block leads to its handle. Setters exchange
 * values under the handle's spin lock; allocation does not take that lock.
 */
#include "runtime/memory/mem_pool.h"

#include <algorithm>
#include <cstring>

#include "runtime/memory/heap_manager.h"
#include "runtime/memory/spin_lock.h"

namespace {

const VxTypeRecord kHandleRecord = {"MEM_POOL", "MemPoolInit", "MemPoolFree", "file?", 0};
const VxTypeRecord kAllocPtrRecord = {"void*", "MemAllocPtr", "MemFreePtr", "file?", 0};
const VxTypeRecord kAllocFSRecord = {"void*", "MemAllocFS", "MemFreePtr", "file?", 0};
const VxTypeRecord kReAllocRecord = {"void*", "MemReAllocPtr", "MemFreePtr", "file?", 0};

// Writes one setting under the pool's spin lock and answers the old value.
template <class T>
T exchangeSetting(MEM_POOL* pool, T MEM_POOL::*field, T value)
{
    spinLockAcquire(&pool->lock);
    T previous = pool->*field;
    pool->*field = value;
    spinLockRelease(&pool->lock);
    return previous;
}

}  // namespace

MEM_POOL* MemPoolInit(DWORD flags)
{
    VxHeap& heap = processHeap();
    auto* pool = static_cast<MEM_POOL*>(heap.alloc(sizeof(MEM_POOL), &kHandleRecord, nullptr));
    if (!pool)
        return nullptr;
    // The handle has to exist first, because the heap pool records it as its owner.
    MemoryPool* heapPool = heap.allocPool(pool);
    if (!heapPool) {
        heap.free(pool);
        return nullptr;
    }
    *pool = MEM_POOL{heapPool, 0, pool, 0, 8, 0, 8192, 0x40000, -2, flags, 0, 0};
    return pool;
}

int MemPoolFree(MEM_POOL* pool)
{
    if (!pool)
        return 0;
    pool->lock = 0;
    VxHeap& heap = processHeap();
    // The heap pool's address is read from the handle, so the handle is freed last.
    heap.freePool(pool->heapPool);
    heap.free(pool);
    return 1;
}

void* MemAllocPtr(MEM_POOL* pool, size_t size, DWORD flags)
{
    if (!pool)
        return nullptr;
    void* block = processHeap().allocFromPool(size, &kAllocPtrRecord, pool->heapPool);
    // Clears the requested bytes only; a reused block otherwise still holds old contents.
    if (block && (flags & MEM_ZEROINIT))
        std::memset(block, 0, size);
    return block;
}

void* MemAllocFS(MEM_POOL* pool)
{
    if (!pool)
        return nullptr;
    return processHeap().allocFromPool(pool->fixedBlockSize, &kAllocFSRecord, pool->heapPool);
}

int MemFreePtr(void* block)
{
    if (!block)
        return 0;
    processHeap().free(block);
    return 1;
}

void* MemReAllocPtr(void* block, size_t size, DWORD flags)
{
    if (!block)
        return nullptr;
    VxHeap& heap = processHeap();
    size_t current = 0, min = 0, max = 0;
    if (!heap.size(block, &current, &min, &max))
        return nullptr;
    // The heap gives the range of sizes the block can take where it lies. If that is 17 to 32 and
    // the block has 20 bytes, a request for 30 stays in place and can zero bytes 20 to 29, while
    // 40 needs a move.
    if (size >= min && size <= max) {
        if (!heap.resize(block, size, min, max))
            return nullptr;
        if ((flags & MEM_ZEROINIT) && size > current)
            std::memset(static_cast<char*>(block) + current, 0, size - current);
        return block;
    }
    MemoryPool* pool = heap.poolOf(block);
    if (!pool) {
        heap.poolSize(nullptr);  // reports the block of no pool
        return nullptr;
    }
    if (flags & MEM_IN_PLACE)
        return nullptr;
    void* moved = heap.allocFromPool(size, &kReAllocRecord, pool);
    // The old block is still untouched here and stays the caller's; it is freed only after its
    // contents have moved.
    if (!moved)
        return nullptr;
    heap.moveContents(moved, block, std::min(current, size));
    if ((flags & MEM_ZEROINIT) && size > current)
        std::memset(static_cast<char*>(moved) + current, 0, size - current);
    heap.free(block);
    return moved;
}

size_t poolBlockSize(const void* block) { return processHeap().usableSize(block); }

int poolSetFixedBlockSize(MEM_POOL* pool, uint16_t size)
{
    if (!pool)
        return 0;
    exchangeSetting(pool, &MEM_POOL::fixedBlockSize, size);
    return 1;
}

uint32_t poolSetBlockSize(MEM_POOL* pool, uint32_t size)
{
    return pool ? exchangeSetting(pool, &MEM_POOL::blockSize, size) : 0;
}

int64_t poolSetLimit(MEM_POOL* pool, uint32_t limit)
{
    if (!pool)
        return -1;
    // The 64-bit result keeps every earlier 32-bit limit, 0xFFFFFFFF included, distinct from the
    // -1 for null.
    return exchangeSetting(pool, &MEM_POOL::limit, limit);
}

uint16_t poolSetSmallBlockSize(MEM_POOL* pool, uint16_t size)
{
    return pool ? exchangeSetting(pool, &MEM_POOL::smallBlockSize, size) : 0;
}

int poolLock(MEM_POOL* pool)
{
    if (!pool)
        return 0;
    // This is the lock the setters take, and it is not recursive: a thread that calls a setter
    // before poolUnlock waits on itself.
    spinLockAcquire(&pool->lock);
    return 1;
}

int poolUnlock(MEM_POOL* pool)
{
    if (!pool)
        return 0;
    spinLockRelease(&pool->lock);
    return 1;
}

size_t poolByteCount(MEM_POOL* pool)
{
    return pool ? pool->heapPool->byteCount.load(std::memory_order_relaxed) : 0;
}

int poolGetInfo(MEM_POOL* pool, const void* block, MEM_POOL_INFO* info)
{
    // The block is looked at only when no pool is given.
    if (!pool && block) {
        MemoryPool* heapPool = processHeap().poolOf(block);
        pool = heapPool ? heapPool->owner : nullptr;
    }
    if (!pool || !info)
        return 0;
    *info = MEM_POOL_INFO{pool->self, pool->reserved, pool->fixedBlockSize, pool->smallBlockSize,
        pool->blockSize, pool->limit, pool->spare, pool->flags};
    return 1;
}

int poolWalk(MEM_POOL*, void*) { return 0; }

int poolCheck(MEM_POOL* pool) { return pool ? 0 : -1; }

int poolSetLogFile(const char* path) { return processHeap().setLogFile(path) ? 1 : 0; }

MEM_POOL* poolDefault()
{
    // Initialised once even when threads race here; the first result is kept, null included.
    static MEM_POOL* pool = MemPoolInit(0);
    return pool;
}

int poolStartup()
{
    VxHeap_init();
    poolDefault();
    return 1;
}
