/*
 * Frees and refills the lists and cached hash tables that hang on a DBITransaction, using the
 * block's own memory context throughout. List entries are records that start with a number of
 * owned text pointers, so one routine frees the different kinds, given that number. The cached
 * tables are replaced one slot at a time through a request whose result is the new table.
 * Functions that take a list or table as an argument leave the caller's pointer as it is, while
 * those that work on the block's own fields also set them to null.
 */
#include "engine/database/block_lists.h"

#include "engine/database/requests.h"
#include "platform/base/wide_string.h"
#include "runtime/containers/sh_hash_table.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

void freeTexts(DBITransaction* block, char16_t** texts, int count)
{
    for (int i = 0; i < count; ++i) {
        if (texts[i])
            memFree(block->context, texts[i]);
        texts[i] = nullptr;
    }
}

// Frees every entry of a list, whose first `count` words are owned texts,
// then the list.
void freeOwningList(DBITransaction* block, ShList* list, int count)
{
    if (!list)
        return;
    // The entries are freed during the walk, and the list itself only after it, because the walk
    // still needs it.
    for (void* entry = shListFirst(list); entry; entry = shListNext(list)) {
        freeTexts(block, static_cast<char16_t**>(entry), count);
        memFree(block->context, entry);
    }
    shListFree(list);
}

// Returns the slot by reference so that refresh can replace it. A code other than the first two
// selects the third slot.
ShHashTable*& tableOf(DBITransaction* block, int32_t code)
{
    return block->cachedTables[code == DBI_REQ_CACHE_TABLE_A ? 0
            : code == DBI_REQ_CACHE_TABLE_B                  ? 1
                                                             : 2];
}

// The old table is gone before the request is sent, so after a failure the slot is null and not
// stale. The return value is 0 either way; the outcome is in block->error.
int32_t refresh(DBITransaction* block, int32_t code)
{
    ShHashTable*& table = tableOf(block, code);
    dbiFreeTable(block, table);
    table = nullptr;
    // With caching off no request is sent, so result and error are cleared here to keep those of
    // an earlier request from being read as this one's.
    if (block->noCachedTables) {
        block->result = 0;
        block->error = 0;
        return 0;
    }
    dbiSend(block, code);
    // The result is a table pointer only when there was no error; from then on the block owns the
    // table.
    if (block->error == 0)
        table = reinterpret_cast<ShHashTable*>(block->result);
    return 0;
}

}  // namespace

int32_t dbiRefreshCache89(DBITransaction* block) { return refresh(block, DBI_REQ_CACHE_TABLE_A); }

int32_t dbiRefreshCache90(DBITransaction* block) { return refresh(block, DBI_REQ_CACHE_TABLE_B); }

int32_t dbiRefreshCache215(DBITransaction* block) { return refresh(block, DBI_REQ_CACHE_TABLE_C); }

void dbiFreeTable(DBITransaction* block, ShHashTable* table)
{
    if (!table)
        return;
    for (void* data = shHashFirst(table); data; data = shHashNext(table)) {
        auto* entry = static_cast<DBICachedEntry*>(data);
        freeTexts(block, entry->texts, 3);
        *entry = {};
        memFree(block->context, entry);
    }
    shHashFree(table);
}

void dbiFreeCachedTables(DBITransaction* block)
{
    // The loop variable is a reference, so the assignment clears the block's slot and a second
    // call finds nothing to free.
    for (ShHashTable*& table : block->cachedTables) {
        dbiFreeTable(block, table);
        table = nullptr;
    }
}

void dbiFreeNamedList(DBITransaction* block, ShList* list) { freeOwningList(block, list, 2); }

DBINamedEntry* dbiFindNamed(DBITransaction*, ShList* list, const char16_t* name)
{
    if (!list || !name)
        return nullptr;
    for (void* data = shListFirst(list); data; data = shListNext(list)) {
        auto* entry = static_cast<DBINamedEntry*>(data);
        // Names match without regard to case, entries without a name are passed over, and the
        // first match wins.
        if (entry->name && crt::_wcsicmp(entry->name, name) == 0)
            return entry;
    }
    return nullptr;
}

void dbiFreeTextList(DBITransaction* block)
{
    // The count is 0 because each entry is the text itself, not a record of pointers; freeing the
    // entry frees the text.
    freeOwningList(block, block->textList, 0);
    block->textList = nullptr;
}

int32_t dbiAddText(DBITransaction* block, const char16_t* text)
{
    if (!block->textList)
        block->textList = shListCreate(block->context, block->subPool);
    // A null text is stored as an empty one, so it still takes a place in the list.
    char16_t* copy = osStrDup(block->context, text ? text : u"", block->subPool);
    if (!block->textList || !copy)
        return 0;
    return shListAppend(block->textList, copy);
}

void dbiFreeList(DBITransaction* block, ShList* list) { freeOwningList(block, list, 1); }

void dbiFreePairList(DBITransaction* block, ShList* list) { freeOwningList(block, list, 2); }

void dbiFreeQuadList(DBITransaction* block, ShList* list) { freeOwningList(block, list, 4); }
