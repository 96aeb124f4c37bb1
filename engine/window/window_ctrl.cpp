/*
 * Gives window control objects their storage on the engine's heap, with one static type record
 * describing the allocations.
 */
#include "engine/window/window_ctrl.h"

#include "runtime/memory/heap.h"

void* RFCtrl::operator new(size_t size) noexcept
{
    static const VxTypeRecord record{"RFCtrl", "RFCtrl::new", "RFCtrl::delete", __FILE__, __LINE__};
    return VxHeap_alloc(size, &record, nullptr);
}

void RFCtrl::operator delete(void* block) noexcept { VxHeap_free(block); }
