/*
 * Keeps the list of row sets of a report, writes it to a blob or stream, and merges a list read
 * back into the report's own. Saving and loading both go through the function that makes the list
 * on first use, and they share the order count, then id, changes and saved for each entry. An id
 * of 0 marks a free entry, which is why new entries are zeroed and own ids are never 0. The merge
 * answers a map from positions in the list read to positions in the report's list.
 */
#include "engine/data/row_set_lists.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/base/report_record.h"
#include "platform/com/stream.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/data_iter.h"

namespace {

// Each report's own data gets an id of its own, never 0.
int32_t newOwnId()
{
    static std::atomic<uint32_t> last{0};
    // The remainder plus 1 stays within 1 to 0x7FFFFFFF, so the id is positive even after the
    // counter wraps. The atomic increment gives concurrent callers different counter values.
    return static_cast<int32_t>(++last % 0x7FFFFFFFu) + 1;
}

bool grow(RFReportRecord* report, RFRowSetList* list, int32_t count)
{
    if (count <= list->count)
        return true;
    // The result is kept apart until it is known to be good: on failure the list still has its old
    // entries and count.
    auto* entries = static_cast<RFRowSetEntry*>(memRealloc(report->context, list->entries,
        sizeof(RFRowSetEntry) * static_cast<size_t>(count), nullptr));
    if (!entries)
        return false;
    std::memset(
        entries + list->count, 0, sizeof(RFRowSetEntry) * static_cast<size_t>(count - list->count));
    list->entries = entries;
    list->count = count;
    return true;
}

bool write32(void* target, int32_t mode, int32_t value)
{
    if (mode == RF_ROWSETS_TO_BLOB) {
        static_cast<RF_MI_DATA_BLOB*>(target)->addLong(static_cast<uint32_t>(value));
        return true;
    }
    auto* stream = static_cast<IStream*>(target);
    uint8_t bytes[4];
    // Low byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01, and
    // `read32` puts it together the same way.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    ULONG written = 0;
    return SUCCEEDED(stream->Write(bytes, 4, &written)) && written == 4;
}

bool read32(void* source, int32_t mode, int32_t& value)
{
    if (mode == RF_ROWSETS_FROM_BLOB)
        return SUCCEEDED(static_cast<RF_MI_DATA_BLOB_ITER*>(source)->GetLong(&value));
    auto* stream = static_cast<IStream*>(source);
    uint8_t bytes[4] = {};
    ULONG read = 0;
    if (FAILED(stream->Read(bytes, 4, &read)) || read != 4)
        return false;
    value = static_cast<int32_t>(
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

}  // namespace

RFRowSetList* rfRowSetList(RFReportRecord* report)
{
    if (!report)
        return nullptr;
    if (!report->rowSets) {
        auto* list =
            static_cast<RFRowSetList*>(memAlloc(report->context, sizeof(RFRowSetList), nullptr));
        if (!list)
            return nullptr;
        *list = RFRowSetList{0, nullptr};
        // The list is attached to the report only once it has its first entry, so code that finds
        // a list can rely on entry 0.
        if (!grow(report, list, 1)) {
            memFree(report->context, list);
            return nullptr;
        }
        list->entries[0].id = newOwnId();
        report->rowSets = list;
    }
    return report->rowSets;
}

void rfRowSetListFree(RFReportRecord* report)
{
    if (!report || !report->rowSets)
        return;
    memFree(report->context, report->rowSets->entries);
    memFree(report->context, report->rowSets);
    report->rowSets = nullptr;
}

int32_t saveRowSetLists(RFReportRecord* report, void* target, int32_t mode)
{
    if ((mode != RF_ROWSETS_TO_STREAM && mode != RF_ROWSETS_TO_BLOB) || !target)
        return 0;
    RFRowSetList* list = rfRowSetList(report);
    if (!list)
        return 0;
    // Entry 0 goes out as already saved, while the other entries go out with their old saved
    // count. With 5 changes and 3 saved, entry 0 writes 5 and 5, a later entry 5 and 3; both then
    // hold 5 in memory.
    list->entries[0].saved = list->entries[0].changes;
    if (!write32(target, mode, list->count))
        return 0;
    for (int32_t i = 0; i < list->count; ++i) {
        RFRowSetEntry& e = list->entries[i];
        if (!write32(target, mode, e.id) || !write32(target, mode, e.changes) ||
            !write32(target, mode, e.saved))
            return 0;
        e.saved = e.changes;
    }
    return 1;
}

int32_t loadRowSetLists(
    RFReportRecord* report, void* source, int32_t** map, int32_t mode, int32_t, int32_t keepOwnId)
{
    if ((mode != RF_ROWSETS_FROM_STREAM && mode != RF_ROWSETS_FROM_BLOB) || !source || !report ||
        !map)
        return -1;
    *map = nullptr;
    int32_t count = 0;
    if (!read32(source, mode, count) || count < 0)
        return -1;
    // The map has room for every set the list can hold; a longer list is
    // refused before anything is merged.
    const int32_t entries = std::min(count, RF_ROWSETS_MOST) + 1;
    *map = static_cast<int32_t*>(
        memAlloc(report->context, sizeof(int32_t) * static_cast<size_t>(entries), nullptr));
    // From here on `*map` stays allocated on the failing answers too, so it can be set when -1 or
    // -2 comes back.
    if (!*map)
        return -1;
    std::memset(*map, 0, sizeof(int32_t) * static_cast<size_t>(entries));
    if (count > RF_ROWSETS_MOST)
        return -2;
    // Every set is read before the report's list is touched, so a source that falls short leaves
    // that list as it was.
    RFRowSetEntry read[RF_ROWSETS_MOST] = {};
    for (int32_t i = 0; i < count; ++i)
        if (!read32(source, mode, read[i].id) || !read32(source, mode, read[i].changes) ||
            !read32(source, mode, read[i].saved))
            return -1;
    const bool fresh = report->rowSets == nullptr;
    RFRowSetList* list = rfRowSetList(report);
    if (!list || !grow(report, list, count))
        return -1;
    // Freeing entry 0 lets the first set read take it in the search below.
    if (fresh && keepOwnId)
        list->entries[0].id = 0;
    for (int32_t i = 0; i < count && i < list->count; ++i)
        if (list->entries[i].changes != list->entries[i].saved)
            return -2;
    // Each set goes to the entry with its id, else to a free entry, else to a new one while the
    // list has a single entry. With own id 7 and one set 9 read, the list grows to two and the map
    // holds 1. With sets 9 and 12, 9 takes entry 1 and 12 finds no place, so the answer is -2 with
    // 9 already merged.
    for (int32_t i = 0; i < count; ++i) {
        int32_t place = -1;
        for (int32_t e = 0; e < list->count && place < 0; ++e)
            if (list->entries[e].id == read[i].id)
                place = e;
        for (int32_t e = 0; e < list->count && place < 0; ++e)
            if (list->entries[e].id == 0) {
                place = e;
                list->entries[e] = RFRowSetEntry{read[i].id, read[i].changes, read[i].saved, 0};
            }
        if (place < 0 && list->count <= 1) {
            if (!grow(report, list, list->count + 1))
                return -1;
            place = list->count - 1;
            list->entries[place] = RFRowSetEntry{read[i].id, read[i].changes, read[i].saved, 0};
        }
        if (place < 0)
            return -2;
        (*map)[i] = place;
    }
    return 1;
}
