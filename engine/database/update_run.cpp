// Running an update: the passes over the delete, primary and filter
// buffers, each statement shown to the host and executed, its effect
// tested, the values the database gives back stored, and the run's end:
// commit, reset of the update status, or the failure report with the rows
// as they were.

#include <cstring>

#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/row_buffer.h"
#include "engine/data/update_status.h"
#include "engine/database/connect.h"
#include "engine/database/database_events.h"
#include "engine/database/requests.h"
#include "engine/database/statement_cache.h"
#include "engine/database/update.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

// Gives a reference into the row's trailer, so callers can set and clear flags in place. The row
// is not tested for null: the index must lie from 0 to Count() - 1.
uint16_t& statusOf(RFDataBuffer* rows, int32_t row) { return rows->Row(row)->trailer->status; }

int32_t statementKind(char16_t kind)
{
    switch (kind) {
    case u'S':
        return 1;
    case u'I':
        return 2;
    case u'D':
        return 3;
    default:
        return 4;
    }
}

}  // namespace

// The binds and the identity buffer come from the report's context, so the report must outlive
// this object. A connection is not released here; that is the work of Close.
RFUpdate::~RFUpdate()
{
    FreeBinds();
    if (identityBuffer_)
        memFree(report_->context, identityBuffer_);
}

// Frees value, parameter and list in that order, since the value is reachable only through its
// parameter. The null left in binds_ marks that there is no list any more.
void RFUpdate::FreeBinds()
{
    MemContext* memory = report_->context;
    for (void* p = shListFirst(binds_); p; p = shListNext(binds_)) {
        auto* param = static_cast<DBIBindParam*>(p);
        if (param->value)
            memFree(memory, param->value);
        memFree(memory, param);
    }
    shListFree(binds_);
    binds_ = nullptr;
}

// Cuts the list down to the parameters the current statement uses, from the end. If an earlier
// statement left 5 entries and this one filled 3, the last two go; otherwise the driver would be
// handed more parameters than the text has markers.
void RFUpdate::TrimBinds()
{
    MemContext* memory = report_->context;
    while (binds_ && shListCount(binds_) > static_cast<uint32_t>(usedBinds_)) {
        auto* param = static_cast<DBIBindParam*>(shListLast(binds_));
        shListRemoveCurrent(binds_);
        if (param->value)
            memFree(memory, param->value);
        memFree(memory, param);
    }
}

void RFUpdate::EndPass(bool tried, bool ok)
{
    // After a failure the block keeps the error for the report: nothing more
    // is sent.
    if (tried && Batching() && ok)
        EndBatch();
    // Cleared after failed and literal passes too, so the next pass never takes up a statement
    // from this one.
    batchPending_ = 0;
    preparedText_.clear();
}

void RFUpdate::EndBatch()
{
    dbiEndBatch(connection_.block);
    batchPending_ = 0;
    preparedText_.clear();
}

// Works on a copy of the statement and takes the host's text back only when the event was wanted.
// Without a host the statement stays as built.
int32_t RFUpdate::Preview(char16_t kind)
{
    if (!rfDbHasHost(report_))
        return RF_EVENT_NOT_WANTED;
    RFDatabaseEventArgs args;
    args.first = 3;
    args.second = statementKind(kind);
    args.sql = statement_;
    args.buffer = report_->updateBuffer;
    args.row = report_->updateRow;
    const int32_t answer = rfDbSendEvent(report_, RF_EVENT_SQL_PREVIEW, args);
    if (answer != RF_EVENT_NOT_WANTED)
        statement_ = args.sql;
    return answer;
}

// Sends the built statement through the host and then the driver. With markers and filled binds it
// prepares, binds and executes, leaving out the prepare when a batch is running with the same
// text; otherwise it prepares and executes the plain text. Parameter numbering and the bind count
// start over afterwards, ready for the next row's statement.
int32_t RFUpdate::Execute(char16_t kind)
{
    const int32_t answer = Preview(kind);
    // An answer of 1 fails the row; any other wanted answer except 0 skips just this statement,
    // and the run goes on.
    if (answer == 1)
        return 0;
    if (answer != 0 && answer != RF_EVENT_NOT_WANTED) {
        if (Batching())
            RestartParameters();
        usedBinds_ = 0;
        return 2;
    }
    DBITransaction* block = connection_.block;
    if (Batching() && binds_ && usedBinds_ > 0) {
        block->error = 0;
        TrimBinds();
        // A repeated statement runs again only with the same text.
        if (batchPending_ && preparedText_ != statement_)
            EndBatch();
        if (!batchPending_) {
            sqlCachePrepare(block, statement_.c_str(), true);
            preparedText_ = statement_;
        }
        if (block->error == 0) {
            dbiBind(block, binds_);
            if (block->error == 0)
                dbiExecuteBound(block);
        }
    } else {
        preparedText_.clear();
        sqlCachePrepare(block, statement_.c_str(), false);
        if (block->error == 0)
            dbiExecute(block, nullptr, false);
    }
    RestartParameters();
    usedBinds_ = 0;
    return block->error == 0 ? 1 : 0;
}

// Turns an unsuitable row count into a declared error on the block, which is where ReportDbError
// later takes its code and text from. A count of 0 means that the WHERE clause matched no row.
int32_t RFUpdate::CheckRowsAffected()
{
    DBITransaction* block = connection_.block;
    dbiRowsAffected(block);
    if (block->error != 0)
        return 0;
    const intptr_t count = block->result;
    if (count == 0) {
        dbiDeclareError(block, rfDbMessage(RF_MSG_ROW_CHANGED).c_str());
        return 0;
    }
    if (count < 0) {
        dbiDeclareError(block, rfDbMessage(RF_MSG_KEY_NOT_UNIQUE).c_str());
        return 0;
    }
    return 1;
}

void RFUpdate::StoreItem(RFDataBuffer* rows, int32_t row, int32_t column, void* value)
{
    RFRowRecord* r = rows->Row(row);
    if (!r)
        return;
    // The old value is kept, not freed, because a failed run puts it back; SettleStoredItems
    // decides which of the two values is freed.
    stored_.push_back({rows, row, column, r->item(column)});
    if (table_->hookSelector != 0)
        tblItemStoreHook(r, column, value);
    else
        r->setItem(column, value);
    ++r->trailer->changes;
}

// Ends the ownership of the values StoreItem set aside. On success the previous values are freed
// and the new ones stay. On failure the reverse happens: for an item that went from A to B to C, C
// is freed and B put back, then B is freed and A put back.
void RFUpdate::SettleStoredItems(bool success)
{
    // Backwards, so that an item stored twice gets its first value back.
    for (auto it = stored_.rbegin(); it != stored_.rend(); ++it) {
        RFRowRecord* r = it->rows->Row(it->row);
        if (!r)
            continue;
        if (success) {
            if (it->previous)
                tblFreeItemValue(table_, it->previous);
            continue;
        }
        if (void* current = r->item(it->column))
            tblFreeItemValue(table_, current);
        r->setItem(it->column, it->previous);
        ++r->trailer->changes;
    }
    stored_.clear();
}

int32_t RFUpdate::FetchIdentity(RFDataBuffer* rows, int32_t row)
{
    // Only an identity item that is still null is filled; a value the row already holds is left
    // alone.
    if (!identityColumn_ || rows->GetItem(row, identityColumn_))
        return 1;
    MemContext* memory = report_->context;
    // Allocated at the first need and reused for later rows, so it is zeroed each time to keep one
    // row's value out of the next.
    if (!identityBuffer_)
        identityBuffer_ = memAlloc(memory, static_cast<size_t>(identitySize_), nullptr);
    if (!identityBuffer_)
        return 0;
    std::memset(identityBuffer_, 0, static_cast<size_t>(identitySize_));
    DBITransaction* block = connection_.block;
    dbiIdentityValue(block, identityBuffer_, identitySize_, identityType_, tableName_.c_str(),
        columnNames_[identityColumn_].c_str(), identityScale_);
    if (block->result == 0)
        return 1;
    if (block->error != 0)
        return 0;
    void* copy = nullptr;
    const uint8_t type = table_->columns[identityColumn_].type;
    if (identityCopySize_ == 0 || type == RF_TYPE_TIMESTAMP) {
        auto* text = static_cast<char16_t*>(identityBuffer_);
        // Forces an end on the text at the buffer's last character: an identitySize_ of 64 bytes
        // gives index 31.
        text[identitySize_ / sizeof(char16_t) - 1] = 0;
        copy = osStrDup(memory, text, nullptr);
    } else {
        copy = memAlloc(memory, static_cast<size_t>(identityCopySize_), nullptr);
        if (copy)
            std::memcpy(copy, identityBuffer_, static_cast<size_t>(identityCopySize_));
    }
    if (!copy)
        return 0;
    StoreItem(rows, row, identityColumn_, copy);
    return 1;
}

// Reads one value back by binding a temporary buffer to the first result column, executing and
// fetching. The value ends up in the row through StoreItem, so it is undone with the others if a
// later row fails.
int32_t RFUpdate::Reselect(RFDataBuffer* rows, int32_t row)
{
    DBITransaction* block = connection_.block;
    BuildTimestampSelect(rows, row);
    // This select takes the place of the prepared statement, so the batch state is dropped and the
    // next row's statement is prepared anew.
    batchPending_ = 0;
    preparedText_.clear();
    sqlCachePrepare(block, statement_.c_str(), false);
    if (block->error != 0)
        return 0;
    bool built = false;
    rfDbDescribeColumns(report_, block, timestampColumn_, timestampColumn_ + 1, true, &built);
    auto* desc =
        block->error == 0 ? static_cast<DBIColumnDesc*>(shListFirst(block->resultList)) : nullptr;
    if (!desc) {
        if (block->error == 0)
            dbiDeclareError(block, u"The timestamp select has no result column.");
        return 0;
    }
    // The indicator, then the value.
    constexpr size_t kValueOffset = 8;
    // The 64 spare bytes guarantee that the fixed 64-byte copy below stays inside the buffer even
    // when the described size is 0. A size of 20 gives a capacity of 84 and an allocation of 92
    // with the indicator's 8 bytes.
    const size_t capacity = static_cast<size_t>(desc->size > 0 ? desc->size : 0) + 64;
    MemContext* memory = report_->context;
    auto* buffer = static_cast<unsigned char*>(memAlloc(memory, kValueOffset + capacity, nullptr));
    int32_t ok = 0;
    if (buffer) {
        std::memset(buffer, 0, kValueOffset + capacity);
        desc->type = DBI_TYPE_TIMESTAMP;
        desc->size = static_cast<int32_t>(capacity);
        desc->fetchBuffer = buffer;
        desc->data = buffer + kValueOffset;
        dbiExecute(block, nullptr, true);
        if (dbiErrorIsMinor(block)) {
            block->error = 0;
            dbiFetch(block);
        }
        if (block->error == 0) {
            int32_t indicator = 0;
            std::memcpy(&indicator, buffer, sizeof indicator);
            void* stamp = nullptr;
            // A negative indicator means a null value, and the item is then stored as null.
            if (indicator >= 0) {
                stamp = memAlloc(memory, 64, nullptr);
                if (stamp) {
                    std::memcpy(stamp, buffer + kValueOffset, 64);
                    // 64 bytes hold 32 characters, so index 31 is the last one and ends the text.
                    static_cast<char16_t*>(stamp)[31] = 0;
                }
            }
            StoreItem(rows, row, timestampColumn_, stamp);
            dbiCloseStatement(block);
            ok = block->error == 0 ? 1 : 0;
        }
        // The description can live on when it was not built here, so it must not keep pointers
        // into the buffer freed next.
        desc->fetchBuffer = nullptr;
        desc->data = nullptr;
        memFree(memory, buffer);
    }
    if (built) {
        rfDbFreeDescriptions(block, block->resultList);
        block->resultList = nullptr;
    }
    return ok;
}

void RFUpdate::ReportDbError()
{
    DBITransaction* block = connection_.block;
    const std::u16string message =
        rfDbMessage(RF_MSG_NO_CHANGES, block->errorText, statement_.c_str());
    // Code and message are taken before the rollback or close below, since those calls work on the
    // same block and may change its error.
    const int32_t code = block->error;
    rfDbHoldError(table_, message, code);
    // Only a connection the run opened is rolled back. On a handed-over block just the statement
    // is closed, and the transaction stays the host's to end.
    if (ownConnection_)
        dbiRollback(block);
    else
        dbiCloseStatement(block);
    RFDatabaseEventArgs args;
    args.first = code;
    args.message = message;
    args.sql = statement_;
    args.buffer = report_->updateBuffer;
    args.row = report_->updateRow;
    const int32_t answer = rfDbSendEvent(report_, RF_EVENT_DB_ERROR, args);
    rfDbReleaseError(table_);
    // The message is shown unless the host handled the event with an answer other than 0.
    if (answer == RF_EVENT_NOT_WANTED || answer == 0)
        rfDbShowMessage(report_, message, RF_MSG_ERROR_TITLE);
}

void RFUpdate::Close()
{
    if (ownConnection_ && connection_.block)
        rfDbDisconnect(&connection_);
    table_->transactionInUse = nullptr;
}

void RFUpdate::NotifyUpdateEnd(int32_t inserted, int32_t updated, int32_t deleted)
{
    RFDatabaseEventArgs args;
    args.first = inserted;
    args.second = updated;
    args.third = deleted;
    rfDbSendEvent(report_, RF_EVENT_UPDATE_END, args);
}

void RFUpdate::ReportMissingMethod(int32_t number)
{
    const std::u16string text = rfDbMessage(number);
    rfDbReportMessage(report_, text, statement_, report_->updateBuffer, report_->updateRow);
    dbiDeclareError(connection_.block, text.c_str());
}

bool RFUpdate::DeleteRows(
    RFDataBuffer* rows, int32_t bufferNumber, bool keyChanged, int32_t* deleted)
{
    if (!rows)
        return true;
    report_->updateBuffer = static_cast<int16_t>(bufferNumber);
    bool tried = false;
    bool ok = true;
    for (int32_t i = 0; i < rows->Count(); ++i) {
        const uint16_t status = statusOf(rows, i);
        // New rows are not in the database yet, so there is nothing to delete. In the key-changed
        // pass, rows that kept their key are passed over as well.
        if ((status & RF_ROW_NEW) || (keyChanged && !(status & RF_ROW_KEY_CHANGED)))
            continue;
        tried = true;
        report_->updateRow = i + 1;
        if (!DeleteRow(rows, i)) {
            ok = false;
            break;
        }
        // The key-changed pass gives no counter: its rows are neither counted nor marked here,
        // because WriteModified inserts them again and counts them as updated.
        if (deleted) {
            statusOf(rows, i) |= RF_ROW_WRITTEN;
            ++*deleted;
        }
        // Set only after a DELETE has run, so the first is always prepared; three rows with the
        // same text are prepared once and executed three times.
        if (Batching() && repeatable_)
            batchPending_ = 1;
    }
    EndPass(tried, ok);
    return ok;
}

bool RFUpdate::WriteModified(RFDataBuffer* rows, int32_t bufferNumber, int32_t& inserted,
    int32_t& updated, bool& lastWasInsert)
{
    if (!rows)
        return true;
    report_->updateBuffer = static_cast<int16_t>(bufferNumber);
    bool tried = false;
    bool ok = true;
    for (int32_t i = 0; i < rows->Count(); ++i) {
        const uint16_t status = statusOf(rows, i);
        if (!(status & RF_ROW_MODIFIED))
            continue;
        tried = true;
        report_->updateRow = i + 1;
        // A row whose key changed was already deleted by the earlier pass when keyInPlace_ is 0,
        // so it has to come back as an INSERT.
        const bool insert =
            (status & RF_ROW_NEW) || ((status & RF_ROW_KEY_CHANGED) && !keyInPlace_);
        if (Batching()) {
            // Only an INSERT that follows an INSERT continues the batch. A timestamp column rules
            // this out, as Reselect prepares its own statement between rows.
            if (insert && lastWasInsert && !timestampColumn_)
                batchPending_ = 1;
            else if (batchPending_)
                EndBatch();
        }
        int32_t written = 0;
        // A new row counts as inserted and a rewritten row as updated, whichever statement wrote
        // it. One new row, one with a changed key and one plainly modified give 1 inserted and 2
        // updated.
        if (status & RF_ROW_NEW) {
            written = InsertRow(rows, i);
            inserted += written ? 1 : 0;
        } else if (insert) {
            written = InsertRow(rows, i);
            updated += written ? 1 : 0;
        } else {
            written = UpdateRow(rows, i);
            updated += written ? 1 : 0;
        }
        lastWasInsert = insert;
        if (!written) {
            ok = false;
            break;
        }
        if (table_->blobCount > 0 && batchPending_) {
            // The blob columns are written by statements of their own, so
            // the next INSERT is prepared anew.
            EndBatch();
            lastWasInsert = false;
        }
        statusOf(rows, i) |= RF_ROW_WRITTEN;
    }
    EndPass(tried, ok);
    return ok;
}

void RFUpdate::ClearWrittenFlags()
{
    for (RFDataBuffer* rows : {static_cast<RFDataBuffer*>(table_->deleteBuffer), table_->primary,
             static_cast<RFDataBuffer*>(table_->filterBuffer)}) {
        for (int32_t i = 0; rows && i < rows->Count(); ++i)
            statusOf(rows, i) &= static_cast<uint16_t>(~RF_ROW_WRITTEN);
    }
}

void RFUpdate::ResetUpdateStatus() { tblResetUpdateStatus(report_); }

int32_t RFUpdate::Run(bool keepStatus)
{
    int32_t inserted = 0;
    int32_t updated = 0;
    int32_t deleted = 0;
    report_->updateRow = 0;
    report_->updateBuffer = 0;
    // Deletes run before any INSERT, so a key freed by one row can be taken by another in the same
    // run. Each step runs only while `ok` holds.
    bool ok = DeleteRows(table_->deleteBuffer, RF_BUFFER_DELETE, false, &deleted);
    if (ok && !keyInPlace_) {
        ok = DeleteRows(table_->primary, RF_BUFFER_PRIMARY, true, nullptr) &&
            DeleteRows(table_->filterBuffer, RF_BUFFER_FILTER, true, nullptr);
    }
    // Carried from the primary into the filter buffer. EndPass has emptied preparedText_ in
    // between, so the filter buffer's first INSERT with markers is still prepared anew.
    bool lastWasInsert = false;
    if (ok) {
        ok = WriteModified(table_->primary, RF_BUFFER_PRIMARY, inserted, updated, lastWasInsert) &&
            WriteModified(table_->filterBuffer, RF_BUFFER_FILTER, inserted, updated, lastWasInsert);
    }
    // A refused commit makes the whole run fail. A handed-over block is not committed here.
    if (ok && ownConnection_) {
        dbiCommit(connection_.block);
        ok = connection_.block->error == 0;
    }
    if (ok) {
        SettleStoredItems(true);
        // With keepStatus the row flags stay as the passes left them, RF_ROW_WRITTEN included.
        if (!keepStatus)
            ResetUpdateStatus();
    } else {
        // Must come before Close, because it reads the block and rolls it back, and before the
        // written marks are cleared and the old values return.
        ReportDbError();
        ClearWrittenFlags();
        // The values stored from a statement that the rollback undid go, so
        // that the rows match the database again.
        SettleStoredItems(false);
    }
    // The row of a failed statement stays for the host to ask.
    if (ok) {
        report_->updateRow = 0;
        report_->updateBuffer = 0;
    }
    // The connection is released before the host hears that the update ended. The counts sent are
    // zeros after a failure, whatever was executed before it.
    Close();
    if (ok)
        NotifyUpdateEnd(inserted, updated, deleted);
    else
        NotifyUpdateEnd(0, 0, 0);
    return ok ? 0 : -1;
}

// Checks that there is something to update, takes in pending edits, asks the host, and only then
// connects and runs. Stopping at any of these steps leaves the database untouched.
int32_t tblUpdate(RFReportRecord* report, bool keepStatus, bool skipAccept)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table)
        return -1;
    if (!table->updateTable && !table->updateMethods) {
        rfDbShowMessage(report, rfDbMessage(RF_MSG_NO_UPDATE), RF_MSG_ERROR_TITLE);
        return -1;
    }
    // Pending edit texts go into their items first, those of the reports
    // that share the rows too.
    if (!skipAccept &&
        (rfPortOf(report).acceptText(report) == 0 ||
            (table->sharePeers && tblShareAcceptText(report) == 0)))
        return -1;
    RFDatabaseEventArgs start;
    const int32_t answer = rfDbSendEvent(report, RF_EVENT_UPDATE_START, start);
    if (answer != RF_EVENT_NOT_WANTED && answer != 0)
        return -9;
    RFUpdate update(report, table);
    bool postConnectFailed = false;
    if (!update.Prepare(nullptr, &postConnectFailed)) {
        // Here a block exists and holds the error, so it is reported and closed like a failed run.
        // Without a connection there is no block to report from, and no end event is sent.
        if (postConnectFailed) {
            update.ReportDbError();
            update.Close();
            update.NotifyUpdateEnd(0, 0, 0);
        }
        table->transactionInUse = nullptr;
        return -1;
    }
    return update.Run(keepStatus);
}
