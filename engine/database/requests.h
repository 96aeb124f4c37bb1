#pragma once
// The request operations of the transaction block: each writes its inputs
// into the block, writes the request code, calls the driver callback once
// and answers 0.  What a caller needs afterwards it reads from the block
// (error code, result, result list) or receives through an output argument;
// the operations do not test the error code unless their comment says so.
// A block without a callback answers every request with error code -1 and
// the text "No database driver.".

#include <cstdint>

#include "engine/database/transaction.h"

struct ShDateTime;

// Calls the callback with the request already in the block.
int32_t dbiCall(DBITransaction* block);
// Writes the code and calls: the generic form for codes without an
// operation of their own.
int32_t dbiSend(DBITransaction* block, int32_t code);
// Sends a question whose answer is the result word and answers it.
intptr_t dbiAsk(DBITransaction* block, int32_t code);
// 1 when the error code is 0, 1 or 2.
int32_t dbiErrorIsMinor(const DBITransaction* block);
// Writes a message of the engine's own into the block: the error text and
// the error code DBI_ERROR_DECLARED.
void dbiDeclareError(DBITransaction* block, const char16_t* message);
// Tells the driver of a fault (request 241 with the text in argument2); the
// block's request, error code, result and argument2 are kept as they were.
void dbiReportToDriver(DBITransaction* block, const char16_t* text);
// The result word as a text (null when the driver gave none).
inline const char16_t* dbiResultText(const DBITransaction* block)
{
    return reinterpret_cast<const char16_t*>(block->result);
}

int32_t dbiCommit(DBITransaction* block);
int32_t dbiRollback(DBITransaction* block);
// Flag 1 from the update, the reselects and the connect helpers; 0 when a
// report's select is only described.
int32_t dbiPrepare(DBITransaction* block, const char16_t* text, int32_t flag);
// Makes the statement the driver kept for a statement-cache entry (request
// 7) current again: request 21, or 243 with `bound`, with the entry in
// argument2 (the text goes with it); a driver that no longer holds the
// statement answers an error.
int32_t dbiPrepareKept(DBITransaction* block, const char16_t* text, const void* entry, bool bound);
int32_t dbiDescribe(DBITransaction* block, int32_t flag);
int32_t dbiFetch(DBITransaction* block);
// With `query` request 25 opens a result and request 102 follows only when
// the error code is then minor; without it request 102 alone; the text (null
// for the prepared statement) goes with both.  The operations that carry a
// text leave the block's statement word null afterwards.
int32_t dbiExecute(DBITransaction* block, const char16_t* text, bool query);
// The count in the result word.
int32_t dbiRowsAffected(DBITransaction* block);
// The driver's literal for a value in the result word (hour 255 marks a
// date, year DT_NO_DATE a time).
int32_t dbiDateTimeToSQL(DBITransaction* block, const ShDateTime* value);
int32_t dbiPostConnect(DBITransaction* block);
int32_t dbiCloseStatement(DBITransaction* block);
int32_t dbiPrepareProcCall(DBITransaction* block, const char16_t* text, int32_t count);
// The driver's name for `name` in `buffer` (capacity in characters, the
// terminator included, given to the driver in argument5); an empty buffer
// means the name is used as written.  Nothing is sent while the block's
// no-name-mapping byte is set.
int32_t dbiMapName(DBITransaction* block, const char16_t* name, char16_t* buffer, int32_t capacity);
// The driver rewrites the decimal text in place (capacity as above).
int32_t dbiDecimalToSQL(DBITransaction* block, char16_t* text, int32_t capacity);
// With the separator "," the first comma becomes a point; with `convert`
// the driver rewrites the text in place (request 291, size in argument5).
int32_t dbiNumberToSQL(DBITransaction* block, char16_t* text, int32_t size, char16_t separator,
    bool convert, bool second);
// The literal of a binary-hexadecimal string column in `buffer`.
int32_t dbiHexLiteral(
    DBITransaction* block, const char16_t* text, char16_t* buffer, int32_t capacity);
// Executes a stored procedure; output values come back in the argument
// records (DBIProcArg).
int32_t dbiCallProcedure(DBITransaction* block, ShList* arguments, const char16_t* name);
// The driver writes the identity value of the last insert into `buffer`;
// the result word is non-zero when it did.
int32_t dbiIdentityValue(DBITransaction* block, void* buffer, int32_t size, int32_t bindType,
    const char16_t* table, const char16_t* column, int32_t scale);
// The timestamp an UPDATE gave the row, as a text in the result word, or 0.
int32_t dbiNewTimestamp(DBITransaction* block);
// The predicate or FROM text of outer joins (a join record or list): a copy
// in the block's memory context in *text (null when the driver gave none),
// which the caller frees there.
int32_t dbiOuterJoinText(DBITransaction* block, const void* joins, char16_t** text);
// One blob value (request 120) in the result word, allocated in the
// caller's memory context; the update of one (121) with SQL status 100 when
// no row had the key.
int32_t dbiSelectBlob(DBITransaction* block, const char16_t* where, const char16_t* column,
    const char16_t* table, MemContext* context, MemSubPool* subPool);
int32_t dbiUpdateBlob(DBITransaction* block, const char16_t* where, const char16_t* column,
    const char16_t* table, const void* blob, MemContext* context, MemSubPool* subPool);
// The procedures of the database (a ShList of procedure entries) in the
// result word.
int32_t dbiProcedureList(DBITransaction* block, int32_t flag);
// A handle for the prepared statement in *handle.  A non-zero handle passed
// in only clears the error code and text.  On error the handle is 0.
int32_t dbiStatementHandle(DBITransaction* block, intptr_t* handle);

// Statements with parameter markers: prepare, bind the DBIBindParam list,
// execute with the bound values, end a run of executions.
int32_t dbiPrepareBound(DBITransaction* block, const char16_t* text);
int32_t dbiBind(DBITransaction* block, ShList* parameters);
int32_t dbiExecuteBound(DBITransaction* block);
int32_t dbiEndBatch(DBITransaction* block);

// The owner and the name, each mapped (or copied), joined by "."; a quote
// character inside a part is written "~" and the quote.  A new text in the
// block's memory context, null when memory runs out.
char16_t* dbiQualifyName(DBITransaction* block, const char16_t* owner, const char16_t* name);
