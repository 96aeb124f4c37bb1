#pragma once
// The graph engine's 1-based pointer array: slots 1 to count, capacity a
// multiple of the growth step, unused slots null.  The array does not own
// its elements.

#include <cstdint>

#include "graph/graph_object.h"
#include "runtime/containers/sort.h"

class BGRPtrArray : public BGRObject {
public:
    BGRPtrArray(BGRPlace place, int32_t step);
    // A shallow copy of the source's slots with its step.
    BGRPtrArray(BGRPlace place, const BGRPtrArray& source);
    BGRPtrArray(const BGRPtrArray&) = delete;
    ~BGRPtrArray() override;

    int32_t count = 0;
    int32_t capacity = 0;
    int32_t step = 1;
    void** items = nullptr;
};

// The pairs of cached drawing objects and the element builders' arrays.
class BGRHandleArray : public BGRPtrArray {
public:
    using BGRPtrArray::BGRPtrArray;
};

// Growth steps of the engine's arrays.
inline constexpr int32_t kBgrSeriesStep = 25;
inline constexpr int32_t kBgrPenStep = 25;
inline constexpr int32_t kBgrPairStep = 2;

// Empties the array (no block) and gives it the step.
void bgrPtrArrayInitStep(BGRPtrArray* array, int32_t step);
// The pointer in slot index; null outside 1 to count.
void* bgrPtrArrayGet(const BGRPtrArray* array, int32_t index);
// Stores into slot index, growing to hold it; the index, or 0 (and nothing
// done) for an index below 1 or when memory runs out.
int32_t bgrPtrArraySet(BGRPtrArray* array, int32_t index, void* pointer);
// Index 0 appends; above count sets that slot; else moves the slots from
// index up by one.  The slot index, or 0 when nothing was stored.
int32_t bgrPtrArrayInsert(BGRPtrArray* array, void* pointer, int32_t index);
// -1 outside 1 to count; else moves the following slots down; 0.
int32_t bgrPtrArrayRemove(BGRPtrArray* array, int32_t index);
// -1 for an index below 1; else grows to the larger index and exchanges; 0.
int32_t bgrPtrArraySwap(BGRPtrArray* array, int32_t a, int32_t b);
// Capacity for `needed` slots, rounded up to the step; the new slots are
// null.  False when memory runs out (the array is unchanged).
bool bgrPtrArrayReserve(BGRPtrArray* array, int32_t needed);
// Frees the block; count and capacity 0; 0.
int32_t bgrPtrArrayClear(BGRPtrArray* array);
int32_t bgrPtrArraySort(BGRPtrArray* array, ShCompareFn compare);
int32_t bgrPtrArraySortCtx(BGRPtrArray* array, void* context, ShCompareWithContextFn compare);
