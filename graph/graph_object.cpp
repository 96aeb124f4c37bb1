/*
 * Allocates and frees the graph engine's objects and plain blocks in their memory contexts; the
 * allocators all end in bgrAllocIn, which zeroes the block or returns null.
 */
#include "graph/graph_object.h"

#include <cstring>

void BGRObject::operator delete(BGRObject* object, std::destroying_delete_t) noexcept
{
    // Read before the destructor runs, because the member is gone afterwards and memFree still
    // needs it.
    MemContext* context = object->context_;
    object->~BGRObject();
    memFree(context, object);
}

void* bgrAllocIn(BGRPlace place, size_t size)
{
    if (!place.context)
        return nullptr;
    void* block = memAlloc(place.context, size, place.subPool);
    if (block)
        std::memset(block, 0, size);
    return block;
}

void* bgrObjAlloc(size_t size, const BGRObject* parent)
{
    return parent ? bgrAllocIn(parent->place(), size) : nullptr;
}

void* bgrAllocZero(size_t size, const BGRObject* object) { return bgrObjAlloc(size, object); }

int bgrFree(const BGRObject* object, void* block)
{
    if (object && block)
        memFree(object->context(), block);
    return 0;
}
