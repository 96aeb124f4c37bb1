#pragma once
// The owner of one object made on the engine's heap: a definition object, a
// service, an attribute block or a tree node.  Such a type declares its own
// operator new and delete over the engine's heap (new answers null when
// memory runs out); the owner deletes its object exactly once, through them,
// on every path, and can be moved but not copied.

#include <cstddef>
#include <memory>
#include <utility>

// A type whose objects come from the engine's heap.
template <class T>
concept RFHeapObject = requires(std::size_t size, void* block)
{
    {
        T::operator new(size)
    }
    noexcept;
    T::operator delete(block);
};

template <RFHeapObject T>
using RFOwner = std::unique_ptr<T>;

// A new object on the engine's heap in its owner; an empty owner when
// memory runs out.
template <RFHeapObject T, class... Args>
RFOwner<T> rfMakeOwned(Args&&... args)
{
    return RFOwner<T>(new T(std::forward<Args>(args)...));
}
