// The statement texts of an update: preparation (how the driver wants
// statements written), column names, values as literals or markers, the
// WHERE clause by the key setting, DELETE, INSERT and UPDATE, the
// stored-procedure calls and the select that reads a timestamp back.

#include <cstring>

#include "engine/base/evaluation_row.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/compute_text.h"
#include "engine/data/row_buffer.h"
#include "engine/database/column_types.h"
#include "engine/database/connect.h"
#include "engine/database/database_events.h"
#include "engine/database/requests.h"
#include "engine/database/sql_literals.h"
#include "engine/database/update.h"
#include "engine/expr/field_refs.h"
#include "engine/expr/value_text.h"
#include "platform/base/wide_string.h"
#include "runtime/containers/sh_list.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// Characters of the buffers of mapped names.
constexpr int32_t kTableNameChars = 268;
// The size counts the terminating zero, so MappedName lets at most 138 characters through when it
// has to cut a column name itself.
constexpr int32_t kColumnNameChars = 139;

bool isComputed(const RFColumnDef& def) { return def.computeText != nullptr; }
bool isBlob(const RFColumnDef& def)
{
    return def.type == RF_TYPE_BLOB || def.type == RF_TYPE_BLOBCELL;
}
bool isExcluded(const RFColumnDef& def) { return (def.flags & RF_COL_DROPPED) != 0; }
bool isKey(const RFColumnDef& def) { return (def.flags & RF_COL_KEY) != 0; }
bool isUpdatable(const RFColumnDef& def) { return (def.flags & RF_COL_UPDATE) != 0; }

// Widens each byte on its own, which is right for ASCII only; the callers here pass the digits of
// a parameter number.
std::u16string ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The part of a database name after its last ".".
std::u16string afterLastPoint(const WCHAR* name)
{
    // A null name counts as empty. "dbo.orders.id" gives "id", and a name without a point comes
    // back whole.
    const std::u16string text(name ? name : u"");
    const size_t point = text.rfind(u'.');
    return point == std::u16string::npos ? text : text.substr(point + 1);
}

// The characters a timestamp written without quotes may hold: it is then the
// driver's own literal (digits, hexadecimal, a date-time without blanks).
bool isPlainLiteral(const char16_t* text)
{
    // Empty text fails too, since it would leave tsequal without its second argument. A quote,
    // comma, blank or parenthesis fails below, because unquoted it could end that argument early.
    if (!text || !*text)
        return false;
    for (const char16_t* c = text; *c; ++c) {
        const bool ok = (*c >= u'0' && *c <= u'9') || (*c >= u'a' && *c <= u'z') ||
            (*c >= u'A' && *c <= u'Z') || *c == u'.' || *c == u':' || *c == u'-' || *c == u'+';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

RFUpdate::RFUpdate(RFReportRecord* report, RFTableRecord* table)
    : report_(report), table_(table) { }

// Lets the driver write its form of the name into a zero-filled buffer. If the first character is
// still zero, the driver gave no name, and the given one is used, cut to capacity - 1 characters;
// a null name then gives an empty string.
std::u16string RFUpdate::MappedName(const char16_t* name, int32_t capacity)
{
    std::u16string buffer(static_cast<size_t>(capacity), u'\0');
    dbiMapName(connection_.block, name, buffer.data(), capacity);
    if (buffer[0])
        return std::u16string(buffer.c_str());
    std::u16string plain(name ? name : u"");
    if (plain.size() > static_cast<size_t>(capacity - 1))
        plain.resize(static_cast<size_t>(capacity - 1));
    return plain;
}

// Gathers what the statement methods rely on: the connection, the driver's answers, the mapped
// names and the special columns. It must succeed before a statement is built. Both failures return
// 0; postConnectFailed tells a failed post-connect step from a failed connect.
int32_t RFUpdate::Prepare(DBIConnection* connection, bool* postConnectFailed)
{
    *postConnectFailed = false;
    // A transaction already set on the table is joined, and ownConnection_ stays 0. Otherwise a
    // connection is opened here and marked as the update's own.
    if (table_->transaction) {
        connection_ = {report_, table_->transaction, nullptr};
        ownConnection_ = 0;
    } else {
        if (!rfDbConnect(report_, &connection_))
            return 0;
        ownConnection_ = 1;
        // Set before the post-connect step, so the table refers to the open block even when that
        // step fails.
        table_->transactionInUse = connection_.block;
        if (!rfDbPostConnect(&connection_)) {
            *postConnectFailed = true;
            return 0;
        }
    }
    if (connection)
        *connection = connection_;
    DBITransaction* block = connection_.block;
    table_->transactionInUse = block;
    statement_.clear();
    keyInPlace_ = (table_->flags & RF_TABLE_UPDATEKEYINPLACE) ? 1 : 0;
    whereMode_ = table_->updateWhere;
    leaveOutDatetime_ = dbiAsk(block, DBI_REQ_NO_DATETIME_WHERE) != 0;
    literalForms_.decimalSeparator = intlProfileChar(u"sDecimal", u'.');
    literalForms_.decimalConversion = dbiAsk(block, DBI_REQ_DECIMAL_CONVERSION) != 0;
    bindStyle_ = static_cast<int32_t>(dbiAsk(block, DBI_REQ_BIND_STYLE));
    block->result = 0;
    // Without this fallback AppendBind would write "?" for a style it does not know, as that is
    // the default of its switch.
    if (bindStyle_ < DBI_BIND_LITERALS || bindStyle_ > DBI_BIND_ATPARM)
        bindStyle_ = DBI_BIND_LITERALS;
    parameter_ = 1;
    tableName_ = MappedName(table_->updateTable ? table_->updateTable : u"", kTableNameChars);
    // Has to come before the two set-ups below, because it finds the timestamp and identity
    // columns they work on. Column number 0 stands for "none" in both fields.
    ResolveColumns();
    if (timestampColumn_)
        SetUpTimestamp();
    if (identityColumn_)
        SetUpIdentity();
    return 1;
}

// columnNames_ is indexed by column number. Numbers start at 1, so slot 0 stays empty and five
// slots mean columns 1 to 4. Columns skipped here keep an empty name, so code that writes names
// has to leave out the same columns.
void RFUpdate::ResolveColumns()
{
    columnNames_.assign(static_cast<size_t>(table_->columnSlots > 0 ? table_->columnSlots : 1), {});
    for (int32_t n = 1; n < table_->columnSlots; ++n) {
        const RFColumnDef& def = table_->columns[n];
        if (isComputed(def) || isBlob(def) || isExcluded(def))
            continue;
        if (def.type == RF_TYPE_TIMESTAMP) {
            // The first timestamp column is taken until a later one proves to belong to the update
            // table by the part before its first point. With update table "orders", "items.ts" is
            // taken first and "orders.ts" then replaces it. The comparison heeds case.
            if (!timestampColumn_) {
                timestampColumn_ = static_cast<int16_t>(n);
            } else if (table_->updateTable && def.dbName) {
                const std::u16string db(def.dbName);
                if (db.substr(0, db.find(u'.')) == table_->updateTable)
                    timestampColumn_ = static_cast<int16_t>(n);
            }
        }
        if (def.flags & RF_COL_IDENTITY)
            identityColumn_ = static_cast<int16_t>(n);
        const std::u16string name = afterLastPoint(def.dbName ? def.dbName : def.name);
        columnNames_[static_cast<size_t>(n)] = MappedName(name.c_str(), kColumnNameChars);
    }
}

// Unlike the other columns, the timestamp is named from its database name alone, with "timestamp"
// when there is none, and is mapped only if the driver asks for it.
void RFUpdate::SetUpTimestamp()
{
    DBITransaction* block = connection_.block;
    const bool map = dbiAsk(block, DBI_REQ_MAP_TIMESTAMP_NAME) != 0;
    std::u16string name = afterLastPoint(table_->columns[timestampColumn_].dbName);
    if (name.empty())
        name = u"timestamp";
    timestampName_ = map ? MappedName(name.c_str(), kColumnNameChars) : name;
    quoteTimestamp_ = dbiAsk(block, DBI_REQ_QUOTE_TIMESTAMP) != 0;
}

void RFUpdate::SetUpIdentity()
{
    const RFColumnDef& def = table_->columns[identityColumn_];
    const DBIColumnForm* form = dbiColumnForm(def.type);
    // A type without a column form cannot be fetched back. Setting the number to 0 makes
    // AfterInsert skip the identity step.
    if (!form) {
        identityColumn_ = 0;
        return;
    }
    identityType_ = static_cast<int16_t>(form->identityType);
    // Types without a fixed size are taken as text with room for the terminating zero: a declared
    // length of 10 gives (10 + 1) * 2 = 22 bytes.
    identitySize_ = form->identitySize ? form->identitySize
                                       : (def.length + 1) * static_cast<int32_t>(sizeof(char16_t));
    identityCopySize_ = form->identityCopy;
    identityScale_ = def.type == RF_TYPE_DECIMAL ? def.scale : 0;
}

// UpdateRowSql and WHERE mode 2 use this as the test for a changed column. A row without an array
// of originals answers false for each column.
bool RFUpdate::HasOriginal(RFDataBuffer* rows, int32_t row, int32_t column) const
{
    RFRowRecord* r = rows->Row(row);
    return r && r->trailer->originals && r->trailer->originals[column] != RF_NO_ORIGINAL;
}

bool RFUpdate::IsItemNull(RFDataBuffer* rows, int32_t row, int32_t column, bool useOriginal) const
{
    void* value = rows->GetItemOrOriginal(row, column, useOriginal);
    if (!value)
        return true;
    // A decimal carries its null as a flag inside the value, so a pointer that is not null can
    // still mean null.
    if (table_->columns[column].type == RF_TYPE_DECIMAL)
        return (static_cast<const ShDecimal*>(value)->flags & SHDEC_NULL) != 0;
    return false;
}

// Writes one value as a marker or a literal. Only a literal can make it return 0. A flagged
// decimal null is turned into a null pointer first, so that both ways treat it like other nulls.
int32_t RFUpdate::AppendValue(
    RFDataBuffer* rows, int32_t row, int32_t column, bool useOriginal, bool allowMarker)
{
    const RFColumnDef& def = table_->columns[column];
    void* value = rows->GetItemOrOriginal(row, column, useOriginal);
    if (value && def.type == RF_TYPE_DECIMAL &&
        (static_cast<const ShDecimal*>(value)->flags & SHDEC_NULL))
        value = nullptr;
    int32_t ok = 1;
    // Nulls go through AppendBind as well. Writing NULL into the text instead would shift the
    // markers that follow and make the statement differ from row to row.
    if (Batching() && allowMarker)
        AppendBind(value, def.type, def.length, (def.flags & RF_COL_BINARYHEX) != 0);
    else if (!value)
        AppendText(u"NULL");
    else
        ok = AppendLiteral(value, column);
    // Released last, because both ways above read the value; AppendBind has by then copied it into
    // its own buffer.
    if (table_->hookSelector != 0 && value)
        tblItemReleaseHook(table_, value);
    return ok;
}

int32_t RFUpdate::AppendLiteral(const void* value, int32_t column)
{
    return rfSqlValueLiteral(connection_.block, table_->columns[column], value, literalForms_,
        columnNames_[column], statement_);
}

// Writes the marker for the next value and fills the bind parameter of the same number. The third
// value gives ":3", "@Parm3" or "?", depending on the style. Parameters and their buffers stay in
// binds_, so the next row can refill them instead of allocating again.
void RFUpdate::AppendBind(const void* value, uint8_t type, int32_t declaredLength, bool binary)
{
    const int32_t n = parameter_;
    switch (bindStyle_) {
    case DBI_BIND_COLON:
        AppendChar(u':');
        AppendText(ascii(std::to_string(n)).c_str());
        break;
    case DBI_BIND_ATPARM:
        AppendText(u"@Parm");
        AppendText(ascii(std::to_string(n)).c_str());
        break;
    default:
        AppendChar(u'?');
        break;
    }
    MemContext* memory = report_->context;
    if (!binds_)
        binds_ = shListCreate(memory, nullptr);
    // The list only grows. New entries are zeroed, so their value pointer is null and the code
    // below knows that it has to allocate a buffer.
    while (binds_ && shListCount(binds_) < static_cast<uint32_t>(n)) {
        auto* fresh = static_cast<DBIBindParam*>(memAlloc(memory, sizeof(DBIBindParam), nullptr));
        if (!fresh)
            break;
        std::memset(static_cast<void*>(fresh), 0, sizeof(DBIBindParam));
        shListAppend(binds_, fresh);
    }
    ++parameter_;
    usedBinds_ = n;
    if (!binds_ || shListCount(binds_) < static_cast<uint32_t>(n))
        return;
    auto* param = static_cast<DBIBindParam*>(shListFirst(binds_));
    for (int32_t i = 1; i < n; ++i)
        param = static_cast<DBIBindParam*>(shListNext(binds_));
    // The parameter is named ":3" in each style, also where the statement itself holds "?" or
    // "@Parm3". Clearing the field first removes the rest of a longer earlier name.
    const std::string number = ":" + std::to_string(n);
    std::memset(param->name, 0, sizeof param->name);
    std::copy(number.begin(), number.end(), param->name);
    param->declaredLength = declaredLength;
    param->binaryHex = 0;

    const DBIColumnForm* form = dbiColumnForm(type);
    const int32_t bindType = form && form->bindType ? form->bindType : DBI_TYPE_VARCHAR;
    size_t bytes = form ? static_cast<size_t>(form->valueBytes) : 0;
    // Without a fixed size the value is text, measured with its terminating zero: "abc" takes (3 +
    // 1) * 2 = 8 bytes.
    if (bytes == 0) {
        bytes =
            value ? (crt::wcslen(static_cast<const char16_t*>(value)) + 1) * sizeof(char16_t) : 0;
        param->declaredLength = declaredLength - 1;
        param->binaryHex = binary ? DBI_BINARY_HEX : 0;
    }
    // A length of -1 marks the null. A buffer left from an earlier row stays attached, so a later
    // row with a value may use it again.
    if (!value) {
        param->bindType = bindType;
        param->length = -1;
        param->textLength = 0;
        return;
    }
    // The buffer of the previous row is kept when the type is the same and
    // the value fits.
    if (param->value &&
        (param->bindType != bindType || static_cast<size_t>(param->capacity) < bytes)) {
        memFree(memory, param->value);
        param->value = nullptr;
        param->capacity = 0;
    }
    if (!param->value) {
        param->value = memAlloc(memory, bytes, nullptr);
        if (!param->value) {
            param->length = -1;
            return;
        }
        param->capacity = static_cast<int32_t>(bytes);
    }
    std::memcpy(param->value, value, bytes);
    param->bindType = bindType;
    if (bindType == DBI_TYPE_VARCHAR) {
        // The length counts characters without the terminating zero: 8 bytes give 8 / 2 - 1 = 3.
        param->length = static_cast<int32_t>(bytes / sizeof(char16_t) - 1);
        param->textLength = param->length;
    } else {
        param->length = 0;
        param->textLength = 0;
    }
}

// Appends the conditions that find the row and returns how many of them are IS NULL, or -1 when a
// value could not be written. Values are the originals, because the database still holds those
// before the statement runs.
int32_t RFUpdate::AppendWhere(RFDataBuffer* rows, int32_t row)
{
    int32_t nulls = 0;
    bool first = true;
    auto term = [&](int32_t column) {
        if (!first)
            AppendText(u"AND ");
        first = false;
        AppendText(columnNames_[column].c_str());
        // In SQL "= NULL" matches no row, so a null needs its own wording. It uses no marker, so
        // the text then depends on the row's data, which is why the nulls are counted.
        if (IsItemNull(rows, row, column, true)) {
            AppendText(u" IS NULL ");
            ++nulls;
            return true;
        }
        AppendText(u" = ");
        if (!AppendValue(rows, row, column, true, true))
            return false;
        AppendChar(u' ');
        return true;
    };
    // Modes 1 and 2 add columns beside the key. Say id = 7 is the key and qty and price are
    // updatable, with only price changed: mode 1 compares id, qty and price, mode 2 only id and
    // price. With a timestamp column the key is enough, as the timestamp term detects a change to
    // the row.
    if ((whereMode_ == 1 || whereMode_ == 2) && !timestampColumn_) {
        for (int32_t n = 1; n < table_->columnSlots; ++n) {
            const RFColumnDef& def = table_->columns[n];
            if (isComputed(def) || isBlob(def) || isExcluded(def))
                continue;
            // Key columns pass by the exclusions below. Even a key that is a datetime or is
            // flagged to stay out of the clause has to be compared, or the statement could reach
            // other rows.
            if (!isKey(def)) {
                if ((def.flags & RF_COL_NO_WHERECLAUSE) ||
                    (leaveOutDatetime_ && def.type == RF_TYPE_DATETIME))
                    continue;
                if (whereMode_ == 1 ? !isUpdatable(def) : !HasOriginal(rows, row, n))
                    continue;
            }
            if (!term(n))
                return -1;
        }
    } else if (const RFKeyColumns* keys = table_->keyColumns) {
        for (int16_t i = 0; i < keys->count; ++i) {
            const int32_t n = keys->numbers[i];
            // Numbers outside the table's columns are passed over, as they would index past
            // columnNames_.
            if (n >= 1 && n < table_->columnSlots && !term(n))
                return -1;
        }
    }
    if (timestampColumn_ && AppendTimestampTerm(rows, row) == 0)
        return -1;
    return nulls;
}

// The term opens with " AND", so it has to follow at least one other condition. The stamp is the
// row's current item, not its original: UpdateRowSql stores the new stamp there, and the next
// update has to compare with that one.
int32_t RFUpdate::AppendTimestampTerm(RFDataBuffer* rows, int32_t row)
{
    AppendText(u" AND tsequal(");
    AppendText(timestampName_.c_str());
    AppendText(u", ");
    const auto* stamp = static_cast<const char16_t*>(rows->GetItem(row, timestampColumn_));
    if (!stamp) {
        AppendText(u"NULL");
    } else if (quoteTimestamp_) {
        rfSqlQuoted(statement_, stamp);
    } else if (isPlainLiteral(stamp)) {
        AppendText(stamp);
    } else {
        // The zero makes AppendWhere return -1, so the statement is dropped before Execute.
        dbiDeclareError(connection_.block, u"The row's timestamp is no literal of the database.");
        return 0;
    }
    AppendText(u") ");
    return 1;
}

int32_t RFUpdate::Delete(RFDataBuffer* rows, int32_t row)
{
    ClearStatement();
    AppendText(u"DELETE FROM ");
    AppendText(tableName_.c_str());
    AppendText(u" WHERE ");
    const int32_t nulls = AppendWhere(rows, row);
    if (nulls < 0)
        return 0;
    // Another row gives the same text with other values only if no condition was worded as IS NULL
    // and no stamp was written into the text. Otherwise the pending batch mark is cleared before
    // Execute.
    repeatable_ = !timestampColumn_ && nulls == 0;
    if (!repeatable_)
        batchPending_ = 0;
    const int32_t executed = Execute(u'D');
    if (executed == 0)
        return 0;
    // A result of 2 counts as success without a look at the number of affected rows; only other
    // non-zero results are checked.
    return executed == 2 ? 1 : CheckRowsAffected();
}

int32_t RFUpdate::Insert(RFDataBuffer* rows, int32_t row)
{
    ClearStatement();
    std::vector<int32_t> columns;
    for (int32_t n = 1; n < table_->columnSlots; ++n) {
        const RFColumnDef& def = table_->columns[n];
        if (!isUpdatable(def) || isComputed(def) || isBlob(def) || isExcluded(def) ||
            def.type == RF_TYPE_TIMESTAMP || (def.flags & RF_COL_IDENTITY))
            continue;
        // In a batch, null columns stay in the list, so that each row gives the same columns and
        // marker numbers. Otherwise they are left out, and the database fills in the column's
        // default or null.
        if (!Batching() && IsItemNull(rows, row, n, false))
            continue;
        columns.push_back(n);
    }
    // With nothing to insert, the row counts as done and no statement is sent.
    if (columns.empty())
        return 1;
    AppendText(u"INSERT INTO ");
    AppendText(tableName_.c_str());
    AppendText(u" ( ");
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            AppendText(u", ");
        AppendText(columnNames_[columns[i]].c_str());
    }
    AppendText(u" ) VALUES ( ");
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            AppendText(u", ");
        if (!AppendValue(rows, row, columns[i], false, true))
            return 0;
    }
    AppendText(u" )");
    const int32_t executed = Execute(u'I');
    if (executed == 0)
        return 0;
    return executed == 2 ? 1 : AfterInsert(rows, row);
}

// The identity comes first, because the timestamp select looks for the row by its current key
// values, and the identity column may be part of that key.
int32_t RFUpdate::AfterInsert(RFDataBuffer* rows, int32_t row)
{
    if (identityColumn_ && !FetchIdentity(rows, row))
        return 0;
    if (timestampColumn_ && !Reselect(rows, row))
        return 0;
    return 1;
}

// SET takes the current values of the changed columns, while AppendWhere compares the originals.
// Changing a key from 7 to 9 so gives "SET id = 9 WHERE id = 7". A row without a changed column
// returns 1 and sends nothing.
int32_t RFUpdate::UpdateRowSql(RFDataBuffer* rows, int32_t row)
{
    ClearStatement();
    AppendText(u"UPDATE ");
    AppendText(tableName_.c_str());
    AppendText(u" SET ");
    bool any = false;
    for (int32_t n = 1; n < table_->columnSlots; ++n) {
        const RFColumnDef& def = table_->columns[n];
        if (!isUpdatable(def) || isComputed(def) || isBlob(def) || isExcluded(def) ||
            def.type == RF_TYPE_TIMESTAMP || !HasOriginal(rows, row, n))
            continue;
        if (any)
            AppendText(u", ");
        any = true;
        AppendText(columnNames_[n].c_str());
        AppendText(u" = ");
        if (!AppendValue(rows, row, n, false, true))
            return 0;
    }
    if (!any)
        return 1;
    AppendText(u" WHERE ");
    if (AppendWhere(rows, row) < 0)
        return 0;
    // The SET list depends on which columns changed in this row, so the statement is not marked
    // for batching.
    batchPending_ = 0;
    const int32_t executed = Execute(u'U');
    if (executed == 0)
        return 0;
    if (executed == 2)
        return 1;
    if (!CheckRowsAffected())
        return 0;
    if (!timestampColumn_)
        return 1;
    DBITransaction* block = connection_.block;
    // The stamp compared in the WHERE clause is out of date once the row has changed. The driver
    // is asked for the new one first; only if it gives no text is the row selected again.
    dbiNewTimestamp(block);
    if (block->error != 0)
        return 0;
    const char16_t* stamp = dbiResultText(block);
    if (!stamp)
        return Reselect(rows, row);
    void* copy = osStrDup(report_->context, stamp, nullptr);
    if (!copy)
        return 0;
    StoreItem(rows, row, timestampColumn_, copy);
    return 1;
}

// Finds the row by its current key values, not the originals, because the insert or update has
// already put the current ones into the database.
void RFUpdate::BuildTimestampSelect(RFDataBuffer* rows, int32_t row)
{
    const int32_t style = bindStyle_;
    // Values have to stand in the text itself here. The style is put back at the last line, so a
    // return added in between would leave later statements without markers.
    bindStyle_ = DBI_BIND_LITERALS;
    ClearStatement();
    AppendText(u"select ");
    AppendText(timestampName_.c_str());
    AppendText(u" from ");
    AppendText(tableName_.c_str());
    AppendText(u" where ");
    bool first = true;
    if (const RFKeyColumns* keys = table_->keyColumns) {
        for (int16_t i = 0; i < keys->count; ++i) {
            const int32_t n = keys->numbers[i];
            if (n < 1 || n >= table_->columnSlots)
                continue;
            if (!first)
                AppendText(u"AND ");
            first = false;
            AppendText(columnNames_[n].c_str());
            if (IsItemNull(rows, row, n, false)) {
                AppendText(u" IS NULL ");
                continue;
            }
            AppendText(u" = ");
            AppendValue(rows, row, n, false, false);
            AppendChar(u' ');
        }
    }
    bindStyle_ = style;
}

// Method type 1 calls a procedure. Without a methods record, without a delete method or with
// another type the answer is 0, and DeleteRow builds the SQL statement; the insert and update
// versions work alike.
int32_t RFUpdate::DeleteIsProcedure() const
{
    const RFUpdateMethods* m = table_->updateMethods;
    return m && m->deleteMethod && m->deleteMethod->type == 1 ? 1 : 0;
}

int32_t RFUpdate::InsertIsProcedure() const
{
    const RFUpdateMethods* m = table_->updateMethods;
    return m && m->insertMethod && m->insertMethod->type == 1 ? 1 : 0;
}

int32_t RFUpdate::UpdateIsProcedure() const
{
    const RFUpdateMethods* m = table_->updateMethods;
    return m && m->updateMethod && m->updateMethod->type == 1 ? 1 : 0;
}

namespace {

// This name, in upper or lower case, marks an update that has no table to write SQL for.
bool namesStoredProcedure(const RFTableRecord* table)
{
    return table->updateTable && crt::_wcsicmp(table->updateTable, u"Stored Procedure") == 0;
}

}  // namespace

int32_t RFUpdate::HasDeleteMethod() const
{
    const RFUpdateMethods* m = table_->updateMethods;
    // The && binds before the ?:, so 0 comes back only for the stored-procedure name without a
    // delete method. An ordinary table without a method gives 1, and DeleteRow then uses SQL.
    return namesStoredProcedure(table_) && !(m && m->deleteMethod) ? 0 : 1;
}

int32_t RFUpdate::HasInsertMethod() const
{
    const RFUpdateMethods* m = table_->updateMethods;
    return namesStoredProcedure(table_) && !(m && m->insertMethod) ? 0 : 1;
}

int32_t RFUpdate::HasUpdateMethod() const
{
    const RFUpdateMethods* m = table_->updateMethods;
    return namesStoredProcedure(table_) && !(m && m->updateMethod) ? 0 : 1;
}

int32_t RFUpdate::DeleteRow(RFDataBuffer* rows, int32_t row)
{
    // Cleared first, so that a procedure call or a missing method does not keep the answer of an
    // earlier row; Delete sets it again.
    repeatable_ = false;
    if (!HasDeleteMethod()) {
        ReportMissingMethod(RF_MSG_NO_DELETE_METHOD);
        return 0;
    }
    return DeleteIsProcedure() ? DeleteByProc(rows, row) : Delete(rows, row);
}

int32_t RFUpdate::InsertRow(RFDataBuffer* rows, int32_t row)
{
    if (!HasInsertMethod()) {
        ReportMissingMethod(RF_MSG_NO_INSERT_METHOD);
        return 0;
    }
    return InsertIsProcedure() ? InsertByProc(rows, row) : Insert(rows, row);
}

int32_t RFUpdate::UpdateRow(RFDataBuffer* rows, int32_t row)
{
    if (!HasUpdateMethod()) {
        ReportMissingMethod(RF_MSG_NO_UPDATE_METHOD);
        return 0;
    }
    return UpdateIsProcedure() ? UpdateByProc(rows, row) : UpdateRowSql(rows, row);
}

int32_t RFUpdate::DeleteByProc(RFDataBuffer* rows, int32_t row)
{
    // The affected rows are checked only after a call that succeeded. The && also turns the result
    // into 0 or 1.
    return CallProcedure(table_->updateMethods->deleteMethod, rows, row, u'D') &&
        CheckRowsAffected();
}

int32_t RFUpdate::InsertByProc(RFDataBuffer* rows, int32_t row)
{
    return CallProcedure(table_->updateMethods->insertMethod, rows, row, u'I') &&
        CheckRowsAffected();
}

int32_t RFUpdate::UpdateByProc(RFDataBuffer* rows, int32_t row)
{
    return CallProcedure(table_->updateMethods->updateMethod, rows, row, u'U') &&
        CheckRowsAffected();
}

namespace {

// The procedure-argument type and value size of a column type.
void argumentForm(const RFColumnDef& def, int32_t& type, size_t& bytes)
{
    const DBIColumnForm* form = dbiColumnForm(def.type);
    type = form ? form->procType : DBI_TYPE_VARCHAR;
    // Decimals travel as text of 72 characters, 144 bytes, which CallProcedure repeats as the
    // argument's capacity. Timestamps get 64 bytes, or 32 characters. A text column of length 10
    // gets (10 + 1) * 2 = 22 bytes.
    if (def.type == RF_TYPE_DECIMAL)
        bytes = 72 * sizeof(char16_t);
    else if (def.type == RF_TYPE_TIMESTAMP)
        bytes = 64;
    else if (form && form->valueBytes)
        bytes = static_cast<size_t>(form->valueBytes);
    else
        bytes =
            static_cast<size_t>(def.type == RF_TYPE_CHAR ? def.length + 1 : 1) * sizeof(char16_t);
}

void* zeroedBlock(MemContext* memory, size_t bytes)
{
    // At least one byte is requested, so a size of 0 does not depend on what the allocator does
    // with it.
    void* p = memAlloc(memory, bytes ? bytes : 1, nullptr);
    if (p)
        std::memset(p, 0, bytes ? bytes : 1);
    return p;
}

// A copy of a procedure's output value as a row item of the column's type.
void* itemFromArgument(RFReportRecord* report, const RFColumnDef& def, const DBIProcArg& arg)
{
    if (arg.indicator < 0 || !arg.value)
        return nullptr;
    MemContext* memory = report->context;
    switch (def.type) {
    case RF_TYPE_CHAR:
        return osStrDup(memory, static_cast<const char16_t*>(arg.value), nullptr);
    case RF_TYPE_DECIMAL: {
        auto* d = static_cast<ShDecimal*>(zeroedBlock(memory, sizeof(ShDecimal)));
        // Text that does not convert becomes a decimal flagged as null, not a number left half
        // set.
        if (d && !shAsciiToDec(d, static_cast<const WCHAR*>(arg.value)))
            shSetDecNull(d, TRUE);
        return d;
    }
    default: {
        size_t bytes = rfItemValueSize(def.type, def.length);
        if (def.type == RF_TYPE_TIMESTAMP)
            bytes = 64;
        void* copy = zeroedBlock(memory, bytes);
        // The smaller size keeps the copy inside both blocks, and what is not filled stays zero.
        if (copy)
            std::memcpy(copy, arg.value, std::min(bytes, static_cast<size_t>(arg.size)));
        // A full buffer of 64 bytes may hold no terminating zero, so the last of its 32
        // characters, index 31, is set to zero.
        if (copy && def.type == RF_TYPE_TIMESTAMP)
            static_cast<char16_t*>(copy)[31] = 0;
        return copy;
    }
    }
}

}  // namespace

// Builds one argument for each entry of the method's list, makes the call, copies output values
// back into the row and frees the arguments. It returns 1 only if the driver reports no error.
int32_t RFUpdate::CallProcedure(
    RFUpdateMethod* method, RFDataBuffer* rows, int32_t row, char16_t kind)
{
    DBITransaction* block = connection_.block;
    intptr_t scratch = 0;
    block->argument2 = reinterpret_cast<intptr_t>(&scratch);
    if (dbiAsk(block, DBI_REQ_PROC_UPDATES) == 0) {
        if (block->error == 0)
            dbiDeclareError(block, u"The database driver cannot call stored procedures.");
        return 0;
    }
    // This text is there for the preview; the call below passes the name and the arguments
    // separately. A preview answer of 1 ends the method with 0 before anything is allocated.
    ClearStatement();
    AppendText(u"execute ");
    AppendText(method->name ? method->name : u"");
    AppendChar(u' ');
    if (Preview(kind) == 1)
        return 0;

    MemContext* memory = report_->context;
    ShList* arguments = shListCreate(memory, nullptr);
    if (!arguments)
        return 0;
    const RFProcUpdateArgList* list = method->arguments;
    const int16_t count = list ? list->count : 0;
    for (int16_t i = 0; i < count; ++i) {
        const RFProcUpdateArg& spec = list->args[i];
        auto* arg = static_cast<DBIProcArg*>(zeroedBlock(memory, sizeof(DBIProcArg)));
        if (!arg)
            break;
        // Appended before it is filled and whatever its kind, so that argument i always belongs to
        // list entry i. The loop after the call pairs them by that position.
        shListAppend(arguments, arg);
        arg->output = spec.direction == 2 || spec.direction == 3 ? 1 : 0;
        if (spec.kind == RF_PARAM_COLUMN && spec.column >= 1 && spec.column < table_->columnSlots) {
            const RFColumnDef& def = table_->columns[spec.column];
            size_t bytes = 0;
            argumentForm(def, arg->type, bytes);
            arg->value = zeroedBlock(memory, bytes);
            arg->size = static_cast<int32_t>(bytes);
            const bool original = spec.valueKind == RF_PARAM_ORIG;
            const void* value = rows->GetItemOrOriginal(row, spec.column, original);
            if (def.type == RF_TYPE_DECIMAL) {
                arg->decimalAsText = 1;
                arg->capacity = 72;
                arg->scale = def.scale & 0x1F;
                if (value && !(static_cast<const ShDecimal*>(value)->flags & SHDEC_NULL) &&
                    arg->value)
                    shDecToAscii(
                        static_cast<WCHAR*>(arg->value), static_cast<const ShDecimal*>(value));
                else
                    arg->indicator = -1;
            } else if (!value) {
                arg->indicator = -1;
            } else if (arg->value) {
                // Text is cut to leave the last character of the zeroed block as its end: with 22
                // bytes at most 20 are copied.
                const size_t valueBytes = def.type == RF_TYPE_CHAR
                    ? std::min(bytes - sizeof(char16_t),
                          crt::wcslen(static_cast<const char16_t*>(value)) * sizeof(char16_t))
                    : std::min(bytes, rfItemValueSize(def.type, def.length));
                std::memcpy(arg->value, value, valueBytes);
            }
        } else if (spec.kind == RF_PARAM_COMPUTE || spec.kind == RF_PARAM_EXPRESSION) {
            char16_t* text = nullptr;
            if (spec.kind == RF_PARAM_COMPUTE) {
                if (RFComputeRecord* field = rfFindComputedField(report_, spec.columnName)) {
                    // The field has to be computed for the row being sent, so the scope sets that
                    // row for the evaluation and ends with this block.
                    RFEvaluationRowScope at(report_, row);
                    int32_t color = 0;
                    text = rfComputeText(report_, field, &color);
                }
            } else if (spec.expression) {
                text = rfExprEvalText(report_, spec.expression);
            }
            arg->type = DBI_TYPE_VARCHAR;
            // The evaluated text itself becomes the argument's buffer and is freed with the others
            // after the call. Without a text, a block holding only the terminating zero is sent as
            // an empty string.
            arg->value = text ? text : zeroedBlock(memory, sizeof(char16_t));
            arg->size = static_cast<int32_t>(
                (crt::wcslen(static_cast<const char16_t*>(arg->value)) + 1) * sizeof(char16_t));
        } else if (spec.kind == RF_PARAM_UNUSED) {
            arg->type = DBI_TYPE_ULONG;
            arg->value = zeroedBlock(memory, 8);
            arg->size = 8;
        }
    }
    dbiCallProcedure(block, arguments, method->name);
    const bool ok = block->error == 0;
    int16_t i = 0;
    for (void* p = shListFirst(arguments); p; p = shListNext(arguments), ++i) {
        auto* arg = static_cast<DBIProcArg*>(p);
        const RFProcUpdateArg& spec = list->args[i];
        // Outputs reach the row only after a call without error, whereas the arguments are freed
        // in both cases.
        if (ok && arg->output && spec.kind == RF_PARAM_COLUMN && spec.column >= 1 &&
            spec.column < table_->columnSlots)
            StoreItem(rows, row, spec.column,
                itemFromArgument(report_, table_->columns[spec.column], *arg));
        if (arg->value)
            memFree(memory, arg->value);
        memFree(memory, arg);
    }
    shListFree(arguments);
    return ok ? 1 : 0;
}
