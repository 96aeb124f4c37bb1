// The process heap and its global entry points.

#include "runtime/memory/heap.h"

#include <cstring>
#include <mutex>

#include "runtime/memory/heap_manager.h"

namespace {


const VxTypeRecord kCallocRecord = {"void*", "calloc", "free", "svxheap", 0};
const VxTypeRecord kReallocRecord = {"void*", "realloc", "free", "svxheap", 0};

std::atomic<VxHeap*> g_heap{nullptr};
std::once_flag g_heapStarted;

}  // namespace

VxHeap& processHeap()
{
    VxHeap* heap = g_heap.load(std::memory_order_acquire);
    if (heap)
        return *heap;
    std::call_once(g_heapStarted, [] {
        // Lives as long as the process: blocks may be freed until the end.
        g_heap.store(new VxHeap(HeapSettings::fromEnvironment()), std::memory_order_release);
    });
    return *g_heap.load(std::memory_order_acquire);
}

void VxHeap_init()
{
    processHeap();
}

void* VxHeap_alloc(size_t size, const VxTypeRecord* record, void* parent)
{
    return processHeap().alloc(size, record, parent);
}

void VxHeap_free(void* block)
{
    processHeap().free(block);
}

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

size_t VxHeap_usableSize(const void* block)
{
    return processHeap().usableSize(block);
}
