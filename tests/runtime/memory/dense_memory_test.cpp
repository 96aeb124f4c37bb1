/*
 * Checks dense allocation, where small blocks are packed one behind another into large chunks
 * while a MemDenseScope is open on a context. A chunk goes back to the pool when its last block is
 * freed and the scope is closed. The first tests use the context calls and watch the pool's byte
 * count to see chunks come and go. The DenseArea tests drive the heap directly, setting depth by
 * hand in place of a scope and calling settleDense after clearing it. A block's chunk is found
 * from its address through denseChunkAt.
 */
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/memory/dense_area.h"
#include "runtime/memory/mem_context_dense.h"
#include "tests/runtime/memory/heap_test_support.h"

namespace {

size_t poolBytes(MemContext* ctx)
{
    MemStats stats;
    memContextStats(ctx, &stats);
    return stats.poolBytes;
}

// Rounds up to a multiple of 8: 1 gives 8, 8 stays 8, and 9 gives 16. The mask works because 8 is
// a power of two.
size_t rounded(size_t size) { return (size + 7) & ~size_t{7}; }

class DenseMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = memContextCreate(0);
        ASSERT_NE(ctx, nullptr);
        {
            // Opening a scope once creates the area record before the count is taken. Created
            // later, its bytes would look like a chunk that never went back.
            MemDenseScope made(ctx);
        }  // the area record stays with the context
        before = poolBytes(ctx);
    }
    void TearDown() override { memContextDestroy(ctx); }

    // Blocks of 1 to 150 bytes, each filled with its own number.
    std::vector<char*> build(int count)
    {
        std::vector<char*> blocks;
        for (int i = 0; i < count; ++i) {
            // Sizes repeat every 150 blocks: index 0 gets 1 byte, index 149 gets 150, and index
            // 150 gets 1 again.
            const size_t size = 1 + i % 150;
            auto* b = static_cast<char*>(memAlloc(ctx, size, nullptr));
            EXPECT_NE(b, nullptr);
            std::memset(b, i & 0x7F, size);
            blocks.push_back(b);
        }
        return blocks;
    }

    MemContext* ctx = nullptr;
    size_t before = 0;
};

TEST_F(DenseMemoryTest, BlocksLieTogetherAndChunksGoBackWhenAllTheirBlocksAreFreed)
{
    std::vector<char*> blocks;
    {
        MemDenseScope dense(ctx);
        // Scopes on the same context may nest, and the inner one must not disturb the outer.
        MemDenseScope nested(ctx);
        blocks = build(70000);  // about 5.6 MB: three chunks
    }
    size_t bytes = 0;
    // Starts at 1 for the first chunk. Each block that does not begin right where its predecessor
    // ends counts as the start of another.
    int chunks = 1;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const size_t size = 1 + i % 150;
        bytes += rounded(size);
        // Dense blocks report their size rounded to 8, not a larger size class.
        ASSERT_EQ(memSize(ctx, blocks[i]), rounded(size)) << i;
        ASSERT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % 8, 0u);
        // The last byte would be the first to suffer if the next block began too early.
        ASSERT_EQ(blocks[i][size - 1], static_cast<char>(i & 0x7F)) << i;
        // The size of the block before. Adding 149 instead of subtracting 1 keeps the unsigned
        // value from wrapping at 0: for i = 150 it gives 1 + 299 % 150 = 150.
        const size_t previous = 1 + (i + 149) % 150;
        if (i > 0 && blocks[i] != blocks[i - 1] + rounded(previous))
            ++chunks;
    }
    // A run of 150 blocks takes 11856 bytes once rounded, so 70000 blocks take about 5.5 million,
    // too much for two chunks of 2 MB.
    EXPECT_EQ(chunks, 3);
    EXPECT_GE(poolBytes(ctx), before + bytes);
    EXPECT_LT(poolBytes(ctx), before + bytes + (size_t{3} << 20));

    // Any order, any context: a chunk stays while one of its blocks lives.
    std::mt19937 random(41);
    std::shuffle(blocks.begin(), blocks.end(), random);
    // Frees blocks it did not allocate. The owner has to be found from the block's address, not
    // from the context passed in.
    MemContext* other = memContextCreate(0);
    // This one block keeps its chunk alive while the others are freed, so at least 2 MB must
    // remain until it goes too.
    const char* last = blocks.back();
    blocks.pop_back();
    for (char* b : blocks)
        EXPECT_EQ(memFree(other, b), 1);
    memContextDestroy(other);
    EXPECT_GE(poolBytes(ctx), before + (size_t{2} << 20));
    memFree(ctx, const_cast<char*>(last));
    EXPECT_EQ(poolBytes(ctx), before);
}

TEST_F(DenseMemoryTest, WhileSwitchedOnAnEmptiedChunkIsUsedAgainFromItsStart)
{
    // Stays open to the end of the test, which keeps the emptied chunk with the area.
    MemDenseScope dense(ctx);
    std::vector<char*> first = build(1000);
    const size_t held = poolBytes(ctx);
    for (char* b : first)
        memFree(ctx, b);
    std::vector<char*> second = build(1000);
    // Compares addresses, not contents. The 1000 blocks need about 77 KB and fit in one chunk, so
    // the same sizes in the same order land in the same places.
    EXPECT_EQ(second, first);
    EXPECT_EQ(poolBytes(ctx), held);
    for (char* b : second)
        memFree(ctx, b);
    EXPECT_EQ(poolBytes(ctx), held);  // the builder's chunk stays until it is switched off
}

TEST_F(DenseMemoryTest, ReallocMovesABlockIntoThePoolWithItsBytes)
{
    std::vector<char*> blocks;
    {
        MemDenseScope dense(ctx);
        blocks = build(3);  // 1, 2 and 3 bytes
        blocks.push_back(static_cast<char*>(memAlloc(ctx, 100, nullptr)));
        std::memcpy(blocks[3], std::string(100, 'r').data(), 100);
    }
    // The scope is closed by now, so the larger block comes from the ordinary pool. The first 100
    // bytes have to move with it.
    char* grown = static_cast<char*>(memRealloc(ctx, blocks[3], 300, nullptr));
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, blocks[3]);
    EXPECT_EQ(std::string(grown, 100), std::string(100, 'r'));
    EXPECT_EQ(memSize(ctx, grown), 384u);  // a size class: the block is the pool's
    // The 3-byte block already holds 8 bytes, so asking for 8 changes nothing.
    char* same = static_cast<char*>(memRealloc(ctx, blocks[2], 8, nullptr));
    EXPECT_EQ(same, blocks[2]);  // its rounded size already
    // A smaller request moves the block even though it would fit. Its byte is 1 because build
    // fills block 1 with its number.
    char* shrunk = static_cast<char*>(memRealloc(ctx, blocks[1], 1, nullptr));
    ASSERT_NE(shrunk, nullptr);
    EXPECT_NE(shrunk, blocks[1]);
    EXPECT_EQ(shrunk[0], 1);
    EXPECT_EQ(memRealloc(ctx, blocks[0], 0, nullptr), nullptr);  // frees
    // blocks[2] was not moved and still lives in the chunk, so the full 2 MB stay counted.
    EXPECT_GT(poolBytes(ctx), before + (size_t{2} << 20));
    memFree(ctx, same);
    EXPECT_LT(poolBytes(ctx), before + (size_t{1} << 20));  // the chunk went with its last block
    memFree(ctx, grown);
    memFree(ctx, shrunk);
}

TEST_F(DenseMemoryTest, OnlyTheBlocksOfLiveChunksAreDense)
{
    // Ordinary blocks made between dense ones lie beside the chunks, in the
    // same megabytes of the address space.
    MemContext* other = memContextCreate(0);
    MemSubPool* sub = memSubPoolCreate(ctx);
    std::vector<char*> dense, plain;
    {
        MemDenseScope on(other);
        for (int i = 0; i < 30000; ++i) {
            dense.push_back(static_cast<char*>(memAlloc(other, 100, nullptr)));
            // Only the other context is switched to dense, so blocks made through ctx stay
            // ordinary while the scope is open.
            plain.push_back(static_cast<char*>(memAlloc(ctx, 100, sub)));
        }
    }
    // The lookup has to tell neighbours apart: matching whole megabytes of address space would
    // claim the plain blocks as well.
    for (size_t i = 0; i < dense.size(); ++i) {
        ASSERT_NE(vx::heap::denseChunkAt(reinterpret_cast<uintptr_t>(dense[i])), nullptr) << i;
        ASSERT_EQ(vx::heap::denseChunkAt(reinterpret_cast<uintptr_t>(plain[i])), nullptr) << i;
        ASSERT_GE(memSize(ctx, plain[i]), 100u);
    }
    memContextDestroy(other);  // its chunks go with it, blocks still live
    // The memory behind these pointers is gone. They serve only as addresses to look up.
    for (char* b : dense)
        ASSERT_EQ(vx::heap::denseChunkAt(reinterpret_cast<uintptr_t>(b)), nullptr);
    for (char* b : plain)
        EXPECT_EQ(memFree(ctx, b), 1);
    memSubPoolDestroy(ctx, sub);
}

TEST(DenseArea, ABlockFreedTwiceOrNamingNoPoolIsReportedAndRefused)
{
    TestHeap h(kHeapGuardCheck, size_t{64} << 20);
    MemoryPool* pool = h->allocPool(nullptr);
    DenseArea* area = h->denseArea(pool);
    ASSERT_NE(area, nullptr);
    // Does by hand what an open MemDenseScope does: a depth above zero switches dense allocation
    // on.
    area->depth = 1;
    void* a = h->allocDense(area, 24);
    void* b = h->allocDense(area, 24);
    ASSERT_TRUE(a && b);
    // A dense block leads back to its pool through both lookups.
    EXPECT_EQ(h->parent(a), pool);
    EXPECT_EQ(h->poolOf(b), pool);
    // A request above the largest dense size gets null, and the caller has to allocate it in the
    // ordinary way.
    EXPECT_EQ(h->allocDense(area, vx::heap::kDenseLargest + 1), nullptr);
    h->free(a);
    h->free(a);
    EXPECT_NE(h.log().find("free: block was previously freed"), std::string::npos);
    // Two blocks were made and one was freed, so 1 is left. Counting the second free as well would
    // give 0 and let the chunk go while b is in use.
    EXPECT_EQ(area->current->live, 1u);  // counted off once
    size_t current = 0, min = 0, max = 0;
    // A freed block has no size, even though its chunk is still there.
    EXPECT_FALSE(h->size(a, &current, &min, &max));

    // An address inside a block, and one past the last block, start none.
    h->free(static_cast<char*>(b) + 8);
    EXPECT_NE(h.log().find("parent is not memory pool"), std::string::npos);
    h->free(static_cast<char*>(b) + 24);
    // Neither bad address may change the count, and b keeps its 24 bytes.
    EXPECT_EQ(area->current->live, 1u);
    EXPECT_EQ(h->usableSize(b), 24u);

    h->free(b);
    area->depth = 0;
    // The chunk is empty once b is freed, but it is held while depth is above zero. Settling after
    // depth is cleared gives it back.
    h->settleDense(area);
    EXPECT_EQ(area->chunks, nullptr);
    h->freePool(pool);
}

TEST(DenseArea, AHeapGoneWithLiveChunksLeavesNoneOfThemInTheTable)
{
    // Declared outside the inner block so that the address can still be looked up once the heap is
    // gone.
    void* a = nullptr;
    {
        TestHeap h(kHeapGuardCheck, size_t{64} << 20);
        DenseArea* area = h->denseArea(h->allocPool(nullptr));
        ASSERT_NE(area, nullptr);
        area->depth = 1;
        a = h->allocDense(area, 24);
        ASSERT_NE(vx::heap::denseChunkAt(reinterpret_cast<uintptr_t>(a)), nullptr);
    }  // its address space goes back to the system and may serve another heap
    // The block was never freed, so the heap's own end has to clear the entry. A stale one would
    // claim addresses that another heap may receive.
    EXPECT_EQ(vx::heap::denseChunkAt(reinterpret_cast<uintptr_t>(a)), nullptr);
}

}  // namespace
