/*
 * Answers the engine's requests on a transaction block. driverDispatch finds or makes the session
 * stored in the block, and Dispatch clears the error fields and switches on the request, calling
 * the derived driver's virtual methods for the database work. A statement normally passes through
 * prepare, describe, optional bind, execute and fetch; the column list built by describe is the
 * one fetch writes through, and bound values wait in the session until the execute. Failures are
 * reported in the block's error fields, not in the return value.
 */
#include "drivers/common/driver_session.h"

#include <cstring>

#include "drivers/common/driver_names.h"
#include "engine/database/connect_parameters.h"
#include "engine/database/outer_join_text.h"
#include "engine/database/statement_cache.h"
#include "platform/base/utf.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"

namespace {

// Copies a UTF-16 text into an engine buffer of `capacity` characters.
void copyOut(const std::u16string& text, char16_t* out, intptr_t capacity)
{
    if (!out || capacity <= 0)
        return;
    // One place is kept for the terminator: a capacity of 5 takes at most 4 characters, and longer
    // text is cut without an error.
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(out, text.data(), n * sizeof(char16_t));
    out[n] = 0;
}

}  // namespace

DriverSession::DriverSession(DBITransaction* block) : block_(block) { }

// The derived part is already destroyed here, so only the base's own data can be released; a
// driver has to close its connection in its own destructor.
DriverSession::~DriverSession() { FreeDescriptions(); }

void DriverSession::Fail(int32_t code, const std::string& text)
{
    block_->error = code;
    const std::u16string wide = utf8ToUtf16(text);
    copyOut(wide, block_->errorText, DBI_ERROR_TEXT_CHARS);
}

std::string DriverSession::Text(const char16_t* text)
{
    return text ? utf16ToUtf8(text) : std::string();
}

std::string DriverSession::Parameter(const char16_t* name) const
{
    const std::optional<std::u16string> value = dbiParameterValue(block_->dbParm, name);
    return value ? utf16ToUtf8(*value) : std::string();
}

bool DriverSession::BindDisabled() const
{
    // The comparison is exact: other spellings, such as "true" or "yEs", leave binding enabled.
    const std::string value = Parameter(u"DisableBind");
    return value == "1" || value == "yes" || value == "Yes" || value == "YES";
}

void DriverSession::FreeDescriptions()
{
    // The list was created in `memory_` and points into `columns_`, whose names point into
    // `names_`. It is therefore freed first, then the context, then the vectors.
    if (described_)
        shListFree(described_);
    described_ = nullptr;
    if (memory_)
        memContextDestroy(memory_);
    memory_ = nullptr;
    columns_.clear();
    names_.clear();
}

// Connects only when there is no connection, and asks for a transaction only once connected. Since
// post connect also comes through here, it calls BeginIfNeeded as well.
bool DriverSession::Ready() { return (IsConnected() || Connect()) && BeginIfNeeded(); }

void DriverSession::DescribeResult()
{
    FreeDescriptions();
    if (!Describe(columns_, names_))
        return;
    memory_ = memContextCreate(0);
    described_ = memory_ ? shListCreate(memory_, nullptr) : nullptr;
    if (!described_) {
        Fail(-1, "Out of memory.");
        return;
    }
    // Pointers are taken only now that both vectors have their final size; growing either one
    // later would leave the list or the names dangling. `names_` needs at least as many entries as
    // `columns_`.
    for (size_t i = 0; i < columns_.size(); ++i) {
        columns_[i].name = names_[i].data();
        shListAppend(described_, &columns_[i]);
    }
    block_->resultList = described_;
}

void DriverSession::FetchRow()
{
    std::vector<DriverValue> row;
    bool end = false;
    if (!Fetch(row, end)) {
        // Without `end` the failure is an error the driver has to have recorded itself, so nothing
        // is added here.
        if (end) {
            block_->error = 1;
            block_->sqlStatus = DBI_SQL_NOT_FOUND;
        }
        return;
    }
    ShList* list = block_->resultList;
    size_t i = 0;
    std::string error;
    // Columns and values are paired by position and the shorter side ends the loop: surplus values
    // are ignored, and surplus columns keep their old buffers.
    for (void* p = shListFirst(list); p && i < row.size(); p = shListNext(list), ++i) {
        if (!driverStoreFetched(row[i], *static_cast<DBIColumnDesc*>(p), error)) {
            Fail(-1, error);
            return;
        }
    }
}

void DriverSession::BindParameters()
{
    // The values of the previous row are overwritten in place, so that a run
    // of executions reuses their storage.
    auto* list = reinterpret_cast<ShList*>(block_->argument2);
    bound_.resize(shListCount(list));
    std::string error;
    size_t i = 0;
    for (void* p = shListFirst(list); p; p = shListNext(list), ++i) {
        if (!driverBindValue(*static_cast<const DBIBindParam*>(p), bound_[i], error)) {
            Fail(-1, error);
            // Drops the values converted so far, so that a half-bound row cannot be executed.
            bound_.clear();
            return;
        }
    }
}

void DriverSession::Dispatch(DBITransaction* block)
{
    // The session outlives a single request, so the block is taken anew each time, before anything
    // can call Fail.
    block_ = block;
    block->error = 0;
    block->errorText[0] = 0;
    switch (block->request) {
    case DBI_REQ_HANDSHAKE:
        // A caller built with a different block layout gets 0. No connection is needed for this
        // answer.
        block->result = block->argument1 == static_cast<int32_t>(sizeof(DBITransaction))
            ? DBI_INTERFACE_VERSION
            : 0;
        return;
    case DBI_REQ_POST_CONNECT:
        Ready();
        return;
    case DBI_REQ_COMMIT:
        if (IsConnected())
            Commit();
        return;
    case DBI_REQ_ROLLBACK:
        if (IsConnected())
            Rollback();
        return;
    case DBI_REQ_PREPARE:
    case DBI_REQ_PREPARE_BOUND:
        executed_ = false;
        FreeDescriptions();
        // The block still points to the list just freed, so the pointer has to go even if the
        // prepare fails below.
        block->resultList = nullptr;
        if (!Ready())
            return;
        // With a cache entry the kept statement is resumed and the text in the block is not looked
        // at.
        if (const auto* entry = reinterpret_cast<const DBICacheEntry*>(block->argument2)) {
            if (!ResumeStatement(entry->driverValue))
                Fail(-1, "The statement kept for the cache is gone.");
            return;
        }
        sql_.clear();
        utf16ToUtf8(block->statement ? block->statement : u"", sql_);
        if (block->request == DBI_REQ_PREPARE_BOUND)
            MarkerText(sql_);
        Prepare(sql_);
        return;
    case DBI_REQ_DESCRIBE:
        DescribeResult();
        return;
    case DBI_REQ_EXECUTE_QUERY:
        return;
    case DBI_REQ_EXECUTE:
        executed_ = true;
        Execute({});
        return;
    case DBI_REQ_BIND:
        BindParameters();
        return;
    case DBI_REQ_EXECUTE_BOUND:
        executed_ = true;
        Execute(bound_);
        return;
    case DBI_REQ_END_BATCH:
        bound_.clear();
        return;
    case DBI_REQ_FETCH:
        FetchRow();
        return;
    case DBI_REQ_ROWS_AFFECTED:
        block->result = static_cast<intptr_t>(RowsAffected());
        return;
    case DBI_REQ_CLOSE_STATEMENT:
        executed_ = false;
        CloseStatement();
        return;
    case DBI_REQ_BIND_STYLE:
        block->result = BindDisabled() ? DBI_BIND_LITERALS : BindStyle();
        return;
    case DBI_REQ_DATETIME_LITERAL: {
        const auto* value = reinterpret_cast<const ShDateTime*>(block->argument2);
        if (!value) {
            Fail(-1, "No date-time value.");
            return;
        }
        // The block receives a bare pointer into `resultText_`. It stays valid until the next
        // date-time literal or outer join text, or until the session is freed.
        resultText_ = utf8ToUtf16(DateTimeLiteral(*value));
        block->result = reinterpret_cast<intptr_t>(resultText_.c_str());
        return;
    }
    case DBI_REQ_MAP_NAME:
        // When no part needs quotes the mapped name is empty, and the caller's buffer receives
        // just a terminator.
        copyOut(driverMappedName(block->statement ? block->statement : u""),
            reinterpret_cast<char16_t*>(block->argument2), block->argument5);
        return;
    case DBI_REQ_NAME_TEST: {
        // A positive answer is a non-zero error code, which the caller
        // clears.
        const auto* part = reinterpret_cast<const char16_t*>(block->argument2);
        if (part && driverIsExpression(part))
            block->error = 1;
        return;
    }
    case DBI_REQ_HEX_LITERAL: {
        std::string bytes;
        if (!driverHexBytes(block->statement ? block->statement : u"", bytes)) {
            Fail(-1, "The value is no hexadecimal text.");
            return;
        }
        copyOut(utf8ToUtf16(BinaryLiteral(bytes)), reinterpret_cast<char16_t*>(block->argument2),
            block->argument5);
        return;
    }
    case DBI_REQ_IDENTITY: {
        DriverValue value;
        if (!Ready() ||
            !IdentityValue(block->argument3 ? block->argument3 : u"",
                block->argument4 ? block->argument4 : u"", value) ||
            value.kind == DriverValue::Null)
            return;
        // A temporary column description lets the identity value use the same conversion as a
        // fetched one. Null has been turned away above, so the indicator is needed only to satisfy
        // driverStoreFetched. `result` becomes 1 only after the value is stored.
        DBIColumnDesc target{};
        int32_t indicator = 0;
        target.type = block->argument6;
        target.size = static_cast<int32_t>(block->argument5);
        target.fetchBuffer = &indicator;
        target.data = reinterpret_cast<void*>(block->argument2);
        std::string error;
        if (!driverStoreFetched(value, target, error)) {
            Fail(-1, error);
            return;
        }
        block->result = 1;
        return;
    }
    case DBI_REQ_OUTER_JOIN_LIST:
        // Outer joins come as one list for the FROM clause.
        block->result = 1;
        return;
    case DBI_REQ_OUTER_JOIN_TEXT: {
        std::u16string text;
        std::u16string message;
        // For this request the `statement` word carries a list of joins, not text.
        if (!sqlOuterJoinBuild(reinterpret_cast<const ShList*>(block->statement), {1, 0},
                block->noNameMapping != 0, text, message)) {
            Fail(-1, utf16ToUtf8(message));
            return;
        }
        resultText_ = text;
        block->result = reinterpret_cast<intptr_t>(resultText_.c_str());
        return;
    }
    case DBI_REQ_STATEMENT_HANDLE:
        block->result = KeepStatement();
        return;
    case DBI_REQ_DROP_STATEMENT:
        if (const auto* entry = reinterpret_cast<const DBICacheEntry*>(block->argument2))
            DropStatement(entry->driverValue);
        return;
    default:
        block->result = 0;
        return;
    }
}

int32_t driverDispatch(DBITransaction* block, DriverSession* (*make)(DBITransaction*))
{
    if (!block)
        return 0;
    auto* session = static_cast<DriverSession*>(block->ownedBlock);
    // Handled before the session is created, so that freeing a block that never had one does not
    // make one; deleting a null pointer does nothing. Clearing the word lets a later request start
    // afresh.
    if (block->request == DBI_REQ_FREE_TRANSACTION) {
        delete session;
        block->ownedBlock = nullptr;
        block->error = 0;
        return 0;
    }
    if (!session) {
        session = make(block);
        block->ownedBlock = session;
    }
    session->Dispatch(block);
    return 0;
}
