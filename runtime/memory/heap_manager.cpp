/*
 * Serves requests from a table of size classes: small ones from free lists kept per slot and
 * refilled with new chunks, larger ones from buddy blocks with only the needed pages committed.
 * alloc writes class, slot and kind into a header before the user bytes, and free, size and resize
 * find their way back from it unless the block lies in a dense chunk. Blocks can own others, one
 * level deep, and freeing an owner frees what hangs from it. The class table must be built before
 * any size is turned into a class.
 */
#include "runtime/memory/heap_manager.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/system_info.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/virtual_memory.h"
#include "runtime/memory/dense_area.h"
#include "runtime/memory/heap_block.h"

using namespace vx::heap;

namespace {

const VxTypeRecord kDefaultRecord = {"void*", "alloc", "free", nullptr, 0};

// The longest decay time: the tick count at which a range decays stays far
// from overflowing.
constexpr long kMaxDecay = 86400000;

// The heap and slot a thread used last, so that the slot scan runs only
// when the thread lost its slot.
struct SlotHint {
    const VxHeap* heap = nullptr;
    int slot = 0;
};
thread_local SlotHint g_slotHint;

}  // namespace

VxHeap::VxHeap(const HeapSettings& settings)
{
    if (!settings.logFileName.empty())
        log_ = std::fopen(settings.logFileName.c_str(), settings.logOverwrite ? "w" : "a");
    memLowThreshold_ = settings.memLowThreshold;
    lookUpDumpHook();
    poolThreshold_ = settings.poolThreshold;
    retainedLimit_ = settings.retainedLimit;
    retainedDecay_ = static_cast<uint64_t>(std::clamp(settings.retainedDecay, 0L, kMaxDecay));
    flags_ = settings.flags;
    // Misuse ends the process only when debugging or checking asks for it;
    // otherwise the report is written and the faulty operation refused.
    fatalStops_ = (flags_ & (kHeapDebug | kHeapCheck)) != 0;

    SYSTEM_INFO info;
    GetSystemInfo(&info);
    // Any other page size leaves the default. The class table doubles from 16 until it meets two
    // pages, so the size must be a power of two.
    if (info.dwPageSize >= 4096 && (info.dwPageSize & (info.dwPageSize - 1)) == 0)
        pageSize_ = info.dwPageSize;
    long maxSlot = settings.maxSlot;
    // A negative setting asks for one slot per processor: 8 processors give slots 0 to 7, before
    // the limit of kMaxSlots is applied.
    if (maxSlot < 0)
        maxSlot = static_cast<long>(info.dwNumberOfProcessors) - 1;

    buildClassTable();
    slotClassLimit_ = lastSmall_;
    // Needs the class table. With 100, classes up to 128 bytes are spread over the slots and
    // larger ones share slot 0; a negative value spreads all small classes.
    if (settings.mpMaxSize >= 0) {
        int limit = classAtLeast(static_cast<size_t>(settings.mpMaxSize));
        if (limit >= 0 && limit < lastSmall_)
            slotClassLimit_ = limit;
    }
    maxSlot_ = static_cast<int>(std::clamp(maxSlot, 0L, static_cast<long>(kMaxSlots - 1)));

    initBuddySystem(allocVM(settings.heapSize), settings.heapSize);

    allocInit_ = settings.allocInit;
    freeFill_ = settings.freeFill;
    checkInterval_ = settings.checkInterval;
}

VxHeap::~VxHeap()
{
    // Whole regions are given back, whether or not blocks in them are still in use, so no block
    // outlives its heap. VirtualFree with MEM_RELEASE takes the region's base and a size of 0.
    for (auto& [base, region] : regions_) {
        for (BuddyBlock* top : region.tops)
            deleteTree(top);
        denseForget(base, base + region.size);
        VirtualFree(reinterpret_cast<LPVOID>(base), 0, MEM_RELEASE);
    }
    if (log_)
        std::fclose(log_);
}

// For 4096-byte pages this gives 8, 12, 16, 24, 32, 48 and so on to 6144 and 8192, then 12288,
// 20480, 32768. From 20480 on, each size is the sum of the two before it, so such a buddy block
// divides exactly into one of each of the two next smaller classes.
void VxHeap::buildClassTable()
{
    const size_t p = pageSize_;
    size_t* c = classes_;
    int n = 0;
    c[n++] = 8;
    c[n++] = 12;
    c[n++] = 16;
    while (c[n - 1] < 2 * p) {
        size_t power = c[n - 1];
        c[n++] = power + power / 2;
        c[n++] = power * 2;
    }
    firstBuddy_ = n - 1;
    lastSmall_ = n - 2;
    c[n++] = 3 * p;
    while (c[n - 1] <= 2000000000u) {
        c[n] = c[n - 1] + c[n - 2];
        ++n;
    }
    classCount_ = n;

    int k = 0;
    // Entry i names the smallest class that holds 4 * i bytes: entry 5 stands for 20 bytes and
    // gives class 3, of 24 bytes. As the sizes rise, k never has to go back.
    for (size_t i = 0; i < std::size(smallClassIndex_); ++i) {
        while (classes_[k] < i * 4)
            ++k;
        smallClassIndex_[i] = static_cast<uint8_t>(k);
    }
}

int VxHeap::classAtLeast(size_t bytes) const
{
    for (int i = 0; i < classCount_; ++i)
        if (classes_[i] >= bytes)
            return i;
    return -1;
}

int VxHeap::classOf(size_t n) const
{
    // Compares against the reduced maximum, because n plus the overhead could overflow.
    if (n > maximumSize() - kLargeOverhead)
        return -1;
    // Below 2P the request alone decides (the table covers 2P = 8192 bytes
    // for pages of 4096; larger pages search like large requests).
    if (n + kLargeOverhead < 2 * pageSize_) {
        // Rounds up to four-byte steps: 17 to 20 bytes all use entry 5. Small classes are compared
        // with the bare request, as smallChunk adds the prefix on top.
        if ((n + 3) / 4 < std::size(smallClassIndex_))
            return smallClassIndex_[(n + 3) / 4];
        return classAtLeast(n);
    }
    // A large class includes its overhead, so the gross size is what has to fit.
    const size_t gross = n + kLargeOverhead;
    for (int i = firstBuddy_; i < classCount_; ++i)
        if (classes_[i] >= gross)
            return i;
    return -1;
}

size_t VxHeap::smallChunk(int sizeClass, bool debug) const
{
    return roundUp(classes_[sizeClass] + (debug ? kDebugPrefix + kGuardBytes : kChildPrefix), 16);
}

size_t VxHeap::poolChunk(int sizeClass) const
{
    // Eight-byte steps: the pool word keeps every block aligned to 8 bytes.
    return roundUp(classes_[sizeClass] + kPoolPrefix, 8);
}

// Spreads threads over the slots to keep them off each other's list locks. Ownership is only a
// preference: a slot can change hands, and the lists stay consistent since they have their own
// locks.
int VxHeap::slotFor(int sizeClass)
{
    if (sizeClass > slotClassLimit_)
        return 0;
    const uint32_t me = GetCurrentThreadId();
    int32_t stamp = stampCounter_.load(std::memory_order_relaxed) + 1;
    if (stamp <= 0)
        stamp = 1;
    stampCounter_.store(stamp, std::memory_order_relaxed);

    SlotHint& hint = g_slotHint;
    // The hint counts only while the slot still belongs to this thread; another thread may have
    // taken it over since.
    if (hint.heap == this && hint.slot <= maxSlot_ &&
        owners_[hint.slot].thread.load(std::memory_order_relaxed) == me) {
        owners_[hint.slot].stamp.store(stamp, std::memory_order_relaxed);
        return hint.slot;
    }
    int chosen = 0;
    int32_t oldest = INT32_MAX;
    // The thread's own slot ends the scan; failing that, the one with the lowest stamp is taken
    // over. Stamps of 40, 12 and 33 give slot 1, and on a tie the lower slot wins.
    for (int s = 0; s <= maxSlot_; ++s) {
        if (owners_[s].thread.load(std::memory_order_relaxed) == me) {
            chosen = s;
            oldest = -1;
            break;
        }
        int32_t st = owners_[s].stamp.load(std::memory_order_relaxed);
        if (st < oldest) {
            oldest = st;
            chosen = s;
        }
    }
    owners_[chosen].thread.store(me, std::memory_order_relaxed);
    owners_[chosen].stamp.store(stamp, std::memory_order_relaxed);
    hint = {this, chosen};
    return chosen;
}

void VxHeap::failedAllocation(const VxTypeRecord* record, size_t size)
{
    const char* allocName = record && record->allocName ? record->allocName : "alloc";
    const char* typeName = record && record->typeName ? record->typeName : "void*";
    heapException("%s(type %s, size %lu) failed", allocName, typeName, ul(size));
    heapSummary(2);
}

void* VxHeap::alloc(size_t size, const VxTypeRecord* record, void* parentBlock)
{
    if (flags_ & kHeapCheck)
        periodicCheck();
    const int cls = classOf(size);
    if (cls < 0) {
        size_t gross = size > SIZE_MAX - kLargeOverhead ? SIZE_MAX : size + kLargeOverhead;
        heapException(
            "alloc(%lu) failed: buddy system maximum size = %lu", ul(gross), ul(maximumSize()));
        return nullptr;
    }
    // Tested before a block is taken, so a refusal has nothing to undo.
    if (parentBlock) {
        if (reportIfFreed(parentBlock, "alloc: parent was already freed"))
            return nullptr;
        if ((blockHeader(reinterpret_cast<uintptr_t>(parentBlock)) & kIsDebug) &&
            !check(reinterpret_cast<uintptr_t>(parentBlock)))
            return nullptr;
    }
    const bool debug = (flags_ & kHeapDebug) != 0;
    const bool large = cls > lastSmall_;
    const int slot = slotFor(cls);
    ClassSlot& cs = slots_[cls][slot];
    uintptr_t u = 0;
    BuddyBlock* block = nullptr;

    if (!large) {
        cs.lock.lock();
        uintptr_t& list = debug ? cs.debugFreeList : cs.freeList;
        if (list) {
            // While a block is free, its parent word holds the next free block.
            u = list;
            list = parentWord(u);
            if (debug) {
                --cs.debugFreeCount;
                ++cs.debugInUse;
            } else {
                --cs.freeCount;
                ++cs.inUse;
            }
            cs.lock.unlock();
        } else {
            cs.lock.unlock();
            uintptr_t chunk = allocSmallChunk(smallChunk(cls, debug));
            if (!chunk) {
                failedAllocation(record, size);
                return nullptr;
            }
            u = chunk + (debug ? kDebugPrefix : kChildPrefix);
            cs.lock.lock();
            if (debug)
                ++cs.debugInUse;
            else
                ++cs.inUse;
            cs.lock.unlock();
        }
    } else {
        block = allocBuddyBlock(cls, false);
        if (!block) {
            failedAllocation(record, size);
            return nullptr;
        }
        // Only pages covering the request are committed, though the class may be larger; resize
        // later moves this boundary.
        size_t commit = roundUp(size + kLargeOverhead, pageSize_);
        if (!commitVM(block->address, commit)) {
            releaseBuddyBlock(block);
            failedAllocation(record, size);
            return nullptr;
        }
        block->committed = commit;
        u = block->address + (debug ? kDebugPrefix : kLargePrefix);
        block->userBlock = u;
        cs.lock.lock();
        ++cs.inUse;
        cs.lock.unlock();
    }

    // Slot in the low byte, class above it: slot 3 and class 5 give 0x503 plus the flags. free
    // returns a small block to this slot, whichever thread calls it.
    uintptr_t header =
        static_cast<uintptr_t>(slot) | (static_cast<uintptr_t>(cls) << 8) | kHasChild;
    if (debug)
        header |= kIsDebug;
    if (large || debug)
        header |= kHasLarge;
    headerWord(u) = header;
    // A reused block may still have its free-list link in the parent word, and a stale link would
    // pass for an owner.
    parentWord(u) = 0;
    nextSibling(u) = 0;
    prevSibling(u) = 0;
    if (header & kHasLarge) {
        descriptorWord(u) = reinterpret_cast<uintptr_t>(block);
        currentWord(u) = size;
        capacityWord(u) = large ? classes_[cls] - kLargeOverhead : classes_[cls];
        word(u, 40) = 0;
    }
    if (debug) {
        const VxTypeRecord* r = record ? record : &kDefaultRecord;
        // Set before the guards, since check expects both guard words to repeat its low 32 bits.
        serialWord(u) = serial_.fetch_add(1);
        writeGuards(u, size);
        // Only pointers are kept, so the record's strings must last as long as the block.
        typeNameWord(u) = reinterpret_cast<uintptr_t>(r->typeName);
        allocNameWord(u) = reinterpret_cast<uintptr_t>(r->allocName);
        freeNameWord(u) = reinterpret_cast<uintptr_t>(r->freeName);
        sourceWord(u) = reinterpret_cast<uintptr_t>(r->sourceFile);
        lineWord(u) = static_cast<uintptr_t>(static_cast<uint32_t>(r->line));
        // Linked in once prefix and guards are complete, because a check on another thread can
        // reach the block from here on.
        debugLock_.lock();
        debugPrev(u) = 0;
        debugNext(u) = debugHead_;
        if (debugHead_)
            debugPrev(userOfDebug(debugHead_)) = debugBase(u);
        debugHead_ = debugBase(u);
        debugLock_.unlock();
        if (allocInit_ >= 0)
            std::memset(reinterpret_cast<void*>(u), static_cast<int>(allocInit_), size);
    }
    if (tracing())
        logBlock(u, "alloc");
    if (parentBlock)
        adopt(reinterpret_cast<void*>(u), parentBlock);
    if (debug && cls == heapPrintSizeIndex())
        heapLogf("a%016lX", ul(u));
    return reinterpret_cast<void*>(u);
}

void VxHeap::free(void* block)
{
    if (flags_ & kHeapCheck)
        periodicCheck();
    if (!block)
        return;
    const uintptr_t u = reinterpret_cast<uintptr_t>(block);
    if (DenseChunk* chunk = denseChunkAt(u)) {
        if (tracing())
            logBlock(u, "free");
        freeDense(chunk, u);
        return;
    }
    if (reportIfFreed(block, "free: block was previously freed"))
        return;
    if (tracing())
        logBlock(u, "free");
    const uintptr_t header = blockHeader(u);
    const int cls = classOfHeader(header);
    if (header & kIsDebug) {
        if (!check(u))
            return;
        unlinkDebug(u);
        if (cls == heapPrintSizeIndex())
            heapLogf("f%016lX", ul(u));
    }
    // Must precede the code below: a pool buffer block keeps its free-list link in its first user
    // bytes, which the fill would destroy.
    if ((flags_ & kHeapDebug) && freeFill_ >= 0)
        std::memset(block, static_cast<int>(freeFill_), currentSize(u));

    if (!(header & kHasChild)) {
        // A block served from a pool's buffers.
        uintptr_t p = isPoolBufferBlock(u) ? blockParent(u) : 0;
        uintptr_t ph = p ? headerAt(p) : 0;
        if (!p || ph == kFreedMark || !(ph & kIsPool)) {
            heapError(block, "free: block has no child header, parent is not memory pool");
            return;
        }
        auto* pool = reinterpret_cast<MemoryPool*>(userOfHeader(p));
        pool->locks[cls].lock();
        poolWordAt(u) |= kPoolWordFreed;
        *reinterpret_cast<uintptr_t*>(u) = pool->freeList[cls];
        pool->freeList[cls] = u;
        pool->locks[cls].unlock();
        return;
    }

    // The next-sibling word has two meanings: in a child it leads to the next sibling, in a block
    // without parent to its first child. The parent word therefore has to be tested first.
    if (parentWord(u))
        unlinkFromParent(u);
    else if (nextSibling(u))
        freeChildren(u);

    if (cls <= lastSmall_) {
        const bool debug = (header & kIsDebug) != 0;
        ClassSlot& cs = slots_[cls][slotOfHeader(header)];
        cs.lock.lock();
        headerWord(u) = kFreedMark;
        if (debug) {
            parentWord(u) = cs.debugFreeList;
            cs.debugFreeList = u;
            ++cs.debugFreeCount;
            --cs.debugInUse;
        } else {
            parentWord(u) = cs.freeList;
            cs.freeList = u;
            ++cs.freeCount;
            --cs.inUse;
        }
        cs.lock.unlock();
    } else if (header & kHasLarge) {
        auto* descriptor = reinterpret_cast<BuddyBlock*>(descriptorWord(u));
        buddyLock_.lock();
        descriptor->userBlock = 0;
        buddyLock_.unlock();
        freeBuddyBlock(descriptor);
    } else {
        heapError(block, "free: missing large header");
    }
}

// A true answer means the error is reported and the caller must stop. The page state is asked
// first, before the header is touched.
bool VxHeap::reportIfFreed(const void* block, const char* message)
{
    if (blockState(block) == BlockState::Freed) {
        // The block's pages are gone: its header cannot be read.
        heapError(nullptr, "%s", message);
        return true;
    }
    if (blockHeader(reinterpret_cast<uintptr_t>(block)) == kFreedMark) {
        heapError(block, "%s", message);
        return true;
    }
    return false;
}

// Parents share a fixed set of locks, chosen by header address, so two parents may meet on the
// same one. Every change to a child list has to use the lock of its parent.
SpinLock& VxHeap::childLock(uintptr_t parentHeader)
{
    return childLocks_[((parentHeader - 16) / 16) % kChildLocks];
}

void VxHeap::unlinkFromParent(uintptr_t u)
{
    const uintptr_t ph = parentWord(u);
    SpinLock& lock = childLock(ph);
    lock.lock();
    uintptr_t prev = prevSibling(u);
    uintptr_t next = nextSibling(u);
    if (prev)
        nextSibling(userOfSibling(prev)) = next;
    else
        nextSibling(userOfHeader(ph)) = next;
    if (next)
        prevSibling(userOfSibling(next)) = prev;
    parentWord(u) = 0;
    nextSibling(u) = 0;
    prevSibling(u) = 0;
    lock.unlock();
    // Takes off the same class size that linkChild added, so both cancel out; a request of 20
    // bytes counts as 24.
    uintptr_t parentHeader = headerAt(ph);
    if (parentHeader != kFreedMark && (parentHeader & kIsPool))
        reinterpret_cast<MemoryPool*>(userOfHeader(ph))->byteCount -=
            classes_[classOfHeader(headerWord(u))];
}

// Puts the block at the front of the list. It must have neither parent nor children, because its
// sibling word is overwritten; adopt sees to both.
void VxHeap::linkChild(uintptr_t u, uintptr_t parentUser)
{
    const uintptr_t ph = headerOfUser(parentUser);
    SpinLock& lock = childLock(ph);
    lock.lock();
    uintptr_t head = nextSibling(parentUser);
    nextSibling(u) = head;
    prevSibling(u) = 0;
    if (head)
        prevSibling(userOfSibling(head)) = siblingBase(u);
    nextSibling(parentUser) = siblingBase(u);
    parentWord(u) = ph;
    lock.unlock();
    uintptr_t parentHeader = headerAt(ph);
    if (parentHeader & kIsPool)
        reinterpret_cast<MemoryPool*>(parentUser)->byteCount +=
            classes_[classOfHeader(headerWord(u))];
}

// Detaches the first child of a block without parent, or answers 0.
uintptr_t VxHeap::takeFirstChild(uintptr_t u)
{
    SpinLock& lock = childLock(headerOfUser(u));
    lock.lock();
    uintptr_t head = nextSibling(u);
    uintptr_t child = 0;
    if (head) {
        child = userOfSibling(head);
        uintptr_t next = nextSibling(child);
        nextSibling(u) = next;
        if (next)
            prevSibling(userOfSibling(next)) = 0;
        parentWord(child) = 0;
        // Has to be cleared: with no parent, free would take the remaining siblings for children
        // of this block.
        nextSibling(child) = 0;
        prevSibling(child) = 0;
    }
    lock.unlock();
    return child;
}

// Each child is detached first, so its list lock is not held during free, and free finds no parent
// to unlink from.
void VxHeap::freeChildren(uintptr_t u)
{
    while (uintptr_t child = takeFirstChild(u))
        free(reinterpret_cast<void*>(child));
}

void VxHeap::unlinkDebug(uintptr_t u)
{
    debugLock_.lock();
    uintptr_t prev = debugPrev(u);
    uintptr_t next = debugNext(u);
    if (prev)
        debugNext(userOfDebug(prev)) = next;
    else
        debugHead_ = next;
    if (next)
        debugPrev(userOfDebug(next)) = prev;
    debugPrev(u) = 0;
    debugNext(u) = 0;
    debugLock_.unlock();
}

// Without a large header the requested size is not stored, so the class size is returned: 24 for a
// request of 20.
size_t VxHeap::currentSize(uintptr_t u) const
{
    if (const DenseChunk* chunk = denseChunkAt(u))
        return denseBlockSize(chunk, u);
    uintptr_t header = blockHeader(u);
    if (header & kHasLarge)
        return currentWord(u);
    return classes_[classOfHeader(header)];
}

// min and max bound the sizes that stay in the block's class, which is how realloc decides between
// resize and a move. On a refusal all three are 0.
bool VxHeap::size(const void* block, size_t* current, size_t* min, size_t* max)
{
    *current = *min = *max = 0;
    if (flags_ & kHeapCheck)
        checkAll();
    if (!block)
        return false;
    const uintptr_t u = reinterpret_cast<uintptr_t>(block);
    if (const DenseChunk* chunk = denseChunkAt(u)) {
        const size_t n = denseBlockSize(chunk, u);
        if (n == 0 || denseBlockFreed(chunk, u)) {
            heapError(nullptr, "size: block was previously freed");
            return false;
        }
        // Its size is all it has: any other size moves it.
        *current = *min = *max = n;
        return true;
    }
    if (reportIfFreed(block, "size: block was previously freed"))
        return false;
    const uintptr_t header = blockHeader(u);
    if ((header & kIsDebug) && !check(u))
        return false;
    const int cls = classOfHeader(header);
    if (header & kHasLarge) {
        *current = currentWord(u);
        *max = capacityWord(u);
        // One above the largest request of the class below. With 4096-byte pages the 8192 class
        // starts at 6145, as its neighbour is small; between two large classes the neighbour's
        // overhead is taken off first. Class 0 keeps a minimum of 0.
        if (cls > 0)
            *min = cls - 1 <= lastSmall_ ? classes_[cls - 1] + 1
                                         : classes_[cls - 1] - kLargeOverhead + 1;
    } else {
        *current = *max = classes_[cls];
        if (cls > 0)
            *min = classes_[cls - 1] + 1;
    }
    return true;
}

size_t VxHeap::usableSize(const void* block)
{
    size_t current = 0, min = 0, max = 0;
    size(block, &current, &min, &max);
    return current;
}

// Changes the size in place and needs the range that size worked out. Null means refusal, with the
// block and its contents unchanged. A small block without debug prefix has no size to update.
void* VxHeap::resize(void* block, size_t newSize, size_t min, size_t max)
{
    if (flags_ & kHeapCheck)
        periodicCheck();
    if (!block) {
        heapError(nullptr, "resize: block is NULL");
        return nullptr;
    }
    const uintptr_t u = reinterpret_cast<uintptr_t>(block);
    if (tracing())
        logBlock(u, "resize:old");
    if (newSize < min) {
        heapError(block, "resize: new size is less than minimum size");
        return nullptr;
    }
    if (newSize > max) {
        heapError(block, "resize: new size is greater than maximum size");
        return nullptr;
    }
    if (denseChunkAt(u))
        return block;  // its one size
    const uintptr_t header = blockHeader(u);
    const int cls = classOfHeader(header);
    if ((header & kHasLarge) && cls > lastSmall_) {
        auto* descriptor = reinterpret_cast<BuddyBlock*>(descriptorWord(u));
        size_t need = roundUp(newSize + kLargeOverhead, pageSize_);
        if (need > descriptor->committed) {
            if (!commitVM(
                    descriptor->address + descriptor->committed, need - descriptor->committed))
                return nullptr;
        } else if (need < descriptor->committed) {
            // Going from 20480 committed bytes to 12288 gives back the last 8192; what they held
            // is lost.
            decommitVM(descriptor->address + need, descriptor->committed - need);
        }
        descriptor->committed = need;
        currentWord(u) = newSize;
    }
    if (header & kIsDebug) {
        debugLock_.lock();
        // The guards have to move with the size, since check looks for them directly behind it.
        writeGuards(u, newSize);
        currentWord(u) = newSize;
        debugLock_.unlock();
    }
    if (tracing())
        logBlock(u, "resize:new");
    return block;
}

void* VxHeap::parent(const void* block)
{
    if (!block)
        return nullptr;
    const uintptr_t u = reinterpret_cast<uintptr_t>(block);
    if (const DenseChunk* chunk = denseChunkAt(u))
        return chunk->area->pool;
    if (reportIfFreed(block, "parent: block was previously freed"))
        return nullptr;
    uintptr_t p = blockParent(u);
    return p ? reinterpret_cast<void*>(userOfHeader(p)) : nullptr;
}

void VxHeap::adopt(void* childBlock, void* parentBlock)
{
    if (flags_ & kHeapCheck)
        periodicCheck();
    if (!childBlock) {
        heapError(nullptr, "adopt: child is NULL");
        return;
    }
    if (!parentBlock) {
        heapError(nullptr, "adopt: parent is NULL");
        return;
    }
    const uintptr_t c = reinterpret_cast<uintptr_t>(childBlock);
    uintptr_t p = reinterpret_cast<uintptr_t>(parentBlock);
    if (reportIfFreed(parentBlock, "adopt: parent block was previously freed"))
        return;
    // Children always hang from a block without parent.
    if (blockParent(p))
        p = userOfHeader(blockParent(p));
    if (reportIfFreed(childBlock, "adopt: child block was previously freed"))
        return;
    // p may have changed to the owner found above, which has not been tested yet.
    if (blockHeader(p) == kFreedMark) {
        heapError(reinterpret_cast<void*>(p), "adopt: parent block was previously freed");
        return;
    }
    const uintptr_t ch = blockHeader(c);
    const uintptr_t ph = blockHeader(p);
    if (((ch & kIsDebug) && !check(c)) || ((ph & kIsDebug) && !check(p)))
        return;
    if (blockParent(c)) {
        if (blockParent(c) != headerOfUser(p))
            heapError(childBlock, "adopt: child block was already adopted");
        return;
    }
    if (!(ch & kHasChild)) {
        heapError(childBlock, "adopt: child block does not have child header");
        return;
    }
    if (!(ph & kHasChild)) {
        heapError(reinterpret_cast<void*>(p), "adopt: parent block does not have child header");
        return;
    }
    if (c == p)
        return;  // a block cannot own itself
    // The children of c move up to p, which keeps ownership one level deep. This must precede
    // linkChild, which reuses the word that heads the child list of c.
    while (uintptr_t grandchild = takeFirstChild(c))
        adopt(reinterpret_cast<void*>(grandchild), reinterpret_cast<void*>(p));
    if (tracing()) {
        logBlock(c, "adopt:child");
        logBlock(p, "adopt:parent");
    }
    linkChild(c, p);
}

// A size of 0 does not free an existing block: it is resized or moved to the smallest class.
void* VxHeap::realloc(void* block, size_t newSize, const VxTypeRecord* record)
{
    if (!block)
        return newSize ? alloc(newSize, record, nullptr) : nullptr;
    size_t current = 0, min = 0, max = 0;
    if (!size(block, &current, &min, &max))
        return nullptr;
    if (newSize >= min && newSize <= max)
        return resize(block, newSize, min, max);
    // The new block gets the same parent. The old one is freed after the copy, so a failed
    // allocation leaves it intact.
    void* moved = alloc(newSize, record, parent(block));
    if (!moved)
        return nullptr;
    moveContents(moved, block, std::min(current, newSize));
    free(block);
    return moved;
}

void VxHeap::moveContents(void* to, const void* from, size_t n)
{
    // Debug blocks are left out, because their user bytes start after a different prefix.
    const auto isPlainLarge = [this](uintptr_t u) {
        const uintptr_t header = blockHeader(u);
        return (header & (kHasLarge | kIsDebug)) == kHasLarge && classOfHeader(header) > lastSmall_;
    };
    const uintptr_t t = reinterpret_cast<uintptr_t>(to);
    const uintptr_t f = reinterpret_cast<uintptr_t>(from);
    // Large blocks start kLargePrefix bytes into a page, so the bytes after
    // their first page lie on whole pages at the same offsets in both.
    const size_t head = pageSize_ - kLargePrefix;
    if (n > head + kMovePagesFrom * pageSize_ && isPlainLarge(t) && isPlainLarge(f)) {
        // Rounded up to whole pages: 100000 bytes after the head would move as 25 pages of 4096.
        const size_t pages = roundUp(n - head, pageSize_);
        std::memcpy(to, from, head);
        if (VirtualMovePages(
                reinterpret_cast<void*>(f + head), reinterpret_cast<void*>(t + head), pages))
            return;
        std::memcpy(
            reinterpret_cast<void*>(t + head), reinterpret_cast<const void*>(f + head), n - head);
        return;
    }
    std::memcpy(to, from, n);
}
