/*
 * Keeps data pointers in an array of ShList buckets, picked by the key's hash modulo bucketCount.
 * Insert, find and walk share one position: currentBucket names the bucket, and that bucket's list
 * holds the current node. shHashFindNext, shHashNext and shHashRemoveCurrent continue from there,
 * so another call in between can change what they act on. Keys are not stored but derived from the
 * data whenever needed, so a key must not change while its data is in the table.
 */
#include "runtime/containers/sh_hash_table.h"

#include <cstring>

#include "runtime/memory/mem_context.h"

namespace {

// Takes the running hash as input so that hashListKey can chain several strings. From 0, "AB"
// gives 0x41 and then 0x82 ^ 0x42 = 0xC0.
uint32_t hashUnits(uint32_t h, const WCHAR* text)
{
    for (; *text != 0; ++text)
        h = ((h << 1) | (h >> 31)) ^ *text;
    return h;
}

// The absolute value as a 32-bit signed number; 0x80000000 gives 0.
uint32_t nonNegative(uint32_t h)
{
    // Negating this value in 32 bits gives the same value again, top bit still set, so it needs
    // its own case.
    if (h == 0x80000000u)
        return 0;
    return (h & 0x80000000u) ? 0u - h : h;
}

// A list key runs the hash over all its strings in order.
uint32_t hashListKey(const ShList* key)
{
    uint32_t h = 0;
    const ShListNode* node = key->head;
    // Nothing marks the border between strings, so the lists "ab", "c" and "a", "bc" hash alike;
    // keysEqual still tells them apart.
    for (uint32_t i = 0; i < key->count; ++i, node = node->next)
        h = hashUnits(h, static_cast<const WCHAR*>(node->data));
    return nonNegative(h);
}

const void* keyOf(const ShHashTable* table, void* data)
{
    return table->keyOf != nullptr ? table->keyOf(data, table->argument) : data;
}

uint32_t bucketOf(const ShHashTable* table, const void* key)
{
    const uint32_t h = table->listKeys ? hashListKey(static_cast<const ShList*>(key))
                                       : shHashString(static_cast<const WCHAR*>(key));
    // shHashCreate refuses 0 buckets, so the division is defined. A hash of 0xC0 (192) in 10
    // buckets selects bucket 2.
    return h % table->bucketCount;
}

bool textsEqual(const WCHAR* a, const WCHAR* b)
{
    while (*a == *b && *a != 0)
        ++a, ++b;
    return *a == *b;
}

bool keysEqual(const ShHashTable* table, const void* a, const void* b)
{
    if (!table->listKeys)
        return textsEqual(static_cast<const WCHAR*>(a), static_cast<const WCHAR*>(b));
    const auto* la = static_cast<const ShList*>(a);
    const auto* lb = static_cast<const ShList*>(b);
    // With equal counts one index can bound both walks; the lists are rings and have no null link
    // to stop at.
    if (la->count != lb->count)
        return false;
    const ShListNode* na = la->head;
    const ShListNode* nb = lb->head;
    for (uint32_t i = 0; i < la->count; ++i, na = na->next, nb = nb->next)
        if (!textsEqual(static_cast<const WCHAR*>(na->data), static_cast<const WCHAR*>(nb->data)))
            return false;
    return true;
}

// From node on to the bucket list's tail, the first entry of the key; the
// list's position moves to it, or is cleared when there is none.
void* matchFrom(ShHashTable* table, ShList* list, ShListNode* node, const void* key)
{
    if (list == nullptr)
        return nullptr;
    // The tail's next is the head, so the walk has to end at the tail or a missing key would loop
    // forever.
    for (; node != nullptr; node = node == list->tail ? nullptr : node->next) {
        if (keysEqual(table, keyOf(table, node->data), key)) {
            list->current = node;
            return node->data;
        }
    }
    // After a miss the cleared position makes shHashFindNext and shHashRemoveCurrent answer null.
    list->current = nullptr;
    return nullptr;
}

// The first entry of the first non-empty bucket from `from` on.
void* firstFrom(ShHashTable* table, uint32_t from)
{
    for (uint32_t b = from; b < table->bucketCount; ++b) {
        // Covers both a bucket never used (null) and one whose list was emptied by removals.
        if (shListCount(table->buckets[b]) != 0) {
            table->currentBucket = b;
            return shListFirst(table->buckets[b]);
        }
    }
    // An index past the last bucket makes currentList answer null, which ends the walk.
    table->currentBucket = table->bucketCount;
    return nullptr;
}

ShList* currentList(ShHashTable* table)
{
    return table->currentBucket < table->bucketCount ? table->buckets[table->currentBucket]
                                                     : nullptr;
}

}  // namespace

uint32_t shHashString(const WCHAR* key) { return nonNegative(hashUnits(0, key)); }

ShHashTable* shHashCreate(uint32_t bucketCount, ShHashKeyFn keyOf, int32_t unique, int32_t listKeys,
    MemContext* context, MemSubPool* subPool)
{
    if (bucketCount == 0)
        return nullptr;
    auto* table = static_cast<ShHashTable*>(memAlloc(context, sizeof(ShHashTable), subPool));
    if (table == nullptr)
        return nullptr;
    auto** buckets =
        static_cast<ShList**>(memAlloc(context, sizeof(ShList*) * bucketCount, subPool));
    if (buckets == nullptr) {
        memFree(context, table);
        return nullptr;
    }
    // Null buckets let shHashInsert create each list on first use. The callback argument also
    // starts null, so a keyOf that needs one requires it to be set in the table after creation.
    std::memset(buckets, 0, sizeof(ShList*) * bucketCount);
    *table = {context, subPool, buckets, keyOf, nullptr, bucketCount, 0, 0, unique, listKeys};
    return table;
}

void shHashFree(ShHashTable* table)
{
    if (table == nullptr)
        return;
    for (uint32_t b = 0; b < table->bucketCount; ++b)
        shListFree(table->buckets[b]);
    memFree(table->context, table->buckets);
    memFree(table->context, table);
}

int shHashInsert(ShHashTable* table, void* data)
{
    if (table == nullptr)
        return 0;
    const void* key = keyOf(table, data);
    const uint32_t b = bucketOf(table, key);
    if (table->unique && table->buckets[b] != nullptr) {
        // The search leaves the position on the existing entry, so after a 2 the caller can remove
        // that entry with shHashRemoveCurrent.
        if (matchFrom(table, table->buckets[b], table->buckets[b]->head, key) != nullptr) {
            table->currentBucket = b;
            return 2;
        }
    }
    if (table->buckets[b] == nullptr) {
        table->buckets[b] = shListCreate(table->context, table->subPool);
        if (table->buckets[b] == nullptr)
            return 0;
    }
    // Appending keeps entries of equal keys in insertion order, the order in which shHashFind and
    // shHashFindNext answer them.
    if (!shListAppend(table->buckets[b], data))
        return 0;
    table->currentBucket = b;
    ++table->count;
    return 1;
}

void* shHashFind(ShHashTable* table, const void* key)
{
    if (table == nullptr || key == nullptr)
        return nullptr;
    const uint32_t b = bucketOf(table, key);
    table->currentBucket = b;
    ShList* list = table->buckets[b];
    return matchFrom(table, list, list != nullptr ? list->head : nullptr, key);
}

void* shHashFindNext(ShHashTable* table, const void* key)
{
    if (table == nullptr || key == nullptr || table->unique)
        return nullptr;
    ShList* list = currentList(table);
    // The search covers only the rest of the current bucket, so key should be the one last found.
    // Stopping at the tail avoids wrapping around to entries already seen.
    if (list == nullptr || list->current == nullptr || list->current == list->tail)
        return nullptr;
    return matchFrom(table, list, list->current->next, key);
}

void* shHashRemoveCurrent(ShHashTable* table)
{
    if (table == nullptr)
        return nullptr;
    ShList* list = currentList(table);
    if (shListCurrent(list) == nullptr)
        return nullptr;
    --table->count;
    // The position moves to the following node of the same bucket, or is cleared when the tail was
    // removed.
    return shListRemoveCurrent(list);
}

void* shHashFirst(ShHashTable* table) { return table != nullptr ? firstFrom(table, 0) : nullptr; }

void* shHashNext(ShHashTable* table)
{
    if (table == nullptr)
        return nullptr;
    ShList* list = currentList(table);
    if (shListCurrent(list) == nullptr)
        return nullptr;
    void* data = shListNext(list);
    // When the bucket is exhausted, the walk goes on with the next bucket that has entries.
    return data != nullptr ? data : firstFrom(table, table->currentBucket + 1);
}
