/*
 * Checks the GlobalAlloc family on its two kinds of memory. A fixed block is its own address, so
 * locking returns the same pointer; a moveable block sits behind a separate handle, and the
 * pointer has to come from GlobalLock. Each test follows blocks from allocation to GlobalFree, and
 * reads GetLastError directly after the call that set it.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/kernel/global_memory.h"

namespace {

TEST(GlobalMemory, FixedBlocksAreTheirOwnAddress)
{
    HGLOBAL mem = GlobalAlloc(GPTR, 100);
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(GlobalLock(mem), mem);
    EXPECT_EQ(GlobalSize(mem), 100u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(static_cast<char*>(mem)[i], 0);
    // A fixed block keeps no lock count, so even the unlock that follows a successful GlobalLock
    // reports that nothing was locked.
    EXPECT_EQ(GlobalUnlock(mem), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    std::memset(mem, 'f', 100);

    HGLOBAL same = GlobalReAlloc(mem, 50, 0);  // shrinking stays in place
    EXPECT_EQ(same, mem);
    EXPECT_EQ(GlobalSize(mem), 50u);
    EXPECT_EQ(GlobalReAlloc(mem, 100000, 0), nullptr);  // cannot move without GMEM_MOVEABLE
    // The refused call before this must leave the block intact, since it is resized again here.
    // Byte 50 held 'f' before the shrink, so zeroing has to start at the current size of 50, not
    // at the first size of 100.
    HGLOBAL moved = GlobalReAlloc(mem, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(static_cast<char*>(moved)[49], 'f');
    EXPECT_EQ(static_cast<char*>(moved)[50], 0);
    EXPECT_EQ(static_cast<char*>(moved)[99999], 0);
    EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(GlobalMemory, MoveableBlocksAreLockedThroughTheirHandle)
{
    HGLOBAL mem = GlobalAlloc(GHND, 64);
    ASSERT_NE(mem, nullptr);
    auto* p = static_cast<char*>(GlobalLock(mem));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), mem);
    EXPECT_EQ(p[63], 0);
    EXPECT_EQ(GlobalLock(mem), p);
    EXPECT_EQ(GlobalUnlock(mem), TRUE);   // still locked once
    EXPECT_EQ(GlobalUnlock(mem), FALSE);  // now unlocked
    // FALSE has two meanings, told apart by the last error: ERROR_SUCCESS when the count has just
    // reached zero, ERROR_NOT_LOCKED when it already was zero.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(GlobalUnlock(mem), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

    std::memcpy(p, "moveable", 8);
    EXPECT_EQ(GlobalReAlloc(mem, 1 << 20, GMEM_ZEROINIT), mem);  // the handle stays
    auto* grown = static_cast<char*>(GlobalLock(mem));
    EXPECT_EQ(std::memcmp(grown, "moveable", 8), 0);
    EXPECT_EQ(grown[(1 << 20) - 1], 0);
    EXPECT_EQ(GlobalSize(mem), size_t{1} << 20);
    GlobalUnlock(mem);
    EXPECT_EQ(GlobalFree(mem), nullptr);

    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    // Zero bytes still give a valid handle that must be freed, though there is no memory to lock.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    GlobalFree(empty);
}

TEST(GlobalMemory, SizesAreNotTruncated)
{
#if !defined(VX_ADDRESS_SANITIZER)
    // Cut to 32 bits, this size would come back as 16.
    const size_t big = (size_t{1} << 32) + 16;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, big);
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(GlobalSize(mem), big);
    GlobalFree(mem);
#endif
    alignas(16) char notAHandle[64] = {};
    EXPECT_EQ(GlobalSize(notAHandle + 32), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // GlobalFree hands the handle back on failure and returns null on success.
    EXPECT_EQ(GlobalFree(notAHandle + 32), notAHandle + 32);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

}  // namespace
