#pragma once
// Blocks of the text routines: in a memory context when one is given, else
// in the process pool (freed with MemFreePtr).

#include <cstddef>

struct MemContext;
struct MemSubPool;

void* textAlloc(MemContext* context, MemSubPool* subPool, size_t size);
void textFree(MemContext* context, void* block);
// Shrinks (or grows) a block; the old block stays valid when that fails.
void* textResize(MemContext* context, MemSubPool* subPool, void* block, size_t size);

// A block that is freed in its context when the holder goes out of scope.
struct TextScratch {
    MemContext* context;
    void* block = nullptr;
    ~TextScratch() { textFree(context, block); }
};
