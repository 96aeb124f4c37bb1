#pragma once
// Pool handles: a small record around one heap pool.  Every block of a pool
// dies with it when the pool is freed.

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

struct MemoryPool;

// Allocation flags of MemAllocPtr and MemReAllocPtr.
inline constexpr DWORD MEM_ZEROINIT = 0x1;  // zero-fill the new bytes
inline constexpr DWORD MEM_IN_PLACE = 0x8;  // resize only without moving

struct MEM_POOL {
    MemoryPool* heapPool;  // owns every block of this handle
    volatile LONG lock;    // spin lock of the settings
    MEM_POOL* self;
    uint32_t reserved;
    uint16_t fixedBlockSize;  // the size MemAllocFS hands out
    uint16_t smallBlockSize;
    uint32_t blockSize;
    uint32_t limit;
    int32_t spare;
    uint32_t flags;
    uint32_t extra1;
    uint32_t extra2;
};

// The stored settings that poolGetInfo copies out.
struct MEM_POOL_INFO {
    MEM_POOL* self;
    uint32_t reserved;
    uint16_t fixedBlockSize;
    uint16_t smallBlockSize;
    uint32_t blockSize;
    uint32_t limit;
    int32_t spare;
    uint32_t flags;
};

MEM_POOL* MemPoolInit(DWORD flags);
// Frees the pool with every block in it; 0 for null, else 1.
int MemPoolFree(MEM_POOL* pool);
void* MemAllocPtr(MEM_POOL* pool, size_t size, DWORD flags);
void* MemAllocFS(MEM_POOL* pool);
// Frees a block of any pool (or an owner-less block); 0 for null, else 1.
int MemFreePtr(void* block);
void* MemReAllocPtr(void* block, size_t size, DWORD flags);
size_t poolBlockSize(const void* block);

int poolSetFixedBlockSize(MEM_POOL* pool, uint16_t size);
uint32_t poolSetBlockSize(MEM_POOL* pool, uint32_t size);
// The previous limit; -1 for a null pool.
int64_t poolSetLimit(MEM_POOL* pool, uint32_t limit);
uint16_t poolSetSmallBlockSize(MEM_POOL* pool, uint16_t size);
int poolLock(MEM_POOL* pool);
int poolUnlock(MEM_POOL* pool);
// The bytes the pool holds: size classes of its blocks plus its buffers.
size_t poolByteCount(MEM_POOL* pool);
int poolGetInfo(MEM_POOL* pool, const void* block, MEM_POOL_INFO* info);
// Walks no blocks: answers 0 at once.
int poolWalk(MEM_POOL* pool, void* entry);
int poolCheck(MEM_POOL* pool);
// Makes `path` the heap log (mode "w"); 0 when it cannot be opened.
int poolSetLogFile(const char* path);
// The process default pool, made on first use.
MEM_POOL* poolDefault();
int poolStartup();
