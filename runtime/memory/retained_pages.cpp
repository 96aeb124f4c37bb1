// Pages of freed large blocks left resident for the next blocks at the same
// addresses.  Faulting fresh pages in costs far more than reusing pages the
// process still holds, so a freed block keeps its pages while the retained
// bytes stay within their limit; ranges not taken back within the decay
// time are decommitted on a later large-block operation of the heap (there
// is no thread of its own), the oldest first when the limit is reached.
// Retained pages count as decommitted.

#include <algorithm>
#include <iterator>

#include "platform/kernel/time.h"
#include "runtime/memory/heap_block.h"
#include "runtime/memory/heap_manager.h"

using namespace vx::heap;

namespace {

// Blocks of the buddy free lists looked at for retained pages before a
// request takes the usual block: the search stays short however many free
// blocks there are.
constexpr int kRetainedSearch = 64;

}  // namespace

void VxHeap::releasePages(uintptr_t address, size_t size)
{
    // Debug blocks keep the fault on a use after free.
    if (size < kRetainFrom || size > retainedLimit_ || (flags_ & kHeapDebug)) {
        decommitVM(address, size);
        return;
    }
    const uint64_t now = GetTickCount64();
    retainLock_.lock();
    // The oldest ranges make room, a part of one from its upper end.
    while (retainedBytes_ + size > retainedLimit_) {
        auto oldest = retained_.find(retainedByAge_.begin()->second);
        const size_t excess = retainedBytes_ + size - retainedLimit_;
        if (oldest->second.size <= excess) {
            dropPages(oldest->first, oldest->second.size);
            retainedBytes_ -= oldest->second.size;
            eraseRetained(oldest);
        } else {
            oldest->second.size -= excess;
            dropPages(oldest->first + oldest->second.size, excess);
            retainedBytes_ -= excess;
        }
    }
    insertRetained(address, size, now);
    retainedBytes_ += size;
    scheduleDecay();
    retainLock_.unlock();
    vmLock_.lock();
    committedBytes_ -= size;
    vmLock_.unlock();
    if (tracing())
        heapLogf("%016lX  retainVM(%lu)", ul(address), ul(size));
}

void VxHeap::insertRetained(uintptr_t address, size_t size, uint64_t freedAt)
{
    // A range freed beside another of the same region joins it and keeps
    // both for the decay time from the later free (a range is decommitted
    // within its region's reservation).
    auto next = retained_.lower_bound(address);
    if (next != retained_.begin() && !regionStarts_.count(address)) {
        auto previous = std::prev(next);
        if (previous->first + previous->second.size == address) {
            address = previous->first;
            size += previous->second.size;
            freedAt = std::max(freedAt, previous->second.freedAt);
            eraseRetained(previous);
        }
    }
    if (next != retained_.end() && next->first == address + size &&
        !regionStarts_.count(next->first)) {
        size += next->second.size;
        freedAt = std::max(freedAt, next->second.freedAt);
        next = eraseRetained(next);
    }
    retained_.emplace_hint(next, address, RetainedRange{size, freedAt});
    retainedByAge_.emplace(freedAt, address);
    retainedCount_.store(retained_.size(), std::memory_order_release);
}

VxHeap::RetainedMap::iterator VxHeap::eraseRetained(RetainedMap::iterator range)
{
    retainedByAge_.erase({range->second.freedAt, range->first});
    auto next = retained_.erase(range);
    retainedCount_.store(retained_.size(), std::memory_order_release);
    return next;
}

VxHeap::RetainedMap::iterator VxHeap::retainedFrom(uintptr_t address)
{
    auto range = retained_.upper_bound(address);
    if (range != retained_.begin()) {
        auto previous = std::prev(range);
        if (previous->first + previous->second.size > address)
            return previous;
    }
    return range;
}

void VxHeap::noteRegion(uintptr_t base)
{
    retainLock_.lock();
    regionStarts_.insert(base);
    retainLock_.unlock();
}

void VxHeap::claimRetained(uintptr_t address, size_t size)
{
    const uintptr_t end = address + size;
    auto range = retainedFrom(address);
    // Cutting a range out of the middle of one leaves two pieces, each as
    // old as the range.
    while (range != retained_.end() && range->first < end) {
        const uintptr_t start = range->first;
        const uintptr_t rangeEnd = start + range->second.size;
        const uint64_t freedAt = range->second.freedAt;
        retainedBytes_ -= range->second.size;
        range = eraseRetained(range);
        if (start < address) {
            insertRetained(start, address - start, freedAt);
            retainedBytes_ += address - start;
        }
        if (rangeEnd > end) {
            insertRetained(end, rangeEnd - end, freedAt);
            retainedBytes_ += rangeEnd - end;
        }
    }
    scheduleDecay();
}

void VxHeap::scheduleDecay()
{
    const uint64_t due =
        retainedByAge_.empty() ? UINT64_MAX : retainedByAge_.begin()->first + retainedDecay_;
    nextDecay_.store(due, std::memory_order_relaxed);
}

void VxHeap::decayRetained()
{
    if (retainedCount_.load(std::memory_order_acquire) == 0)
        return;
    const uint64_t now = GetTickCount64();
    if (now < nextDecay_.load(std::memory_order_relaxed))
        return;
    retainLock_.lock();
    while (!retainedByAge_.empty() && retainedByAge_.begin()->first + retainedDecay_ <= now) {
        auto oldest = retained_.find(retainedByAge_.begin()->second);
        dropPages(oldest->first, oldest->second.size);
        retainedBytes_ -= oldest->second.size;
        eraseRetained(oldest);
    }
    scheduleDecay();
    retainLock_.unlock();
}

BuddyBlock* VxHeap::retainedFreeBlock(int sizeClass, bool acceptWhole)
{
    if (retainedCount_.load(std::memory_order_acquire) == 0)
        return nullptr;
    retainLock_.lock();
    BuddyBlock* found = nullptr;
    int searched = 0;
    for (int k = sizeClass; k < classCount_ && !found && searched < kRetainedSearch; ++k) {
        for (BuddyBlock* b = buddyFree_[k]; b && searched < kRetainedSearch; b = b->next) {
            ++searched;
            if (k > sizeClass && !b->lower && !acceptWhole)
                break;  // the blocks of this class cannot be split
            auto range = retainedFrom(b->address);
            if (range != retained_.end() && range->first <= b->address) {
                found = b;
                break;
            }
        }
    }
    retainLock_.unlock();
    return found;
}
