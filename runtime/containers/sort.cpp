#include "runtime/containers/sort.h"

namespace {

// The heap sort on a[1..n] (1-based over the array), with its exact
// sequence of moves so that equal keys end where they always have.
template <class Less>
void heapSort(void** array, uint32_t n, Less less)
{
    if (n < 2)
        return;
    auto a = [array](uint64_t k) -> void*& { return array[k - 1]; };
    uint32_t l = n / 2 + 1;
    uint32_t r = n;
    for (;;) {
        void* t;
        if (l > 1) {
            t = a(--l);
        } else {
            t = a(r);
            a(r) = a(1);
            if (--r == 1) {
                a(1) = t;
                return;
            }
        }
        uint32_t i = l;
        uint64_t j = 2 * static_cast<uint64_t>(l);
        while (j <= r) {
            if (j < r && less(a(j), a(j + 1)))
                ++j;
            if (!less(t, a(j)))
                break;
            a(i) = a(j);
            i = static_cast<uint32_t>(j);
            j *= 2;
        }
        a(i) = t;
    }
}

}  // namespace

void shSortPtrs(void** array, uint32_t count, ShCompareFn compare)
{
    heapSort(array, count, [compare](void* a, void* b) { return compare(a, b) < 0; });
}

void shSortPtrsWithContext(
    void* context, void** array, uint32_t count, ShCompareWithContextFn compare)
{
    heapSort(
        array, count, [context, compare](void* a, void* b) { return compare(context, a, b) < 0; });
}

void shGroupAdjacent(void* context, void** array, uint32_t count, ShCompareWithContextFn compare)
{
    if (count < 4)
        return;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        if (compare(context, array[i], array[i + 1]) == 0)
            continue;
        // Pull each later equal item to the end of the run behind array[i].
        uint32_t next = i + 1;
        for (uint32_t k = i + 2; k < count; ++k) {
            if (compare(context, array[i], array[k]) != 0)
                continue;
            void* equal = array[k];
            for (uint32_t m = k; m > next; --m)
                array[m] = array[m - 1];
            array[next++] = equal;
        }
    }
}
