#pragma once
// Dense memory of a memory context, for rows built in bulk: between
// memContextBeginDense and memContextEndDense (which nest), memAlloc on the
// context without a sub-pool takes blocks of up to 32 KB from large chunks,
// one after the other, instead of from the pool's size classes.  Such blocks
// are freed, sized and reallocated like any other (a reallocated one moves
// into the pool); a chunk goes back to the heap once all its blocks are
// freed, and the rest die with the context.

#include "runtime/memory/mem_context.h"

// 1, or 0 (allocation staying as it was) when the area cannot be made.
int memContextBeginDense(MemContext* ctx);
void memContextEndDense(MemContext* ctx);

// Switches a context's dense memory on for the life of the scope; a null
// context switches nothing.
class MemDenseScope {
public:
    explicit MemDenseScope(MemContext* ctx) : ctx_(ctx && memContextBeginDense(ctx) ? ctx : nullptr)
    {
    }
    ~MemDenseScope()
    {
        if (ctx_)
            memContextEndDense(ctx_);
    }
    MemDenseScope(const MemDenseScope&) = delete;
    MemDenseScope& operator=(const MemDenseScope&) = delete;

private:
    MemContext* ctx_;
};
