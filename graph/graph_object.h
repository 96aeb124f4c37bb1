#pragma once
// The pooled object base of the graph engine.  Every engine object lives in a
// memory context and one of its sub-pools, taken from the object that made
// it, so that a whole graph dies with its sub-pool.  Objects are made by
// bgrNew (from a parent) or bgrNewIn (a root, from a context and sub-pool)
// and destroyed by delete, which gives the block back to its context.

#include <cstddef>
#include <new>
#include <utility>

#include "runtime/memory/mem_context.h"

// Where an object lives: handed by the allocation to every constructor.
struct BGRPlace {
    MemContext* context = nullptr;
    MemSubPool* subPool = nullptr;
};

class BGRObject {
public:
    explicit BGRObject(BGRPlace place) : context_(place.context), subPool_(place.subPool) { }
    // Takes the source's memory context and sub-pool.
    BGRObject(const BGRObject& source) = default;
    BGRObject& operator=(const BGRObject&) = delete;
    virtual ~BGRObject() = default;

    // delete runs the (virtual) destructor, then frees the block in the
    // object's context.
    static void operator delete(BGRObject* object, std::destroying_delete_t) noexcept;

    MemContext* context() const { return context_; }
    MemSubPool* subPool() const { return subPool_; }
    BGRPlace place() const { return {context_, subPool_}; }

private:
    MemContext* context_;
    MemSubPool* subPool_;
};

// A zero-filled block of `size` bytes in the place; null when the context
// yields none.
void* bgrAllocIn(BGRPlace place, size_t size);
// A zero-filled block with the parent's context and sub-pool (the object's
// allocation); null when none.
void* bgrObjAlloc(size_t size, const BGRObject* parent);
// A zero-filled plain block from an object's context and sub-pool.
void* bgrAllocZero(size_t size, const BGRObject* object);
// Gives a block back to an object's context; 0.
int bgrFree(const BGRObject* object, void* block);

// A new T in the place, constructed with the place and the arguments; null
// (and no constructor run) when the context yields no block.
template <class T, class... Args>
T* bgrNewIn(BGRPlace place, Args&&... args)
{
    void* block = bgrAllocIn(place, sizeof(T));
    return block ? ::new (block) T(place, std::forward<Args>(args)...) : nullptr;
}

// A new T beside its parent, in the parent's context and sub-pool.
template <class T, class... Args>
T* bgrNew(const BGRObject* parent, Args&&... args)
{
    return bgrNewIn<T>(parent->place(), std::forward<Args>(args)...);
}
