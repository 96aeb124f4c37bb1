/*
 * Refreshes one buffer row by composing a SELECT on the table's key columns, running it through
 * the transaction block and copying the fetched values over the row's items. tblReselectRow drives
 * the steps in a fixed order: build, prepare, describe, bind, execute, fetch, store. They share
 * one RFReselectContext, in which entry i of the column list and entry i of the buffer list belong
 * to the same result column. Failures from the build onwards go through tblReportReselectError,
 * which also closes the statement. tblTableFromResultSet stands apart: it turns the block's result
 * descriptions into a new table record.
 */
#include "engine/database/reselect.h"

#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/database/connect.h"
#include "engine/database/database_events.h"
#include "engine/database/requests.h"
#include "engine/database/sql_literals.h"
#include "engine/database/statement_cache.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/model/object_names.h"
#include "platform/base/wide_string.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

constexpr size_t kValueOffset = 8;  // the indicator, then the value

// The columns a reselect reads: timestamps, and the updatable columns that
// are stored, kept and no blob.
bool isReselected(const RFColumnDef& def)
{
    // Tested before the flags, so a timestamp is read back even when the column is not marked
    // updatable.
    if (def.type == RF_TYPE_TIMESTAMP)
        return true;
    return (def.flags & RF_COL_UPDATE) && !def.computeText && !(def.flags & RF_COL_DROPPED) &&
        def.type != RF_TYPE_BLOB && def.type != RF_TYPE_BLOBCELL;
}

// Strips qualifiers, so "dbo.emp.name" gives "name"; a name without a point comes back whole and
// null gives an empty text.
std::u16string afterLastPoint(const WCHAR* name)
{
    const std::u16string text(name ? name : u"");
    const size_t point = text.rfind(u'.');
    return point == std::u16string::npos ? text : text.substr(point + 1);
}

bool isNumberKind(int32_t kind)
{
    switch (kind) {
    case DBI_TYPE_NUMBER:
    case DBI_TYPE_DECIMAL:
    case DBI_TYPE_INTEGER:
    case DBI_TYPE_SMALLINT:
    case DBI_TYPE_TINYINT:
    case DBI_TYPE_DOUBLE:
    case DBI_TYPE_NUMERIC:
    case DBI_TYPE_USHORT:
    case DBI_TYPE_ULONG:
    case DBI_TYPE_REAL:
    case DBI_TYPE_LONG:
    case DBI_TYPE_MONEY:
    case DBI_TYPE_BIGDECIMAL:
        return true;
    default:
        return false;
    }
}

void freeBuffers(RFReselectContext& context)
{
    // An entry can be null, because binding records a buffer before it checks that the allocation
    // worked.
    for (void* buffer : context.buffers)
        if (buffer)
            memFree(context.report->context, buffer);
    context.buffers.clear();
}

}  // namespace

void tblSqlAppend(RFReportRecord* report, DBITransaction* block, const char16_t* text,
    std::u16string& sql, bool map)
{
    (void)report;
    // The driver leaves the buffer empty when it has no other name, and control then falls through
    // to append the text unchanged.
    if (map && !block->noNameMapping) {
        char16_t mapped[268];
        dbiMapName(block, text, mapped, 268);
        if (mapped[0]) {
            sql += mapped;
            return;
        }
    }
    sql += text;
}

// Produces, for example, SELECT name, ts FROM emp WHERE id = 7. The order in which columns are
// pushed to context.columns is the order of the select list, and both binding and storing rely on
// that match.
int32_t tblBuildReselectSql(RFReselectContext& context, int32_t row)
{
    RFReportRecord* report = context.report;
    RFTableRecord* table = report->table;
    DBITransaction* block = context.block;
    std::u16string& sql = context.sql;
    sql = u"SELECT ";
    context.columns.clear();
    // Column numbers start at 1, and columnSlots counts the unused slot 0 as well, so the last
    // column is columnSlots - 1.
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        const RFColumnDef& def = table->columns[n];
        if (!isReselected(def))
            continue;
        if (!context.columns.empty())
            sql += u", ";
        context.columns.push_back(n);
        tblSqlAppend(
            report, block, afterLastPoint(def.dbName ? def.dbName : def.name).c_str(), sql, true);
    }
    sql += u" FROM ";
    tblSqlAppend(report, block, table->updateTable, sql, true);
    sql += u" WHERE ";
    RFDataBuffer* rows = table->primary;
    const RFKeyColumns* keys = table->keyColumns;
    for (int16_t i = 0; keys && i < keys->count; ++i) {
        const int32_t n = keys->numbers[i];
        if (n < 1 || n >= table->columnSlots)
            continue;
        const RFColumnDef& def = table->columns[n];
        if (i > 0)
            sql += u" AND ";
        const std::u16string name = afterLastPoint(def.dbName ? def.dbName : def.name);
        tblSqlAppend(report, block, name.c_str(), sql, true);
        const void* value = rows->GetItemOrOriginal(row, n, true);
        // A decimal can be present as an item and still be null through its own flag; it has to
        // become a null pointer here to reach the IS NULL branch.
        if (value && def.type == RF_TYPE_DECIMAL &&
            (static_cast<const ShDecimal*>(value)->flags & SHDEC_NULL))
            value = nullptr;
        // In SQL a comparison "= NULL" is never true, so a null key part needs IS NULL to find its
        // row.
        if (!value) {
            sql += u" IS NULL";
            continue;
        }
        sql += u" = ";
        RFSqlLiteralForms forms;
        forms.decimalSeparator = report->decimalSeparator;
        if (!rfSqlValueLiteral(block, def, value, forms, name, sql))
            return 0;
    }
    return 1;
}

// Walks the result descriptions and the reselected columns in step. Each description's type is
// turned into the one the column stores, so that the driver delivers values in the form
// tblStoreReselectedRow copies. A wrong count, a type that does not fit or a failed allocation
// ends the walk, releases the buffers made so far and reports the mismatch.
int32_t tblBindReselectColumns(RFReselectContext& context)
{
    RFReportRecord* report = context.report;
    RFTableRecord* table = report->table;
    ShList* list = context.block->resultList;
    freeBuffers(context);
    // The SQL preview event may have replaced the statement, so the number of result columns is
    // not certain to equal the number asked for.
    bool ok = shListCount(list) == context.columns.size();
    void* p = shListFirst(list);
    for (size_t i = 0; ok && i < context.columns.size(); ++i, p = shListNext(list)) {
        auto* desc = static_cast<DBIColumnDesc*>(p);
        RFColumnDef& def = table->columns[context.columns[i]];
        const int32_t kind = desc->type;
        size_t bytes = 0;
        if (kind == 1 || kind == 2 || kind == 14) {
            ok = def.type == RF_TYPE_CHAR;
            desc->type = DBI_TYPE_CHAR;
            // The described size counts two-byte characters: a size of 21 takes 42 bytes, and a
            // size of 0 or less still gets room for one character.
            bytes = static_cast<size_t>(desc->size > 0 ? desc->size : 1) * 2;
            // The mark is set on the table's own column definition, so it outlasts this reselect.
            if (kind == 14)
                def.flags |= RF_COL_NO_WHERECLAUSE;
        } else if (isNumberKind(kind)) {
            // Any numeric kind is accepted for any numeric column: the column decides what is
            // fetched, and the conversion is left to the driver.
            switch (def.type) {
            case RF_TYPE_NUMBER:
                desc->type = DBI_TYPE_NUMBER;
                break;
            case RF_TYPE_DECIMAL:
                desc->type = DBI_TYPE_DECIMAL;
                // The value is requested with the column's scale in place of the one the driver
                // described.
                desc->scale = def.scale;
                break;
            case RF_TYPE_REAL:
                desc->type = DBI_TYPE_REAL;
                break;
            case RF_TYPE_LONG:
                desc->type = DBI_TYPE_LONG;
                break;
            case RF_TYPE_ULONG:
                desc->type = DBI_TYPE_ULONG;
                break;
            default:
                ok = false;
                break;
            }
            bytes = 80;
        } else if (kind == 7 || kind == 8 || kind == 9) {
            // Kind 7 fits date and datetime columns, kind 8 time and datetime columns, and kind 9
            // all three.
            const uint8_t t = def.type;
            ok = kind == 7  ? (t == RF_TYPE_DATE || t == RF_TYPE_DATETIME)
                : kind == 8 ? (t == RF_TYPE_TIME || t == RF_TYPE_DATETIME)
                            : (t == RF_TYPE_DATETIME || t == RF_TYPE_DATE || t == RF_TYPE_TIME);
            bytes = static_cast<size_t>(desc->size > 12 ? desc->size : 12);
        } else if (kind == 18) {
            ok = def.type == RF_TYPE_TIMESTAMP;
            bytes = 64;
        } else {
            ok = false;
        }
        if (!ok)
            break;
        auto* buffer =
            static_cast<unsigned char*>(memAlloc(report->context, kValueOffset + bytes, nullptr));
        context.buffers.push_back(buffer);
        if (!buffer) {
            ok = false;
            break;
        }
        // Zeroing gives an indicator of 0 and an empty value until the fetch fills the buffer.
        std::memset(buffer, 0, kValueOffset + bytes);
        // From here the description's size is in bytes without the 8 in front, so a character
        // column described as 21 now says 42.
        desc->size = static_cast<int32_t>(bytes);
        desc->fetchBuffer = buffer;
        desc->data = buffer + kValueOffset;
    }
    if (ok)
        return 1;
    freeBuffers(context);
    dbiDeclareError(context.block, rfDbMessage(RF_MSG_COLUMNS_MISMATCH).c_str());
    tblReportReselectError(RF_MSG_COLUMNS_MISMATCH, context);
    return 0;
}

// Gives the row newly allocated copies of the fetched values, then makes it count as unmodified.
// The fetch buffers stay with the context and are freed by tblReselectRow.
void tblStoreReselectedRow(RFReselectContext& context, int32_t row)
{
    RFReportRecord* report = context.report;
    RFTableRecord* table = report->table;
    RFDataBuffer* rows = table->primary;
    RFRowRecord* r = rows->Row(row);
    if (!r)
        return;
    MemContext* memory = report->context;
    for (size_t i = 0; i < context.columns.size() && i < context.buffers.size(); ++i) {
        const int32_t n = context.columns[i];
        const RFColumnDef& def = table->columns[n];
        const auto* buffer = static_cast<const unsigned char*>(context.buffers[i]);
        int32_t indicator = 0;
        std::memcpy(&indicator, buffer, sizeof indicator);
        const unsigned char* data = buffer + kValueOffset;
        void* value = nullptr;
        // A negative indicator means the database holds NULL; the item then becomes a null
        // pointer.
        if (indicator >= 0) {
            // Character and timestamp values are copied as terminated texts, the others as a block
            // of the fixed size of the column's type.
            if (def.type == RF_TYPE_CHAR || def.type == RF_TYPE_TIMESTAMP) {
                value = osStrDup(memory, reinterpret_cast<const char16_t*>(data), nullptr);
            } else {
                const size_t bytes = rfItemValueSize(def.type, def.length);
                value = memAlloc(memory, bytes, nullptr);
                if (value)
                    std::memcpy(value, data, bytes);
            }
        }
        // The old value is released before the slot is overwritten, since the row's pointer is the
        // one used to find it.
        if (void* old = r->item(n))
            tblFreeItemValue(table, old);
        if (table->hookSelector != 0)
            tblItemStoreHook(r, n, value);
        else
            r->setItem(n, value);
        ++r->trailer->changes;
    }
    RFRowTrailer* t = r->trailer;
    // Just these two status bits are cleared; the others keep their state. The originals are
    // dropped next, because the values now in the row are the ones the database holds.
    t->status &= static_cast<uint16_t>(~(RF_ROW_MODIFIED | RF_ROW_KEY_CHANGED));
    for (int32_t c = 1; c < table->columnSlots; ++c)
        rows->DropOriginal(row, c);
    rows->FreeOriginals(row);
    // Aggregates may have been computed from the replaced values, so they are refreshed once,
    // after the whole row is in place.
    rfAggrRefreshAll(report);
}

// Offers the error to the host as an event and shows a message only when nobody wants the event or
// the answer is 0. Any other answer suppresses the message.
int32_t tblReportReselectError(int32_t number, RFReselectContext& context)
{
    RFReportRecord* report = context.report;
    DBITransaction* block = context.block;
    const std::u16string message = number == RF_MSG_SELECT_ERROR
        ? rfDbMessage(RF_MSG_SELECT_ERROR, block->errorText)
        : rfDbMessage(number);
    // Code and message are taken from the block before the event goes out and before the closing
    // request, which may write a new error code there.
    const int32_t code = block->error;
    rfDbHoldError(report->table, message, code);
    RFDatabaseEventArgs args;
    args.first = code;
    args.message = message;
    args.sql = context.sql;
    const int32_t answer = rfDbSendEvent(report, RF_EVENT_DB_ERROR, args);
    rfDbReleaseError(report->table);
    if (answer == RF_EVENT_NOT_WANTED || answer == 0)
        rfDbShowMessage(report, message, RF_MSG_DATABASE_ERROR);
    dbiCloseStatement(block);
    return -1;
}

int32_t tblReselectRow(RFReportRecord* report, int32_t row1)
{
    RFTableRecord* table = report ? report->table : nullptr;
    // These cases answer -1 without a message and before any connection is opened.
    if (!table || table->retrieveKind != RF_RETRIEVE_SELECT || !table->updateTable ||
        !table->primary || !table->primary->HasRow(row1))
        return -1;
    DBIConnection connection{};
    bool connected = false;
    // The table's own transaction is borrowed and left open; a connection made here is closed
    // again at the end.
    if (table->transaction) {
        connection.block = table->transaction;
    } else {
        if (!rfDbConnect(report, &connection))
            return -1;
        connected = true;
    }
    RFReselectContext context{report, connection.block, {}, {}, {}};
    DBITransaction* block = connection.block;
    // The host and the buffer's HasRow count rows from 1, the helpers below from 0.
    const int32_t row = row1 - 1;
    int32_t result = -1;
    ShList* kept = nullptr;  // the descriptions the cache kept, the engine's own
    if (!tblBuildReselectSql(context, row)) {
        tblReportReselectError(RF_MSG_SELECT_ERROR, context);
    } else {
        if (rfDbHasHost(report)) {
            RFDatabaseEventArgs preview;
            preview.first = 2;
            preview.second = 1;
            preview.sql = context.sql;
            preview.row = row1;
            // The handler may hand back a changed statement. context.columns is not rebuilt from
            // it, so the new select list must still match in number, order and type.
            if (rfDbSendEvent(report, RF_EVENT_SQL_PREVIEW, preview) != RF_EVENT_NOT_WANTED)
                context.sql = preview.sql;
        }
        // A statement the cache kept brings its result's descriptions: the
        // driver is not asked for them again.
        DBICacheEntry* entry = sqlCachePrepare(block, context.sql.c_str(), false);
        // A failed prepare leaves this null as well; the describe branch is then skipped and the
        // error is reported below.
        kept = block->error == 0 ? sqlCacheLoadDescs(block, entry) : nullptr;
        if (kept) {
            block->resultList = kept;
        } else if (block->error == 0) {
            dbiDescribe(block, 1);
            if (block->error == 0)
                sqlCacheSaveDescs(block, entry, block->resultList);
        }
        if (block->error != 0) {
            tblReportReselectError(RF_MSG_SELECT_ERROR, context);
        } else if (tblBindReselectColumns(context)) {
            dbiExecute(block, nullptr, true);
            if (dbiErrorIsMinor(block)) {
                // Codes 1 and 2 pass as minor for the execute. Clearing them makes the code tested
                // below that of the fetch.
                block->error = 0;
                dbiFetch(block);
            }
            // After a fetch, 1 means that no row came back: the key no longer finds the row, which
            // gets its own message. Here code 2 counts as a failure, unlike after the execute.
            if (block->error == 1) {
                dbiDeclareError(block, rfDbMessage(RF_MSG_RESELECT_CHANGED).c_str());
                tblReportReselectError(RF_MSG_RESELECT_CHANGED, context);
            } else if (block->error != 0) {
                tblReportReselectError(RF_MSG_SELECT_ERROR, context);
            } else {
                tblStoreReselectedRow(context, row);
                dbiCloseStatement(block);
                result = 1;
            }
        }
    }
    if (kept) {
        sqlCacheFreeDescs(block, kept);
        // The block must not go on pointing at the freed list, which the loop below would
        // otherwise walk.
        block->resultList = nullptr;
    }
    // The driver's descriptions no longer point at buffers.
    for (void* p = shListFirst(block->resultList); p; p = shListNext(block->resultList)) {
        auto* desc = static_cast<DBIColumnDesc*>(p);
        desc->fetchBuffer = nullptr;
        desc->data = nullptr;
    }
    // Freed only after the descriptions have let go of the addresses, so that a later fetch cannot
    // write into released memory.
    freeBuffers(context);
    if (connected)
        rfDbDisconnect(&connection);
    return result;
}

// Builds the record from the descriptions alone, without reading any row. Names and the statement
// text are duplicated into the report's memory context, while the transaction pointer is shared
// with the source table.
RFTableRecord* tblTableFromResultSet(
    RFReportRecord* report, DBITransaction* block, const std::vector<std::u16string>* sourceNames)
{
    MemContext* memory = report->context;
    const RFTableRecord* source = report->table;
    ShList* list = block->resultList;
    const int32_t count = static_cast<int32_t>(shListCount(list));
    auto* table = static_cast<RFTableRecord*>(memAlloc(memory, sizeof(RFTableRecord), nullptr));
    // One slot more than there are columns, since slot 0 stays unused: 3 result columns give
    // columnSlots 4.
    auto* columns = static_cast<RFColumnDef*>(
        memAlloc(memory, sizeof(RFColumnDef) * static_cast<size_t>(count + 1), nullptr));
    if (!table || !columns) {
        if (table)
            memFree(memory, table);
        if (columns)
            memFree(memory, columns);
        return nullptr;
    }
    std::memset(static_cast<void*>(table), 0, sizeof(RFTableRecord));
    std::memset(
        static_cast<void*>(columns), 0, sizeof(RFColumnDef) * static_cast<size_t>(count + 1));
    table->report = report;
    table->columns = columns;
    table->columnSlots = static_cast<int16_t>(count + 1);
    table->createdSlots = table->columnSlots;
    table->layoutSlots = 1;
    table->ready = 1;
    if (source) {
        table->transaction = source->transaction;
        table->retrieveKind = source->retrieveKind;
        table->statement =
            source->statement ? osStrDup(memory, source->statement, nullptr) : nullptr;
    }
    std::vector<std::u16string> made;
    int32_t counter = 0;
    int32_t i = 1;
    for (void* p = shListFirst(list); p; p = shListNext(list), ++i) {
        const auto* desc = static_cast<const DBIColumnDesc*>(p);
        RFColumnDef& def = columns[i];
        def.number = i;
        def.dbName = desc->name ? osStrDup(memory, desc->name, nullptr) : nullptr;
        std::u16string name;
        // Supplied names are taken by position and not checked for repeats; columns beyond the end
        // of the list get a generated name.
        if (sourceNames && static_cast<size_t>(i - 1) < sourceNames->size()) {
            name = (*sourceNames)[static_cast<size_t>(i - 1)];
        } else {
            RFSelectListColumn column{false, desc->name, nullptr};
            if (char16_t* generated = rfSelectColumnName(memory, false, -1, 1, column, 0, i)) {
                name = generated;
                memFree(memory, generated);
            }
            for (const std::u16string& earlier : made) {
                if (earlier == name) {
                    // The counter runs across all columns and does not restart for each name: a,
                    // a, b, b become a, a_1, b, b_2.
                    const std::string suffix = "_" + std::to_string(++counter);
                    name += std::u16string(suffix.begin(), suffix.end());
                    break;
                }
            }
            made.push_back(name);
        }
        def.name = osStrDup(memory, name.c_str(), nullptr);
        // The described size is one more than the length kept here: 21 gives 20.
        def.length = desc->size - 1;
        // Several driver types fold into one column type, for instance the small integers into
        // long and money into decimal. A type without a case becomes a blob.
        switch (desc->type) {
        case DBI_TYPE_CHAR:
        case DBI_TYPE_VARCHAR:
        case DBI_TYPE_NOWHERE_CHAR:
            def.type = RF_TYPE_CHAR;
            break;
        case DBI_TYPE_NUMBER:
        case DBI_TYPE_DOUBLE:
            def.type = RF_TYPE_NUMBER;
            break;
        case DBI_TYPE_DECIMAL:
        case DBI_TYPE_NUMERIC:
        case DBI_TYPE_MONEY:
        case DBI_TYPE_BIGDECIMAL:
            def.type = RF_TYPE_DECIMAL;
            def.scale = static_cast<uint8_t>(desc->scale);
            break;
        case DBI_TYPE_INTEGER:
        case DBI_TYPE_SMALLINT:
        case DBI_TYPE_TINYINT:
        case DBI_TYPE_LONG:
            def.type = RF_TYPE_LONG;
            break;
        case DBI_TYPE_DATE:
            def.type = RF_TYPE_DATE;
            break;
        case DBI_TYPE_TIME:
            def.type = RF_TYPE_TIME;
            break;
        case DBI_TYPE_DATETIME:
            def.type = RF_TYPE_DATETIME;
            break;
        case DBI_TYPE_USHORT:
        case DBI_TYPE_ULONG:
            def.type = RF_TYPE_ULONG;
            break;
        case DBI_TYPE_REAL:
            def.type = RF_TYPE_REAL;
            break;
        case DBI_TYPE_TIMESTAMP:
            def.type = RF_TYPE_TIMESTAMP;
            break;
        default:
            def.type = RF_TYPE_BLOB;
            break;
        }
        if (desc->type == DBI_TYPE_BINARY)
            def.type = RF_TYPE_BLOB;
        def.flags &= static_cast<uint16_t>(~RF_COL_UPDATE);
    }
    return table;
}
