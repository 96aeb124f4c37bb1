/*
 * Checks the heap from its size table up to pools and threads. Requests map to size classes: small
 * blocks come from per-class free lists, while large ones are split from regions by a buddy system
 * that commits pages on use and retains or decommits them on free. Each test builds its own
 * TestHeap and observes it through counters, free lists, block headers and log text. Many expected
 * numbers depend on 4096-byte pages and on the class table that the first test fixes.
 */
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "heap_test_support.h"
#include "runtime/memory/heap_manager.h"

namespace {

using vx::heap::kLargeOverhead;

// Up to class 19 the sizes are for small blocks. From class 22 on, each size is the sum of the two
// before it, such as 20480 = 12288 + 8192 and 53248 = 32768 + 20480. This lets a buddy block of
// class c split exactly into classes c - 1 and c - 2.
TEST(HeapClasses, TableFollowsThePageSize)
{
    TestHeap h;
    const size_t expected[] = {8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024,
        1536, 2048, 3072, 4096, 6144, 8192, 12288, 20480, 32768, 53248};
    ASSERT_EQ(h->classCount(), 47);
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(h->classSize(static_cast<int>(i)), expected[i]) << i;
    EXPECT_EQ(h->lastSmallClass(), 19);
    EXPECT_EQ(h->maximumSize(), 2106281984u);
    EXPECT_EQ(h->classSize(45), 1301753856u);
}

TEST(HeapClasses, RequestsFindTheirClass)
{
    TestHeap h;
    // Small classes hold requests up to their full size, so 6144 still fits class 19. Large
    // requests must also fit kLargeOverhead, 136 bytes: 8056 + 136 = 8192 fills class 20, and 8057
    // moves to class 21. One byte past the last class gives -1.
    const struct {
        size_t request;
        int cls;
    } cases[] = {
        {0, 0},
        {8, 0},
        {9, 1},
        {12, 1},
        {13, 2},
        {100, 8},
        {6144, 19},
        {6145, 20},
        {8056, 20},
        {8057, 21},
        {9000, 21},
        {20000, 22},
        {h->maximumSize() - kLargeOverhead, 46},
        {h->maximumSize() - kLargeOverhead + 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(h->classOf(c.request), c.cls) << c.request;
}

TEST(HeapClasses, SizesAnswerTheRangeOfTheClass)
{
    TestHeap h;
    void* small = h->alloc(6144, nullptr, nullptr);
    void* large = h->alloc(6145, nullptr, nullptr);
    size_t current, min, max;
    ASSERT_TRUE(h->size(small, &current, &min, &max));
    EXPECT_EQ(current, 6144u);
    // A class starts one byte above what the class below it can hold: class 18 ends at 4096, so
    // class 19 starts at 4097. The large class 20 starts at 6145 and ends at 8192 - 136 = 8056.
    EXPECT_EQ(min, 4097u);
    EXPECT_EQ(max, 6144u);
    ASSERT_TRUE(h->size(large, &current, &min, &max));
    EXPECT_EQ(current, 6145u);
    EXPECT_EQ(min, 6145u);
    EXPECT_EQ(max, 8192u - kLargeOverhead);
    EXPECT_EQ(h->usableSize(small), 6144u);
    EXPECT_EQ(h->usableSize(large), 6145u);
    // A null block makes size() return false and set its three outputs to zero, which the sum
    // below confirms.
    EXPECT_FALSE(h->size(nullptr, &current, &min, &max));
    EXPECT_EQ(current + min + max, 0u);
    h->free(small);
    h->free(large);
}

TEST(HeapLimits, TooLargeRequestsFailWithTheMaximumSize)
{
    TestHeap h;
    // This is 2106281849, the smallest request that fits no class. The message reports it with its
    // 136 bytes of overhead added, as 2106281985.
    size_t tooLarge = h->maximumSize() - kLargeOverhead + 1;
    EXPECT_EQ(h->alloc(tooLarge, nullptr, nullptr), nullptr);
    EXPECT_NE(h.log().find("VX Heap Manager Exception:\nalloc(2106281985) failed: buddy system "
                           "maximum size = 2106281984\n"),
        std::string::npos)
        << h.log();
}

TEST(HeapBuddySystem, FirstRegionIsCarvedIntoTheLargestClasses)
{
    TestHeap h;
    // The region of 2064384 bytes is carved greedily, each time taking the largest class that
    // fits. 1544192 leaves 520192, then 364544 leaves 155648, 139264 leaves 16384 and 12288 leaves
    // 4096. That rest is smaller than the lowest large class, 8192, and counts as waste. Nothing
    // is committed yet.
    EXPECT_EQ(h->freeBuddyBlocks(31), std::vector<size_t>{1544192});
    EXPECT_EQ(h->freeBuddyBlocks(28), std::vector<size_t>{364544});
    EXPECT_EQ(h->freeBuddyBlocks(26), std::vector<size_t>{139264});
    EXPECT_EQ(h->freeBuddyBlocks(21), std::vector<size_t>{12288});
    EXPECT_EQ(h->wasteBytes(), 4096u);
    EXPECT_EQ(h->reservedBytes(), 0x1F8000u);
    EXPECT_EQ(h->committedBytes(), 0u);
}

TEST(HeapBuddySystem, LargeBlocksCommitTheirPagesAndSplitAndMerge)
{
    TestHeap h;
    // 9000 + 136 bytes round up to three pages, 12288 bytes. That is exactly the free class 21
    // block, so no split is needed.
    void* a = h->alloc(9000, nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(h->freeBuddyBlocks(21).empty());
    EXPECT_EQ(h->committedBytes(), 12288u);
    std::memset(a, 1, 9000);
    h->free(a);
    EXPECT_EQ(h->committedBytes(), 0u);
    EXPECT_EQ(h->freeBuddyBlocks(21), std::vector<size_t>{12288});

    // 20136 bytes need class 22, and the smallest free block that is large enough is 139264. It
    // splits into 86016 and 53248, then 53248 splits into 32768 and 20480. The last piece is used
    // and the other two stay free. Freeing it merges both steps back.
    void* b = h->alloc(20000, nullptr, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(h->freeBuddyBlocks(26).empty());
    EXPECT_EQ(h->freeBuddyBlocks(25), std::vector<size_t>{86016});
    EXPECT_EQ(h->freeBuddyBlocks(23), std::vector<size_t>{32768});
    EXPECT_TRUE(h->freeBuddyBlocks(24).empty());
    EXPECT_TRUE(h->freeBuddyBlocks(22).empty());
    h->free(b);
    EXPECT_EQ(h->freeBuddyBlocks(26), std::vector<size_t>{139264});
    EXPECT_TRUE(h->freeBuddyBlocks(25).empty());
}

TEST(HeapBuddySystem, TraceLogsSplitsAndMerges)
{
    TestHeap h(kHeapGuardCheck | kHeapTrace);
    // One allocation and its free produce both splits, both merges, the commit and the decommit
    // that the log is searched for.
    h->free(h->alloc(20000, nullptr, nullptr));
    std::string log = h.log();
    EXPECT_NE(log.find("  initBuddySystem (heap size 2064384)\n"), std::string::npos);
    EXPECT_NE(log.find("  buddy split (size 139264 -> 86016:53248 @ "), std::string::npos) << log;
    EXPECT_NE(log.find("  buddy split (size 53248 -> 32768:20480 @ "), std::string::npos);
    EXPECT_NE(log.find("  buddy merge (size 139264 <- 86016:53248 @ "), std::string::npos);
    EXPECT_NE(log.find("  commitVM(20480)\n"), std::string::npos);
    EXPECT_NE(log.find("  decommitVM(20480)\n"), std::string::npos);
    // Addresses are 16 upper-case hexadecimal digits.
    size_t line = log.find("  allocBuddyBlock (size 20480)");
    ASSERT_NE(line, std::string::npos);
    // Steps back to the start of the line, where the address comes first. If the match is on the
    // first line, rfind returns npos, and adding 1 wraps it to 0, which is still the line start.
    std::string address = log.substr(log.rfind('\n', line) + 1, 16);
    EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << address;
}

size_t minorFaults()
{
    // Counts page faults served without disk input for the calling thread alone. The number is
    // cumulative, so callers compare two readings.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<size_t>(usage.ru_minflt);
}

// Pages that a large block commits: request plus overhead, rounded up to whole pages. 1000000
// becomes 1000136, which needs 245 pages or 1003520 bytes.
size_t committedFor(size_t request) { return (request + kLargeOverhead + 4095) / 4096 * 4096; }

TEST(HeapBuddySystem, FreedLargeBlocksKeepTheirPagesForTheNextBlock)
{
    TestHeap h(kHeapGuardCheck, 0);
    const size_t n = 1000000;
    auto* a = static_cast<unsigned char*>(h->alloc(n, nullptr, nullptr));
    ASSERT_NE(a, nullptr);
    std::memset(a, 0x5A, n);
    h->free(a);
    EXPECT_EQ(h->committedBytes(), 0u);
    EXPECT_EQ(h->retainedBytes(), committedFor(n));
    EXPECT_EQ(h->freeBuddyBlocks(h->classOf(n)).empty(), false);  // the block is free again

    // Writing to freshly committed pages would fault on each of the 245 pages unless the system
    // maps larger ones. The test allows fewer than 61 faults, so most pages must still be
    // resident.
    const size_t before = minorFaults();
    auto* b = static_cast<unsigned char*>(h->alloc(n, nullptr, nullptr));
    ASSERT_EQ(b, a);
    std::memset(b, 0x11, n);
    EXPECT_LT(minorFaults() - before, committedFor(n) / 4096 / 4);  // not faulted in again
    EXPECT_EQ(h->committedBytes(), committedFor(n));
    EXPECT_EQ(h->retainedBytes(), 0u);

    // A smaller block split from the same buddy block takes back the part of
    // the range that it commits.
    h->free(b);
    auto* c = static_cast<unsigned char*>(h->alloc(300000, nullptr, nullptr));
    ASSERT_NE(c, nullptr);
    std::memset(c, 0x22, 300000);
    // Finds the overlap of the two committed ranges. User addresses serve in place of page starts
    // because the distance from one to the other is taken to be the same in both blocks and
    // cancels out.
    const uintptr_t from = std::max(reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(c));
    const uintptr_t to = std::min(reinterpret_cast<uintptr_t>(a) + committedFor(n),
        reinterpret_cast<uintptr_t>(c) + committedFor(300000));
    ASSERT_LT(from, to);
    EXPECT_EQ(h->retainedBytes(), committedFor(n) - (to - from));
    EXPECT_EQ(h->committedBytes(), committedFor(300000));
    h->free(c);
    // Freeing c adds all its committed pages to the part of the old range that c had not taken.
    EXPECT_EQ(h->retainedBytes(), committedFor(n) - (to - from) + committedFor(300000));
    EXPECT_EQ(h->committedBytes(), 0u);
}

TEST(HeapBuddySystem, RetainedPagesStayWithinTheirLimit)
{
    TestHeap h(kHeapGuardCheck | kHeapTrace, 0);
    // 100000 bytes commit 25 pages, so the limit is 1024000 bytes.
    const size_t limit = 10 * committedFor(100000);
    h.settings().retainedLimit = limit;
    // Hundreds of ranges, none beside another (each block commits less than
    // its class), then the limit reached: the oldest go first, the last of
    // them in part.
    std::vector<void*> blocks;
    for (int i = 0; i < 300; ++i)
        blocks.push_back(h->alloc(40000, nullptr, nullptr));
    for (int i = 0; i < 300; ++i)
        h->free(blocks[i]);
    // 300 blocks of 40960 bytes come to 12288000, far above the limit, so the expected value is
    // the limit itself, equal to 25 of these ranges.
    EXPECT_EQ(
        h->retainedBytes(), 300 * committedFor(40000) <= limit ? 300 * committedFor(40000) : limit);
    EXPECT_NE(h.log().find("  decommitVM(40960)\n"), std::string::npos);
    EXPECT_NE(h.log().find("  retainVM(40960)\n"), std::string::npos);
    EXPECT_EQ(h->committedBytes(), 0u);

    // A block above the limit gives its pages back at once, and so do small
    // blocks and debug blocks.  The large block may be placed over retained
    // ranges, which it takes back: freeing it keeps none of its pages.
    void* large = h->alloc(limit, nullptr, nullptr);
    // Read after the allocation, which may already have taken over retained ranges. The request
    // equals the limit, but with its overhead it commits 1028096 bytes, so freeing it exceeds the
    // limit and must leave this value as it is.
    const size_t retainedBeside = h->retainedBytes();
    EXPECT_LE(retainedBeside, limit);
    h->free(large);
    EXPECT_EQ(h->retainedBytes(), retainedBeside);
    // A small block may take its pages from a retained range too.
    void* small = h->alloc(20000, nullptr, nullptr);
    const size_t retainedBesideSmall = h->retainedBytes();
    EXPECT_LE(retainedBesideSmall, retainedBeside);
    h->free(small);
    EXPECT_EQ(h->retainedBytes(), retainedBesideSmall);
    EXPECT_EQ(h->committedBytes(), 0u);
    TestHeap debug(kHeapGuardCheck | kHeapDebug, 0);
    debug->free(debug->alloc(1000000, nullptr, nullptr));
    EXPECT_EQ(debug->retainedBytes(), 0u);
    EXPECT_EQ(debug->committedBytes(), 0u);
}

TEST(HeapBuddySystem, RetainedPagesDecayWhenNotReused)
{
    // One region of one block of class k, split into its two halves: blocks
    // that fill their classes, side by side, whose ranges join when freed.
    TestHeap probe;
    // Class k is 31 here, so the heap below gets one region of 1544192 bytes that splits into
    // 954368 and 589824.
    const int k = probe->classOf(1000000);
    TestHeap h(kHeapGuardCheck | kHeapTrace, probe->classSize(k));
    h.settings().retainedDecay = 30;
    auto* lower =
        static_cast<char*>(h->alloc(h->classSize(k - 1) - kLargeOverhead, nullptr, nullptr));
    auto* upper =
        static_cast<char*>(h->alloc(h->classSize(k - 2) - kLargeOverhead, nullptr, nullptr));
    // The larger half must lie directly below the smaller one, otherwise their ranges would not
    // touch and could not join.
    ASSERT_EQ(upper - lower, static_cast<ptrdiff_t>(h->classSize(k - 1)));
    h->free(lower);
    h->free(upper);
    EXPECT_EQ(h->retainedBytes(), h->classSize(k));
    EXPECT_EQ(h->committedBytes(), 0u);
    // Blocks that fill regions of their own, which the system often places
    // side by side: their ranges stay apart, each decommitted in its region.
    TestHeap regions(kHeapGuardCheck, 0);
    regions.settings().retainedDecay = 30;
    void* first = regions->alloc(h->classSize(k) - kLargeOverhead, nullptr, nullptr);
    void* second = regions->alloc(h->classSize(k) - kLargeOverhead, nullptr, nullptr);
    regions->free(first);
    regions->free(second);

    // A large-block call after the decay time gives them back, in one piece.
    usleep(60000);
    h->free(h->alloc(20000, nullptr, nullptr));
    EXPECT_EQ(h->retainedBytes(), 0u);
    EXPECT_EQ(h->committedBytes(), 0u);
    // A single decommit of the whole class size shows that the two freed ranges were joined before
    // they were given back.
    const std::string decommit = "  decommitVM(" + std::to_string(h->classSize(k)) + ")\n";
    EXPECT_NE(h.log().find(decommit), std::string::npos) << decommit;
    regions->free(regions->alloc(20000, nullptr, nullptr));
    EXPECT_EQ(regions->retainedBytes(), 0u);
    EXPECT_EQ(regions.log().find("Failed"), std::string::npos) << regions.log();
}

TEST(HeapBuddySystem, LargeRequestsPreferRetainedPages)
{
    // Regions of one block of class c + 2 each.  A block of class c is freed
    // and then lies behind a fresh one in its free list: the upper part of a
    // new region's block split for a request of class c + 1.  The next
    // request of class c takes the freed block's resident pages.
    TestHeap probe;
    // With c as 31, a region of class 33 splits into classes 32 and 31, and a takes the 31. The
    // pin then splits the 32, so a has no whole buddy to merge with.
    const int c = probe->classOf(1000000);
    TestHeap h(kHeapGuardCheck, probe->classSize(c + 2));
    const size_t whole = h->classSize(c) - kLargeOverhead;
    void* a = h->alloc(whole, nullptr, nullptr);
    void* pin = h->alloc(whole, nullptr, nullptr);  // keeps the freed block from merging
    h->free(a);
    // No free block of class 32 is left, so a new region is split and its unused class 31 part
    // joins a in the free list. Taking the first entry would give fresh pages, while the search
    // must find a.
    void* larger = h->alloc(h->classSize(c + 1) - kLargeOverhead, nullptr, nullptr);
    ASSERT_EQ(h->freeBuddyBlocks(c).size(), 2u);
    EXPECT_EQ(h->alloc(whole, nullptr, nullptr), a);
    EXPECT_EQ(h->retainedBytes(), 0u);
    h->free(larger);
    h->free(pin);
}

TEST(HeapBuddySystem, GrowsByNewRegionsWhenFull)
{
    // The second argument 0 means no region at the start, so the first allocation has to reserve
    // one.
    TestHeap h(kHeapGuardCheck, 0);
    EXPECT_EQ(h->reservedBytes(), 0u);
    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i) {
        void* b = h->alloc(100000, nullptr, nullptr);
        ASSERT_NE(b, nullptr);
        std::memset(b, i, 100000);
        blocks.push_back(b);
    }
    EXPECT_GE(h->reservedBytes(), 40u * 100000u);
    for (void* b : blocks)
        h->free(b);
    EXPECT_EQ(h->committedBytes(), 0u);
}

TEST(HeapBuddySystem, RegionsGrowWithTheHeap)
{
    // 100 MB in blocks of 500,000 bytes: each new region is as large as all
    // reserved before it (up to 64 MB), so a handful of reservations serve.
    TestHeap h(kHeapGuardCheck | kHeapTrace, 0);
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i) {
        blocks.push_back(h->alloc(500000, nullptr, nullptr));
        ASSERT_NE(blocks.back(), nullptr);
    }
    EXPECT_GE(h->reservedBytes(), 200u * 500000u);
    for (void* b : blocks)
        h->free(b);
    const std::string log = h.log();
    size_t reservations = 0;
    // Counts the trace lines for reservations. Restarting one character after each match moves the
    // search on, and npos ends it.
    for (size_t at = log.find("allocVM("); at != std::string::npos;
         at = log.find("allocVM(", at + 1))
        ++reservations;
    EXPECT_LE(reservations, 12u);
}

TEST(HeapBlocks, SmallBlocksAreReusedFromTheirFreeList)
{
    TestHeap h;
    void* a = h->alloc(100, nullptr, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    h->free(a);
    EXPECT_EQ(headerOf(a), vx::heap::kFreedMark);
    // 100 and 120 both belong to class 8, so the second request gets the block just put on that
    // free list.
    void* b = h->alloc(120, nullptr, nullptr);
    EXPECT_EQ(a, b);
    h->free(b);
}

TEST(HeapBlocks, FreeingAParentFreesItsChildren)
{
    TestHeap h;
    void* parent = h->alloc(64, nullptr, nullptr);
    void* child1 = h->alloc(32, nullptr, parent);
    void* child2 = h->alloc(10000, nullptr, parent);
    // Ownership is one level deep: a block allocated under a child is attached to that child's
    // parent. Freeing the parent therefore reaches it directly.
    void* grandchild = h->alloc(16, nullptr, child1);  // hangs from the parent
    EXPECT_EQ(h->parent(child1), parent);
    EXPECT_EQ(h->parent(grandchild), parent);
    EXPECT_EQ(h->parent(parent), nullptr);
    size_t committed = h->committedBytes();
    h->free(parent);
    EXPECT_EQ(headerOf(child1), vx::heap::kFreedMark);
    EXPECT_EQ(headerOf(grandchild), vx::heap::kFreedMark);
    // The 10000-byte child is a large block whose pages are decommitted, so its header cannot be
    // read afterwards. The drop in committed bytes stands for its release.
    EXPECT_LT(h->committedBytes(), committed);  // child2's pages are gone
    (void)child2;
}

TEST(HeapBlocks, AdoptionMovesChildrenToTheTopParent)
{
    TestHeap h;
    void* root = h->alloc(64, nullptr, nullptr);
    void* middle = h->alloc(64, nullptr, nullptr);
    void* leaf = h->alloc(64, nullptr, middle);
    // The adopted block brings its own children along. Leaf now belongs to root, which is why
    // freeing middle later leaves it alive.
    h->adopt(middle, root);
    EXPECT_EQ(h->parent(middle), root);
    EXPECT_EQ(h->parent(leaf), root);
    h->adopt(leaf, root);  // the same parent: nothing to do
    void* other = h->alloc(64, nullptr, nullptr);
    // A block with a parent cannot be given to a different one. The call is reported and leaf
    // stays with root.
    h->adopt(leaf, other);
    EXPECT_NE(h.log().find("adopt: child block was already adopted"), std::string::npos);
    h->free(middle);  // a child leaves its parent's list
    EXPECT_EQ(h->parent(leaf), root);
    h->free(root);
    EXPECT_EQ(headerOf(leaf), vx::heap::kFreedMark);
    h->free(other);
}

TEST(HeapBlocks, ResizeStaysInPlaceWithinTheClass)
{
    TestHeap h;
    void* block = h->realloc(nullptr, 100, nullptr);
    std::memset(block, 'r', 100);
    EXPECT_EQ(h->realloc(block, 120, nullptr), block);
    // 200 bytes need class 10, which holds 193 to 256, so the block has to move and its contents
    // are copied along.
    void* moved = h->realloc(block, 200, nullptr);
    ASSERT_NE(moved, block);
    EXPECT_EQ(std::string(static_cast<char*>(moved), 100), std::string(100, 'r'));
    EXPECT_EQ(h->realloc(nullptr, 0, nullptr), nullptr);

    void* large = h->alloc(20000, nullptr, nullptr);
    size_t committed = h->committedBytes();
    // 13000 + 136 bytes need four pages instead of five, so shrinking in place gives one page
    // back. Growing to 20344 commits it again, since 20344 + 136 fills the class exactly.
    EXPECT_EQ(h->realloc(large, 13000, nullptr), large);  // class 22 holds 12153..20344
    EXPECT_EQ(h->committedBytes(), committed - 4096);
    EXPECT_EQ(h->usableSize(large), 13000u);
    EXPECT_EQ(h->realloc(large, 20344, nullptr), large);
    EXPECT_EQ(h->committedBytes(), committed);
    std::memset(large, 1, 20344);
    h->free(large);
    h->free(moved);
}

TEST(HeapBlocks, MovingALargeBlockKeepsItsBytesAndCounters)
{
    // Large enough that the pages move rather than being copied.
    TestHeap h;
    const size_t sizes[] = {300000, 500000, 1200000, 250000};
    auto* block = static_cast<unsigned char*>(h->alloc(sizes[0], nullptr, nullptr));
    ASSERT_NE(block, nullptr);
    // Multiplying by 7 alone would repeat every 256 bytes and look the same on each page. Adding
    // the page number makes neighbouring pages differ, so a page moved to the wrong place shows
    // up.
    for (size_t i = 0; i < sizes[0]; ++i)
        block[i] = static_cast<unsigned char>(i * 7 + i / 4096);
    size_t kept = sizes[0];
    for (size_t n : sizes) {
        auto* moved = static_cast<unsigned char*>(h->realloc(block, n, nullptr));
        ASSERT_NE(moved, nullptr);
        // Only the smallest size so far still holds the pattern: 300000 through the first three
        // passes, then 250000. Bytes above that are overwritten below.
        kept = std::min(kept, n);
        size_t wrong = 0;
        for (size_t i = 0; i < kept; ++i)
            wrong += moved[i] != static_cast<unsigned char>(i * 7 + i / 4096);
        EXPECT_EQ(wrong, 0u) << n;
        EXPECT_EQ(h->usableSize(moved), n);
        // Matching the new size alone shows that the old block's pages are no longer counted as
        // committed.
        EXPECT_EQ(h->committedBytes(), (n + kLargeOverhead + 4095) / 4096 * 4096);
        std::memset(moved + kept, 0x5A, n - kept);  // the grown part is usable
        block = moved;
    }
    h->free(block);
    EXPECT_EQ(h->committedBytes(), 0u);
}

TEST(HeapBlocks, ResizeRefusesSizesOutsideTheRange)
{
    TestHeap h;
    void* block = h->alloc(100, nullptr, nullptr);
    // The caller passes the allowed range, here 97 to 128 for class 8. Sizes 50 and 129 fall
    // outside it and return null, leaving the block valid for the final free.
    EXPECT_EQ(h->resize(block, 50, 97, 128), nullptr);
    EXPECT_NE(h.log().find("resize: new size is less than minimum size"), std::string::npos);
    EXPECT_EQ(h->resize(block, 129, 97, 128), nullptr);
    EXPECT_NE(h.log().find("resize: new size is greater than maximum size"), std::string::npos);
    EXPECT_EQ(h->resize(nullptr, 0, 0, 0), nullptr);
    EXPECT_NE(h.log().find("resize: block is NULL"), std::string::npos);
    h->free(block);
}

TEST(HeapPools, SmallRequestsComeFromBuffersAboveTheThreshold)
{
    TestHeap h;
    h.settings().poolThreshold = 4096;
    MemoryPool* pool = h->allocPool(nullptr);
    ASSERT_NE(pool, nullptr);
    std::vector<void*> ordinary;
    // Below the threshold the pool hands out ordinary child blocks. They carry a child header, and
    // the pool is their parent.
    while (pool->byteCount < 4096) {
        void* b = h->allocFromPool(100, nullptr, pool);
        EXPECT_NE(headerOf(b) & vx::heap::kHasChild, 0u);
        EXPECT_EQ(h->parent(b), pool);
        ordinary.push_back(b);
    }
    void* buffered = h->allocFromPool(100, nullptr, pool);
    // A buffer block's header holds its class in the bits from 8 up and no flags, yet parent()
    // still finds the pool.
    EXPECT_EQ(headerOf(buffered), uintptr_t{8} << 8);  // class 8, no other bit
    EXPECT_EQ(h->parent(buffered), pool);
    EXPECT_EQ(h->poolOf(buffered), pool);
    size_t count = pool->byteCount;
    EXPECT_GE(count, 4096u + 8192u);  // the buffer counts whole

    // A buffer block carries one word before its bytes: the next one follows
    // its class size plus eight.
    auto* second = static_cast<char*>(h->allocFromPool(100, nullptr, pool));
    // For class 8 the step is 128 + 8 = 136 bytes. That is no multiple of 16, so buffer blocks are
    // checked for 8-byte alignment only.
    EXPECT_EQ(
        second - static_cast<char*>(buffered), static_cast<ptrdiff_t>(h->usableSize(buffered) + 8));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 8, 0u);

    // Freed buffer blocks are reused, and freeing one twice is refused;
    // many blocks fill and retire buffers.
    h->free(buffered);
    EXPECT_EQ(headerOf(buffered), vx::heap::kFreedMark);
    h->free(buffered);
    EXPECT_NE(h.log().find("free: block was previously freed"), std::string::npos);
    EXPECT_EQ(h->allocFromPool(100, nullptr, pool), buffered);
    EXPECT_EQ(h->parent(buffered), pool);
    // Requests run from 8 to 2007 bytes, about 2 MB in total, which uses up many buffers.
    for (int i = 0; i < 2000; ++i) {
        auto* b = static_cast<char*>(h->allocFromPool(8 + i % 3000, nullptr, pool));
        ASSERT_NE(b, nullptr);
        std::memset(b, 0x77, 8 + i % 3000);
    }
    size_t committed = h->committedBytes();
    h->freePool(pool);
    EXPECT_EQ(headerOf(ordinary.front()), vx::heap::kFreedMark);

    // The buffers stay committed and serve the next pool.
    EXPECT_EQ(h->committedBytes(), committed);
    MemoryPool* next = h->allocPool(nullptr);
    while (next->byteCount < 4096)
        h->allocFromPool(100, nullptr, next);
    for (int i = 0; i < 2000; ++i)
        ASSERT_NE(h->allocFromPool(8 + i % 3000, nullptr, next), nullptr);
    // The same load on a second pool may raise committed memory by less than a quarter, so it must
    // run mostly on buffers left by the first pool.
    EXPECT_LT(h->committedBytes(), committed + committed / 4);
    h->freePool(next);
}

TEST(HeapPools, NullPoolsAreReported)
{
    TestHeap h;
    // Each call with a null pool returns null or does nothing, and leaves its own message.
    EXPECT_EQ(h->allocFromPool(10, nullptr, nullptr), nullptr);
    h->freePool(nullptr);
    EXPECT_EQ(h->poolSize(nullptr), nullptr);
    std::string log = h.log();
    EXPECT_NE(log.find("allocFromPool: pool is NULL"), std::string::npos);
    EXPECT_NE(log.find("freePool: pool is NULL"), std::string::npos);
    EXPECT_NE(log.find("poolSize: pool is NULL"), std::string::npos);
}

TEST(HeapMisuse, DoubleFreeIsReportedAndRefusedByDefault)
{
    TestHeap h;
    void* a = h->alloc(100, nullptr, nullptr);
    void* b = h->alloc(100, nullptr, nullptr);
    h->free(a);
    h->free(a);
    std::string log = h.log();
    EXPECT_NE(
        log.find("VX Heap Manager Error:\nfree: block was previously freed\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("----------------- Block Header (Freed block)"), std::string::npos);
    EXPECT_NE(log.find("Please set environment variable VX_HEAP_DEBUG=true and re-test."),
        std::string::npos);
    // The free list was not damaged: two allocations give two blocks.
    void* c = h->alloc(100, nullptr, nullptr);
    void* d = h->alloc(100, nullptr, nullptr);
    // If the second free had put a on the list again, c and d would be the same address.
    EXPECT_NE(c, d);
    EXPECT_NE(d, b);
    h->free(b);
    h->free(c);
    h->free(d);
}

TEST(HeapMisuse, MisusedEntryPointsAreReportedAndRefused)
{
    TestHeap h;
    void* live = h->alloc(40, nullptr, nullptr);
    void* freed = h->alloc(40, nullptr, nullptr);
    h->free(freed);
    // The header word lies 16 bytes before the user bytes. Its value is saved so that the last
    // case can damage it and put it back.
    auto* header = reinterpret_cast<uintptr_t*>(static_cast<char*>(live) - 16);
    const uintptr_t saved = *header;

    // The cases share one live and one freed block, so none may leave them changed. Their messages
    // all differ, so text from an earlier case cannot satisfy a later search in the growing log.
    const struct {
        std::function<void()> misuse;
        const char* text;
    } cases[] = {
        {[&] { h->adopt(nullptr, live); }, "adopt: child is NULL"},
        {[&] { h->adopt(live, nullptr); }, "adopt: parent is NULL"},
        {[&] { h->adopt(freed, live); }, "adopt: child block was previously freed"},
        {[&] { h->adopt(live, freed); }, "adopt: parent block was previously freed"},
        {[&] { EXPECT_EQ(h->alloc(8, nullptr, freed), nullptr); },
            "alloc: parent was already freed"},
        {[&] {
             size_t c, mn, mx;
             EXPECT_FALSE(h->size(freed, &c, &mn, &mx));
         },
            "size: block was previously freed"},
        {[&] {
             *header = saved & 0xFF00;  // no child header and no pool as parent
             // The mask keeps the class bits, 0x0500 for 40 bytes in class 5, and clears the rest.
             // The free must be refused here, and the header is restored straight after.
             h->free(live);
             *header = saved;
         },
            "free: block has no child header, parent is not memory pool"},
    };
    for (const auto& c : cases) {
        c.misuse();
        EXPECT_NE(h.log().find(std::string("VX Heap Manager Error:\n") + c.text + "\n"),
            std::string::npos)
            << c.text;
    }
    EXPECT_EQ(h->parent(live), nullptr);  // nothing was changed
    // Freeing the block normally at the end shows that it survived all the misuse.
    h->free(live);
    EXPECT_EQ(*header, vx::heap::kFreedMark);
}

TEST(HeapMisuse, SecondFreeOfALargeBlockIsRecognised)
{
    // Pages decommitted, and pages kept resident for the next block.
    for (size_t n : {50000, 1000000}) {
        // A 50000-byte block has its pages decommitted on free, so a mark in its header would be
        // gone. The second free must recognise the block from state kept elsewhere, and so must
        // parent().
        TestHeap h;
        void* large = h->alloc(n, nullptr, nullptr);
        h->free(large);
        h->free(large);  // must not read them
        EXPECT_NE(h.log().find("free: block was previously freed"), std::string::npos) << n;
        EXPECT_EQ(h->parent(large), nullptr);
        EXPECT_NE(h.log().find("parent: block was previously freed"), std::string::npos) << n;
    }
}

TEST(HeapMisuse, DoubleFreeEndsTheProcessWhenDebugging)
{
    // Either flag, kHeapDebug or kHeapCheck, turns the reported error into the end of the process.
    // The first case uses a small block and the second a large one.
    EXPECT_DEATH(
        {
            TestHeap h(kHeapGuardCheck | kHeapDebug);
            void* a = h->alloc(100, nullptr, nullptr);
            h->free(a);
            h->free(a);
        },
        "");
    EXPECT_DEATH(
        {
            TestHeap h(kHeapCheck);
            void* a = h->alloc(100000, nullptr, nullptr);
            h->free(a);
            h->free(a);
        },
        "");
}

TEST(HeapThreads, ManyThreadsShareTheHeap)
{
    TestHeap h;
    h.settings().maxSlot = 3;
    // The heap is obtained here, before any thread starts, so the threads do not compete to create
    // it.
    VxHeap& heap = h.heap();
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&heap, t] {
            // The seed is the thread number, so each thread's sequence of sizes and slots repeats
            // from run to run, though their interleaving does not.
            std::mt19937 random(t);
            std::vector<std::pair<unsigned char*, size_t>> live(64);
            for (int i = 0; i < 20000; ++i) {
                auto& slot = live[random() % live.size()];
                if (slot.first) {
                    // Each block is filled with its thread's number. Sampling every 61st byte
                    // before the free reveals a block that was handed to two threads or
                    // overwritten by another.
                    for (size_t k = 0; k < slot.second; k += 61)
                        ASSERT_EQ(slot.first[k], static_cast<unsigned char>(t));
                    heap.free(slot.first);
                    slot.first = nullptr;
                } else {
                    // Every 50th step may ask for up to 30007 bytes and so reach the large-block
                    // path. The others stay at 2007 or less, within the small classes.
                    slot.second = 8 + random() % (i % 50 == 0 ? 30000 : 2000);
                    slot.first =
                        static_cast<unsigned char*>(heap.alloc(slot.second, nullptr, nullptr));
                    ASSERT_NE(slot.first, nullptr);
                    std::memset(slot.first, t, slot.second);
                }
            }
            // Slots that are empty at the end hold null, so this loop also relies on free()
            // accepting a null pointer.
            for (auto& slot : live)
                heap.free(slot.first);
        });
    }
    // The threads use the heap by reference, so they must finish before h is destroyed.
    for (auto& t : threads)
        t.join();
}

}  // namespace
