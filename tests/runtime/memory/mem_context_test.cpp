/*
 * Exercises memory contexts: their creation, the routing of allocations to sub-pools, resizing,
 * sub-pool names and the statistics. The fixture makes one context per test and destroys it
 * afterwards. A context keeps its sub-pools in a circular, doubly linked ring that starts at a
 * default node standing for the main pool. Passing a null sub-pool means that default, and many
 * checks read the ring and the pool fields directly, so they depend on the layout of those
 * structures.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "runtime/memory/heap.h"
#include "runtime/memory/mem_context.h"

namespace {

std::u16string nameOf(const MemSubPool* node) { return std::u16string(node->name); }

class MemContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = memContextCreate(0);
        // A fatal failure here skips the test body, so the tests can use ctx without checking it.
        ASSERT_NE(ctx, nullptr);
    }
    // Most tests leave blocks and sub-pools alive, so the expected 1 also checks that a context
    // can be destroyed while it still holds them.
    void TearDown() override { EXPECT_EQ(memContextDestroy(ctx), 1); }
    MemContext* ctx = nullptr;
};

TEST_F(MemContextTest, IsMadeWithItsDefaultSubPool)
{
    EXPECT_EQ(ctx->blockSize, 16384u);
    EXPECT_EQ(ctx->subPoolFlags, 0x8000u);
    // With no other sub-pool, the default node is its own successor.
    EXPECT_EQ(ctx->ring->next, ctx->ring);
    EXPECT_EQ(ctx->ring->pool, ctx->mainPool);
    // The main pool carries bit 0x2 on top of the 0x8000 that the context hands to its sub-pools.
    EXPECT_EQ(ctx->mainPool->flags, 0x8002u);
    EXPECT_EQ(ctx->mainPool->fixedBlockSize, 8);
    EXPECT_EQ(ctx->mainPool->limit, 0u);
    EXPECT_EQ(nameOf(ctx->ring), u"@SP@<default>");
    MemContext* sized = memContextCreateEx(4000, 1);
    EXPECT_EQ(sized->blockSize, 4000u);
    EXPECT_EQ(sized->mainPool->blockSize, 4000u);
    memContextDestroy(sized);
}

TEST_F(MemContextTest, RoutesAllocationsBySizeAndSubPool)
{
    EXPECT_EQ(memAlloc(ctx, 0, nullptr), nullptr);

    void* tiny = memAlloc(ctx, 5, nullptr);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(memSize(ctx, tiny), 8u);  // the fixed-size allocator's 8 bytes

    MemSubPool* sub = memSubPoolCreate(ctx);
    ASSERT_NE(sub, nullptr);
    void* inSub = memAlloc(ctx, 5, sub);
    ASSERT_NE(inSub, nullptr);
    EXPECT_EQ(memSize(ctx, inSub), 8u);              // class 8 holds 5 bytes
    EXPECT_EQ(poolByteCount(sub->pool), 128u + 8u);  // its name buffer and the block

    void* big = memAlloc(ctx, 100, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(memSize(ctx, big), 128u);
    std::memset(big, 0x5A, 100);

    MemContext* other = memContextCreate(0);
    EXPECT_EQ(memFree(other, big), 1);  // any context frees any block
    EXPECT_EQ(memFree(other, nullptr), 0);
    memContextDestroy(other);
}

TEST_F(MemContextTest, ReallocAllocatesFreesAndMoves)
{
    void* block = memRealloc(ctx, nullptr, 40, nullptr);
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "0123456789abcdefghij", 20);
    // The block handed out for 40 bytes can serve 45, so the pointer stays. 10000 bytes cannot be
    // served there, so the block moves and its contents are copied.
    void* same = memRealloc(ctx, block, 45, nullptr);
    EXPECT_EQ(same, block);
    void* moved = memRealloc(ctx, block, 10000, nullptr);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, block);
    EXPECT_EQ(std::memcmp(moved, "0123456789abcdefghij", 20), 0);
    // A size of zero frees the block and answers null, so moved must not be used afterwards.
    EXPECT_EQ(memRealloc(ctx, moved, 0, nullptr), nullptr);
}

TEST_F(MemContextTest, SubPoolsJoinTheRingAndDieAlone)
{
    MemSubPool* a = memSubPoolCreate(ctx);
    MemSubPool* b = memSubPoolCreateAlt(ctx);
    ASSERT_TRUE(a && b);
    // New nodes go in directly behind the default one, so the ring runs from default to b to a and
    // back, the reverse of the order of creation.
    EXPECT_EQ(ctx->ring->next, b);  // linked right after the default node
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(a->next, ctx->ring);
    EXPECT_EQ(ctx->ring->previous, a);
    EXPECT_EQ(nameOf(a), u"@SP@<none>");
    EXPECT_EQ(a->pool->flags, 0x8000u);
    EXPECT_EQ(a->pool->blockSize, 16384u);
    EXPECT_EQ(a->pool->limit, 0u);

    auto* kept = static_cast<char*>(memAlloc(ctx, 64, nullptr));
    auto* keptB = static_cast<char*>(memAlloc(ctx, 64, b));
    std::memset(kept, 'k', 64);
    std::memset(keptB, 'b', 64);
    // Gives the doomed sub-pool a hundred blocks, from 32 to 131 bytes, so that destroying it has
    // blocks of many sizes to release.
    for (int i = 0; i < 100; ++i)
        ASSERT_NE(memAlloc(ctx, 32 + i, a), nullptr);
    memSubPoolDestroy(ctx, a);
    EXPECT_EQ(ctx->ring->next, b);
    EXPECT_EQ(b->next, ctx->ring);
    // The fill patterns show that destroying a left the blocks of the default pool and of b
    // untouched.
    EXPECT_EQ(std::string(kept, 64), std::string(64, 'k'));
    EXPECT_EQ(std::string(keptB, 64), std::string(64, 'b'));

    memSubPoolDestroy(ctx, ctx->ring);  // the default node stays
    memSubPoolDestroy(ctx, nullptr);
    EXPECT_EQ(ctx->ring->next, b);
}

TEST_F(MemContextTest, SubPoolNamesKeepThePrefixAnd59Characters)
{
    MemSubPool* sub = memSubPoolCreate(ctx);
    memSubPoolSetName(ctx, sub, u"tblGroupSort");
    EXPECT_EQ(nameOf(sub), u"@SP@tblGroupSort");
    std::u16string seventy(70, u'x');
    for (size_t i = 0; i < seventy.size(); ++i)
        seventy[i] = static_cast<char16_t>(u'A' + i % 26);
    memSubPoolSetName(ctx, sub, seventy.c_str());
    // The prefix takes 4 characters, the name 59 and the terminator 1. These 64 units of 2 bytes
    // fill the 128-byte name buffer, so the last 11 of the 70 letters are cut off.
    EXPECT_EQ(nameOf(sub), u"@SP@" + seventy.substr(0, 59));
    // A null sub-pool names the default node.
    memSubPoolSetName(ctx, nullptr, u"main");
    EXPECT_EQ(nameOf(ctx->ring), u"@SP@main");
}

TEST_F(MemContextTest, StatsAddTheByteCountersOfEveryPool)
{
    MemSubPool* subs[3] = {memSubPoolCreate(ctx), memSubPoolCreate(ctx), memSubPoolCreate(ctx)};
    memAlloc(ctx, 100, subs[0]);
    memAlloc(ctx, 1000, subs[1]);
    memAlloc(ctx, 20, subs[2]);
    size_t expected = poolByteCount(ctx->mainPool);
    for (MemSubPool* s : subs)
        expected += poolByteCount(s->pool);
    MemStats stats;
    memContextStats(ctx, &stats);
    EXPECT_EQ(stats.poolBytes, expected);
    EXPECT_EQ(stats.total, expected);
    EXPECT_EQ(stats.total2, expected);
    EXPECT_EQ(stats.count, 0u);
    EXPECT_EQ(stats.inUse, 0u);
    EXPECT_EQ(stats.free, 0u);
    // The requests of 100, 1000 and 20 bytes count as 128, 1024 and 24. This is a lower bound
    // only, because the name buffers of the sub-pools are counted as well.
    EXPECT_GE(expected, 128u + 1024u + 24u);
    // A new block size also reaches pools that already exist, the sub-pools as well as the main
    // pool.
    EXPECT_EQ(memContextSetBlockSize(ctx, 2048), 1);
    EXPECT_EQ(subs[2]->pool->blockSize, 2048u);
    EXPECT_EQ(ctx->mainPool->blockSize, 2048u);
    EXPECT_EQ(memContextControl(ctx, nullptr, 7), 1);
}

}  // namespace
