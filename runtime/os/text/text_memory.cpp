/*
 * Routes each call to the context or the process pool, so a block must be resized and freed with
 * the context it was allocated with.
 */
#include "runtime/os/text/text_memory.h"

#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_pool.h"

void* textAlloc(MemContext* context, MemSubPool* subPool, size_t size)
{
    return context ? memAlloc(context, size, subPool) : MemAllocPtr(poolDefault(), size, 0);
}

void textFree(MemContext* context, void* block)
{
    if (!block)
        return;
    if (context)
        memFree(context, block);
    else
        MemFreePtr(block);
}

void* textResize(MemContext* context, MemSubPool* subPool, void* block, size_t size)
{
    void* resized =
        context ? memRealloc(context, block, size, subPool) : MemReAllocPtr(block, size, 0);
    // After a failed shrink the old block still serves.
    return resized ? resized : block;
}
