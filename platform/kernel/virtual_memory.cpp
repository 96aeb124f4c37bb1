#include "platform/kernel/virtual_memory.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/base/error_codes.h"

namespace {

constexpr uintptr_t kPageSize = 4096;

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

bool insideReservation(uintptr_t start, uintptr_t end)
{
    Reservations& r = reservations();
    std::lock_guard guard(r.lock);
    auto it = r.ranges.upper_bound(start);
    if (it == r.ranges.begin())
        return false;
    --it;
    return start >= it->first && end <= it->first + it->second;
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
    if (size > SIZE_MAX - kPageSize) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    if (address == nullptr) {
        size_t length = pageUp(size);
        bool commit = (allocationType & MEM_COMMIT) != 0;
        void* p = mmap(nullptr, length, commit ? prot : PROT_NONE,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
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
    if (!insideReservation(start, end)) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    if (mprotect(reinterpret_cast<void*>(start), end - start, prot) != 0) {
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
