#include "platform/kernel/virtual_memory.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/base/error_codes.h"

namespace {

constexpr uintptr_t kPageSize = 4096;
constexpr uintptr_t kHugePageSize = uintptr_t{2} << 20;
// Reservations from this size on are backed by huge pages.  A huge page is
// resident as soon as one of its bytes is touched, which only pays in a
// range that a grown heap fills.
constexpr size_t kHugeReservation = size_t{16} << 20;

// Every live reservation, so that a release can unmap the whole range and a
// commit can be refused outside any reservation.  A huge-page reservation
// also knows which of its granules are wholly read-write, so that committing
// pages there again costs no system call.
struct Reservation {
    size_t length;
    std::vector<bool> open;  // per 2 MB granule, in huge-page reservations
};

struct Reservations {
    std::mutex lock;
    std::map<uintptr_t, Reservation> ranges;
};

Reservations& reservations()
{
    static Reservations* r = new Reservations;  // lives as long as the process
    return *r;
}

// The reservation holding [start, end), or null; the caller holds the lock.
std::pair<const uintptr_t, Reservation>* reservationOf(
    Reservations& r, uintptr_t start, uintptr_t end)
{
    auto it = r.ranges.upper_bound(start);
    if (it == r.ranges.begin())
        return nullptr;
    --it;
    if (start >= it->first && end <= it->first + it->second.length)
        return &*it;
    return nullptr;
}

// The granule states of a huge-page reservation that cover [start, end).
std::pair<std::vector<bool>::iterator, std::vector<bool>::iterator> granulesOf(
    std::pair<const uintptr_t, Reservation>& reservation, uintptr_t start, uintptr_t end)
{
    std::vector<bool>& open = reservation.second.open;
    const uintptr_t base = reservation.first;
    return {open.begin() + static_cast<ptrdiff_t>((start - base) / kHugePageSize),
        open.begin() + static_cast<ptrdiff_t>((end - 1 - base) / kHugePageSize) + 1};
}

bool insideReservation(uintptr_t start, uintptr_t end)
{
    Reservations& r = reservations();
    std::lock_guard guard(r.lock);
    return reservationOf(r, start, end) != nullptr;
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
        const bool huge = size >= kHugeReservation;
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
        r.ranges[reinterpret_cast<uintptr_t>(p)] = {
            length, std::vector<bool>(huge ? length / kHugePageSize : 0, initial != PROT_NONE)};
        return p;
    }

    if ((allocationType & MEM_COMMIT) == 0) {
        // Reserving at a chosen address is not offered.
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    const uintptr_t start = pageDown(reinterpret_cast<uintptr_t>(address));
    const uintptr_t end = pageUp(reinterpret_cast<uintptr_t>(address) + size);
    Reservations& r = reservations();
    std::unique_lock guard(r.lock);
    auto* reservation = reservationOf(r, start, end);
    if (!reservation) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    // In a huge-page reservation read-write pages are committed by whole
    // granules: a granule committed page by page would never get its huge
    // page, and first touches of single pages are what a growing heap pays
    // most for.  Its granule states change with the protection, under the
    // lock, so that a granule marked open is never partly closed.
    const bool huge = !reservation->second.open.empty();
    const bool readWrite = prot == (PROT_READ | PROT_WRITE);
    uintptr_t from = start;
    uintptr_t to = end;
    if (huge && readWrite) {
        from = hugeDown(start);
        to = std::min(reservation->first + reservation->second.length, hugeUp(end));
    }
    std::vector<bool>::iterator first, last;
    if (huge) {
        std::tie(first, last) = granulesOf(*reservation, from, to);
        if (readWrite && std::all_of(first, last, [](bool o) { return o; }))
            return reinterpret_cast<LPVOID>(start);
        std::fill(first, last, false);
    } else {
        guard.unlock();
    }
    if (mprotect(reinterpret_cast<void*>(from), to - from, prot) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (huge)
        std::fill(first, last, readWrite);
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
        munmap(address, it->second.length);
        r.ranges.erase(it);
        return TRUE;
    }
    if (freeType != MEM_DECOMMIT || address == nullptr || size == 0 || size > SIZE_MAX - a) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const uintptr_t start = pageDown(a);
    const uintptr_t end = pageUp(a + size);
    Reservations& r = reservations();
    std::unique_lock guard(r.lock);
    auto* reservation = reservationOf(r, start, end);
    if (!reservation) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    if (reservation->second.open.empty()) {
        guard.unlock();
    } else {
        const auto [first, last] = granulesOf(*reservation, start, end);
        std::fill(first, last, false);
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
