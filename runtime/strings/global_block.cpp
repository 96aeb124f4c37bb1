/*
 * Hands out locked global memory whose handle can be found again from the address alone.
 * osGlobalAlloc stores the handle in front of the usable bytes, and osGlobalFree gets it back
 * through osGlobalHandle.
 */
#include "runtime/strings/global_block.h"

#include <cstring>

#include "platform/kernel/global_memory.h"

namespace {

// The header is one handle wide.
constexpr size_t kHeader = sizeof(HGLOBAL);

}  // namespace

void* osGlobalAlloc(size_t size)
{
    // Without this the sum could wrap and give a block far too small.
    if (size > SIZE_MAX - kHeader)
        return nullptr;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size + kHeader);
    if (handle == nullptr)
        return nullptr;
    auto* base = static_cast<unsigned char*>(GlobalLock(handle));
    if (base == nullptr) {
        GlobalFree(handle);
        return nullptr;
    }
    std::memcpy(base, &handle, kHeader);
    return base + kHeader;
}

HGLOBAL osGlobalHandle(const void* block)
{
    HGLOBAL handle;
    // The address must be one that osGlobalAlloc or osGlobalLock answered; null is not tested
    // here.
    std::memcpy(&handle, static_cast<const unsigned char*>(block) - kHeader, kHeader);
    return handle;
}

void osGlobalFree(void* block)
{
    if (block == nullptr)
        return;
    HGLOBAL handle = osGlobalHandle(block);
    // Undoes the lock taken by osGlobalAlloc; a call of osGlobalLock adds a further one.
    GlobalUnlock(handle);
    GlobalFree(handle);
}

void* osGlobalLock(HGLOBAL handle)
{
    auto* base = static_cast<unsigned char*>(GlobalLock(handle));
    return base != nullptr ? base + kHeader : nullptr;
}
