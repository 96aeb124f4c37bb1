/*
 * Keeps every block behind a header whose magic value tells fixed from moveable. A handle is the
 * address just past that header; for a fixed block this is also the address of its bytes, while a
 * moveable block can have its bytes reallocated without the handle changing. Calls that take a
 * handle find the header again by stepping back from it, under one mutex shared by all blocks. The
 * lock count is only reported to callers: neither freeing nor resizing looks at it.
 */
#include "platform/kernel/global_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <malloc.h>

#include "platform/base/error_codes.h"

namespace {

constexpr uint32_t kFixedMagic = 0x58464D47;     // "GMFX"
constexpr uint32_t kMoveableMagic = 0x564D4D47;  // "GMMV"

// Lies in front of every handle.  A fixed block's bytes follow it; a
// moveable block's bytes are a separate allocation that `data` points to.
struct alignas(16) GlobalHeader {
    uint32_t magic;
    uint32_t lockCount;
    size_t size;
    size_t capacity;
    void* data;
};
// A multiple of 16 keeps the address after the header aligned like the header itself, which
// headerOf relies on.
static_assert(sizeof(GlobalHeader) == 32);

std::mutex& globalLock()
{
    static std::mutex m;
    return m;
}

GlobalHeader* headerOf(HGLOBAL mem)
{
    // Null and misaligned values are refused before the magic is read. The caller holds
    // globalLock.
    if (mem == nullptr || reinterpret_cast<uintptr_t>(mem) % alignof(GlobalHeader) != 0)
        return nullptr;
    auto* h = static_cast<GlobalHeader*>(mem) - 1;
    if (h->magic != kFixedMagic && h->magic != kMoveableMagic)
        return nullptr;
    return h;
}

HGLOBAL newFixed(SIZE_T bytes, bool zero)
{
    // Keeps the sum below from wrapping around to a small allocation.
    if (bytes > SIZE_MAX - sizeof(GlobalHeader))
        return nullptr;
    auto* h = static_cast<GlobalHeader*>(std::malloc(sizeof(GlobalHeader) + bytes));
    if (!h)
        return nullptr;
    h->magic = kFixedMagic;
    h->lockCount = 0;
    h->size = bytes;
    // malloc may grant more than was asked for; recording the real room lets GlobalReAlloc grow
    // the block in place.
    h->capacity = malloc_usable_size(h) - sizeof(GlobalHeader);
    h->data = h + 1;
    if (zero)
        std::memset(h->data, 0, bytes);
    return h + 1;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    bool zero = (flags & GMEM_ZEROINIT) != 0;
    if ((flags & GMEM_MOVEABLE) == 0) {
        HGLOBAL mem = newFixed(bytes, zero);
        if (!mem)
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return mem;
    }
    auto* h = static_cast<GlobalHeader*>(std::malloc(sizeof(GlobalHeader)));
    // For 0 bytes no data is allocated, and the null pointer then does not count as a failure.
    void* data = bytes ? (zero ? std::calloc(1, bytes) : std::malloc(bytes)) : nullptr;
    if (!h || (bytes && !data)) {
        // One of the two allocations may have succeeded; free ignores the null one.
        std::free(h);
        std::free(data);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    h->magic = kMoveableMagic;
    h->lockCount = 0;
    h->size = bytes;
    h->capacity = bytes;
    h->data = data;
    return h + 1;
}

LPVOID GlobalLock(HGLOBAL mem)
{
    std::lock_guard guard(globalLock());
    GlobalHeader* h = headerOf(mem);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (h->magic == kFixedMagic)
        return h->data;
    if (!h->data)
        return nullptr;  // a moveable block of 0 bytes has nothing to lock
    ++h->lockCount;
    return h->data;
}

BOOL GlobalUnlock(HGLOBAL mem)
{
    std::lock_guard guard(globalLock());
    GlobalHeader* h = headerOf(mem);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (h->lockCount == 0) {  // a fixed block never counts locks
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    // After two locks, the first unlock answers TRUE and the second FALSE with ERROR_SUCCESS, so
    // callers need the last error to tell this from a failure.
    if (--h->lockCount == 0) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

HGLOBAL GlobalFree(HGLOBAL mem)
{
    if (mem == nullptr)
        return nullptr;
    std::lock_guard guard(globalLock());
    GlobalHeader* h = headerOf(mem);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return mem;
    }
    // A fixed block's data lies inside the header's own allocation and must not be freed
    // separately.
    if (h->magic == kMoveableMagic)
        std::free(h->data);
    h->magic = 0;
    std::free(h);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL mem)
{
    std::lock_guard guard(globalLock());
    GlobalHeader* h = headerOf(mem);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return h->size;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags)
{
    std::lock_guard guard(globalLock());
    GlobalHeader* h = headerOf(mem);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    bool zero = (flags & GMEM_ZEROINIT) != 0;
    size_t old = h->size;

    if (h->magic == kMoveableMagic) {
        void* data = nullptr;
        if (bytes) {
            // A failed realloc leaves the old bytes in place, and the header is not yet changed,
            // so the block stays usable.
            data = std::realloc(h->data, bytes);
            if (!data) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
        } else {
            // Size 0 frees the bytes and leaves data null; the handle lives on and can grow again
            // later.
            std::free(h->data);
        }
        if (zero && bytes > old)
            std::memset(static_cast<char*>(data) + old, 0, bytes - old);
        h->data = data;
        h->size = bytes;
        h->capacity = bytes;
        return mem;
    }

    // Capacity stays as it is when the size shrinks, so a block cut from 100 to 40 bytes can
    // return to 100 in place.
    if (bytes <= h->capacity) {
        if (zero && bytes > old)
            std::memset(static_cast<char*>(h->data) + old, 0, bytes - old);
        h->size = bytes;
        return mem;
    }
    // Moving a fixed block changes its handle, so the caller has to permit it.
    if ((flags & GMEM_MOVEABLE) == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HGLOBAL moved = newFixed(bytes, false);
    if (!moved) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Here bytes exceeds the capacity, which is at least old, so the copy fits and the subtraction
    // below cannot wrap.
    std::memcpy(moved, h->data, old);
    if (zero)
        std::memset(static_cast<char*>(moved) + old, 0, bytes - old);
    h->magic = 0;
    std::free(h);
    return moved;
}
