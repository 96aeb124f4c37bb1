/*
 * Exercises the pool interface and the global allocation functions beneath it. The fixture makes a
 * pool with MemPoolInit and frees it after the test; blocks are then allocated, resized and freed,
 * with results, contents and byte counts compared. A block knows its pool, so freeing and resizing
 * take only the block pointer. The last tests cover state shared by the whole process, the default
 * pool and the heap log, and a lock left behind by a thread that ended.
 */
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "runtime/memory/heap.h"
#include "runtime/memory/heap_manager.h"
#include "runtime/memory/mem_pool.h"

namespace {

class MemPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pool = MemPoolInit(0x10);
        ASSERT_NE(pool, nullptr);
    }
    void TearDown() override { EXPECT_EQ(MemPoolFree(pool), 1); }
    MEM_POOL* pool = nullptr;
};

TEST_F(MemPoolTest, HandleStartsWithItsDefaults)
{
    MEM_POOL_INFO info{};
    ASSERT_EQ(poolGetInfo(pool, nullptr, &info), 1);
    EXPECT_EQ(info.self, pool);
    EXPECT_EQ(info.fixedBlockSize, 8);
    EXPECT_EQ(info.smallBlockSize, 0);
    EXPECT_EQ(info.blockSize, 8192u);
    EXPECT_EQ(info.limit, 0x40000u);
    EXPECT_EQ(info.spare, -2);
    EXPECT_EQ(info.flags, 0x10u);
    EXPECT_EQ(pool->lock, 0);

    void* block = MemAllocPtr(pool, 30, 0);
    MEM_POOL_INFO viaBlock{};
    // With no pool given, the pool is found through the block. With neither there is nothing to
    // look up, and the answer is 0.
    EXPECT_EQ(poolGetInfo(nullptr, block, &viaBlock), 1);
    EXPECT_EQ(viaBlock.self, pool);
    EXPECT_EQ(poolGetInfo(nullptr, nullptr, &viaBlock), 0);
}

TEST_F(MemPoolTest, SettersAnswerThePreviousValue)
{
    // Each call answers what the call before it stored, so the order of these lines matters. The
    // setter for the fixed block size differs: it answers 1 for success and 0 for a null pool.
    EXPECT_EQ(poolSetLimit(pool, 5), 0x40000);
    EXPECT_EQ(poolSetLimit(pool, 6), 5);
    EXPECT_EQ(poolSetLimit(nullptr, 6), -1);
    EXPECT_EQ(poolSetBlockSize(pool, 100), 8192u);
    EXPECT_EQ(poolSetBlockSize(nullptr, 100), 0u);
    EXPECT_EQ(poolSetSmallBlockSize(pool, 3), 0);
    EXPECT_EQ(poolSetSmallBlockSize(pool, 4), 3);
    EXPECT_EQ(poolSetFixedBlockSize(pool, 24), 1);
    EXPECT_EQ(poolSetFixedBlockSize(nullptr, 24), 0);
    EXPECT_EQ(pool->fixedBlockSize, 24);
    EXPECT_EQ(poolLock(pool), 1);
    EXPECT_NE(pool->lock, 0);
    EXPECT_EQ(poolUnlock(pool), 1);
    EXPECT_EQ(pool->lock, 0);
    EXPECT_EQ(poolLock(nullptr), 0);
    // A check that finds nothing wrong answers 0, so a null pool has to answer -1 to be told
    // apart.
    EXPECT_EQ(poolCheck(pool), 0);
    EXPECT_EQ(poolCheck(nullptr), -1);
    EXPECT_EQ(poolWalk(pool, nullptr), 0);
}

TEST_F(MemPoolTest, AllocatesZeroFilledAndFixedSizeBlocks)
{
    // The block is filled with 0xAB and freed first, so that the next request gets the same memory
    // back. Zeros found there must then come from MEM_ZEROINIT and not from fresh pages.
    auto* dirty = static_cast<unsigned char*>(MemAllocPtr(pool, 10, 0));
    std::memset(dirty, 0xAB, 10);
    MemFreePtr(dirty);
    auto* zeroed = static_cast<unsigned char*>(MemAllocPtr(pool, 10, MEM_ZEROINIT));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(zeroed, dirty);  // the same block, cleared
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(zeroed[i], 0) << i;
    EXPECT_EQ(MemAllocPtr(nullptr, 10, 0), nullptr);

    void* fixed = MemAllocFS(pool);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(poolBlockSize(fixed), 8u);
    // The freed first block no longer counts: 12 is the reused block of 10 bytes, 8 the fixed-size
    // one.
    EXPECT_EQ(poolByteCount(pool), 12u + 8u);  // classes 12 and 8
    EXPECT_EQ(poolByteCount(nullptr), 0u);
    EXPECT_EQ(MemFreePtr(nullptr), 0);
    EXPECT_EQ(MemFreePtr(fixed), 1);
}

TEST_F(MemPoolTest, ReallocResizesInPlaceOrMovesWithinThePool)
{
    auto* block = static_cast<char*>(MemAllocPtr(pool, 20, 0));
    std::memcpy(block, "twenty bytes of text", 20);
    EXPECT_EQ(MemReAllocPtr(block, 24, 0), block);
    // MEM_IN_PLACE forbids a move, so the call fails. The old block stays valid with its contents
    // and still belongs to the caller.
    EXPECT_EQ(MemReAllocPtr(block, 10000, MEM_IN_PLACE), nullptr);
    EXPECT_EQ(std::memcmp(block, "twenty bytes of text", 20), 0);

    auto* moved = static_cast<char*>(MemReAllocPtr(block, 10000, MEM_ZEROINIT));
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved, block);
    EXPECT_EQ(std::memcmp(moved, "twenty bytes of text", 20), 0);
    // Zero filling starts at 24, not 20, because the block had already been resized to 24 bytes.
    // Bytes 20 to 23 were never written and count as old contents.
    EXPECT_EQ(std::string(moved + 24, 10000 - 24), std::string(10000 - 24, '\0'));
    MEM_POOL_INFO info{};
    ASSERT_EQ(poolGetInfo(nullptr, moved, &info), 1);
    EXPECT_EQ(info.self, pool);
    EXPECT_EQ(MemReAllocPtr(nullptr, 10, 0), nullptr);

    // A block of no pool cannot move.
    void* orphan = VxHeap_alloc(20, nullptr, nullptr);
    // The failed resize leaves the orphan allocated, so it still has to be freed below.
    EXPECT_EQ(MemReAllocPtr(orphan, 10000, 0), nullptr);
    VxHeap_free(orphan);
}

TEST_F(MemPoolTest, FreeingThePoolFreesEveryBlock)
{
    MEM_POOL* other = MemPoolInit(0);
    // The sizes are far apart so that freeing the pool has to release small, medium and large
    // blocks.
    void* blocks[3] = {
        MemAllocPtr(other, 40, 0), MemAllocPtr(other, 5000, 0), MemAllocPtr(other, 70000, 0)};
    for (void* b : blocks)
        ASSERT_NE(b, nullptr);
    EXPECT_EQ(MemPoolFree(other), 1);
    EXPECT_EQ(MemPoolFree(nullptr), 0);
    // The first block went back to its free list: a second free is refused.
    EXPECT_EQ(
        *reinterpret_cast<uintptr_t*>(static_cast<char*>(blocks[0]) - 16), vx::heap::kFreedMark);
    // The answer is 1 for a block that is already free too, so the result does not tell a refused
    // free from a real one.
    EXPECT_EQ(MemFreePtr(blocks[0]), 1);
    EXPECT_EQ(MemFreePtr(blocks[2]), 1);  // its pages are gone, its state is known
}

TEST(GlobalEntryPoints, AllocateZeroFillAndResize)
{
    // A null pointer with a size of zero allocates nothing, while a null pointer with a size works
    // as a plain allocation.
    EXPECT_EQ(VxHeap_realloc(nullptr, 0), nullptr);
    void* block = VxHeap_realloc(nullptr, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(VxHeap_usableSize(block), 16u);
    auto* zeroed = static_cast<unsigned char*>(VxHeap_calloc(7, 9));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 63; ++i)
        ASSERT_EQ(zeroed[i], 0);
    // The product of the two arguments does not fit in size_t. It must be refused, because a
    // wrapped product would give a block far smaller than asked for.
    EXPECT_EQ(VxHeap_calloc(SIZE_MAX / 2, 3), nullptr);
    void* moved = VxHeap_realloc(zeroed, 5000);
    ASSERT_NE(moved, nullptr);
    // Byte 62 is the last of the 7 * 9 = 63 bytes, so the whole old block was copied.
    EXPECT_EQ(static_cast<unsigned char*>(moved)[62], 0);
    VxHeap_free(moved);
    VxHeap_free(block);
    VxHeap_free(nullptr);
}

TEST(DefaultPool, IsMadeOnce)
{
    EXPECT_EQ(poolStartup(), 1);
    MEM_POOL* pool = poolDefault();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool, poolDefault());
    EXPECT_EQ(pool->flags, 0u);
}

TEST(PoolLogFile, ReplacesTheHeapLog)
{
    // The process id in the name keeps test processes that run side by side out of each other's
    // log.
    std::string path = ::testing::TempDir() + "pool_log_" + std::to_string(getpid()) + ".log";
    EXPECT_EQ(poolSetLogFile("/nonexistent-directory/heap.log"), 0);
    ASSERT_EQ(poolSetLogFile(path.c_str()), 1);
    // A request this large must fail, and the failure is what writes the exception text looked for
    // below.
    EXPECT_EQ(VxHeap_alloc(SIZE_MAX / 2, nullptr, nullptr), nullptr);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("VX Heap Manager Exception:\nalloc("), std::string::npos)
        << text.str();
    unlink(path.c_str());
}

TEST(PoolLock, IsTakenOverFromAThreadThatEnded)
{
    MEM_POOL* pool = MemPoolInit(0);
    // The thread takes the lock and ends without releasing it. The join makes sure that it is gone
    // before the lock is taken again.
    std::thread([pool] { poolLock(pool); }).join();
    EXPECT_NE(pool->lock, 0);
    EXPECT_EQ(poolLock(pool), 1);  // returns instead of spinning for ever
    EXPECT_EQ(poolUnlock(pool), 1);
    MemPoolFree(pool);
}

}  // namespace
