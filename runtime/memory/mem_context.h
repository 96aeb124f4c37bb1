#pragma once
// Memory contexts: the unit of ownership of the engine.  Everything a report
// or an operation allocates comes from one context and dies with it; named
// sub-pools inside a context hold the blocks of one operation.

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"
#include "runtime/memory/mem_pool.h"

struct MemSubPool {
    MemSubPool* next;
    MemSubPool* previous;
    MEM_POOL* pool;
    WCHAR* name;  // 64 characters, "@SP@" and the name
};

struct MemContext {
    MEM_POOL* mainPool;
    uint32_t blockSize;
    uint32_t subPoolFlags;
    uint32_t reserved;
    MemSubPool* ring;  // the default node
    uint32_t spare;
};

struct MemStats {
    size_t count;
    size_t total;
    size_t poolBytes;
    size_t total2;
    size_t inUse;
    size_t free;
};

inline constexpr size_t kSubPoolNameChars = 64;

MemContext* memContextCreateEx(uint16_t blockSize, int option);
MemContext* memContextCreate(uint16_t blockSize);
int memContextDestroy(MemContext* ctx);

void* memAlloc(MemContext* ctx, size_t size, MemSubPool* subPool);
void* memRealloc(MemContext* ctx, void* block, size_t size, MemSubPool* subPool);
int memFree(MemContext* ctx, void* block);
size_t memSize(MemContext* ctx, const void* block);

MemSubPool* memSubPoolCreate(MemContext* ctx);
MemSubPool* memSubPoolCreateAlt(MemContext* ctx);
void memSubPoolDestroy(MemContext* ctx, MemSubPool* subPool);
void memSubPoolSetName(MemContext* ctx, MemSubPool* subPool, const WCHAR* name);

int memContextSetBlockSize(MemContext* ctx, uint32_t blockSize);
void memContextStats(MemContext* ctx, MemStats* out);
int16_t memContextControl(MemContext* ctx, MemSubPool* subPool, int value);
