// The control interface's state per report, and the watches that learn of
// a report destroyed during an event.

#include "engine/api/interface_state.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "engine/api/host_notify.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/report_window_link.h"
#include "engine/data/focus_cell.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

// Guards g_states and is not recursive, so code that holds it must not call rfInterfaceState,
// which may lock it too.
std::mutex g_statesLock;
std::unordered_map<const RFReportRecord*, RFInterfaceState*> g_states;
using rf_interface_detail::stateChanges;
struct LastAnswer {
    const RFReportRecord* record = nullptr;
    RFInterfaceState* state = nullptr;
    uint64_t changes = 0;
};
// Holds only states that were found. A null answer is not kept, so asking about an unknown record
// takes the lock each time.
thread_local LastAnswer g_last;

void forget(RFReportRecord* record)
{
    // Runs before the map is searched, so watches hear of reports that never had a state as well.
    RFReportWatch::ReportDestroyed(record);
    std::lock_guard<std::mutex> lock(g_statesLock);
    auto found = g_states.find(record);
    if (found == g_states.end())
        return;
    // The port is the report object's receiver only while the state lives.
    if (record->object && record->object->HostEvents() == found->second->port)
        record->object->SetHostEvents(nullptr);
    // The bitmap is a GDI object, which freeing the report's memory context does not delete, so it
    // is dropped while the state can still be read.
    vx::gdi::dropHeld(found->second->indicatorBitmap);
    g_states.erase(found);
    stateChanges.fetch_add(1, std::memory_order_release);
}

}  // namespace

RFInterfaceState* rfInterfaceState(const RFReportRecord* record)
{
    if (!record)
        return nullptr;
    // Read before the map is searched: if a report comes or goes meanwhile, the saved count is
    // already old and the next call searches again.
    const uint64_t changes = stateChanges.load(std::memory_order_acquire);
    if (g_last.record == record && g_last.changes == changes)
        return g_last.state;
    std::lock_guard<std::mutex> lock(g_statesLock);
    auto found = g_states.find(record);
    if (found == g_states.end())
        return nullptr;
    g_last = {record, found->second, changes};
    return found->second;
}

int32_t rfCurrentRowOf(RFReportRecord* record)
{
    // The state is looked up first because a destroyed report's record must not be read. Only a
    // known one has its focus read.
    return rfInterfaceState(record) ? record->focus.row : RF_NO_ROW;
}

int32_t rfCurrentColumnOf(RFReportRecord* record)
{
    return rfInterfaceState(record) ? record->focus.column : 0;
}

namespace rf_interface_detail {

// Raised whenever a report is forgotten or made known: a thread's last
// answers stay good while the count has not moved, so a host's loop of
// calls on one report looks its state up once.
std::atomic<uint64_t> stateChanges{0};

RFInterfaceState* lookUpWindow(HWND window)
{
    // Both counts are taken before the lookup, so a change during it makes the kept answer stale.
    // A null answer is kept too, as attaching a report raises the count.
    const uint64_t words = vx::window::wordsGeneration();
    const uint64_t changes = stateChanges.load(std::memory_order_acquire);
    RFInterfaceState* state = rfInterfaceState(rfFromWindow(window));
    lastWindow = {window, words, changes, state};
    return state;
}

}  // namespace rf_interface_detail

RFInterfaceState* rfControlAttach(RFReportRecord* record)
{
    // Comparing four bytes includes the terminator, so a longer signature that starts with "vrf"
    // is refused.
    if (!record || std::memcmp(record->signature, "vrf", 4) != 0 || !record->context)
        return nullptr;
    if (RFInterfaceState* known = rfInterfaceState(record))
        return known;
    void* block = memAlloc(record->context, sizeof(RFInterfaceState), nullptr);
    if (!block)
        return nullptr;
    // Zero means none for most members. Those whose neutral value differs, such as the masks and
    // the anchor, are set below.
    std::memset(block, 0, sizeof(RFInterfaceState));
    auto* state = static_cast<RFInterfaceState*>(block);
    state->record = record;
    state->eventMask1 = state->eventMask2 = ~0u;
    rfSetFocusCell(record, RF_NO_ROW, 0, 0);
    record->focus.rowFocusRunning = false;
    state->indicatorAnchor = -1;
    state->hostObject = record->host;
    if (!record->port)
        rfSetReportPort(record, rfEnginePort());
    state->port = rfNewEventPort(state);
    // Nothing points to the block yet, neither the map nor the report object, so freeing it is
    // enough to undo the attempt.
    if (!state->port) {
        memFree(record->context, block);
        return nullptr;
    }
    if (record->object)
        record->object->SetHostEvents(state->port);
    std::lock_guard<std::mutex> lock(g_statesLock);
    g_states.emplace(record, state);
    stateChanges.fetch_add(1, std::memory_order_release);
    return state;
}

void rfRegisterInterfaceState() { rfRegisterReportRelease(forget); }
