/*
 * Builds allocation contexts out of pool handles. A context has a main pool and a ring of
 * sub-pools, each with a pool of its own; the context record and the ring nodes are themselves
 * blocks of the main pool. Allocation chooses the pool from the sub-pool argument, while freeing,
 * sizing and resizing go by the block alone. The ring starts with a node that stands for the main
 * pool, so it is never empty. Nothing here locks the ring.
 */
#include "runtime/memory/mem_context.h"

#include <cstring>
#include <string>

#include "runtime/memory/heap_manager.h"

namespace {

constexpr DWORD kMainPoolFlags = 0x8002;
constexpr DWORD kSubPoolFlags = 0x8000;
constexpr uint32_t kDefaultBlockSize = 16384;
constexpr size_t kPrefixChars = 4;  // "@SP@"

// The buffer gets its full 64 zeroed characters at once, so the copied text needs no terminator
// and memSubPoolSetName can rewrite it in place.
WCHAR* newName(MEM_POOL* pool, const char16_t* text)
{
    auto* name =
        static_cast<WCHAR*>(MemAllocPtr(pool, kSubPoolNameChars * sizeof(WCHAR), MEM_ZEROINIT));
    if (name)
        std::char_traits<char16_t>::copy(name, text, std::char_traits<char16_t>::length(text));
    return name;
}

}  // namespace

MemContext* memContextCreateEx(uint16_t blockSize, int option)
{
    (void)option;  // both forms make the same context
    MEM_POOL* main = MemPoolInit(kMainPoolFlags);
    if (!main)
        return nullptr;
    const uint32_t size = blockSize ? blockSize : kDefaultBlockSize;
    poolSetFixedBlockSize(main, 8);
    poolSetBlockSize(main, size);
    poolSetLimit(main, 0);
    WCHAR* name = newName(main, u"@SP@<default>");
    auto* ctx = static_cast<MemContext*>(MemAllocPtr(main, sizeof(MemContext), MEM_ZEROINIT));
    auto* ring = static_cast<MemSubPool*>(MemAllocPtr(main, sizeof(MemSubPool), MEM_ZEROINIT));
    // All three blocks come from the main pool, so freeing it undoes whichever of them were made.
    if (!name || !ctx || !ring) {
        MemPoolFree(main);
        return nullptr;
    }
    *ring = MemSubPool{ring, ring, main, name};
    *ctx = MemContext{main, size, kSubPoolFlags, 0, ring, 0};
    return ctx;
}

MemContext* memContextCreate(uint16_t blockSize) { return memContextCreateEx(blockSize, 0); }

int memContextDestroy(MemContext* ctx)
{
    if (!ctx)
        return 0;
    // Freeing the main pool would not reach the sub-pools' own pools, so they go first, while
    // their ring nodes can still be read.
    while (ctx->ring->next != ctx->ring)
        memSubPoolDestroy(ctx, ctx->ring->next);
    // The context record, the default node and every block left in the main
    // pool go with it.
    return MemPoolFree(ctx->mainPool);
}

void* memAlloc(MemContext* ctx, size_t size, MemSubPool* subPool)
{
    if (size == 0)
        return nullptr;
    if (subPool)
        return MemAllocPtr(subPool->pool, size, 0);
    if (DenseArea* dense = ctx->mainPool->heapPool->dense; dense && dense->depth > 0)
        if (void* block = processHeap().allocDense(dense, size))
            return block;
    // The main pool's fixed size was set to 8 at creation, so a request for 3 bytes gets 8.
    if (size <= 8)
        return MemAllocFS(ctx->mainPool);
    return MemAllocPtr(ctx->mainPool, size, 0);
}

void* memRealloc(MemContext* ctx, void* block, size_t size, MemSubPool* subPool)
{
    // The sub-pool counts only here: an existing block is resized or moved within the pool it
    // already belongs to.
    if (!block)
        return memAlloc(ctx, size, subPool);
    if (size == 0) {
        MemFreePtr(block);
        return nullptr;
    }
    return MemReAllocPtr(block, size, 0);
}

int memFree(MemContext*, void* block) { return MemFreePtr(block); }

size_t memSize(MemContext*, const void* block) { return poolBlockSize(block); }

MemSubPool* memSubPoolCreate(MemContext* ctx)
{
    MEM_POOL* pool = MemPoolInit(ctx->subPoolFlags);
    if (!pool)
        return nullptr;
    poolSetBlockSize(pool, ctx->blockSize);
    poolSetLimit(pool, 0);
    auto* node =
        static_cast<MemSubPool*>(MemAllocPtr(ctx->mainPool, sizeof(MemSubPool), MEM_ZEROINIT));
    WCHAR* name = newName(pool, u"@SP@<none>");
    // Either one may be missing: MemFreePtr accepts a null node, and the name goes with its pool.
    if (!node || !name) {
        MemFreePtr(node);
        MemPoolFree(pool);
        return nullptr;
    }
    MemSubPool* ring = ctx->ring;
    *node = MemSubPool{ring->next, ring, pool, name};
    // The old first node is reached through ring->next, so it must be linked back before that
    // pointer changes.
    ring->next->previous = node;
    ring->next = node;
    return node;
}

MemSubPool* memSubPoolCreateAlt(MemContext* ctx)
{
    return memSubPoolCreate(ctx);  // both forms make the same sub-pool
}

void memSubPoolDestroy(MemContext* ctx, MemSubPool* subPool)
{
    if (!subPool || subPool == ctx->ring)
        return;
    subPool->previous->next = subPool->next;
    subPool->next->previous = subPool->previous;
    MemPoolFree(subPool->pool);
    MemFreePtr(subPool);
}

void memSubPoolSetName(MemContext* ctx, MemSubPool* subPool, const WCHAR* name)
{
    if (!subPool)
        subPool = ctx->ring;
    WCHAR* buffer = subPool->name;
    // Room is 60 characters, but the closing terminator overwrites the last, so a name of 70
    // characters keeps its first 59.
    const size_t room = kSubPoolNameChars - kPrefixChars;
    size_t n = 0;
    if (name)
        while (n < room && name[n])
            ++n;
    std::char_traits<char16_t>::copy(buffer + kPrefixChars, name ? name : u"", n);
    std::char_traits<char16_t>::assign(buffer + kPrefixChars + n, room - n, u'\0');
    buffer[kSubPoolNameChars - 1] = u'\0';
}

int memContextSetBlockSize(MemContext* ctx, uint32_t blockSize)
{
    ctx->blockSize = blockSize;
    MemSubPool* node = ctx->ring;
    do {
        poolSetBlockSize(node->pool, blockSize);
        node = node->next;
    } while (node != ctx->ring);
    return 1;
}

void memContextStats(MemContext* ctx, MemStats* out)
{
    // No pool walks its blocks (see poolWalk): count, in-use and free stay 0.
    *out = MemStats{};
    if (!ctx) {
        out->poolBytes = poolByteCount(poolDefault());
    } else {
        MemSubPool* node = ctx->ring;
        do {
            out->poolBytes += poolByteCount(node->pool);
            node = node->next;
        } while (node != ctx->ring);
    }
    out->total = out->poolBytes;
    out->total2 = out->poolBytes;
}

int16_t memContextControl(MemContext*, MemSubPool*, int) { return 1; }
