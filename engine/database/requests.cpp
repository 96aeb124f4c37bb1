/*
 * Sends requests to a database driver through the one transaction block both sides share. The
 * wrappers put their parameters in the block's argument words and the statement word, dbiSend
 * stores the request code, and dbiCall runs the driver's callback, which answers in the same
 * block. The int32_t a wrapper returns is no sign of success: the outcome is in the block's error
 * and result words. Because those words are reused by the next request, read an answer before
 * sending another, and clear any word that holds a borrowed pointer.
 */
#include "engine/database/requests.h"

#include <cstring>
#include <string>

#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"
#include "runtime/values/date_time.h"

namespace {

intptr_t pointerWord(const void* p) { return reinterpret_cast<intptr_t>(p); }

// A copy of `text` into the block's error text, cut to fit.
void setErrorText(DBITransaction* block, const char16_t* text)
{
    size_t n = 0;
    for (; text[n] && n + 1 < DBI_ERROR_TEXT_CHARS; ++n)
        block->errorText[n] = text[n];
    block->errorText[n] = 0;
}

// The block's statement word while a request borrows a text of the
// caller's: cleared afterwards, so that the block never keeps a pointer to
// a text that is gone.
class StatementScope {
public:
    StatementScope(DBITransaction* block, const char16_t* text) : block_(block)
    {
        block->statement = text;
    }
    // The word becomes null, not its earlier value, so scopes do not nest: an inner one on the
    // same block would take away the outer one's text.
    ~StatementScope() { block_->statement = nullptr; }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    DBITransaction* block_;
};

}  // namespace

int32_t dbiCall(DBITransaction* block)
{
    if (!block->callback) {
        // A block without a driver reports through the same error words as a failing driver, so
        // callers need no separate check.
        block->error = -1;
        setErrorText(block, u"No database driver.");
        return 0;
    }
    block->callback(block);
    return 0;
}

int32_t dbiSend(DBITransaction* block, int32_t code)
{
    block->request = code;
    return dbiCall(block);
}

intptr_t dbiAsk(DBITransaction* block, int32_t code)
{
    // Zeroed first so that a driver that leaves the word alone reads as 0 and not as the previous
    // request's answer.
    block->result = 0;
    dbiSend(block, code);
    return block->result;
}

int32_t dbiErrorIsMinor(const DBITransaction* block)
{
    // Codes 0, 1 and 2 let the work go on; other codes, negative ones included, stop it.
    return block->error == 0 || block->error == 1 || block->error == 2 ? 1 : 0;
}

void dbiDeclareError(DBITransaction* block, const char16_t* message)
{
    // Only the block is marked, with a null message stored as an empty text; the driver is not
    // called.
    setErrorText(block, message ? message : u"");
    block->error = DBI_ERROR_DECLARED;
}

void dbiReportToDriver(DBITransaction* block, const char16_t* text)
{
    // A report can be sent in the middle of another request, so the four words it disturbs are
    // saved and put back. Without this the request under way would lose its code, error or answer
    // to the message.
    const int32_t request = block->request;
    const int32_t error = block->error;
    const intptr_t result = block->result;
    const intptr_t argument2 = block->argument2;
    block->argument2 = pointerWord(text);
    dbiSend(block, DBI_REQ_MESSAGE);
    block->request = request;
    block->error = error;
    block->result = result;
    block->argument2 = argument2;
}

int32_t dbiCommit(DBITransaction* block) { return dbiSend(block, DBI_REQ_COMMIT); }

int32_t dbiRollback(DBITransaction* block) { return dbiSend(block, DBI_REQ_ROLLBACK); }

int32_t dbiPrepare(DBITransaction* block, const char16_t* text, int32_t flag)
{
    // The scope ends after the return value is computed, so the text is still in the block while
    // the driver runs.
    StatementScope scope(block, text);
    block->argument1 = flag;
    // Zero here means no kept entry; dbiPrepareKept passes its entry in this same word.
    block->argument2 = 0;
    return dbiSend(block, DBI_REQ_PREPARE);
}

int32_t dbiPrepareKept(DBITransaction* block, const char16_t* text, const void* entry, bool bound)
{
    StatementScope scope(block, text);
    block->argument1 = 1;
    block->argument2 = pointerWord(entry);
    dbiSend(block, bound ? DBI_REQ_PREPARE_BOUND : DBI_REQ_PREPARE);
    // The entry is the caller's, so its pointer is not left for a later request to find.
    block->argument2 = 0;
    return 0;
}

int32_t dbiDescribe(DBITransaction* block, int32_t flag)
{
    block->argument1 = flag;
    return dbiSend(block, DBI_REQ_DESCRIBE);
}

int32_t dbiFetch(DBITransaction* block) { return dbiSend(block, DBI_REQ_FETCH); }

int32_t dbiExecute(DBITransaction* block, const char16_t* text, bool query)
{
    StatementScope scope(block, text);
    // A query takes two requests with the same text. The second is sent only when the first ended
    // with a minor code, so a real error stays in the block for the caller.
    if (query) {
        dbiSend(block, DBI_REQ_EXECUTE_QUERY);
        if (!dbiErrorIsMinor(block))
            return 0;
    }
    return dbiSend(block, DBI_REQ_EXECUTE);
}

int32_t dbiRowsAffected(DBITransaction* block)
{
    // The driver's answer is left in the result word, where 0 also stands for no answer.
    block->result = 0;
    return dbiSend(block, DBI_REQ_ROWS_AFFECTED);
}

int32_t dbiDateTimeToSQL(DBITransaction* block, const ShDateTime* value)
{
    block->argument2 = pointerWord(value);
    block->result = 0;
    return dbiSend(block, DBI_REQ_DATETIME_LITERAL);
}

int32_t dbiPostConnect(DBITransaction* block) { return dbiSend(block, DBI_REQ_POST_CONNECT); }

int32_t dbiCloseStatement(DBITransaction* block) { return dbiSend(block, DBI_REQ_CLOSE_STATEMENT); }

int32_t dbiPrepareProcCall(DBITransaction* block, const char16_t* text, int32_t count)
{
    StatementScope scope(block, text);
    block->argument1 = count;
    return dbiSend(block, DBI_REQ_PREPARE_PROC_CALL);
}

int32_t dbiMapName(DBITransaction* block, const char16_t* name, char16_t* buffer, int32_t capacity)
{
    // Without room even for a terminator the buffer is left untouched.
    if (capacity <= 0)
        return 0;
    // An empty buffer is how the caller learns that no mapped name was given, either because
    // mapping is off or because the driver wrote nothing; dbiQualifyName then uses the name as
    // written.
    buffer[0] = 0;
    if (block->noNameMapping)
        return 0;
    StatementScope scope(block, name);
    block->argument2 = pointerWord(buffer);
    block->argument5 = capacity;
    dbiSend(block, DBI_REQ_MAP_NAME);
    // The last place is forced to a terminator, so a name that fills the buffer is cut to capacity
    // - 1 characters.
    buffer[capacity - 1] = 0;
    return 0;
}

int32_t dbiDecimalToSQL(DBITransaction* block, char16_t* text, int32_t capacity)
{
    // The same buffer is input and output: the driver rewrites the number's text in place within
    // `capacity` characters.
    block->argument2 = pointerWord(text);
    block->argument5 = capacity;
    dbiSend(block, DBI_REQ_DECIMAL_LITERAL);
    if (capacity > 0)
        text[capacity - 1] = 0;
    return 0;
}

int32_t dbiNumberToSQL(DBITransaction* block, char16_t* text, int32_t size, char16_t separator,
    bool convert, bool second)
{
    // Only the first comma is replaced, so "1234,5" becomes "1234.5". This happens in the caller's
    // text even when no conversion is asked for.
    if (separator == u',') {
        if (char16_t* comma = crt::wcschr(text, u','))
            *comma = u'.';
    }
    if (convert) {
        block->argument2 = pointerWord(text);
        block->argument5 = size;
        // Tells the driver which of the two conversion forms is wanted; without `convert` no
        // request is sent at all.
        block->argument6 = second ? 1 : 0;
        dbiSend(block, DBI_REQ_NUMBER_LITERAL);
        if (size > 0)
            text[size - 1] = 0;
    }
    return 0;
}

int32_t dbiHexLiteral(
    DBITransaction* block, const char16_t* text, char16_t* buffer, int32_t capacity)
{
    if (capacity <= 0)
        return 0;
    // Emptied first, so the caller gets an empty text when the driver writes nothing.
    buffer[0] = 0;
    StatementScope scope(block, text);
    block->argument1 = 0;
    block->argument2 = pointerWord(buffer);
    block->argument5 = capacity;
    dbiSend(block, DBI_REQ_HEX_LITERAL);
    buffer[capacity - 1] = 0;
    return 0;
}

int32_t dbiCallProcedure(DBITransaction* block, ShList* arguments, const char16_t* name)
{
    block->argument2 = pointerWord(arguments);
    block->argument3 = name;
    // dbiIdentityValue leaves a column pointer in this word, so it is cleared here to keep an old
    // name out of the procedure call.
    block->argument4 = nullptr;
    return dbiSend(block, DBI_REQ_CALL_PROCEDURE);
}

int32_t dbiIdentityValue(DBITransaction* block, void* buffer, int32_t size, int32_t bindType,
    const char16_t* table, const char16_t* column, int32_t scale)
{
    block->argument1 = scale;
    block->argument2 = pointerWord(buffer);
    block->argument3 = table;
    block->argument4 = column;
    block->argument5 = size;
    block->argument6 = bindType;
    // The value itself goes to the caller's buffer, described by size, bind type and scale; the
    // result word is zeroed to hold only this request's answer.
    block->result = 0;
    return dbiSend(block, DBI_REQ_IDENTITY);
}

int32_t dbiNewTimestamp(DBITransaction* block)
{
    block->result = 0;
    return dbiSend(block, DBI_REQ_NEW_TIMESTAMP);
}

int32_t dbiOuterJoinText(DBITransaction* block, const void* joins, char16_t** text)
{
    *text = nullptr;
    // The word is typed as text but carries the join list, which sqlOuterJoinText casts back.
    StatementScope scope(block, static_cast<const char16_t*>(joins));
    // Zeroed so that an unanswered request gives a null text and not a copy of some earlier
    // result.
    block->result = 0;
    dbiSend(block, DBI_REQ_OUTER_JOIN_TEXT);
    // The driver's text stays the driver's; the caller gets its own copy.
    if (const char16_t* answer = dbiResultText(block))
        *text = osStrDup(block->context, answer, block->subPool);
    return 0;
}

namespace {

void setBlobArguments(DBITransaction* block, const char16_t* column, const char16_t* table,
    MemContext* context, MemSubPool* subPool)
{
    // The driver gets the memory context and sub-pool along with the names; argument2 is left for
    // the caller to set, as only an update passes a blob.
    block->argument3 = column;
    block->argument4 = table;
    block->argument5 = pointerWord(context);
    block->argument7 = pointerWord(subPool);
}

void clearBlobArguments(DBITransaction* block)
{
    // These words hold the caller's pointers, which may be gone by the next request. The result
    // word is not touched, so the answer of dbiSelectBlob survives the clearing.
    block->argument2 = 0;
    block->argument3 = nullptr;
    block->argument4 = nullptr;
    block->argument5 = 0;
    block->argument6 = 0;
    block->argument7 = 0;
}

}  // namespace

int32_t dbiSelectBlob(DBITransaction* block, const char16_t* where, const char16_t* column,
    const char16_t* table, MemContext* context, MemSubPool* subPool)
{
    StatementScope scope(block, where);
    setBlobArguments(block, column, table, context, subPool);
    block->result = 0;
    dbiSend(block, DBI_REQ_SELECT_BLOB);
    clearBlobArguments(block);
    return 0;
}

int32_t dbiUpdateBlob(DBITransaction* block, const char16_t* where, const char16_t* column,
    const char16_t* table, const void* blob, MemContext* context, MemSubPool* subPool)
{
    StatementScope scope(block, where);
    setBlobArguments(block, column, table, context, subPool);
    // Set after the shared arguments and cleared along with them, so the blob is lent for this one
    // request.
    block->argument2 = pointerWord(blob);
    // Zeroed first, so a status found afterwards was set by this update.
    block->sqlStatus = 0;
    dbiSend(block, DBI_REQ_UPDATE_BLOB);
    clearBlobArguments(block);
    return 0;
}

int32_t dbiProcedureList(DBITransaction* block, int32_t flag)
{
    block->argument2 = flag;
    block->result = 0;
    dbiSend(block, DBI_REQ_PROCEDURE_LIST);
    // Other requests read argument2 as a pointer, so the flag is not left in it.
    block->argument2 = 0;
    return 0;
}

int32_t dbiStatementHandle(DBITransaction* block, intptr_t* handle)
{
    // A handle already held is kept, and the error words are cleared so that the caller sees
    // success and not the trace of an earlier request.
    if (*handle) {
        block->error = 0;
        block->errorText[0] = 0;
        return 0;
    }
    // Sets the statement word to null for the whole exchange, so the driver is not shown a
    // leftover text.
    StatementScope scope(block, nullptr);
    block->result = 0;
    dbiSend(block, DBI_REQ_STATEMENT_HANDLE);
    if (block->error != 0) {
        *handle = 0;
        return 0;
    }
    *handle = block->result;
    if ((block->options & DBI_OPT_HANDLE_STEPS) || (block->options & DBI_OPT_NEVER_QUOTE)) {
        dbiSend(block, DBI_REQ_HANDLE_QUERY);
        // An error at this point is dropped, since the handle already obtained remains usable as
        // the answer.
        if (block->error != 0) {
            block->error = 0;
            return 0;
        }
        // Bit 0 of the answer asks for a replacement: the driver is given the first handle in
        // argument2 and its new result becomes the caller's handle.
        if (block->result & 1) {
            block->argument2 = *handle;
            dbiSend(block, DBI_REQ_HANDLE_REPLACE);
            *handle = block->result;
        }
    }
    return 0;
}

int32_t dbiPrepareBound(DBITransaction* block, const char16_t* text)
{
    StatementScope scope(block, text);
    // Cleared because the same request also serves dbiPrepareKept, which passes an entry in this
    // word.
    block->argument2 = 0;
    return dbiSend(block, DBI_REQ_PREPARE_BOUND);
}

int32_t dbiBind(DBITransaction* block, ShList* parameters)
{
    block->argument2 = pointerWord(parameters);
    return dbiSend(block, DBI_REQ_BIND);
}

int32_t dbiExecuteBound(DBITransaction* block) { return dbiSend(block, DBI_REQ_EXECUTE_BOUND); }

int32_t dbiEndBatch(DBITransaction* block) { return dbiSend(block, DBI_REQ_END_BATCH); }

char16_t* dbiQualifyName(DBITransaction* block, const char16_t* owner, const char16_t* name)
{
    // A driver that set no quote character gets the double quote.
    const char16_t quote = block->quoteChar ? block->quoteChar : u'"';
    std::u16string out;
    auto appendPart = [&](const char16_t* part) {
        // Owner and name are mapped separately, each cut to 267 characters. While mapping is on,
        // every such call also clears the block's statement word, so set that word after
        // qualifying names and not before.
        char16_t mapped[268];
        dbiMapName(block, part, mapped, 268);
        for (const char16_t* c = mapped[0] ? mapped : part; *c; ++c) {
            // A quote character inside a part is marked with "~" before it: owner dbo and name a"b
            // give dbo.a~"b.
            if (*c == quote)
                out += u'~';
            out += *c;
        }
    };
    if (owner && *owner) {
        appendPart(owner);
        out += u'.';
    }
    if (name)
        appendPart(name);
    // The copy is made in the block's context and sub-pool. With neither owner nor name the text
    // copied is empty.
    return osStrDup(block->context, out.c_str(), block->subPool);
}
