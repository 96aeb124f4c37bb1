/*
 * Runs SQL against one SQLite database, stepping a single current statement row by row. Prepare or
 * ResumeStatement sets statement_, and Execute binds the values and takes the first step itself,
 * which carries out an update or finds the first row. rowPending_ saves that row for Fetch, and
 * done_ records that the rows have ended. Statements in kept_ stay compiled when they stop being
 * current, while CloseStatement finalizes the others.
 */
#include "drivers/sqlite/sqlite_session.h"

#include <cctype>

#include "drivers/common/column_kinds.h"
#include "platform/base/utf.h"
#include "runtime/values/date_time.h"

namespace {

// A lock held by another connection is waited for up to five seconds before the call fails.
constexpr int kBusyMilliseconds = 5000;

bool onlyBlanks(const char* text)
{
    for (; text && *text; ++text) {
        // Semicolons count as blanks, so the rest of "SELECT 1; ;" passes. The cast is needed
        // because isspace does not accept the negative values that a signed char gives for bytes
        // above 127.
        if (!std::isspace(static_cast<unsigned char>(*text)) && *text != ';')
            return false;
    }
    return true;
}

}  // namespace

SqliteSession::SqliteSession(DBITransaction* block) : DriverSession(block) { }

SqliteSession::~SqliteSession()
{
    // Comes before the loop: a kept current statement is only reset here and then finalized once,
    // with the other kept ones.
    CloseStatement();
    for (auto& [handle, statement] : kept_)
        sqlite3_finalize(statement);
    if (db_)
        sqlite3_close_v2(db_);
}

bool SqliteSession::Failed()
{
    // Error codes are recorded negated: a unique constraint violation, 2067, becomes -2067.
    Fail(-sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
    return false;
}

bool SqliteSession::Run(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // sqlite3_exec allocates the message, so it is freed only after Fail has read it.
    Fail(-sqlite3_extended_errcode(db_), message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    return false;
}

bool SqliteSession::Connect()
{
    const std::string file = Text(Block()->database);
    if (file.empty()) {
        Fail(-1, "No database file is given.");
        return false;
    }
    // Without the create flag a mistyped path is an error and not a new, empty database.
    int flags = SQLITE_OPEN_READWRITE;
    if (file == ":memory:")
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails; it holds the message and still has to
        // be closed.
        Fail(-sqlite3_extended_errcode(db), std::string(sqlite3_errmsg(db)) + ": \"" + file + "\"");
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    sqlite3_extended_result_codes(db_, 1);
    return true;
}

// SQLite is asked for the state, as no flag is kept: autocommit is off exactly while a transaction
// is open. That stays right when SQLite itself rolls back after a serious error, such as a full
// disk.
bool SqliteSession::BeginIfNeeded() { return !sqlite3_get_autocommit(db_) || Run("BEGIN"); }

bool SqliteSession::Commit()
{
    // A statement still being stepped would hold its read lock past the COMMIT. Afterwards no
    // statement is current, so the next Execute needs a Prepare or ResumeStatement first.
    CloseStatement();
    return sqlite3_get_autocommit(db_) || Run("COMMIT");
}

bool SqliteSession::Rollback()
{
    CloseStatement();
    return sqlite3_get_autocommit(db_) || Run("ROLLBACK");
}

bool SqliteSession::Prepare(const std::string& sql)
{
    // The same text again (the next row of an update) reuses the statement.
    if (statement_ && sql == sqlite3_sql(statement_)) {
        // current_ is left alone, so a kept statement stays kept. The old bindings survive the
        // reset until Execute replaces them.
        sqlite3_reset(statement_);
        rowPending_ = false;
        done_ = false;
        return true;
    }
    CloseStatement();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement_, &tail) !=
        SQLITE_OK)
        return Failed();
    // A text of blanks or comments compiles without an error but yields no statement.
    if (!statement_) {
        Fail(-1, "The statement is empty.");
        return false;
    }
    // Only one statement runs: a second one after it is refused, not dropped.
    if (!onlyBlanks(tail)) {
        CloseStatement();
        Fail(-1, "The text holds more than one statement.");
        return false;
    }
    return true;
}

bool SqliteSession::Describe(
    std::vector<DBIColumnDesc>& columns, std::vector<std::u16string>& names)
{
    if (!statement_) {
        Fail(-1, "No statement is prepared.");
        return false;
    }
    const int count = sqlite3_column_count(statement_);
    columns.assign(static_cast<size_t>(count), DBIColumnDesc{});
    names.clear();
    for (int i = 0; i < count; ++i) {
        // Only a column taken directly from a table has a declared type; an expression such as
        // count(*) gives null, which is passed on as an empty text.
        const char* declared = sqlite3_column_decltype(statement_, i);
        driverDescribeDeclared(declared ? declared : "", columns[static_cast<size_t>(i)]);
        const char* name = sqlite3_column_name(statement_, i);
        names.push_back(utf8ToUtf16(name ? name : ""));
    }
    return true;
}

bool SqliteSession::Execute(const std::vector<DriverValue>& values)
{
    if (!statement_) {
        Fail(-1, "No statement is prepared.");
        return false;
    }
    // SQLite refuses to bind values to a statement that is being stepped, so the reset comes
    // first.
    sqlite3_reset(statement_);
    rowPending_ = false;
    done_ = false;
    changes_ = 0;
    // SQLite itself would accept too few values, and the markers left over would read as null or
    // keep an earlier value.
    if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(statement_)) {
        Fail(-1, "The statement's parameter markers and its values differ in number.");
        return false;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const DriverValue& v = values[i];
        // SQLite counts parameters from 1.
        const int n = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        switch (v.kind) {
        case DriverValue::Null:
            rc = sqlite3_bind_null(statement_, n);
            break;
        case DriverValue::Integer:
            rc = sqlite3_bind_int64(statement_, n, v.integer);
            break;
        case DriverValue::Real:
            rc = sqlite3_bind_double(statement_, n, v.real);
            break;
        case DriverValue::Text:
            // SQLITE_STATIC makes SQLite keep the pointer without copying, so the strings in
            // values must stay unchanged while the statement is stepped, later Fetch calls
            // included.
            rc = sqlite3_bind_text(
                statement_, n, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
            break;
        case DriverValue::Blob:
            rc = sqlite3_bind_blob(
                statement_, n, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
            break;
        }
        if (rc != SQLITE_OK)
            return Failed();
    }
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) {
        rowPending_ = true;
        return true;
    }
    if (rc != SQLITE_DONE) {
        Failed();
        // Ends the failed run, so that the statement can be bound and executed again.
        sqlite3_reset(statement_);
        return false;
    }
    done_ = true;
    // sqlite3_changes64 still holds the count of the last INSERT, UPDATE or DELETE, which a SELECT
    // must not report as its own.
    const int64_t changed = sqlite3_stmt_readonly(statement_) ? 0 : sqlite3_changes64(db_);
    // Three changed rows are stored as -3, one as 1.
    changes_ = changed > 1 ? -changed : changed;
    return true;
}

bool SqliteSession::ReadRow(std::vector<DriverValue>& row)
{
    const int count = sqlite3_column_count(statement_);
    row.assign(static_cast<size_t>(count), DriverValue{});
    for (int i = 0; i < count; ++i) {
        DriverValue& v = row[static_cast<size_t>(i)];
        // In SQLite the type belongs to the value and not to the column, so one column can give
        // different kinds from row to row.
        switch (sqlite3_column_type(statement_, i)) {
        case SQLITE_INTEGER:
            v.kind = DriverValue::Integer;
            v.integer = sqlite3_column_int64(statement_, i);
            break;
        case SQLITE_FLOAT:
            v.kind = DriverValue::Real;
            v.real = sqlite3_column_double(statement_, i);
            break;
        case SQLITE_TEXT:
            v.kind = DriverValue::Text;
            // The bytes are copied because SQLite's pointer is good only until the next step or
            // reset; the explicit length keeps zero bytes inside the text.
            v.bytes.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement_, i)),
                static_cast<size_t>(sqlite3_column_bytes(statement_, i)));
            break;
        case SQLITE_BLOB:
            v.kind = DriverValue::Blob;
            v.bytes.assign(static_cast<const char*>(sqlite3_column_blob(statement_, i)),
                static_cast<size_t>(sqlite3_column_bytes(statement_, i)));
            break;
        // SQL null leaves the default kind Null.
        default:
            break;
        }
    }
    return true;
}

bool SqliteSession::Fetch(std::vector<DriverValue>& row, bool& end)
{
    end = false;
    if (!statement_) {
        Fail(-1, "No statement is prepared.");
        return false;
    }
    // Execute already stepped onto this row; another step here would skip it.
    if (rowPending_) {
        rowPending_ = false;
        return ReadRow(row);
    }
    // Stepping a finished statement again would run it from the start.
    if (done_) {
        end = true;
        return false;
    }
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return ReadRow(row);
    if (rc == SQLITE_DONE) {
        done_ = true;
        end = true;
        return false;
    }
    return Failed();
}

void SqliteSession::CloseStatement()
{
    // A kept statement is only reset: the cache may run it again.
    if (statement_ && current_) {
        sqlite3_reset(statement_);
        // Also lets go of the pointers that SQLITE_STATIC bindings hold into the caller's values.
        sqlite3_clear_bindings(statement_);
    } else if (statement_) {
        sqlite3_finalize(statement_);
    }
    // A kept statement is still reachable through kept_, so clearing the pointer loses nothing.
    statement_ = nullptr;
    current_ = 0;
    rowPending_ = false;
    done_ = false;
}

bool SqliteSession::IdentityValue(
    const std::u16string& table, const std::u16string& column, DriverValue& value)
{
    (void)table;
    (void)column;
    value.kind = DriverValue::Integer;
    // Gives the row id of the last insert on this connection, whatever its table, and 0 if there
    // was none.
    value.integer = sqlite3_last_insert_rowid(db_);
    return true;
}

std::string SqliteSession::DateTimeLiteral(const ShDateTime& value)
{
    // SQLite has no date type, so the literal is a plain quoted text.
    return "'" + driverDateTimeText(value) + "'";
}

std::string SqliteSession::BinaryLiteral(const std::string& bytes)
{
    // Bytes 01 FF become X'01FF'.
    return "X'" + driverHexText(bytes) + "'";
}

intptr_t SqliteSession::KeepStatement()
{
    if (!statement_) {
        Fail(-1, "No statement is prepared.");
        return 0;
    }
    if (!current_) {
        current_ = nextHandle_++;
        // The compiled statement itself goes into the map, which owns it from here on; keeping it
        // again returns the same handle.
        kept_[current_] = statement_;
    }
    return current_;
}

bool SqliteSession::ResumeStatement(intptr_t handle)
{
    auto it = kept_.find(handle);
    if (it == kept_.end())
        return false;
    // Works for the current handle too: the statement is only reset, and its entry still points to
    // it.
    CloseStatement();
    statement_ = it->second;
    current_ = handle;
    return true;
}

void SqliteSession::DropStatement(intptr_t handle)
{
    auto it = kept_.find(handle);
    if (it == kept_.end())
        return;
    // Without this, statement_ would go on pointing to a finalized statement.
    if (handle == current_) {
        statement_ = nullptr;
        current_ = 0;
        rowPending_ = false;
        done_ = false;
    }
    sqlite3_finalize(it->second);
    kept_.erase(it);
}
