/*
 * Walks address ranges through their states: reserved, committed, decommitted and released.
 * Contents written in one step are looked for in a later one, which shows whether pages were kept,
 * zeroed or moved. Accesses that must fault run as death tests, in a child process, so the mapping
 * in the test itself stays usable. A reservation is released by its base address at the end.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/kernel/virtual_memory.h"

namespace {

TEST(VirtualMemory, ReservedPagesAreCommittedDecommittedAndReleased)
{
    // Reserves five pages of address space only; nothing can be read or written before a commit.
    auto* base = static_cast<char*>(VirtualAlloc(nullptr, 5 * 4096, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % 4096, 0u);

    // Committing rounds out to whole pages and yields zeroed memory.
    EXPECT_EQ(VirtualAlloc(base + 4096 + 10, 100, MEM_COMMIT, PAGE_READWRITE), base + 4096);
    // The request covered bytes 4106 to 4205, yet the page is readable from its first byte.
    EXPECT_EQ(base[4096], 0);
    // A non-zero fill, so that kept contents can be told from fresh zeroes.
    std::memset(base + 4096, 7, 4096);
    // Committing again keeps the contents.
    ASSERT_NE(VirtualAlloc(base + 4096, 8192, MEM_COMMIT, PAGE_READWRITE), nullptr);
    // The second commit spans two pages: the last byte of the old one keeps its 7, and the newly
    // added one reads zero.
    EXPECT_EQ(base[4096 + 4095], 7);
    EXPECT_EQ(base[8192], 0);

    EXPECT_EQ(VirtualFree(base + 4096, 4096, MEM_DECOMMIT), TRUE);
    ASSERT_NE(VirtualAlloc(base + 4096, 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(base[4096], 0);  // the old contents are gone

    EXPECT_EQ(VirtualFree(base, 4096, MEM_RELEASE), FALSE);  // release takes size 0
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(VirtualFree(base + 4096, 0, MEM_RELEASE), FALSE);  // only the base
    EXPECT_EQ(VirtualFree(base, 0, MEM_RELEASE), TRUE);
    // After the release the address belongs to no reservation, so a commit there has nothing to
    // work on.
    EXPECT_EQ(VirtualAlloc(base, 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
}

TEST(VirtualMemory, ReserveAndCommitAtOnce)
{
    auto* p =
        static_cast<char*>(VirtualAlloc(nullptr, 100, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(p, nullptr);
    // 100 bytes were asked for, but the last byte of the page is usable too.
    p[4095] = 1;
    EXPECT_EQ(VirtualFree(p, 0, MEM_RELEASE), TRUE);
    // Refused in turn: a zero size, no allocation type, and a protection value that is not known.
    EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_RESERVE, PAGE_READWRITE), nullptr);
    EXPECT_EQ(VirtualAlloc(nullptr, 4096, 0, PAGE_READWRITE), nullptr);
    EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_RESERVE, 0x1234), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(VirtualMemory, UncommittedPagesFault)
{
    // Volatile keeps the compiler from dropping the stores that are meant to fault.
    auto* base =
        static_cast<volatile char*>(VirtualAlloc(nullptr, 8192, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(base, nullptr);
    EXPECT_DEATH(base[10] = 1, "");
    VirtualAlloc(const_cast<char*>(base), 8192, MEM_COMMIT, PAGE_READWRITE);
    // Only the second page is given back, and the write below aims at it.
    VirtualFree(const_cast<char*>(base) + 4096, 4096, MEM_DECOMMIT);
    EXPECT_DEATH(base[4096 + 10] = 1, "");
    VirtualFree(const_cast<char*>(base), 0, MEM_RELEASE);
}

TEST(VirtualMemory, LargeReservationsCommitWholeGranules)
{
    // 2 MiB. A reservation this large is aligned to the granule and committed by whole granules,
    // unlike the small ones above.
    constexpr size_t kGranule = size_t{2} << 20;
    auto* base = static_cast<volatile char*>(
        VirtualAlloc(nullptr, 9 * kGranule + 100, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % kGranule, 0u);
    char* b = const_cast<char*>(base);

    // Committing one page of the second granule answers that page and
    // makes the whole granule usable; the first stays reserved.
    EXPECT_EQ(VirtualAlloc(b + kGranule + 4096 + 10, 100, MEM_COMMIT, PAGE_READWRITE),
        b + kGranule + 4096);
    // The first byte of the granule lies before the page that was asked for, and the write below
    // hits the granule's last byte.
    EXPECT_EQ(base[kGranule], 0);
    base[2 * kGranule - 1] = 5;
    // One byte below the granule is still only reserved.
    EXPECT_DEATH(base[kGranule - 1] = 1, "");

    // The granule past the requested size is part of the reservation.
    ASSERT_NE(VirtualAlloc(b + 9 * kGranule, 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
    // 9 granules and 100 bytes round up to 10, so the last valid offset is 10 * kGranule - 1.
    base[10 * kGranule - 1] = 1;

    // Decommitting gives single pages back: they fault, and read as zero
    // once committed again.
    EXPECT_EQ(VirtualFree(b + 2 * kGranule - 4096, 4096, MEM_DECOMMIT), TRUE);
    EXPECT_DEATH(base[2 * kGranule - 1] = 1, "");
    // This asks for the first page of the granule, but the decommitted last page comes back as
    // well. Its zero shows that the 5 written earlier is gone.
    ASSERT_NE(VirtualAlloc(b + kGranule, 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(base[2 * kGranule - 1], 0);
    EXPECT_EQ(VirtualFree(b, 0, MEM_RELEASE), TRUE);
}

TEST(VirtualMemory, CommittedPagesMoveWithoutCopying)
{
    auto* a = static_cast<char*>(VirtualAlloc(nullptr, 8 * 4096, MEM_RESERVE, PAGE_NOACCESS));
    auto* b = static_cast<char*>(VirtualAlloc(nullptr, 8 * 4096, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(VirtualAlloc(a, 8 * 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
    ASSERT_NE(VirtualAlloc(b, 8 * 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
    // 251 does not divide the page size, so the pattern differs from page to page (the second
    // starts at 4096 % 251 = 80) and pages moved in the wrong order would show.
    for (int i = 0; i < 4 * 4096; ++i)
        a[4096 + i] = static_cast<char>(i % 251);
    b[0] = 9;

    // The move may be refused, and both outcomes are accepted. A caller must therefore be ready to
    // copy instead.
    if (VirtualMovePages(a + 4096, b + 4096, 4 * 4096)) {
        bool same = true;
        for (int i = 0; i < 4 * 4096; ++i)
            same = same && b[4096 + i] == static_cast<char>(i % 251);
        EXPECT_TRUE(same);
        EXPECT_EQ(b[0], 9);     // pages outside the range stay
        EXPECT_EQ(a[4096], 0);  // the source stays committed, empty
        EXPECT_EQ(a[5 * 4096 - 1], 0);
        // The emptied source must still be writable; a fault here would end the test.
        a[4096] = 1;
    } else {
        // The pattern put 3 at this offset.
        EXPECT_EQ(a[4096 + 3], 3);  // refused: nothing changed
    }

    // Unaligned, overlapping or unreserved ranges are refused.
    EXPECT_EQ(VirtualMovePages(a + 10, b + 4096, 4096), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The ranges share the second page of a, and the next call has a zero size.
    EXPECT_EQ(VirtualMovePages(a, a + 4096, 2 * 4096), FALSE);
    EXPECT_EQ(VirtualMovePages(a, b, 0), FALSE);
    // Pages 6 to 9 run past the eight pages of a, while pages 4 to 7 of b fit exactly. The error
    // therefore concerns the address, not the arguments' form.
    EXPECT_EQ(VirtualMovePages(a + 6 * 4096, b + 4 * 4096, 4 * 4096), FALSE);  // past a
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
    VirtualFree(a, 0, MEM_RELEASE);
    VirtualFree(b, 0, MEM_RELEASE);
}

}  // namespace
