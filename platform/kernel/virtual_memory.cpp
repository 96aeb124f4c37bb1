#include "platform/kernel/virtual_memory.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/base/error_codes.h"

namespace {

constexpr uintptr_t kPageSize = 4096;
constexpr uintptr_t kHugePageSize = uintptr_t{2} << 20;

// Base and size of every live reservation, so that a release can unmap the
// whole range and a commit can be refused outside any reservation.
struct Reservations {
    std::mutex lock;
    std::map<uintptr_t, size_t> ranges;
};

Reservations& reservations()
{
    static Reservations* r = new Reservations;  // lives as long as the process
    return *r;
}

// The reservation holding [start, end), as base and length; length 0 when
// the range is not inside one.
std::pair<uintptr_t, size_t> reservationOf(uintptr_t start, uintptr_t end)
{
    Reservations& r = reservations();
    std::lock_guard guard(r.lock);
    auto it = r.ranges.upper_bound(start);
    if (it == r.ranges.begin())
        return {0, 0};
    --it;
    if (start >= it->first && end <= it->first + it->second)
        return *it;
    return {0, 0};
}

bool insideReservation(uintptr_t start, uintptr_t end)
{
    return reservationOf(start, end).second != 0;
}

int protection(DWORD protect, bool* ok)
{
    *ok = true;
    switch (protect) {
    case PAGE_NOACCESS:
        return PROT_NONE;
    case PAGE_READONLY:
        return PROT_READ;
    case PAGE_READWRITE:
        return PROT_READ | PROT_WRITE;
    case PAGE_EXECUTE:
        return PROT_EXEC;
    case PAGE_EXECUTE_READ:
        return PROT_READ | PROT_EXEC;
    case PAGE_EXECUTE_READWRITE:
        return PROT_READ | PROT_WRITE | PROT_EXEC;
    default:
        *ok = false;
        return PROT_NONE;
    }
}

uintptr_t pageDown(uintptr_t a) { return a & ~(kPageSize - 1); }
uintptr_t pageUp(uintptr_t a) { return (a + kPageSize - 1) & ~(kPageSize - 1); }
uintptr_t hugeDown(uintptr_t a) { return a & ~(kHugePageSize - 1); }
uintptr_t hugeUp(uintptr_t a) { return (a + kHugePageSize - 1) & ~(kHugePageSize - 1); }

// Maps `length` bytes (a multiple of the huge page size) on a huge-page
// boundary and asks for huge pages there: the system backs a granule with one
// when the whole granule is accessible at its first touch.
void* mapHuge(size_t length, int prot)
{
    void* p = mmap(
        nullptr, length + kHugePageSize, prot, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return p;
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = hugeUp(a);
    if (aligned > a)
        munmap(p, aligned - a);
    munmap(reinterpret_cast<void*>(aligned + length), a + kHugePageSize - aligned);
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);  // a hint only
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect)
{
    bool ok = false;
    int prot = protection(protect, &ok);
    if (!ok || size == 0 || (allocationType & ~(MEM_COMMIT | MEM_RESERVE)) != 0 ||
        (allocationType & (MEM_COMMIT | MEM_RESERVE)) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (size > SIZE_MAX - 2 * kHugePageSize) {  // no such range exists
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    if (address == nullptr) {
        const bool huge = size >= kHugePageSize;
        const size_t length = huge ? hugeUp(size) : pageUp(size);
        const int initial = (allocationType & MEM_COMMIT) != 0 ? prot : PROT_NONE;
        void* p = huge
            ? mapHuge(length, initial)
            : mmap(nullptr, length, initial, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        Reservations& r = reservations();
        std::lock_guard guard(r.lock);
        r.ranges[reinterpret_cast<uintptr_t>(p)] = length;
        return p;
    }

    if ((allocationType & MEM_COMMIT) == 0) {
        // Reserving at a chosen address is not offered.
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    uintptr_t start = pageDown(reinterpret_cast<uintptr_t>(address));
    uintptr_t end = pageUp(reinterpret_cast<uintptr_t>(address) + size);
    const auto [base, length] = reservationOf(start, end);
    if (length == 0) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    // In a huge-page reservation read-write pages are committed by whole
    // granules: a granule committed page by page would never get its huge
    // page, and first touches of single pages are what a growing heap pays
    // most for.
    uintptr_t from = start;
    uintptr_t to = end;
    if (length >= kHugePageSize && prot == (PROT_READ | PROT_WRITE)) {
        from = std::max(base, hugeDown(start));
        to = std::min(base + length, hugeUp(end));
    }
    if (mprotect(reinterpret_cast<void*>(from), to - from, prot) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return reinterpret_cast<LPVOID>(start);
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(address);
    if (freeType == MEM_RELEASE) {
        Reservations& r = reservations();
        std::lock_guard guard(r.lock);
        auto it = r.ranges.find(a);
        if (size != 0 || it == r.ranges.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        munmap(address, it->second);
        r.ranges.erase(it);
        return TRUE;
    }
    if (freeType != MEM_DECOMMIT || address == nullptr || size == 0 || size > SIZE_MAX - a) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uintptr_t start = pageDown(a);
    uintptr_t end = pageUp(a + size);
    if (!insideReservation(start, end)) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    void* p = reinterpret_cast<void*>(start);
    // Dropping the pages gives the memory back; the protection makes the range
    // fault like reserved address space.
    if (madvise(p, end - start, MADV_DONTNEED) != 0 || mprotect(p, end - start, PROT_NONE) != 0) {
        SetLastError(osErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL VirtualMovePages(LPVOID from, LPVOID to, SIZE_T size)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(from);
    const uintptr_t b = reinterpret_cast<uintptr_t>(to);
    if (size == 0 || ((a | b | size) & (kPageSize - 1)) != 0 || size > SIZE_MAX - a ||
        size > SIZE_MAX - b || (a < b + size && b < a + size)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!insideReservation(a, a + size) || !insideReservation(b, b + size)) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    // The page tables move; the source keeps its (now empty) mapping, so the
    // reservation never has a hole another mapping could fall into.
    if (mremap(from, size, size, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, to) ==
        MAP_FAILED) {
        SetLastError(osErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
