#pragma once
// RFRecordArray: a growable array of plain records, grown by a fixed step
// and zero-filled as it grows, its storage in a memory context or, without
// one, on the global heap.  The cell-table layout keeps its intervals and
// column edges in it.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "runtime/memory/mem_context.h"

inline constexpr int32_t RF_RECORD_ARRAY_STEP = 15;

template <typename T>
class RFRecordArray {
    static_assert(std::is_trivially_copyable_v<T>, "records are plain values");

public:
    explicit RFRecordArray(MemContext* context = nullptr) : context_(context) { }
    ~RFRecordArray() { release(); }
    RFRecordArray(const RFRecordArray&) = delete;
    RFRecordArray& operator=(const RFRecordArray&) = delete;

    // The record at `index`, the array first grown to hold it (count index
    // + 1, new records zero-filled); null for a negative index or when
    // memory runs out.
    T* at(int32_t index)
    {
        if (index < 0)
            return nullptr;
        if (index >= capacity_) {
            int32_t capacity = capacity_;
            while (capacity <= index)
                capacity += RF_RECORD_ARRAY_STEP;
            const size_t bytes = static_cast<size_t>(capacity) * sizeof(T);
            void* grown = context_ ? memRealloc(context_, records_, bytes, nullptr)
                                   : std::realloc(records_, bytes);
            if (!grown)
                return nullptr;
            records_ = static_cast<T*>(grown);
            std::memset(static_cast<void*>(records_ + capacity_), 0,
                static_cast<size_t>(capacity - capacity_) * sizeof(T));
            capacity_ = capacity;
        }
        if (index >= count_)
            count_ = index + 1;
        return &records_[index];
    }
    // The record at an index below the count, without growing (null past it).
    T* find(int32_t index) const
    {
        return index >= 0 && index < count_ ? &records_[index] : nullptr;
    }
    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }

private:
    void release()
    {
        if (!records_)
            return;
        if (context_)
            memFree(context_, records_);
        else
            std::free(records_);
        records_ = nullptr;
    }

    MemContext* context_;
    T* records_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};
