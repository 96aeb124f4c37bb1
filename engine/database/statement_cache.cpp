/*
 * Keeps a transaction block's prepared statements in a most-recent-first list, so that a repeated
 * text can reuse the statement the driver already holds. Preparing looks the text up first. A hit
 * is unlinked, made current in the driver and inserted again at the front, while a miss is
 * prepared and inserted as a new entry if the driver answers a handle for it. Inserting is also
 * the step that evicts, from the far end. Entries, texts and description lists are allocated in
 * the block's memory context, so the same block has to be passed when they are released.
 */
#include "engine/database/statement_cache.h"

#include <cstring>
#include <string>

#include "engine/database/requests.h"
#include "engine/database/sql_helpers.h"
#include "engine/database/transaction.h"
#include "platform/base/wide_string.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

// Runs no constructor, so T has to be a plain struct for which all-zero bytes are a valid start.
// Pointers then begin as null and counters at 0.
template <typename T>
T* zeroed(DBITransaction* block)
{
    void* p = memAlloc(block->context, sizeof(T), block->subPool);
    if (p)
        std::memset(p, 0, sizeof(T));
    return static_cast<T*>(p);
}

void freeBlock(DBITransaction* block, void* p)
{
    if (p)
        memFree(block->context, p);
}

// Moves past leading blanks only and passes null through. Blanks inside or at the end of the text
// stay significant for the cache's comparison.
const char16_t* skipBlanks(const char16_t* text)
{
    while (text && (*text == u' ' || *text == u'\t' || *text == u'\n' || *text == u'\r'))
        ++text;
    return text;
}

void freeCompactDescs(DBITransaction* block, ShList* list)
{
    // The descriptions hold no links of their own, so the walk can go on after the current one has
    // been freed.
    for (void* p = shListFirst(list); p; p = shListNext(list)) {
        auto* desc = static_cast<DBICompactDesc*>(p);
        freeBlock(block, desc->name);
        freeBlock(block, desc->secondName);
        freeBlock(block, desc);
    }
    shListFree(list);
}

}  // namespace

DBIStatementCache* sqlCacheCreate(DBITransaction* block, int32_t capacity)
{
    auto* cache = zeroed<DBIStatementCache>(block);
    if (!cache)
        return nullptr;
    cache->entries = shListCreate(block->context, block->subPool);
    if (!cache->entries) {
        freeBlock(block, cache);
        return nullptr;
    }
    cache->capacity = capacity;
    return cache;
}

// A block that already has a cache keeps it with its entries and counters, and only the capacity
// is read again. If creation fails, the field stays null and the configure step returns at once.
void sqlCacheOpen(DBITransaction* block)
{
    if (!block->statementCache)
        block->statementCache = sqlCacheCreate(block, 0);
    sqlCacheConfigure(block);
}

void sqlCacheConfigure(DBITransaction* block)
{
    if (!block->statementCache)
        return;
    if (char16_t* value = dbiConnectParameter(block, u"SQLCache")) {
        // Text that is not a number gives 0, and negative values are raised to 0: "20" gives 20,
        // "-5" gives 0. The floor matters because the insert compares the capacity as unsigned,
        // where -5 would become a huge limit and nothing would be evicted. A lowered capacity
        // takes effect at the next insert, not here.
        const int32_t capacity = crt::_wtol(value);
        block->statementCache->capacity = capacity > 0 ? capacity : 0;
        freeBlock(block, value);
    }
}

DBICacheEntry* sqlCacheNewEntry(DBITransaction* block, const char16_t* text, intptr_t driverValue)
{
    auto* entry = zeroed<DBICacheEntry>(block);
    if (!entry)
        return nullptr;
    // Trimmed in the same way as the text in a lookup; otherwise a statement with leading blanks
    // would never be found again.
    entry->text = osStrDup(block->context, skipBlanks(text ? text : u""), block->subPool);
    entry->driverValue = driverValue;
    return entry;
}

// The comparison is exact after trimming: "  select 1" finds "select 1", but "SELECT 1" misses. On
// a hit the caller holds the only link to the entry and must insert it again or release it.
DBICacheEntry* sqlCacheLookup(DBIStatementCache* cache, const char16_t* text)
{
    if (!cache || !text)
        return nullptr;
    text = skipBlanks(text);
    for (void* p = shListFirst(cache->entries); p; p = shListNext(cache->entries)) {
        auto* entry = static_cast<DBICacheEntry*>(p);
        if (entry->text && crt::wcscmp(entry->text, text) == 0) {
            // Removes the entry the walk stands on. The walk cannot continue from here, and the
            // function returns straight away.
            shListRemoveCurrent(cache->entries);
            ++entry->uses;
            ++cache->hits;
            return entry;
        }
    }
    ++cache->misses;
    return nullptr;
}

void sqlCacheInsert(DBITransaction* block, DBICacheEntry* entry, DBIStatementCache* cache)
{
    if (!entry || !cache || !cache->entries) {
        dbiReportToDriver(block, u"assertion failed! pEntry && pListvxdbi6");
        return;
    }
    ShList* list = cache->entries;
    // Makes room before adding. With capacity 3 and 3 entries, one is dropped and the new one
    // brings the count back to 3. With capacity 0, the list is emptied and then holds just the new
    // entry. The count test ends the loop in that case.
    while (list->count > 0 && list->count >= static_cast<uint32_t>(cache->capacity)) {
        // Fetching the last entry also makes it the current one, which is what the removal acts
        // on. It is unlinked before its release because the release frees it.
        auto* oldest = static_cast<DBICacheEntry*>(shListLast(list));
        shListRemoveCurrent(list);
        sqlCacheRelease(block, oldest, true);
    }
    if (list->count == 0) {
        shListAppend(list, entry);
    } else {
        // Moves to the head so that the insert lands in front of it. An empty list has no such
        // position and takes the append instead.
        shListFirst(list);
        shListInsertBefore(list, entry);
    }
}

void sqlCacheRelease(DBITransaction* block, DBICacheEntry* entry, bool freeEntry)
{
    if (!entry)
        return;
    // The request carries the entry itself in argument2, so the caller's value is put back
    // afterwards. argument1 is not restored and stays 0.
    const intptr_t argument2 = block->argument2;
    block->argument1 = 0;
    block->argument2 = reinterpret_cast<intptr_t>(entry);
    // Sent while the entry is still whole, since the driver receives its address; the text and
    // descriptions are freed only after the call.
    dbiSend(block, DBI_REQ_DROP_STATEMENT);
    block->argument2 = argument2;
    freeBlock(block, entry->text);
    freeCompactDescs(block, entry->descriptions);
    std::memset(static_cast<void*>(entry), 0, sizeof(DBICacheEntry));
    if (freeEntry)
        freeBlock(block, entry);
}

// An empty list leaves the descriptions already kept untouched. The data and fetch buffer pointers
// are not copied, as they belong to one fetch and not to the statement.
void sqlCacheSaveDescs(DBITransaction* block, DBICacheEntry* entry, ShList* descriptions)
{
    if (!entry || shListCount(descriptions) == 0)
        return;
    ShList* copies = shListCreate(block->context, block->subPool);
    if (!copies)
        return;
    for (void* p = shListFirst(descriptions); p; p = shListNext(descriptions)) {
        const auto* desc = static_cast<const DBIColumnDesc*>(p);
        auto* copy = zeroed<DBICompactDesc>(block);
        if (!copy)
            break;
        copy->name = desc->name ? osStrDup(block->context, desc->name, block->subPool) : nullptr;
        copy->secondName =
            desc->secondName ? osStrDup(block->context, desc->secondName, block->subPool) : nullptr;
        copy->size = desc->size;
        copy->binaryHex = desc->binaryHex;
        copy->type = desc->type;
        copy->precision = desc->precision;
        copy->scale = desc->scale;
        copy->nullable = desc->nullable;
        copy->driverWord10 = desc->driverWord10;
        copy->driverWord22 = desc->driverWord22;
        copy->driverWord24 = desc->driverWord24;
        copy->driverWord29 = desc->driverWord29;
        copy->driverWord30 = desc->driverWord30;
        copy->hexLength = desc->hexLength;
        shListAppend(copies, copy);
    }
    // The old copies go only after the new list has been built, so a failure to create that list
    // leaves them in place.
    freeCompactDescs(block, entry->descriptions);
    entry->descriptions = copies;
}

ShList* sqlCacheLoadDescs(DBITransaction* block, DBICacheEntry* entry)
{
    if (!entry || !entry->descriptions)
        return nullptr;
    ShList* list = shListCreate(block->context, block->subPool);
    if (!list)
        return nullptr;
    for (void* p = shListFirst(entry->descriptions); p; p = shListNext(entry->descriptions)) {
        const auto* copy = static_cast<const DBICompactDesc*>(p);
        // Zeroing leaves the data and fetch buffer pointers null; the caller has to set them
        // before fetching with these descriptions.
        auto* desc = zeroed<DBIColumnDesc>(block);
        if (!desc)
            break;
        desc->name = copy->name ? osStrDup(block->context, copy->name, block->subPool) : nullptr;
        desc->secondName =
            copy->secondName ? osStrDup(block->context, copy->secondName, block->subPool) : nullptr;
        desc->size = copy->size;
        desc->binaryHex = copy->binaryHex;
        desc->type = copy->type;
        desc->precision = copy->precision;
        desc->scale = copy->scale;
        desc->nullable = copy->nullable;
        desc->driverWord10 = copy->driverWord10;
        desc->driverWord22 = copy->driverWord22;
        desc->driverWord24 = copy->driverWord24;
        desc->driverWord29 = copy->driverWord29;
        desc->driverWord30 = copy->driverWord30;
        desc->hexLength = copy->hexLength;
        shListAppend(list, desc);
    }
    return list;
}

void sqlCacheFreeDescs(DBITransaction* block, ShList* descriptions)
{
    for (void* p = shListFirst(descriptions); p; p = shListNext(descriptions)) {
        auto* desc = static_cast<DBIColumnDesc*>(p);
        freeBlock(block, desc->name);
        freeBlock(block, desc->secondName);
        freeBlock(block, desc);
    }
    shListFree(descriptions);
}

char16_t* sqlCacheStatistics(DBITransaction* block, bool publish)
{
    std::u16string text;
    const DBIStatementCache* cache = block->statementCache;
    if (cache && (cache->hits || cache->misses)) {
        const std::string numbers = std::to_string(cache->hits) + " Cache Hits," +
            std::to_string(cache->misses) + " Cache Misses," +
            std::to_string(shListCount(cache->entries)) + " entries in Cache";
        // Widens character by character, which is exact because the text is plain ASCII, for
        // example "5 Cache Hits,2 Cache Misses,3 entries in Cache".
        text.assign(numbers.begin(), numbers.end());
    }
    if (publish) {
        freeBlock(block, block->statisticsText);
        // A separate copy from the one returned, so the block and the caller can each free their
        // own.
        block->statisticsText = osStrDup(block->context, text.c_str(), block->subPool);
    }
    return osStrDup(block->context, text.c_str(), block->subPool);
}

void sqlCacheReleaseAll(DBITransaction* block, ShList* entries)
{
    // Starts from the first entry each time, because every pass unlinks and frees the one it took.
    while (shListCount(entries) > 0) {
        auto* entry = static_cast<DBICacheEntry*>(shListFirst(entries));
        shListRemoveCurrent(entries);
        sqlCacheRelease(block, entry, true);
    }
}

// Each remaining entry sends a drop request, so the block's driver callback must still be usable
// when this runs.
void sqlCacheFree(DBITransaction* block, DBIStatementCache* cache)
{
    if (!cache)
        return;
    sqlCacheReleaseAll(block, cache->entries);
    shListFree(cache->entries);
    std::memset(static_cast<void*>(cache), 0, sizeof(DBIStatementCache));
    freeBlock(block, cache);
}

void sqlCacheClose(DBITransaction* block)
{
    sqlCacheFree(block, block->statementCache);
    // With the field cleared, a second close does nothing and later prepares go straight to the
    // driver.
    block->statementCache = nullptr;
}

void sqlCacheOpenWhenAsked(DBITransaction* block)
{
    // Only the presence of the parameter is tested here; opening reads its value again.
    // "SQLCache=0" therefore still gives a cache, one that holds a single entry.
    char16_t* value = dbiConnectParameter(block, u"SQLCache");
    if (!value)
        return;
    freeBlock(block, value);
    sqlCacheOpen(block);
}

DBICacheEntry* sqlCachePrepare(DBITransaction* block, const char16_t* text, bool bound)
{
    DBIStatementCache* cache = block->statementCache;
    if (!cache) {
        if (bound)
            dbiPrepareBound(block, text);
        else
            dbiPrepare(block, text, 1);
        return nullptr;
    }
    if (DBICacheEntry* entry = sqlCacheLookup(cache, text)) {
        // The entry is out of the list during this call. On success it returns to the front, and
        // since the lookup lowered the count, a full cache evicts nothing for it.
        dbiPrepareKept(block, text, entry, bound);
        if (block->error == 0) {
            sqlCacheInsert(block, entry, cache);
            return entry;
        }
        // The driver lost the statement: it is prepared anew below.
        sqlCacheRelease(block, entry, true);
    }
    if (bound)
        dbiPrepareBound(block, text);
    else
        dbiPrepare(block, text, 1);
    if (block->error != 0)
        return nullptr;
    // Starts at 0 so that a driver that answers no handle counts as unable to keep the statement.
    // The prepare has already succeeded by then, so an error from this query is cleared instead of
    // being taken for a failed prepare.
    intptr_t handle = 0;
    dbiStatementHandle(block, &handle);
    if (handle == 0) {
        // A statement the driver cannot keep still runs, uncached.
        block->error = 0;
        block->errorText[0] = 0;
        return nullptr;
    }
    DBICacheEntry* entry = sqlCacheNewEntry(block, text, handle);
    sqlCacheInsert(block, entry, cache);
    return entry;
}

void sqlFreeCursorList(DBITransaction* block, ShList* list)
{
    if (!list)
        return;
    for (void* p = shListFirst(list); p; p = shListNext(list)) {
        auto* record = static_cast<DBIStatementRecord*>(p);
        // Done before the text is freed, so other holders of the same buffer would see an empty
        // text up to that point.
        if (record->uses > 1 && record->text)
            record->text[0] = 0;
        freeBlock(block, record->text);
        freeBlock(block, record->secondText);
        freeBlock(block, record);
    }
    shListFree(list);
}
