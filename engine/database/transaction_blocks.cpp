/*
 * Makes, fills and tears down transaction blocks. dbiConnect gets a block from the driver loader
 * and gives it its own copies of the connection texts; dbiOpenSession does the same for the
 * session texts, and dbiConnectLike chains the two with another block's texts as the source. The
 * numeric results are 0 throughout, so callers judge by the block pointer and its error field.
 * dbiFreeTransaction takes a block apart in a fixed order that ends with the block's own memory.
 */
#include "engine/database/transaction_blocks.h"

#include <string>

#include "engine/database/block_lists.h"
#include "engine/database/driver_loading.h"
#include "engine/database/requests.h"
#include "engine/database/statement_cache.h"
#include "platform/com/unknown.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

void copyReason(char16_t* reason, const std::u16string& text)
{
    if (!reason)
        return;
    size_t n = 0;
    // Stops one short of the limit so the closing zero fits: a limit of 5 would copy 4 characters,
    // and longer text is cut.
    for (; n < text.size() && n + 1 < DBI_ERROR_TEXT_CHARS; ++n)
        reason[n] = text[n];
    reason[n] = 0;
}

void freeText(DBITransaction* block, char16_t*& text)
{
    if (text)
        memFree(block->context, text);
    // Nulling the field lets a later pass over the same text skip it instead of freeing it twice.
    text = nullptr;
}

}  // namespace

char16_t* dbiBlockText(DBITransaction* block, const char16_t* text)
{
    return text ? osStrDup(block->context, text, block->subPool) : nullptr;
}

int32_t dbiConnect(MemContext* context, const char16_t* dbms, const DBIConnectTexts& texts,
    uint32_t options, DBITransaction** out, char16_t* reason)
{
    *out = nullptr;
    DBITransaction* block = nullptr;
    dbiLoadDriver(context, options, dbms, nullptr, &block);
    if (!block) {
        char16_t fileName[DBI_DRIVER_NAME_CHARS];
        copyReason(reason,
            dbiDriverFileName(dbms, fileName)
                ? u"The database driver " + std::u16string(fileName) + u" could not be loaded."
                : u"No database driver has the DBMS name \"" + std::u16string(dbms ? dbms : u"") +
                    u"\".");
        return 0;
    }
    block->serverName = dbiBlockText(block, texts.serverName);
    block->userId = dbiBlockText(block, texts.userId);
    block->dbPass = dbiBlockText(block, texts.dbPass);
    block->dbParm = dbiBlockText(block, texts.dbParm);
    sqlCacheOpenWhenAsked(block);
    *out = block;
    return 0;
}

int32_t dbiOpenSession(DBITransaction* block, const DBISessionTexts& texts)
{
    // The old texts go before the new ones are copied, so `texts` must not point at this block's
    // own fields.
    freeText(block, block->database);
    freeText(block, block->logId);
    freeText(block, block->logPass);
    freeText(block, block->lock);
    block->database = dbiBlockText(block, texts.database);
    block->logId = dbiBlockText(block, texts.logId);
    block->logPass = dbiBlockText(block, texts.logPass);
    block->lock = dbiBlockText(block, texts.lock);
    return 0;
}

int32_t dbiDisconnect(DBITransaction* block)
{
    if (block)
        dbiFreeTransaction(block);
    return 0;
}

int32_t dbiConnectLike(DBITransaction* block, DBITransaction** out)
{
    *out = nullptr;
    DBITransaction* fresh = nullptr;
    dbiConnect(block->context, block->dbms,
        {block->serverName, block->userId, block->dbPass, block->dbParm}, block->options, &fresh);
    if (!fresh)
        return 0;
    dbiOpenSession(fresh, {block->database, block->logId, block->logPass, block->lock});
    // A block that carries an error is freed here, so the caller gets either a usable block or
    // null.
    if (fresh->error != 0) {
        dbiDisconnect(fresh);
        return 0;
    }
    *out = fresh;
    return 0;
}

int32_t dbiFreeTransaction(DBITransaction* block)
{
    if (!block)
        return 0;
    if (block->interface)
        block->interface->Release();
    block->interface = nullptr;
    // The interface and the statement cache are let go while the driver's library is still loaded.
    sqlCacheClose(block);
    if (block->module) {
        dbiSend(block, DBI_REQ_FREE_TRANSACTION);
        dbiFreeLibrary(static_cast<HMODULE>(block->module), block->options);
        block->module = nullptr;
    }
    for (char16_t** text : {&block->database, &block->logId, &block->logPass, &block->userId,
             &block->dbPass, &block->serverName, &block->lock, &block->dbParm, &block->dataSource,
             &block->statisticsText})
        freeText(block, *text);
    dbiFreeCachedTables(block);
    dbiFreeTextList(block);
    // Read out before the block is freed, because the last memFree still needs it.
    MemContext* context = block->context;
    if (block->ownedBlock2)
        memFree(context, block->ownedBlock2);
    if (block->ownedBlock)
        memFree(context, block->ownedBlock);
    memFree(context, block);
    return 0;
}
