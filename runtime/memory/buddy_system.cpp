// Address space and the Fibonacci buddy system of the heap manager: regions
// are reserved whole and carved into blocks whose sizes are size classes;
// a block of 5 pages or more splits into its two next smaller classes and
// merges back when both halves are free.

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/kernel/virtual_memory.h"
#include "runtime/memory/heap_block.h"
#include "runtime/memory/heap_manager.h"

using namespace vx::heap;

namespace {

// A new region is at least as large as all the address space reserved so far,
// up to this size: a growing heap takes few, large reservations, which the
// system can back with huge pages.
constexpr size_t kMaxRegionGrowth = size_t{64} << 20;

}  // namespace

// Reserves address space only; the pages fault on access until commitVM backs them. A size of 0
// skips the system call and takes the same failure path as a refused reservation, so callers test
// for 0 in both cases.
uintptr_t VxHeap::allocVM(size_t size)
{
    heapLowMemoryCheck();
    void* p = size ? VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS) : nullptr;
    if (!p) {
        heapException("allocVM(%lu) failed", ul(size));
        return 0;
    }
    vmLock_.lock();
    reservedBytes_ += size;
    vmLock_.unlock();
    if (tracing())
        heapLogf("%016lX  allocVM(%lu)", ul(reinterpret_cast<uintptr_t>(p)), ul(size));
    return reinterpret_cast<uintptr_t>(p);
}

// Backs reserved pages with memory and counts the whole range in committedBytes_. Committing a
// page that is already committed succeeds and keeps its contents, so the range need not read as
// zero afterwards.
bool VxHeap::commitVM(uintptr_t address, size_t size)
{
    // A range is put into the table before its block goes back to the buddy
    // system, and the count drops only after a range leaves it: a commit
    // that reads no ranges here can overlap none.
    if (retainedCount_.load(std::memory_order_acquire) > 0) {
        retainLock_.lock();
        claimRetained(address, size);
        retainLock_.unlock();
    }
    if (!VirtualAlloc(reinterpret_cast<void*>(address), size, MEM_COMMIT, PAGE_READWRITE)) {
        heapException("commitVM(%lu) failed", ul(size));
        return false;
    }
    vmLock_.lock();
    committedBytes_ += size;
    vmLock_.unlock();
    if (tracing())
        heapLogf("%016lX  commitVM(%lu)", ul(address), ul(size));
    return true;
}

// Gives the pages back but keeps their addresses reserved. It leaves committedBytes_ alone:
// decommitVM lowers the count, and only after this succeeds, because pages that could not be
// dropped still count.
bool VxHeap::dropPages(uintptr_t address, size_t size)
{
    if (!VirtualFree(reinterpret_cast<void*>(address), size, MEM_DECOMMIT)) {
        heapError(nullptr, "VirtualFree(MEM_DECOMMIT) Failed");
        return false;
    }
    if (tracing())
        heapLogf("%016lX  decommitVM(%lu)", ul(address), ul(size));
    return true;
}

void VxHeap::decommitVM(uintptr_t address, size_t size)
{
    if (!dropPages(address, size))
        return;
    vmLock_.lock();
    committedBytes_ -= size;
    vmLock_.unlock();
}

// Puts the block at the head of its class's list, so the block freed last is found first. It takes
// no lock; the calls in this file are made with buddyLock_ held.
void VxHeap::pushFree(BuddyBlock* block)
{
    BuddyBlock*& head = buddyFree_[block->sizeClass];
    block->prev = nullptr;
    block->next = head;
    if (head)
        head->prev = block;
    head = block;
}

// The block must be on its class's list. A null prev is read as "this is the head", so unlinking a
// block that is on no list would overwrite the head and lose the blocks behind it.
void VxHeap::unlinkFree(BuddyBlock* block)
{
    if (block->prev)
        block->prev->next = block->next;
    else
        buddyFree_[block->sizeClass] = block->next;
    if (block->next)
        block->next->prev = block->prev;
    block->prev = block->next = nullptr;
}

void VxHeap::deleteTree(BuddyBlock* block)
{
    if (!block)
        return;
    deleteTree(block->lower);
    deleteTree(block->upper);
    delete block;
}

// Builds the descriptors of the block and of every block it can ever split into, so later splits
// and merges only relink and cannot run out of memory. If neighbouring classes are 3, 5 and 8
// pages, an 8-page block gets a 5-page lower half at its address and a 3-page upper half 5 pages
// higher; the 5 divides again, the 3 has no halves.
BuddyBlock* VxHeap::newBuddyBlock(uintptr_t address, int sizeClass)
{
    auto* block = new (std::nothrow) BuddyBlock{};
    if (!block) {
        heapException("newBuddyBlock failed (size %lu)", ul(sizeof(BuddyBlock)));
        return nullptr;
    }
    if (tracing())
        heapLogf("%016lX  newBuddyBlock (size %lu)", ul(address), ul(classes_[sizeClass]));
    block->size = classes_[sizeClass];
    block->sizeClass = sizeClass;
    block->address = address;
    if (classes_[sizeClass] >= 5 * pageSize_) {
        BuddyBlock* lower = newBuddyBlock(address, sizeClass - 1);
        BuddyBlock* upper =
            lower ? newBuddyBlock(address + classes_[sizeClass - 1], sizeClass - 2) : nullptr;
        // A null upper covers the failure of either half, as upper is not tried without lower.
        // deleteTree accepts the null and removes any finished subtree.
        if (!upper) {
            deleteTree(lower);
            delete block;
            return nullptr;
        }
        // Only halves get a buddy and a parent. A region's top block keeps both null, which is
        // what ends the merging in releaseBuddyBlock.
        lower->buddy = upper;
        upper->buddy = lower;
        lower->parent = upper->parent = block;
        block->lower = lower;
        block->upper = upper;
    }
    return block;
}

void VxHeap::initBuddySystem(uintptr_t region, size_t size)
{
    if (!region) {
        heapException("initBuddySystem failed (heap size %lu)", ul(size));
        return;
    }
    if (tracing())
        heapLogf("%016lX  initBuddySystem (heap size %lu)", ul(region), ul(size));
    noteRegion(region);
    buddyLock_.lock();
    // Regions are keyed by base address so that blockState can find the one around an address by
    // order.
    Region& r = regions_[region];
    r.base = region;
    r.size = size;
    uintptr_t address = region;
    size_t rest = size;
    for (;;) {
        // A tail smaller than the smallest buddy class can hold no block and is only counted as
        // waste.
        if (rest < classes_[firstBuddy_]) {
            if (rest) {
                wasteBytes_ += rest;
                ++wasteCount_;
            }
            break;
        }
        // Takes the largest class that still fits. With classes of 2, 3, 5, 8 and 13 pages, a
        // region of 16 pages becomes blocks of 13 and 3. The check above guarantees that the
        // search stops at firstBuddy_ or higher.
        int k = classCount_ - 1;
        while (classes_[k] > rest)
            --k;
        BuddyBlock* block = newBuddyBlock(address, k);
        if (!block)
            break;
        r.tops.push_back(block);
        pushFree(block);
        address += classes_[k];
        rest -= classes_[k];
    }
    buddyLock_.unlock();
}

// Returns a block marked in use but not committed; the caller commits what it needs. `acceptWhole`
// allows a larger block that cannot be split to be handed out as it is, so the caller must read
// the size from the block.
BuddyBlock* VxHeap::allocBuddyBlock(int sizeClass, bool acceptWhole)
{
    decayRetained();
    for (;;) {
        buddyLock_.lock();
        BuddyBlock* taken = nullptr;
        for (;;) {
            // A block whose pages are still resident first, else the first
            // block of the class or of the next larger class that serves.
            BuddyBlock* found = retainedFreeBlock(sizeClass, acceptWhole);
            for (int k = sizeClass; !found && k < classCount_; ++k) {
                BuddyBlock* head = buddyFree_[k];
                // A larger block without halves is passed over unless acceptWhole is set. For 2
                // pages, a free 3-page block is skipped and a 5-page block is split into 3 and 2.
                if (head && (k == sizeClass || head->lower || acceptWhole))
                    found = head;
            }
            if (!found || found->sizeClass == sizeClass || !found->lower) {
                taken = found;
                break;
            }
            unlinkFree(found);
            // A split block stays marked in use while off the lists. This keeps its own buddy from
            // merging with it and lets blockState descend through it to its halves.
            found->inUse = true;
            pushFree(found->upper);
            pushFree(found->lower);
            if (tracing())
                heapLogf("%016lX  buddy split (size %lu -> %lu:%lu @ %016lX:%016lX)",
                    ul(found->address), ul(found->size), ul(found->lower->size),
                    ul(found->upper->size), ul(found->lower->address), ul(found->upper->address));
        }
        if (taken) {
            unlinkFree(taken);
            taken->inUse = true;
            buddyLock_.unlock();
            if (tracing())
                heapLogf("%016lX  allocBuddyBlock (size %lu)", ul(taken->address), ul(taken->size));
            return taken;
        }
        // The lock is dropped before reserving, so another thread may take blocks of the new
        // region first; hence the outer loop searches again instead of assuming success.
        buddyLock_.unlock();
        vmLock_.lock();
        const size_t reserved = reservedBytes_;
        vmLock_.unlock();
        // With 1 MB reserved, a 100 KB class gets a region of 1 MB; with 200 MB reserved it gets
        // 64 MB. The first small request gets 65,536 bytes.
        const size_t regionSize =
            std::max<size_t>({classes_[sizeClass], 65536, std::min(reserved, kMaxRegionGrowth)});
        uintptr_t region = allocVM(regionSize);
        if (!region)
            return nullptr;
        initBuddySystem(region, regionSize);
    }
}

// Returns a block that its user had counted in the class's slot. The order matters: fill, hand
// over the pages, clear `committed`, then release, since after the release another thread may own
// the block.
void VxHeap::freeBuddyBlock(BuddyBlock* block)
{
    if (tracing())
        heapLogf("%016lX  freeBuddyBlock (size %lu)", ul(block->address), ul(block->size));
    if (!block->inUse) {
        heapError(nullptr, "freeBuddyBlock(%016lX) - block was not in use", ul(block->address));
        return;
    }
    // The fill must come before releasePages, while the pages can still be written, and covers
    // only the committed front of the block.
    if (block->committed && heapResetBuddy())
        std::memset(reinterpret_cast<void*>(block->address), 0xEE, block->committed);
    ClassSlot& cs = slots_[block->sizeClass][0];
    cs.lock.lock();
    --cs.inUse;
    cs.lock.unlock();
    if (block->committed)
        releasePages(block->address, block->committed);
    block->committed = 0;
    releaseBuddyBlock(block);
    decayRetained();
}

// Frees the block without touching its pages or the slot count, which suits a block whose commit
// failed.
void VxHeap::releaseBuddyBlock(BuddyBlock* block)
{
    buddyLock_.lock();
    block->inUse = false;
    block->userBlock = 0;
    // Only the buddy is unlinked: the block itself is not listed yet, and the parent left its list
    // when it was split. A freed 2-page block with a free 3-page buddy becomes 5 pages, then tries
    // that block's buddy; only the final block is listed.
    while (block->buddy && !block->buddy->inUse) {
        BuddyBlock* parent = block->parent;
        unlinkFree(block->buddy);
        if (tracing())
            heapLogf("%016lX  buddy merge (size %lu <- %lu:%lu @ %016lX:%016lX)",
                ul(parent->address), ul(parent->size), ul(parent->lower->size),
                ul(parent->upper->size), ul(parent->lower->address), ul(parent->upper->address));
        block = parent;
        block->inUse = false;
    }
    pushFree(block);
    buddyLock_.unlock();
}

VxHeap::BlockState VxHeap::blockState(const void* blockAddress)
{
    // Only a large block's user bytes start 64 or 128 bytes into a page; for
    // those the buddy system tells whether the pages are still there before
    // the header is read.
    const uintptr_t u = reinterpret_cast<uintptr_t>(blockAddress);
    const uintptr_t offset = u & (pageSize_ - 1);
    if (offset != kLargePrefix && offset != kDebugPrefix)
        return BlockState::Ordinary;
    buddyLock_.lock();
    BlockState state = BlockState::Ordinary;
    // upper_bound gives the first region that starts above the address, so the one before it is
    // the only candidate. An address in no region stays Ordinary.
    auto it = regions_.upper_bound(u);
    if (it != regions_.begin()) {
        --it;
        const Region& r = it->second;
        if (u < r.base + r.size) {
            const BuddyBlock* d = nullptr;
            for (const BuddyBlock* top : r.tops)
                if (u >= top->address && u < top->address + top->size)
                    d = top;
            for (;;) {
                // No top block means the address lies in the region's wasted tail.
                if (!d || !d->inUse) {
                    state = BlockState::Freed;
                    break;
                }
                const BuddyBlock* child = nullptr;
                // The halves adjoin, so an address in the parent that is not below the lower
                // half's end lies in the upper one.
                if (d->lower && u < d->lower->address + d->lower->size)
                    child = d->lower;
                else if (d->upper)
                    child = d->upper;
                // The descent stops at a block handed out whole, whose halves are not in use, or
                // at a split block whose half here is free. In the second case freeBuddyBlock had
                // cleared `committed`, so the test below answers Freed.
                if (child && child->inUse) {
                    d = child;
                    continue;
                }
                // A committed address that is not the block's recorded user address stays
                // Ordinary, such as a small block in an arena that happens to start 64 bytes into
                // a page.
                if (d->userBlock == u)
                    state = BlockState::LiveLarge;
                else if (u >= d->address + d->committed)
                    state = BlockState::Freed;
                break;
            }
        }
    }
    buddyLock_.unlock();
    return state;
}

// Carves n bytes off the current arena, starting a new one when the rest is too short. There is no
// padding, so a chunk's alignment follows from the sizes carved before it. arenaLock_ is held
// while the buddy and memory locks are taken, so no caller may already hold those.
uintptr_t VxHeap::allocSmallChunk(size_t n)
{
    arenaLock_.lock();
    if (!arena_ || arenaSize_ - arenaUsed_ < n) {
        // An arena should hold at least 100 chunks: for n = 8,192 the class must reach 819,200
        // bytes. The class only grows.
        if (classes_[arenaClass_] < 100 * n)
            arenaClass_ = std::max(classAtLeast(100 * n), firstBuddy_);
        BuddyBlock* block = allocBuddyBlock(arenaClass_, true);
        if (!block) {
            arenaLock_.unlock();
            return 0;
        }
        if (block->sizeClass > arenaClass_)
            arenaClass_ = block->sizeClass;
        if (!commitVM(block->address, block->size)) {
            // The old arena is still current here, so smaller requests can go on using it.
            releaseBuddyBlock(block);
            arenaLock_.unlock();
            return 0;
        }
        // Marks the whole arena as committed, so blockState does not report its blocks as freed.
        block->committed = block->size;
        arena_ = block->address;
        arenaSize_ = block->size;
        arenaUsed_ = 0;
        ++arenaCount_;
        unusedArenaBytes_ += block->size;
    }
    uintptr_t chunk = arena_ + arenaUsed_;
    arenaUsed_ += n;
    unusedArenaBytes_ -= n;
    carvedBytes_ += n;
    arenaLock_.unlock();
    return chunk;
}

// The counters here are guarded by different locks, so values read one after another need not
// belong to the same moment.
size_t VxHeap::reservedBytes()
{
    vmLock_.lock();
    size_t n = reservedBytes_;
    vmLock_.unlock();
    return n;
}

size_t VxHeap::committedBytes()
{
    vmLock_.lock();
    size_t n = committedBytes_;
    vmLock_.unlock();
    return n;
}

size_t VxHeap::retainedBytes()
{
    retainLock_.lock();
    size_t n = retainedBytes_;
    retainLock_.unlock();
    return n;
}

size_t VxHeap::wasteBytes()
{
    buddyLock_.lock();
    size_t n = wasteBytes_;
    buddyLock_.unlock();
    return n;
}

// Lists the free blocks, the most recently freed first. All have the class's size, so the length
// is the real information; space inside larger free blocks is not included.
std::vector<size_t> VxHeap::freeBuddyBlocks(int sizeClass)
{
    std::vector<size_t> sizes;
    buddyLock_.lock();
    for (BuddyBlock* b = buddyFree_[sizeClass]; b; b = b->next)
        sizes.push_back(b->size);
    buddyLock_.unlock();
    return sizes;
}
