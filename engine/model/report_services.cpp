/*
 * Allocates services from the engine heap and fills or empties the report object's slots.
 * CreateServices skips filled slots, so it can be called again once more factories are registered.
 */
#include "engine/model/report_services.h"

#include "runtime/memory/heap.h"

void* RFService::operator new(size_t size) noexcept
{
    static const VxTypeRecord record{
        "RFService", "RFService::new", "RFService::delete", __FILE__, __LINE__};
    return VxHeap_alloc(size, &record, nullptr);
}

void RFService::operator delete(void* block) noexcept { VxHeap_free(block); }

namespace {

template <typename Service>
void make(RFOwner<Service>& slot, RFReportflow* owner)
{
    if (!slot) {
        // Without a factory, or when it answers null, the slot stays empty and the next
        // CreateServices tries again.
        if (RFServiceFactory<Service> factory = RFServiceRegistry<Service>::factory)
            slot.reset(factory(owner));
    }
}

}  // namespace

void RFReportServices::CreateServices()
{
    make(dropChild_, owner_);
    make(print_, owner_);
    make(view_, owner_);
    make(edit_, owner_);
    make(grid_, owner_);
}

void RFReportServices::DestroyServices()
{
    grid_.reset();
    edit_.reset();
    dropChild_.reset();
    print_.reset();
    view_.reset();
}
