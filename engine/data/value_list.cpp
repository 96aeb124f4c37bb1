// Code tables of columns.

#include "engine/data/value_list.h"

#include <cstring>
#include <string_view>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "platform/base/wide_string.h"
#include "runtime/containers/sh_hash_table.h"
#include "runtime/memory/mem_context.h"

namespace {

// The hash tables hold pointers into the entry array and read their keys from it, so they are
// valid only while the array stays in place and its texts are unchanged.
void* displayKey(void* entry, void*) { return static_cast<RFValueListEntry*>(entry)->display; }
void* dataKey(void* entry, void*) { return static_cast<RFValueListEntry*>(entry)->data; }

// With both pointers null, find goes back to walking the entries, so lookups still work without an
// index.
void dropIndex(RFValueList* list)
{
    shHashFree(list->byDisplay);
    shHashFree(list->byData);
    list->byDisplay = nullptr;
    list->byData = nullptr;
}

WCHAR* copyText(MemContext* memory, const WCHAR* text)
{
    const size_t n = std::char_traits<char16_t>::length(text) + 1;
    auto* copy = static_cast<WCHAR*>(memAlloc(memory, n * sizeof(WCHAR), nullptr));
    if (copy)
        std::memcpy(copy, text, n * sizeof(WCHAR));
    return copy;
}

// A null text equals nothing, not even another null, so an unset half of an entry is never found.
bool same(const WCHAR* a, const WCHAR* b)
{
    return a && b && std::u16string_view(a) == std::u16string_view(b);
}

const RFValueListEntry* find(const RFValueList* list, const WCHAR* text, bool data)
{
    if (!list || !text)
        return nullptr;
    if (ShHashTable* hash = data ? list->byData : list->byDisplay)
        return static_cast<const RFValueListEntry*>(shHashFind(hash, text));
    for (int16_t i = 0; i < list->used; ++i) {
        const RFValueListEntry& e = list->entries[i];
        if (same(data ? e.data : e.display, text))
            return &e;
    }
    return nullptr;
}

}  // namespace

RFValueList* rfValueListNew(MemContext* memory)
{
    auto* list = static_cast<RFValueList*>(memAlloc(memory, sizeof(RFValueList), nullptr));
    if (list)
        *list = RFValueList{0, 0, nullptr, nullptr, nullptr};
    return list;
}

// Fills one half of an entry per call, so a complete pair takes two calls with the same index. Use
// the returned pointer, as the list may have been made here.
RFValueList* rfValueListSetEntry(
    MemContext* memory, RFValueList* list, int32_t index, const WCHAR* text, int32_t data)
{
    if (index < 0 || index >= RF_VALUE_LIST_MOST)
        return list;
    if (!list && !(list = rfValueListNew(memory)))
        return nullptr;
    // The index must go before the array moves or a text is replaced. It stays dropped even if the
    // call then fails, so rfValueListIndex has to run again after the last change.
    dropIndex(list);
    if (index >= list->capacity) {
        // Rounds up to whole steps of 51: index 50 needs 51 entries, index 51 needs 102. The
        // highest index allowed, 31948, gives 31977, which still fits the 16-bit capacity.
        const int32_t capacity =
            (index / RF_VALUE_LIST_STEP + 1) * static_cast<int32_t>(RF_VALUE_LIST_STEP);
        auto* entries = static_cast<RFValueListEntry*>(
            memRealloc(memory, list->entries, capacity * sizeof(RFValueListEntry), nullptr));
        if (!entries)
            return list;
        // Only the added entries are cleared, so their texts read as null until they are set.
        std::memset(
            entries + list->capacity, 0, (capacity - list->capacity) * sizeof(RFValueListEntry));
        list->entries = entries;
        list->capacity = static_cast<int16_t>(capacity);
    }
    // The copy is made before the old text is freed, so a failed allocation leaves the entry as it
    // was, and the given text may even be the one being replaced.
    WCHAR* copy = text ? copyText(memory, text) : nullptr;
    if (text && !copy)
        return list;
    WCHAR*& slot = data ? list->entries[index].data : list->entries[index].display;
    memFree(memory, slot);
    slot = copy;
    // Skipped entries count as used: setting index 5 in an empty table makes used 6, with null
    // texts in entries 0 to 4.
    if (index >= list->used)
        list->used = static_cast<int16_t>(index + 1);
    return list;
}

bool rfValueListIndex(MemContext* memory, RFValueList* list)
{
    if (!list)
        return false;
    dropIndex(list);
    // 100 entries give 126 buckets; the added one keeps the number above zero for an empty table.
    const uint32_t buckets = static_cast<uint32_t>(list->used) * 5 / 4 + 1;
    list->byDisplay = shHashCreate(buckets, displayKey, 0, 0, memory, nullptr);
    list->byData = shHashCreate(buckets, dataKey, 0, 0, memory, nullptr);
    bool ok = list->byDisplay && list->byData;
    for (int16_t i = 0; ok && i < list->used; ++i) {
        RFValueListEntry* e = &list->entries[i];
        if (e->display)
            ok = shHashInsert(list->byDisplay, e) == 1;
        if (ok && e->data)
            ok = shHashInsert(list->byData, e) == 1;
    }
    // A partial index would hide entries from find, which does not walk when a hash table exists,
    // so one failure drops both.
    if (!ok)
        dropIndex(list);
    return ok;
}

void rfValueListFree(MemContext* memory, RFValueList* list)
{
    if (!list)
        return;
    dropIndex(list);
    for (int16_t i = 0; i < list->used; ++i) {
        memFree(memory, list->entries[i].display);
        memFree(memory, list->entries[i].data);
    }
    memFree(memory, list->entries);
    memFree(memory, list);
}

const RFValueListEntry* rfValueListByData(const RFValueList* list, const WCHAR* text)
{
    return find(list, text, true);
}

const RFValueListEntry* rfValueListByDisplay(const RFValueList* list, const WCHAR* text)
{
    return find(list, text, false);
}

RFValueList* rfColumnCodeTable(RFReportRecord* report, int32_t column)
{
    RFColumnDef* def = rfTableColumn(report ? report->table : nullptr, column);
    return def ? static_cast<RFValueList*>(def->codeTable) : nullptr;
}

WCHAR* rfCodeTableTranslate(RFReportRecord* report, WCHAR* text, int32_t column, bool* toNull)
{
    *toNull = false;
    const RFValueListEntry* entry = rfValueListByDisplay(rfColumnCodeTable(report, column), text);
    // Without a match, or with an entry that has no data text, the caller gets its own block back,
    // still unfreed.
    if (!entry || !entry->data)
        return text;
    // Case does not matter, so "NULL!" also means null. The flag set below tells this null from a
    // null text passed in.
    if (crt::_wcsicmp(entry->data, u"null!") == 0) {
        memFree(report->context, text);
        *toNull = true;
        return nullptr;
    }
    // The entry's text belongs to the table, so the caller gets a copy. The original is freed only
    // once the copy exists.
    WCHAR* data = copyText(report->context, entry->data);
    if (!data)
        return text;
    memFree(report->context, text);
    return data;
}
