/*
 * Carries SQL statements over one libpq connection and hands their rows back as text values.
 * Prepare only stores the text; Describe and Execute put it on the server when they need it there,
 * under one shared name, and serverSql_ remembers which text that name holds. Execute leaves its
 * rows in result_, and Fetch walks them with row_ until ClearResult frees them. While current_ is
 * not 0 the statement is a kept one and runs under its own name from kept_ instead. Failed turns a
 * bad result into the session's error and frees it.
 */
#include "drivers/postgres/postgres_session.h"

#include <cstdlib>
#include <vector>

#include "drivers/common/column_kinds.h"
#include "platform/base/utf.h"
#include "runtime/values/date_time.h"

namespace {

// One name serves the statements that are not kept, so PrepareOnServer has to deallocate it before
// it can take another text.
constexpr char kStatementName[] = "vx_statement";

// Type ids of the server's built-in types.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// The declared form of a result column, from its type and modifier.
std::string declaredType(Oid type, int modifier)
{
    switch (type) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
        return "integer";
    case kFloat4:
    case kFloat8:
        return "double";
    case kNumeric:
        // The modifier of a numeric is ((precision << 16) | scale) + 4, or -1 when none was
        // declared. numeric(10,2) arrives as 655366; less 4 that is 655362, with 10 in the high
        // half and 2 in the low one.
        if (modifier >= 4) {
            const int packed = modifier - 4;
            return "numeric(" + std::to_string(packed >> 16) + "," +
                std::to_string(packed & 0xFFFF) + ")";
        }
        return "numeric";
    case kDate:
        return "date";
    case kTime:
        return "time";
    case kTimestamp:
    case kTimestampTz:
        return "timestamp";
    case kBytea:
        return "bytea";
    case kBpchar:
        // The length modifier includes 4 for a header, so char(20) arrives as 24; -1, for no
        // declared length, gives the bare word.
        return modifier > 4 ? "char(" + std::to_string(modifier - 4) + ")" : "char";
    case kVarchar:
        return modifier > 4 ? "varchar(" + std::to_string(modifier - 4) + ")" : "varchar";
    default:
        return "text";
    }
}

// A column name as the server keeps it: a quoted name without its quotes,
// a plain one folded to lower case.
std::string storedName(const std::string& name)
{
    std::string out;
    // A doubled quote inside the outer pair stands for one: "a""b" becomes a"b.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        for (size_t i = 1; i + 1 < name.size(); ++i) {
            out += name[i];
            if (name[i] == '"' && name[i + 1] == '"')
                ++i;
        }
        return out;
    }
    // Only ASCII letters fold; the bytes of longer UTF-8 characters lie outside A to Z and pass
    // unchanged.
    for (char c : name)
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return out;
}

}  // namespace

PostgresSession::PostgresSession(DBITransaction* block) : DriverSession(block) { }

PostgresSession::~PostgresSession()
{
    // Kept statements need no DEALLOCATE here, since prepared statements end with their server
    // connection.
    ClearResult();
    if (connection_)
        PQfinish(connection_);
}

void PostgresSession::ClearResult()
{
    if (result_)
        PQclear(result_);
    // Clearing the pointer lets this run twice in a row, and Fetch takes a null result as the end
    // of the rows.
    result_ = nullptr;
    row_ = 0;
}

// Takes ownership of the result, so a caller must not use it afterwards. The return value is false
// in every case, which lets callers end with it.
bool PostgresSession::Failed(PGresult* result)
{
    std::string text;
    if (result) {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const char* message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        // The fields point into the result, so they are copied before PQclear. A missing table
        // gives 42P01: relation "t" does not exist; without a state the prefix falls away.
        text = std::string(state ? state : "") + (state ? ": " : "") +
            (message ? message : PQresultErrorMessage(result));
        PQclear(result);
    } else {
        // libpq returns a null result when it could not send the command or ran out of memory;
        // only the connection has the message then.
        text = PQerrorMessage(connection_);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    Fail(-1, text);
    return false;
}

// For commands without rows only: a SELECT would end in PGRES_TUPLES_OK and so count as a failure
// here.
bool PostgresSession::Run(const char* sql)
{
    PGresult* result = PQexec(connection_, sql);
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        return Failed(result);
    PQclear(result);
    return true;
}

bool PostgresSession::Connect()
{
    const std::string host = Text(Block()->serverName);
    const std::string database = Text(Block()->database);
    std::string user = Text(Block()->logId);
    if (user.empty())
        user = Text(Block()->userId);
    const std::string port = Parameter(u"Port");
    std::vector<const char*> keys;
    std::vector<const char*> values;
    // An empty text leaves its keyword out, and libpq then uses its own default or environment
    // variable. Only pointers are stored, so the strings above must live until the connect call.
    auto add = [&](const char* key, const std::string& value) {
        if (!value.empty()) {
            keys.push_back(key);
            values.push_back(value.c_str());
        }
    };
    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    keys.push_back("application_name");
    values.push_back("reportflow");
    // libpq gets no count of the two arrays; a null key ends them.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // With 0 as the last argument a database text that holds "=" stays a plain name and is not
    // read as a connection string.
    PGconn* connection = PQconnectdbParams(keys.data(), values.data(), 0);
    if (PQstatus(connection) != CONNECTION_OK) {
        std::string text = PQerrorMessage(connection);
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        Fail(-1, text);
        // A connection object that failed to connect still has to be freed, after its message is
        // read.
        PQfinish(connection);
        return false;
    }
    // Run works on connection_, so it is set before the SET command; if that fails it goes back to
    // null and IsConnected stays false.
    connection_ = connection;
    inTransaction_ = false;
    serverPrepared_ = false;
    // The ISO style makes the server send dates as YYYY-MM-DD, whatever its own configuration
    // says.
    if (!Run("SET DateStyle = 'ISO, YMD'")) {
        PQfinish(connection_);
        connection_ = nullptr;
        return false;
    }
    return true;
}

bool PostgresSession::BeginIfNeeded()
{
    if (inTransaction_)
        return true;
    if (!Run("BEGIN"))
        return false;
    // Set only once BEGIN has succeeded, so after a failure the next call tries again.
    inTransaction_ = true;
    return true;
}

bool PostgresSession::Commit()
{
    // Unread rows are dropped, so a Fetch after this reports the end.
    ClearResult();
    if (!inTransaction_)
        return true;
    // A COMMIT refused by a deferred constraint has still ended the transaction, so the flag falls
    // whatever Run returns.
    inTransaction_ = false;
    return Run("COMMIT");
}

bool PostgresSession::Rollback()
{
    ClearResult();
    if (!inTransaction_)
        return true;
    inTransaction_ = false;
    return Run("ROLLBACK");
}

bool PostgresSession::Prepare(const std::string& sql)
{
    // Nothing reaches the server here: an error in the text shows up only in Describe, Execute or
    // KeepStatement.
    ClearResult();
    sql_ = sql;
    current_ = 0;
    return true;
}

const char* PostgresSession::ServerName() const
{
    // Handles start at 1, so a current_ of 0 is never found and gives the shared name. The pointer
    // is good only while the entry stays in kept_.
    const auto it = kept_.find(current_);
    return it != kept_.end() ? it->second.name.c_str() : kStatementName;
}

bool PostgresSession::PrepareOnServer()
{
    if (serverPrepared_ && serverSql_ == sql_)
        return true;
    if (serverPrepared_) {
        serverPrepared_ = false;
        if (!Run((std::string("DEALLOCATE ") + kStatementName).c_str()))
            return false;
    }
    // No parameter types are given, so the server infers each from its place in the statement.
    PGresult* result = PQprepare(connection_, kStatementName, sql_.c_str(), 0, nullptr);
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        return Failed(result);
    PQclear(result);
    // Prepared statements outlive a rollback on the server, so Commit and Rollback leave this flag
    // alone.
    serverPrepared_ = true;
    serverSql_ = sql_;
    return true;
}

bool PostgresSession::Describe(
    std::vector<DBIColumnDesc>& columns, std::vector<std::u16string>& names)
{
    if (sql_.empty()) {
        Fail(-1, "No statement is prepared.");
        return false;
    }
    // A kept statement is on the server already, under its own name.
    if (!current_ && !PrepareOnServer())
        return false;
    PGresult* result = PQdescribePrepared(connection_, ServerName());
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        return Failed(result);
    const int count = PQnfields(result);
    // A statement that returns no rows has 0 fields, and both lists come back empty.
    columns.assign(static_cast<size_t>(count), DBIColumnDesc{});
    names.clear();
    for (int i = 0; i < count; ++i) {
        driverDescribeDeclared(
            declaredType(PQftype(result, i), PQfmod(result, i)), columns[static_cast<size_t>(i)]);
        names.push_back(utf8ToUtf16(PQfname(result, i)));
    }
    PQclear(result);
    return true;
}

bool PostgresSession::Execute(const std::vector<DriverValue>& values)
{
    ClearResult();
    changes_ = 0;
    if (sql_.empty()) {
        Fail(-1, "No statement is prepared.");
        return false;
    }
    // The pointers refer into texts; both are sized beforehand because a growing vector would move
    // the strings.
    std::vector<std::string> texts(values.size());
    std::vector<const char*> pointers(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const DriverValue& v = values[i];
        switch (v.kind) {
        case DriverValue::Null:
            // A null pointer means SQL null to libpq; the continue skips the assignment below that
            // would make it an empty text.
            pointers[i] = nullptr;
            continue;
        case DriverValue::Integer:
            texts[i] = std::to_string(v.integer);
            break;
        case DriverValue::Real:
            texts[i] = driverDoubleText(v.real);
            break;
        case DriverValue::Text:
            texts[i] = v.bytes;
            break;
        case DriverValue::Blob:
            // The server's hexadecimal input form for bytea: bytes 01 FF go as \x01FF.
            texts[i] = "\\x" + driverHexText(v.bytes);
            break;
        }
        pointers[i] = texts[i].c_str();
    }
    PGresult* result = nullptr;
    // A statement without values that was never described runs at once;
    // one with values is prepared on the server once and run again.
    if (values.empty() && !current_ && !(serverPrepared_ && serverSql_ == sql_)) {
        // Unlike PQexec, this call refuses a text that holds more than one statement.
        result = PQexecParams(connection_, sql_.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    } else {
        if (!current_ && !PrepareOnServer())
            return false;
        // Without lengths and formats the values count as zero-terminated text, and the final 0
        // asks for text results.
        result = PQexecPrepared(connection_, ServerName(), static_cast<int>(values.size()),
            pointers.data(), nullptr, nullptr, 0);
    }
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_TUPLES_OK) {
        // An INSERT with RETURNING ends here too, and leaves changes_ at 0.
        result_ = result;
        return true;
    }
    if (status != PGRES_COMMAND_OK)
        return Failed(result);
    // Commands without a row count give an empty text, which reads as 0.
    const int64_t changed = std::atoll(PQcmdTuples(result));
    // Counts above one are stored negated: 5 rows give -5, 1 stays 1.
    changes_ = changed > 1 ? -changed : changed;
    PQclear(result);
    return true;
}

bool PostgresSession::Fetch(std::vector<DriverValue>& row, bool& end)
{
    end = false;
    // False with end set means no more rows, not an error.
    if (!result_ || row_ >= PQntuples(result_)) {
        end = true;
        return false;
    }
    const int count = PQnfields(result_);
    row.assign(static_cast<size_t>(count), DriverValue{});
    for (int i = 0; i < count; ++i) {
        // The cell keeps its default kind Null; PQgetvalue would give an empty text for it.
        if (PQgetisnull(result_, row_, i))
            continue;
        row[static_cast<size_t>(i)] = DriverValue::ofText(std::string(
            PQgetvalue(result_, row_, i), static_cast<size_t>(PQgetlength(result_, row_, i))));
    }
    ++row_;
    return true;
}

// sql_ and current_ stay, so Execute can run the statement again without a new Prepare.
void PostgresSession::CloseStatement() { ClearResult(); }

bool PostgresSession::IdentityValue(
    const std::u16string& table, const std::u16string& column, DriverValue& value)
{
    const std::string tableName = utf16ToUtf8(table);
    // pg_get_serial_sequence folds the table name like an identifier but takes the column name
    // literally, so only the column is folded here.
    const std::string columnName = storedName(utf16ToUtf8(column));
    const char* parameters[2] = {tableName.c_str(), columnName.c_str()};
    // currval gives the last value drawn in this connection and fails if none was drawn yet.
    PGresult* result = PQexecParams(connection_, "SELECT currval(pg_get_serial_sequence($1, $2))",
        2, nullptr, parameters, nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        return Failed(result);
    // A column without a sequence yields null, and then value stays as the caller passed it.
    if (PQntuples(result) == 1 && !PQgetisnull(result, 0, 0))
        value = DriverValue::ofText(PQgetvalue(result, 0, 0));
    PQclear(result);
    return true;
}

std::string PostgresSession::DateTimeLiteral(const ShDateTime& value)
{
    const char* kind = value.year == DT_NO_DATE ? "TIME"
        : value.hour == DT_NO_TIME              ? "DATE"
                                                : "TIMESTAMP";
    return std::string(kind) + " '" + driverDateTimeText(value) + "'";
}

std::string PostgresSession::BinaryLiteral(const std::string& bytes)
{
    return "'\\x" + driverHexText(bytes) + "'::bytea";
}

void PostgresSession::MarkerText(std::string& sql)
{
    std::string out;
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            // A doubled quote closes and reopens the text at once, so the :1 in 'it''s :1' stays.
            if (c == quote)
                quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9' &&
            (i == 0 || sql[i - 1] != ':')) {
            // Only the colon is replaced and the digits follow as they are: a = :12 becomes a =
            // $12. The second colon of a "::" cast is never taken for a marker.
            out += '$';
        } else {
            out += c;
        }
    }
    sql = std::move(out);
}

intptr_t PostgresSession::KeepStatement()
{
    if (sql_.empty()) {
        Fail(-1, "No statement is prepared.");
        return 0;
    }
    if (current_)
        return current_;
    // Handles are not reused; a failed prepare merely leaves a gap, and 0 is left to mean failure.
    const intptr_t handle = nextHandle_++;
    const std::string name = "vx_kept_" + std::to_string(handle);
    PGresult* result = PQprepare(connection_, name.c_str(), sql_.c_str(), 0, nullptr);
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        Failed(result);
        return 0;
    }
    PQclear(result);
    kept_[handle] = {name, sql_};
    current_ = handle;
    return handle;
}

bool PostgresSession::ResumeStatement(intptr_t handle)
{
    auto it = kept_.find(handle);
    // An unknown handle leaves the current statement as it was.
    if (it == kept_.end())
        return false;
    ClearResult();
    sql_ = it->second.sql;
    current_ = handle;
    return true;
}

void PostgresSession::DropStatement(intptr_t handle)
{
    auto it = kept_.find(handle);
    if (it == kept_.end())
        return;
    // With a stale handle Execute would skip PrepareOnServer and still run under the shared name.
    // At 0, the text in sql_ is prepared there when next needed.
    if (handle == current_)
        current_ = 0;
    if (connection_)
        Run(("DEALLOCATE " + it->second.name).c_str());
    // Comes last because the command above reads the name from the entry; the entry goes even if
    // that command fails.
    kept_.erase(it);
}
