/*
 * Keeps one built graph on a graph control's record so that a repaint need not build it again.
 * rfGraphCacheMake hangs in an entry stamped with the state of the report's rows, the caller puts
 * the graph in, and rfGraphCacheCurrent later compares that stamp with the rows as they are.
 * Freeing goes through rfGraphDropCache, which the reset path calls only when the busy flag is
 * clear and the release path calls regardless. Entries come from the report's memory context, so
 * they are dropped through the same report.
 */
#include "engine/controls/graph_cache.h"

#include <string>

#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/graph_engine.h"
#include "engine/controls/graph_gob.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/object_walk.h"
#include "engine/model/report_object.h"
#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int16_t kTypeGraph = RF_GOB_GRAPH;
// The longest object name a lookup compares.
constexpr size_t kNameLimit = 49;

}  // namespace

void rfGraphDropCache(RFReportRecord* report, RFObjectRecord* control)
{
    if (!report || !control || control->type != kTypeGraph)
        return;
    auto* g = rfGobRecordAs<RFGraphRecord>(control);
    if (!g->cache)
        return;
    auto** slots = static_cast<RFGraphCacheEntry**>(g->cache);
    for (int32_t i = 0; i < g->cacheCount; ++i) {
        RFGraphCacheEntry* entry = slots[i];
        if (!entry)
            continue;
        // The graph goes before the entry that holds its pointer; the operation is tested because
        // the engine table is empty until registration fills it.
        if (entry->graph && rfGraphEngine().destroy)
            rfGraphEngine().destroy(entry->graph);
        memFree(report->context, entry);
        slots[i] = nullptr;
    }
    memFree(report->context, slots);
    // Cleared so that a second drop returns early and a later lookup finds no entry.
    g->cache = nullptr;
    g->cacheCount = 0;
}

int32_t rfGraphResetData(RFReportRecord* report, RFObjectRecord* control, void*)
{
    if (control && control->type == kTypeGraph &&
        !(rfGobRecordAs<RFGraphRecord>(control)->runFlags & RF_GRAPH_BUSY))
        rfGraphDropCache(report, control);
    return 0;
}

void rfGraphReleaseAll(RFReportRecord* report)
{
    if (!report)
        return;
    rfFindObject(
        report, nullptr,
        [](RFReportRecord* r, RFObjectRecord* control, void*) {
            rfGraphDropCache(r, control);
            return int32_t{0};
        },
        kTypeGraph);
}

void rfGraphResetAll(RFReportRecord* report)
{
    if (!report)
        return;
    rfFindObject(
        report, nullptr,
        [](RFReportRecord* r, RFObjectRecord* control, void*) {
            rfGraphResetData(r, control, nullptr);
            return int32_t{0};
        },
        kTypeGraph);
}

RFGraphCacheEntry* rfGraphCacheEntry(RFGraphRecord* graph)
{
    if (!graph || !graph->cache || graph->cacheCount < 1)
        return nullptr;
    return static_cast<RFGraphCacheEntry**>(graph->cache)[0];
}

// Links the new array only after both allocations succeed, so a failure leaves the record as it
// was. A cache already there is overwritten, not freed, so the caller has to drop it first.
RFGraphCacheEntry* rfGraphCacheMake(RFReportRecord* report, RFGraphRecord* graph)
{
    auto** slots =
        static_cast<RFGraphCacheEntry**>(memAlloc(report->context, sizeof(void*), nullptr));
    if (!slots)
        return nullptr;
    auto* entry = static_cast<RFGraphCacheEntry*>(
        memAlloc(report->context, sizeof(RFGraphCacheEntry), nullptr));
    if (!entry) {
        memFree(report->context, slots);
        return nullptr;
    }
    const RFDataBuffer* primary = report->table ? report->table->primary : nullptr;
    *entry = RFGraphCacheEntry{0, nullptr, report->dataChanges, primary ? primary->Rows() : nullptr,
        primary ? primary->Count() : 0};
    slots[0] = entry;
    graph->cache = slots;
    graph->cacheCount = 1;
    return entry;
}

// All three stamps have to match: an entry stamped with 7 changes and 20 rows is stale at 8
// changes, and also when another buffer holds 20 rows at a different address.
bool rfGraphCacheCurrent(const RFReportRecord* report, const RFGraphCacheEntry* entry)
{
    const RFDataBuffer* primary = report && report->table ? report->table->primary : nullptr;
    return entry && entry->dataChanges == report->dataChanges &&
        entry->rows == (primary ? primary->Rows() : nullptr) &&
        entry->rowCount == (primary ? primary->Count() : 0);
}

BGRGraph* rfGraphOfObject(RFReportRecord* report, const WCHAR* name)
{
    RFReportflow* object = nullptr;
    if (!name || !rfReportObjectOf(report, &object) || !object)
        return nullptr;
    // The lookup uses a lower-case copy cut to the limit, so a 60-character name is searched by
    // its first 49 characters and the caller's string stays untouched.
    std::u16string key(name);
    if (key.size() > kNameLimit)
        key.resize(kNameLimit);
    CharLowerW(key.data());
    const RFNamedObject* named = object->FindNamed(key.c_str());
    if (!named || !named->record || named->record->type != kTypeGraph)
        return nullptr;
    const RFGraphCacheEntry* entry = rfGraphCacheEntry(rfGobRecordAs<RFGraphRecord>(named->record));
    return entry ? entry->graph : nullptr;
}
