/*
 * Gives a report a transaction block to work with, either taken from the host or opened from the
 * table's connection texts, and wraps the short request sequences run on it. The functions that
 * take a DBIConnection use its block without testing it for null, so rfDbConnect must have
 * succeeded first. Commit, rollback, post-connect and execute read success from the block's error
 * field after the request. Failed connections and transaction errors share one reporter, which
 * holds the error in the table while the host is told.
 */
#include "engine/database/connect.h"

#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/database/column_types.h"
#include "engine/database/connect_parameters.h"
#include "engine/database/database_events.h"
#include "engine/database/requests.h"
#include "engine/database/statement_cache.h"
#include "engine/database/transaction_blocks.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

bool reachesDatabase(const RFTableRecord* table)
{
    return table->retrieveKind == RF_RETRIEVE_SELECT ||
        table->retrieveKind == RF_RETRIEVE_PROCEDURE || table->retrieveKind == RF_RETRIEVE_UNBOUND;
}

// The report of a failed connection or transaction: the host first, else
// a box.
void reportConnectFailure(RFReportRecord* report, const std::u16string& message, int32_t code)
{
    rfDbHoldError(report->table, message, code);
    RFDatabaseEventArgs args;
    args.first = code;
    args.message = message;
    const int32_t answer = rfDbSendEvent(report, RF_EVENT_DB_ERROR, args);
    if (answer == RF_EVENT_NOT_WANTED || answer == 0)
        rfDbShowMessage(report, message, RF_MSG_ERROR_TITLE);
    // Releasing also zeroes dbErrorCode, so the host can read the code and text from the table
    // during the event but not after it.
    rfDbReleaseError(report->table);
}

// Once connected, the report keeps no password: the two password texts
// become empty and the parameters lose their password items.  The drivers
// take passwords from their own sources, so a later connect still works.
void forgetPasswords(RFReportRecord* report, RFConnectionTexts& texts)
{
    // The passwords become empty texts rather than null because rfDbConnect counts a null dbPass
    // or logPass as an incomplete set and would ask the host for a block instead.
    const std::u16string parameters = dbiWithoutSecrets(texts.dbParm);
    for (WCHAR** slot : {&texts.dbPass, &texts.logPass, &texts.dbParm}) {
        const std::u16string kept = slot == &texts.dbParm ? parameters : std::u16string();
        if (*slot && kept == *slot)
            continue;
        WCHAR* copy = osStrDup(report->context, kept.c_str(), nullptr);
        if (!copy)
            continue;
        if (*slot)
            memFree(report->context, *slot);
        *slot = copy;
    }
}

// The description of a column as the engine writes it for a driver that
// asks for it.
bool describeColumn(const RFColumnDef& def, DBIColumnDesc& desc)
{
    const DBIColumnForm* form = dbiColumnForm(def.type);
    if (!form)
        return false;
    desc.driverWord29 = 4;
    desc.type = form->describeType;
    desc.size = form->describeSize ? form->describeSize : def.length + 1;
    if (def.type == RF_TYPE_DECIMAL)
        desc.scale = def.scale;
    if (def.type == RF_TYPE_CHAR && (def.flags & RF_COL_BINARYHEX)) {
        desc.binaryHex = DBI_BINARY_HEX;
        // A length of 34 gives a hexLength of 16, while desc.size, set above, is 35.
        desc.hexLength = (def.length - 2) / 2;
    }
    return true;
}

}  // namespace

DBIConnection* rfDbConnect(RFReportRecord* report, DBIConnection* connection)
{
    // Cleared before the early returns so that second is null, which rfDbDisconnect relies on to
    // skip it.
    std::memset(static_cast<void*>(connection), 0, sizeof(DBIConnection));
    RFTableRecord* table = report ? report->table : nullptr;
    // A missing table or another retrieve kind gives null without a message, unlike the failures
    // further down.
    if (!table || !reachesDatabase(table))
        return nullptr;
    RFConnectionTexts& texts = table->connection;
    // The seven texts tested here may be empty but not null; dbParm may be null.
    const bool complete = texts.dbms && texts.userId && texts.dbPass && texts.serverName &&
        texts.database && texts.logId && texts.logPass;
    if (!complete) {
        // The host may hand a block over now.
        RFDatabaseEventArgs args;
        // The event's answer is ignored: what counts is whether table->transaction is set once the
        // host returns.
        rfDbSendEvent(report, RF_EVENT_NEED_TRANSACTION, args);
        if (table->transaction) {
            connection->report = report;
            connection->block = table->transaction;
            return connection;
        }
        reportConnectFailure(report, rfDbMessage(RF_MSG_NO_TRANSACTION), -1);
        return nullptr;
    }
    DBITransaction* block = nullptr;
    char16_t reason[DBI_ERROR_TEXT_CHARS] = {};
    dbiConnect(report->context, texts.dbms,
        {texts.serverName, texts.userId, texts.dbPass, texts.dbParm},
        DBI_OPT_HANDSHAKE_A | DBI_OPT_OWN_DIRECTORY, &block, reason);
    table->dbErrorCode = 0;
    // Connecting and opening the session can each fail. In both cases the code and text are copied
    // out before the block is given up, because the report at the end still needs them.
    if (block && block->error == 0) {
        dbiOpenSession(block, {texts.database, texts.logId, texts.logPass, nullptr});
        if (block->error != 0) {
            table->dbErrorCode = block->error;
            std::memcpy(reason, block->errorText, sizeof reason);
            dbiDisconnect(block);
            block = nullptr;
        }
    } else if (block) {
        // The connection was not made, so the block is freed without the disconnect that a failed
        // session needs.
        table->dbErrorCode = block->error;
        std::memcpy(reason, block->errorText, sizeof reason);
        dbiFreeTransaction(block);
        block = nullptr;
    }
    if (block) {
        forgetPasswords(report, texts);
        connection->report = report;
        connection->block = block;
        return connection;
    }
    // When dbiConnect leaves no block, dbErrorCode is still 0 and the host gets -1.
    reportConnectFailure(report, rfDbMessage(RF_MSG_CANNOT_CONNECT, reason),
        table->dbErrorCode ? table->dbErrorCode : -1);
    return nullptr;
}

// Does not tell a host's block from the report's own, so a caller whose block came from
// table->transaction must not come here.
int32_t rfDbDisconnect(DBIConnection* connection)
{
    if (connection->second) {
        dbiCloseStatement(connection->second);
        connection->second = nullptr;
    }
    dbiDisconnect(connection->block);
    connection->block = nullptr;
    return 1;
}

int32_t rfDbPostConnect(DBIConnection* connection)
{
    dbiPostConnect(connection->block);
    return connection->block->error == 0 ? 1 : 0;
}

int32_t rfDbCommit(DBIConnection* connection)
{
    dbiCommit(connection->block);
    return connection->block->error == 0 ? 1 : 0;
}

int32_t rfDbRollback(DBIConnection* connection)
{
    dbiRollback(connection->block);
    return connection->block->error == 0 ? 1 : 0;
}

int32_t rfDbExecute(DBIConnection* connection, const char16_t* text)
{
    DBITransaction* block = connection->block;
    // A failed prepare skips the execute, so its error stays in the block for the caller.
    dbiPrepare(block, text, 1);
    if (block->error == 0)
        dbiExecute(block, nullptr, false);
    return block->error == 0 ? 1 : 0;
}

int32_t rfDbDescribeColumns(RFReportRecord* report, DBITransaction* block, int32_t first,
    int32_t end, bool own, bool* built)
{
    *built = false;
    if (own && report->processing != 4 && dbiAsk(block, DBI_REQ_OWN_DESCRIPTIONS) != 0) {
        ShList* list = shListCreate(block->context, block->subPool);
        bool usable = list != nullptr;
        RFTableRecord* table = report->table;
        for (int32_t n = first; usable && n < end; ++n) {
            const RFColumnDef* def = rfTableColumn(table, n);
            // Skipped columns leave no entry, so a position in the list is not a column number.
            if (!def || def->computeText || def->type == RF_TYPE_BLOB ||
                (def->flags & RF_COL_DROPPED))
                continue;
            auto* desc = static_cast<DBIColumnDesc*>(
                memAlloc(block->context, sizeof(DBIColumnDesc), nullptr));
            if (!desc) {
                usable = false;
                break;
            }
            std::memset(static_cast<void*>(desc), 0, sizeof(DBIColumnDesc));
            if (!describeColumn(*def, *desc)) {
                // This description is not in the list yet, so freeing the list below would miss
                // it.
                memFree(block->context, desc);
                usable = false;
                break;
            }
            shListAppend(list, desc);
        }
        // The block gets the list only when it is complete and not empty; otherwise the list is
        // freed and the driver describes the statement itself.
        if (usable && shListCount(list) > 0) {
            block->resultList = list;
            block->error = 0;
            *built = true;
            return 0;
        }
        rfDbFreeDescriptions(block, list);
    }
    return dbiDescribe(block, 1);
}

void rfDbFreeDescriptions(DBITransaction* block, ShList* list) { sqlCacheFreeDescs(block, list); }

void rfDbTransactionError(RFReportRecord* report, DBITransaction* block)
{
    reportConnectFailure(
        report, rfDbMessage(RF_MSG_TRANSACTION_ERROR, block->errorText), block->error);
}
