// The process heap and its global entry points.

#include "runtime/memory/heap.h"

#include <cstring>

#include "runtime/memory/heap_manager.h"

namespace {

const VxTypeRecord kCallocRecord = {"void*", "calloc", "free", "svxheap", 0};
const VxTypeRecord kReallocRecord = {"void*", "realloc", "free", "svxheap", 0};

}  // namespace

VxHeap& processHeap()
{
    // Made once, whichever thread comes first; never destroyed, as blocks
    // may be freed until the process ends.
    static VxHeap* const heap = new VxHeap(HeapSettings::fromEnvironment());
    return *heap;
}

void VxHeap_init() { processHeap(); }

void* VxHeap_alloc(size_t size, const VxTypeRecord* record, void* parent)
{
    return processHeap().alloc(size, record, parent);
}

void VxHeap_free(void* block) { processHeap().free(block); }

void* VxHeap_calloc(size_t count, size_t size)
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes))
        return nullptr;
    void* block = processHeap().alloc(bytes, &kCallocRecord, nullptr);
    if (block)
        std::memset(block, 0, bytes);
    return block;
}

void* VxHeap_realloc(void* block, size_t size)
{
    return processHeap().realloc(block, size, &kReallocRecord);
}

size_t VxHeap_usableSize(const void* block) { return processHeap().usableSize(block); }
