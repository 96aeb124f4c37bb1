#pragma once
// The heap manager: small blocks from per-class free lists split by thread
// slots and carved from arenas; large blocks from a Fibonacci buddy system
// over reserved address space, committing only the pages a block needs;
// pools that own their blocks; debug blocks with guard words.
//
// Layout of the words below a block's user address u (8 bytes each):
//   u-8   parent: header address (u-16) of the owning block, or 0; in a free
//         small block, the next free block
//   u-16  header word: bits 0-7 thread slot, 8-15 size class, 28 child
//         header, 29 large header, 30 debug block, 31 pool; 0xFFBBFFBB freed
//   u-24  next sibling (in a block without parent: head of its children)
//   u-32  previous sibling          (sibling links point to the sibling's u-32)
//   u-40  reserved, u-48 capacity, u-56 current size, u-64 buddy descriptor
//   u-72  next and u-80 previous debug block (links point to u-128),
//   u-88  line, u-96 source file, u-104 free function, u-112 allocation
//   function, u-120 type name, u-128 serial number
// A debug block has two 32-bit guard words after its user bytes, both the
// low half of its serial number.
// A block served from a pool's buffer has a single word at u-8, the pool
// word: bit 0 set (a parent word is an aligned address, so the bit tells the
// two layouts apart), bit 1 once the block is freed, bits 8-15 the size class
// and bits 32-63 the block's distance from the start of its buffer, whose
// first word is the header address of the pool.  A freed one keeps the next
// free block of its class in its first user word.
// A dense block (see dense_area.cpp) has a pool word too, with bit 2 set,
// bits 3-31 its size (a multiple of 8) and bits 32-63 its distance from the
// start of its chunk, whose first word is the header address of the pool.

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "runtime/memory/heap.h"
#include "runtime/memory/heap_settings.h"
#include "runtime/memory/spin_lock.h"

struct MEM_POOL;
struct DenseArea;

namespace vx::heap {

inline constexpr uintptr_t kFreedMark = 0xFFBBFFBB;
inline constexpr uintptr_t kHasChild = 0x10000000;
inline constexpr uintptr_t kHasLarge = 0x20000000;
inline constexpr uintptr_t kIsDebug = 0x40000000;
inline constexpr uintptr_t kIsPool = 0x80000000;

inline constexpr size_t kChildPrefix = 32;   // user bytes of an ordinary block
inline constexpr size_t kLargePrefix = 64;   // of a large block
inline constexpr size_t kDebugPrefix = 128;  // of a debug block
inline constexpr size_t kPoolPrefix = 8;     // of a pool-buffer block
inline constexpr size_t kGuardBytes = 8;
// Overhead a large block carries inside its buddy block (room for the debug
// header and the guard words).
inline constexpr size_t kLargeOverhead = kDebugPrefix + kGuardBytes;

inline constexpr int kMaxClasses = 64;
inline constexpr int kMaxSmallClasses = 31;
inline constexpr int kMaxSlots = 32;
inline constexpr int kChildLocks = 16;
// Below this many whole pages a move copies: a page move costs a system call.
inline constexpr size_t kMovePagesFrom = 16;
// Committed bytes of freed pools' buffers kept for reuse.
inline constexpr size_t kCachedBufferLimit = size_t{128} << 20;
// Freed large blocks of at least this many committed bytes keep their pages
// resident, up to the heap's retained limit and for its decay time: the
// next block at those addresses is served without faulting them in again.
inline constexpr size_t kRetainFrom = size_t{32} << 10;
// Dense chunks are large blocks of at least this many bytes; requests above
// kDenseLargest are served by the pool as usual.
inline constexpr size_t kDenseChunkBytes = size_t{2} << 20;
inline constexpr size_t kDenseLargest = size_t{32} << 10;

}  // namespace vx::heap

// One block of the buddy system (kept outside the heap's own memory).
struct BuddyBlock {
    bool inUse;
    size_t size;
    size_t committed;
    int sizeClass;
    uintptr_t address;
    BuddyBlock* buddy;
    BuddyBlock* parent;
    BuddyBlock* lower;
    BuddyBlock* upper;
    BuddyBlock* prev;
    BuddyBlock* next;
    uintptr_t userBlock;  // user address while handed out as a large block
};

struct PoolBuffer {
    BuddyBlock* block;
    uintptr_t base;
    size_t used;
    size_t size;
    size_t committed;
    PoolBuffer* next;
};

// A pool is itself a heap block (header bit 31) owning child blocks; once it
// holds enough bytes it serves small blocks from its own buffers.
struct MemoryPool {
    std::atomic<size_t> byteCount;
    MEM_POOL* owner;
    std::atomic<PoolBuffer*> retired;
    PoolBuffer* current[vx::heap::kMaxSmallClasses];
    uintptr_t freeList[vx::heap::kMaxSmallClasses];
    SpinLock locks[vx::heap::kMaxSmallClasses];
    DenseArea* dense;  // made when first switched on
};

// One chunk of a dense area, at the start of its large block; its bitmaps of
// block starts and of freed blocks follow, then its blocks (dense_area.h).
struct DenseChunk {
    DenseArea* area;
    DenseChunk* previous;
    DenseChunk* next;
    uintptr_t first;  // the first block
    uintptr_t top;    // where the next block goes
    uintptr_t end;
    size_t live;  // blocks handed out and not freed yet
};

// The dense memory of one pool: blocks bumped out of large chunks, in the
// order they are asked for, while a builder of many rows has it switched
// on.  It belongs to one owner at a time, as the memory context that holds
// it does.
struct DenseArea {
    MemoryPool* pool;     // the chunks are its child blocks
    DenseChunk* chunks;   // every chunk, newest first
    DenseChunk* current;  // the chunk blocks are bumped from
    int depth;            // builders that have it switched on
};

class VxHeap {
public:
    explicit VxHeap(const HeapSettings& settings);
    // Gives every region back to the system (the process heap is never
    // destroyed; other instances serve tools and tests).
    ~VxHeap();
    VxHeap(const VxHeap&) = delete;
    VxHeap& operator=(const VxHeap&) = delete;

    void* alloc(size_t size, const VxTypeRecord* record, void* parent);
    void free(void* block);
    // False (and zeros) for a null or freed block.
    bool size(const void* block, size_t* current, size_t* min, size_t* max);
    size_t usableSize(const void* block);
    void* resize(void* block, size_t newSize, size_t min, size_t max);
    void* parent(const void* block);
    void adopt(void* child, void* parent);
    void* realloc(void* block, size_t size, const VxTypeRecord* record);
    // Copies the first n user bytes of block `from` into block `to`; between
    // two large blocks the whole pages move instead of being copied, and the
    // pages of `from` read as zero afterwards (it is about to be freed).
    void moveContents(void* to, const void* from, size_t n);

    MemoryPool* allocPool(MEM_POOL* owner);
    void* allocFromPool(size_t size, const VxTypeRecord* record, MemoryPool* pool);
    void freePool(MemoryPool* pool);
    MEM_POOL* poolSize(MemoryPool* pool);
    // The pool that owns a block (through its parent), or null.
    MemoryPool* poolOf(const void* block);

    // The pool's dense area (dense_area.cpp), made on first use; it dies
    // with the pool.  Null when it cannot be made.
    DenseArea* denseArea(MemoryPool* pool);
    // A block bumped out of the area's current chunk, or null when the
    // request is above kDenseLargest, the heap makes debug blocks or no
    // chunk can be had (the caller then allocates as usual).
    void* allocDense(DenseArea* area, size_t size);
    // Called when the last builder switched the area off: the current
    // chunk goes back when none of its blocks is live.
    void settleDense(DenseArea* area);

    // Diagnostics.
    void heapSummary(int option);
    void checkAll();
    bool setLogFile(const char* path);
    void hexDump(const void* address, size_t length);

    // Figures.
    int classCount() const { return classCount_; }
    size_t classSize(int index) const { return classes_[index]; }
    int classOf(size_t size) const;
    // The smallest class of at least `bytes` bytes, or -1.
    int classAtLeast(size_t bytes) const;
    int lastSmallClass() const { return lastSmall_; }
    size_t maximumSize() const { return classes_[classCount_ - 1]; }
    size_t reservedBytes();
    size_t committedBytes();
    // Bytes of freed large blocks kept resident for the next blocks there.
    size_t retainedBytes();
    size_t wasteBytes();
    // Sizes of the blocks in the buddy free list of a class, front first.
    std::vector<size_t> freeBuddyBlocks(int sizeClass);

private:
    struct alignas(64) ClassSlot {
        SpinLock lock;
        uintptr_t freeList = 0;
        uintptr_t debugFreeList = 0;
        size_t freeCount = 0;
        size_t inUse = 0;
        size_t debugFreeCount = 0;
        size_t debugInUse = 0;
    };
    struct alignas(64) SlotOwner {
        std::atomic<uint32_t> thread{0};
        std::atomic<int32_t> stamp{0};
    };
    struct Region {
        uintptr_t base;
        size_t size;
        std::vector<BuddyBlock*> tops;
    };
    enum class BlockState { Ordinary, LiveLarge, Freed };

    // Start-up and size classes.
    void buildClassTable();
    int slotFor(int sizeClass);
    size_t smallChunk(int sizeClass, bool debug) const;
    size_t poolChunk(int sizeClass) const;

    // Address space and buddy system.
    uintptr_t allocVM(size_t size);
    bool commitVM(uintptr_t address, size_t size);
    void decommitVM(uintptr_t address, size_t size);
    // Decommits pages the committed bytes no longer count.
    bool dropPages(uintptr_t address, size_t size);
    // Retained pages (retained_pages.cpp).
    // Gives a freed block's pages back, or keeps them resident (uncounted)
    // while the retained bytes stay within their limit.
    void releasePages(uintptr_t address, size_t size);
    // Takes [address, address + size) out of the retained ranges before it
    // is committed again; the caller holds retainLock_.
    void claimRetained(uintptr_t address, size_t size);
    // Ranges of two regions are never joined: a new region tells its start.
    void noteRegion(uintptr_t base);
    // Decommits the ranges not taken back within the decay time.
    void decayRetained();
    // A free block of the class, or one to split or take whole for it, whose
    // first page is retained; null when none is found among the first few
    // free blocks.  The caller holds buddyLock_.
    BuddyBlock* retainedFreeBlock(int sizeClass, bool acceptWhole);
    void initBuddySystem(uintptr_t region, size_t size);
    BuddyBlock* newBuddyBlock(uintptr_t address, int sizeClass);
    BuddyBlock* allocBuddyBlock(int sizeClass, bool acceptWhole);
    void freeBuddyBlock(BuddyBlock* block);
    void releaseBuddyBlock(BuddyBlock* block);
    void unlinkFree(BuddyBlock* block);
    void pushFree(BuddyBlock* block);
    BlockState blockState(const void* block);
    bool reportIfFreed(const void* block, const char* message);
    void deleteTree(BuddyBlock* block);
    uintptr_t allocSmallChunk(size_t n);

    // Blocks.
    void freeChildren(uintptr_t u);
    uintptr_t takeFirstChild(uintptr_t u);
    void unlinkFromParent(uintptr_t u);
    void linkChild(uintptr_t u, uintptr_t parentUser);
    SpinLock& childLock(uintptr_t parentHeader);
    void unlinkDebug(uintptr_t u);
    size_t currentSize(uintptr_t u) const;
    PoolBuffer* newPoolBuffer(MemoryPool* pool, size_t chunk);
    void freePoolBuffers(PoolBuffer* buffer);
    void failedAllocation(const VxTypeRecord* record, size_t size);
    void freeDense(DenseChunk* chunk, uintptr_t u);
    DenseChunk* newDenseChunk(DenseArea* area);
    void releaseDenseChunk(DenseChunk* chunk);
    // Gives back every chunk of a pool's area before the pool goes.
    void releaseDenseArea(DenseArea* area);

    // Diagnostics (heap_diagnostics.cpp).
    void heapLog(const char* line);
    void heapLogf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void heapException(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void heapError(const void* block, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    void heapReport(const char* title, const char* format, va_list args);
    void heapDumpBlock(uintptr_t u);
    bool check(uintptr_t u);
    void checkAllBlocks();
    void periodicCheck();
    void logBlock(uintptr_t u, const char* label);
    void heapLowMemoryCheck();
    void lockAll(std::vector<SpinLock*>& taken);
    void unlockAll(const std::vector<SpinLock*>& taken);
    void lookUpDumpHook();
    bool tracing() const { return (flags_ & kHeapTrace) != 0; }

    // Settings.
    uint32_t flags_;
    size_t poolThreshold_;
    size_t memLowThreshold_;
    long allocInit_;
    long freeFill_;
    long checkInterval_;
    bool fatalStops_;

    // Size classes.
    size_t pageSize_ = 4096;
    size_t classes_[vx::heap::kMaxClasses] = {};
    int classCount_ = 0;
    int lastSmall_ = 0;
    int firstBuddy_ = 0;
    int slotClassLimit_ = 0;
    uint8_t smallClassIndex_[2049] = {};  // request (rounded to 4) -> class

    // Small blocks and thread slots.
    ClassSlot slots_[vx::heap::kMaxClasses][vx::heap::kMaxSlots];
    SlotOwner owners_[vx::heap::kMaxSlots];
    std::atomic<int32_t> stampCounter_{0};
    int maxSlot_ = 0;

    // Arena of small chunks.
    SpinLock arenaLock_;
    uintptr_t arena_ = 0;
    size_t arenaUsed_ = 0;
    size_t arenaSize_ = 0;
    int arenaClass_ = 0;
    size_t arenaCount_ = 0;
    size_t unusedArenaBytes_ = 0;
    size_t carvedBytes_ = 0;

    // Buddy system.
    SpinLock buddyLock_;
    BuddyBlock* buddyFree_[vx::heap::kMaxClasses] = {};
    std::map<uintptr_t, Region> regions_;
    size_t wasteBytes_ = 0;
    size_t wasteCount_ = 0;

    // Address space counters.
    SpinLock vmLock_;
    size_t reservedBytes_ = 0;
    size_t committedBytes_ = 0;

    // Pages of freed large blocks left resident, by address (adjacent
    // ranges joined) and by age.  They count as decommitted; a commit over
    // them takes them back.  The lock is held while a retained range is
    // decommitted, so that no commit of the same pages can run in between.
    struct RetainedRange {
        size_t size;
        uint64_t freedAt;  // tick count of the range's latest free
    };
    using RetainedMap = std::map<uintptr_t, RetainedRange>;
    void insertRetained(uintptr_t address, size_t size, uint64_t freedAt);
    RetainedMap::iterator eraseRetained(RetainedMap::iterator range);
    // The range holding the address, else the first range above it.
    RetainedMap::iterator retainedFrom(uintptr_t address);
    void scheduleDecay();
    SpinLock retainLock_;
    RetainedMap retained_;
    std::set<std::pair<uint64_t, uintptr_t>> retainedByAge_;
    std::set<uintptr_t> regionStarts_;
    std::atomic<size_t> retainedCount_{0};
    std::atomic<uint64_t> nextDecay_{UINT64_MAX};  // tick count of the next decay
    size_t retainedBytes_ = 0;
    size_t retainedLimit_;
    uint64_t retainedDecay_;  // milliseconds

    // Debug blocks.
    SpinLock debugLock_;
    uintptr_t debugHead_ = 0;  // u-128 of the newest debug block
    std::atomic<uint64_t> serial_{0x12345678};

    SpinLock childLocks_[vx::heap::kChildLocks];

    // Buffers of freed pools kept committed for the next pools, by class:
    // faulting their pages in again costs more than the whole allocation.
    SpinLock bufferCacheLock_;
    PoolBuffer* cachedBuffers_[vx::heap::kMaxClasses] = {};
    size_t cachedBufferBytes_ = 0;

    // Diagnostics.
    SpinLock logLock_;
    FILE* log_ = nullptr;
    long checkCounter_ = 0;
    uintptr_t fatalBlock_ = 0;
    bool reportRunning_ = false;
    size_t lastLowMemoryLevel_ = 0;
    int (*dumpHook_)(int) = nullptr;
};

// The process heap, started on first use.
VxHeap& processHeap();
