/*
 * Finds or makes the entries and row instances behind a parent report's children, and destroys the
 * children with the store. rfNestedStoreOf is the way in and, when asked to create, makes the link
 * first and then the store. From the store the path runs to a control's entry, and from that entry
 * to the instance of one parent row.
 */
#include "engine/nested/nested_store.h"

#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/layout/nested_link.h"
#include "engine/model/report_object.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

// A child goes with its hidden window when it has one (the window takes
// its report with it), else by itself.
void destroyChild(RFReportRecord* child)
{
    if (!child)
        return;
    if (child->window && IsWindow(child->window))
        DestroyWindow(child->window);
    else
        rfDestroyReport(child);
}

}  // namespace

RFNestedStore::~RFNestedStore()
{
    for (auto& entry : controls_)
        destroyChild(entry->child);
}

RFNestedControl& RFNestedStore::ControlOf(RFObjectRecord* control)
{
    if (RFNestedControl* found = FindControl(control))
        return *found;
    // Entries are allocated singly, so a reference handed out earlier stays valid when the vector
    // grows.
    controls_.push_back(std::make_unique<RFNestedControl>());
    controls_.back()->control = control;
    return *controls_.back();
}

void RFNestedStore::Reset(RFNestedControl& entry)
{
    destroyChild(entry.child);
    // The assignment below clears every field, dropping the instances and `last` with them, so the
    // control is saved first to keep the entry findable.
    RFObjectRecord* control = entry.control;
    entry = RFNestedControl();
    entry.control = control;
}

RFNestedControl* RFNestedStore::FindControl(const RFObjectRecord* control)
{
    for (auto& entry : controls_)
        if (entry->control == control)
            return entry.get();
    return nullptr;
}

RFNestedInstance* RFNestedStore::InstanceOf(RFNestedControl& entry, int32_t row, bool create)
{
    RFTableRecord* table = parent_->table;
    RFRowRecord* key = table && table->primary ? table->primary->Row(row) : nullptr;
    if (!key)
        return nullptr;
    const int32_t id = key->trailer ? key->trailer->rowId : 0;
    auto found = entry.instances.find(key);
    // The address alone is no proof of the same row, so the id must match too. The row may have
    // moved since, hence the refreshed parentRow.
    if (found != entry.instances.end() && found->second->rowId == id) {
        found->second->parentRow = row;
        return found->second.get();
    }
    if (!create)
        return nullptr;
    if (found != entry.instances.end()) {
        // `last` would dangle once the stale instance is erased.
        if (entry.last == found->second.get())
            entry.last = nullptr;
        entry.instances.erase(found);
    }
    auto made = std::make_unique<RFNestedInstance>();
    made->parentRow = row;
    made->rowId = id;
    RFNestedInstance* instance = made.get();
    entry.instances.emplace(key, std::move(made));
    return instance;
}

RFNestedStore* rfNestedStoreOf(RFReportRecord* report, bool create)
{
    if (!report)
        return nullptr;
    auto* link = static_cast<RFNestedLink*>(report->nestedLink);
    if (!link && create) {
        link = static_cast<RFNestedLink*>(memAlloc(report->context, sizeof(RFNestedLink), nullptr));
        if (!link)
            return nullptr;
        // Zeroed memory gives a null store pointer and no flags.
        std::memset(link, 0, sizeof(RFNestedLink));
        report->nestedLink = link;
    }
    if (!link)
        return nullptr;
    // A link can exist without a store; without `create` the answer is then null.
    if (!link->instances && create)
        link->instances = new RFNestedStore(report);
    return static_cast<RFNestedStore*>(link->instances);
}

void rfNestedFreeStore(RFReportRecord* report)
{
    auto* link = report ? static_cast<RFNestedLink*>(report->nestedLink) : nullptr;
    if (!link || !link->instances)
        return;
    delete static_cast<RFNestedStore*>(link->instances);
    link->instances = nullptr;
}
