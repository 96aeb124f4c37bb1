/*
 * Keeps a 1-based pointer array in one block that grows by whole steps. Storing, inserting and
 * swapping reserve room before they touch a slot; removing keeps the capacity, and clearing frees
 * the block but not what the pointers refer to. Slots past count stay null, because growth fills
 * the new ones and removal nulls the one it vacates.
 */
#include "graph/ptr_array.h"

#include <algorithm>
#include <cstring>
#include <limits>

BGRPtrArray::BGRPtrArray(BGRPlace place, int32_t step) : BGRObject(place)
{
    bgrPtrArrayInitStep(this, step);
}

BGRPtrArray::BGRPtrArray(BGRPlace place, const BGRPtrArray& source) : BGRObject(place)
{
    bgrPtrArrayInitStep(this, source.step);
    for (int32_t i = 1; i <= source.count; ++i)
        bgrPtrArraySet(this, i, source.items[i - 1]);
}

BGRPtrArray::~BGRPtrArray() { bgrPtrArrayClear(this); }

// Drops the items pointer without freeing it, so it suits only an array that holds no block.
void bgrPtrArrayInitStep(BGRPtrArray* array, int32_t step)
{
    array->count = 0;
    array->capacity = 0;
    // The step is a divisor in bgrPtrArrayReserve, so it must be at least 1.
    array->step = step > 0 ? step : 1;
    array->items = nullptr;
}

void* bgrPtrArrayGet(const BGRPtrArray* array, int32_t index)
{
    return index >= 1 && index <= array->count ? array->items[index - 1] : nullptr;
}

bool bgrPtrArrayReserve(BGRPtrArray* array, int32_t needed)
{
    if (needed <= array->capacity)
        return true;
    // Rounds up to a multiple of the step: with step 25, needing 25 gives 25 and needing 26 gives
    // 50. The sum is done in 64 bits so that a result too large for the 32-bit capacity is caught
    // below.
    const int64_t capacity =
        static_cast<int64_t>(array->step) * ((static_cast<int64_t>(needed) - 1) / array->step + 1);
    if (capacity > std::numeric_limits<int32_t>::max())
        return false;
    const size_t bytes = static_cast<size_t>(capacity) * sizeof(void*);
    void* block = array->items ? memRealloc(array->context(), array->items, bytes, array->subPool())
                               : memAlloc(array->context(), bytes, array->subPool());
    if (!block)
        return false;
    array->items = static_cast<void**>(block);
    // Nulls only the added slots, so it must run while capacity still holds the old size.
    std::fill(array->items + array->capacity, array->items + capacity, nullptr);
    array->capacity = static_cast<int32_t>(capacity);
    return true;
}

int32_t bgrPtrArraySet(BGRPtrArray* array, int32_t index, void* pointer)
{
    if (index < 1 || !bgrPtrArrayReserve(array, index))
        return 0;
    // Storing beyond the end counts the gap too: setting slot 6 of a 3-slot array leaves 4 and 5
    // null and count at 6.
    array->count = std::max(array->count, index);
    array->items[index - 1] = pointer;
    return index;
}

int32_t bgrPtrArrayInsert(BGRPtrArray* array, void* pointer, int32_t index)
{
    if (index == 0) {
        if (array->count == std::numeric_limits<int32_t>::max())
            return 0;
        return bgrPtrArraySet(array, array->count + 1, pointer);
    }
    // A negative index also goes this way and is refused there with 0.
    if (index < 0 || index > array->count)
        return bgrPtrArraySet(array, index, pointer);
    if (!bgrPtrArrayReserve(array, array->count + 1))
        return 0;
    // With count 5 and index 2, slots 2 to 5 move up, which is 4 pointers. The ranges overlap,
    // hence memmove.
    std::memmove(array->items + index, array->items + index - 1,
        static_cast<size_t>(array->count - index + 1) * sizeof(void*));
    array->items[index - 1] = pointer;
    ++array->count;
    return index;
}

int32_t bgrPtrArrayRemove(BGRPtrArray* array, int32_t index)
{
    if (index < 1 || index > array->count)
        return -1;
    std::memmove(array->items + index - 1, array->items + index,
        static_cast<size_t>(array->count - index) * sizeof(void*));
    array->items[array->count - 1] = nullptr;
    --array->count;
    return 0;
}

int32_t bgrPtrArraySwap(BGRPtrArray* array, int32_t a, int32_t b)
{
    if (a < 1 || b < 1)
        return -1;
    const int32_t last = std::max(a, b);
    if (!bgrPtrArrayReserve(array, last))
        return -1;
    // Swapping past the end moves a null in: with count 3, swapping 2 and 5 leaves slot 2 null and
    // count at 5.
    array->count = std::max(array->count, last);
    std::swap(array->items[a - 1], array->items[b - 1]);
    return 0;
}

// The step survives, so the array can be filled again.
int32_t bgrPtrArrayClear(BGRPtrArray* array)
{
    if (array->items)
        memFree(array->context(), array->items);
    array->items = nullptr;
    array->count = 0;
    array->capacity = 0;
    return 0;
}

int32_t bgrPtrArraySort(BGRPtrArray* array, ShCompareFn compare)
{
    // A count above 1 also guarantees a block. Null slots within count are passed to the sort as
    // well.
    if (array->count > 1)
        shSortPtrs(array->items, static_cast<uint32_t>(array->count), compare);
    return 0;
}

int32_t bgrPtrArraySortCtx(BGRPtrArray* array, void* context, ShCompareWithContextFn compare)
{
    if (array->count > 1)
        shSortPtrsWithContext(context, array->items, static_cast<uint32_t>(array->count), compare);
    return 0;
}
