#pragma once
// Heap sort of pointer arrays with a caller's comparison, and the grouping
// pass that brings equal items together.  The sort is not stable: callers
// that see the order of equal keys rely on its exact sequence of moves.

#include <cstdint>

// compare (a, b) answers negative, 0 or positive for the two items.
using ShCompareFn = int (*)(void* a, void* b);
using ShCompareWithContextFn = int (*)(void* context, void* a, void* b);

// Sorts count pointers in place into non-decreasing order.
void shSortPtrs(void** array, uint32_t count, ShCompareFn compare);
void shSortPtrsWithContext(
    void* context, void** array, uint32_t count, ShCompareWithContextFn compare);

// For four or more items: behind every item whose right neighbour differs
// from it, moves the later items equal to it, keeping their order.  Arrays of
// three or fewer items are left as they are.
void shGroupAdjacent(void* context, void** array, uint32_t count, ShCompareWithContextFn compare);
