#pragma once
// The session of the PostgreSQL driver, over libpq.  The connection texts
// give the server (host name, or the directory of the server's socket),
// the database and the user (the session's user name, else the server
// connection's); the parameter "Port" the port.  A password comes from
// libpq's own sources (PGPASSWORD, the password file, a service file),
// never from the block.  Statements take ":n" markers, sent as "$n"; a
// statement is prepared on the server once per text, when it is first
// described or executed with values; one kept for the statement cache has a
// name of its own and runs under it.  A transaction begins with the first
// statement after connecting, committing or rolling back.

#include <map>
#include <string>

#include <libpq-fe.h>

#include "drivers/common/driver_session.h"

class PostgresSession : public DriverSession {
public:
    explicit PostgresSession(DBITransaction* block);
    ~PostgresSession() override;

protected:
    bool Connect() override;
    bool IsConnected() const override { return connection_ != nullptr; }
    bool BeginIfNeeded() override;
    bool Commit() override;
    bool Rollback() override;
    bool Prepare(const std::string& sql) override;
    bool Describe(std::vector<DBIColumnDesc>& columns, std::vector<std::u16string>& names) override;
    bool Execute(const std::vector<DriverValue>& values) override;
    bool Fetch(std::vector<DriverValue>& row, bool& end) override;
    int64_t RowsAffected() override { return changes_; }
    void CloseStatement() override;
    bool IdentityValue(
        const std::u16string& table, const std::u16string& column, DriverValue& value) override;
    std::string DateTimeLiteral(const ShDateTime& value) override;
    std::string BinaryLiteral(const std::string& bytes) override;
    void MarkerText(std::string& sql) override;
    intptr_t KeepStatement() override;
    bool ResumeStatement(intptr_t handle) override;
    void DropStatement(intptr_t handle) override;
    int32_t BindStyle() const override { return DBI_BIND_COLON; }

private:
    // Records the error of a result (or of the connection) and clears it.
    bool Failed(PGresult* result);
    bool Run(const char* sql);
    // Prepares the current text on the server under the session's name.
    bool PrepareOnServer();
    void ClearResult();

    PGconn* connection_ = nullptr;
    bool inTransaction_ = false;
    std::string sql_;        // the current statement
    std::string serverSql_;  // the text prepared on the server, if any
    bool serverPrepared_ = false;
    PGresult* result_ = nullptr;  // the rows of the last execution
    int row_ = 0;
    int64_t changes_ = 0;
    // A statement kept for the cache: its name on the server and its text.
    struct Kept {
        std::string name;
        std::string sql;
    };
    // The name on the server under which the current statement runs.
    const char* ServerName() const;

    std::map<intptr_t, Kept> kept_;
    intptr_t current_ = 0;  // the handle of a kept current statement
    intptr_t nextHandle_ = 1;
};
