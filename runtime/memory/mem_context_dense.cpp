/*
 * Counts nested dense sections on the area of a context's main pool, so that only the end matching
 * the outermost begin settles it.
 */
#include "runtime/memory/mem_context_dense.h"

#include "runtime/memory/heap_manager.h"

int memContextBeginDense(MemContext* ctx)
{
    DenseArea* dense = processHeap().denseArea(ctx->mainPool->heapPool);
    if (!dense)
        return 0;
    ++dense->depth;
    return 1;
}

void memContextEndDense(MemContext* ctx)
{
    DenseArea* dense = ctx->mainPool->heapPool->dense;
    if (!dense || dense->depth <= 0)
        return;
    if (--dense->depth == 0)
        processHeap().settleDense(dense);
}
