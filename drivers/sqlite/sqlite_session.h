#pragma once
// The session of the SQLite driver: one database file (the block's database
// text; ":memory:" for a database in memory) opened on the first request
// that needs it.  Statements take "?" markers; a transaction begins with
// the first statement after connecting, committing or rolling back.

#include <map>

#include <sqlite3.h>

#include "drivers/common/driver_session.h"

class SqliteSession : public DriverSession {
public:
    explicit SqliteSession(DBITransaction* block);
    ~SqliteSession() override;

protected:
    bool Connect() override;
    bool IsConnected() const override { return db_ != nullptr; }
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
    intptr_t KeepStatement() override;
    bool ResumeStatement(intptr_t handle) override;
    void DropStatement(intptr_t handle) override;
    int32_t BindStyle() const override { return DBI_BIND_QUESTION; }

private:
    // Records the database's last error.
    bool Failed();
    bool Run(const char* sql);
    bool ReadRow(std::vector<DriverValue>& row);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    bool rowPending_ = false;  // the execution stepped onto a first row
    bool done_ = false;
    int64_t changes_ = 0;
    std::map<intptr_t, sqlite3_stmt*> kept_;  // owned; reset while not current
    intptr_t current_ = 0;                    // the handle of a kept current statement
    intptr_t nextHandle_ = 1;
};
