#pragma once
// DriverSession: the state a driver keeps for one transaction block (its
// connection, the current statement and its result) and the requests it
// answers.  Each driver library derives its session from it; the common
// dispatcher (driverDispatch) makes the session on the block's first
// request, keeps it in the block's owned-block word, answers the requests
// that are the same for every driver and hands the others to the session.
//
// The requests answered, with what a driver of this project does:
//   400 handshake: the interface version, when the block has the size of
//       the header the driver was built from;
//   58 post connect: opens the connection (every other request that needs
//       one opens it too); a transaction begins with the first statement
//       after connecting, committing or rolling back;
//   1 commit, 6 rollback;
//   21 prepare, 22 describe (a list of DBIColumnDesc, the driver's), 25 open
//       a result (nothing more to do), 102 execute, 23 fetch (error code 1
//       and SQL status 100 when no row came back), 38 rows affected
//       (negative when an UPDATE or DELETE changed more than one row, so the
//       update reports a key that is not unique), 71 close statement;
//   243 prepare with parameter markers, 244 bind, 245 execute bound, 246
//       end a run of executions; 242 the bind style;
//   49 date-time literal, 172 name mapping (a name that is no plain
//       identifier is quoted), 19 name test (an expression such as
//       "count(*)" answers with error code 1), 379 binary-hexadecimal literal, 276 identity
//       of the last insert;
//   207 outer joins as one list, 84 their FROM text (ANSI joins);
//   7 statement handle and 247 drop it (the statement cache); 21 or 243
//       with a cache entry in argument2 makes that entry's kept statement
//       current again instead of preparing the text;
//   219 free the session.
// Every other request is answered with result 0 and no error.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drivers/common/driver_value.h"
#include "engine/database/transaction.h"

struct MemContext;

class DriverSession {
public:
    explicit DriverSession(DBITransaction* block);
    virtual ~DriverSession();
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    // Answers one request on the block.
    void Dispatch(DBITransaction* block);

protected:
    // Opens the connection when it is not open; false with an error.
    virtual bool Connect() = 0;
    virtual bool IsConnected() const = 0;
    virtual bool BeginIfNeeded() = 0;
    virtual bool Commit() = 0;
    virtual bool Rollback() = 0;
    // Prepares `sql` (UTF-8) as the current statement.
    virtual bool Prepare(const std::string& sql) = 0;
    // The current statement's result columns.
    virtual bool Describe(
        std::vector<DBIColumnDesc>& columns, std::vector<std::u16string>& names) = 0;
    // Runs the current statement with the bound values (none for a plain
    // statement); a statement with a result keeps it for Fetch.
    virtual bool Execute(const std::vector<DriverValue>& values) = 0;
    // The next row; false at the end (with no error) or on an error.
    virtual bool Fetch(std::vector<DriverValue>& row, bool& end) = 0;
    virtual int64_t RowsAffected() = 0;
    virtual void CloseStatement() = 0;
    // The identity value the last insert gave `column` of `table`.
    virtual bool IdentityValue(
        const std::u16string& table, const std::u16string& column, DriverValue& value) = 0;
    // The literal of a date-time, of a binary value.
    virtual std::string DateTimeLiteral(const ShDateTime& value) = 0;
    virtual std::string BinaryLiteral(const std::string& bytes) = 0;
    // Rewrites ":n" markers of a statement into the database's own form.
    virtual void MarkerText(std::string& sql) { (void)sql; }
    // Keeps the current statement for reuse and answers a handle for it
    // (the same handle when it is kept already); it stays current.  Resume
    // makes a kept statement current again (false when the handle is not
    // the session's); Drop frees one, current or not.
    virtual intptr_t KeepStatement() = 0;
    virtual bool ResumeStatement(intptr_t handle) = 0;
    virtual void DropStatement(intptr_t handle) = 0;
    // The marker style of the engine's statements.
    virtual int32_t BindStyle() const = 0;

    // Records an error on the block (its code and text).
    void Fail(int32_t code, const std::string& text);
    DBITransaction* Block() const { return block_; }
    // A connection text of the block in UTF-8 (empty when missing).
    static std::string Text(const char16_t* text);
    // A connection parameter (dbiConnectParameter's form) in UTF-8.
    std::string Parameter(const char16_t* name) const;
    // "DisableBind=1" in the parameters: statements carry literals.
    bool BindDisabled() const;

private:
    void DescribeResult();
    void FetchRow();
    void BindParameters();
    bool Ready();
    void FreeDescriptions();

    DBITransaction* block_;
    std::vector<DBIColumnDesc> columns_;
    std::vector<std::u16string> names_;
    ShList* described_ = nullptr;
    MemContext* memory_ = nullptr;
    std::vector<DriverValue> bound_;  // kept from row to row for their storage
    std::string sql_;                 // the statement being prepared, in UTF-8
    std::u16string resultText_;
    bool executed_ = false;
};

// The dispatcher of a driver library: `make` creates the driver's session
// for a block.
int32_t driverDispatch(DBITransaction* block, DriverSession* (*make)(DBITransaction*));
