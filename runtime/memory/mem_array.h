#pragma once
// MemArray: a scratch array of a trivially copyable type in a memory
// context, left uninitialised and freed when it goes out of scope.  Large
// arrays are large heap blocks, whose pages stay resident once freed: the
// same scratch made again by the next operation faults no page in, where a
// fresh mapping would fault and clear every page again.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "runtime/memory/mem_context.h"

template <typename T>
class MemArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    // Throws std::bad_alloc when the context has no room.
    MemArray(MemContext* context, size_t count) : context_(context), count_(count)
    {
        if (count == 0)
            return;
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        data_ = static_cast<T*>(memAlloc(context, count * sizeof(T), nullptr));
        if (!data_)
            throw std::bad_alloc();
    }
    ~MemArray()
    {
        if (data_)
            memFree(context_, data_);
    }
    MemArray(const MemArray&) = delete;
    MemArray& operator=(const MemArray&) = delete;

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return count_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + count_; }

private:
    MemContext* context_;
    size_t count_;
    T* data_ = nullptr;
};
