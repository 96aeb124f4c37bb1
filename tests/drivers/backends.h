#pragma once
// The two databases the driver tests run against: an SQLite file in a
// scratch directory, and a database on the throwaway PostgreSQL server.
// Each is set up, written and read back with the database's own client
// library, never through the drivers under test.

#include <memory>
#include <string>

#include <sqlite3.h>

#include "tests/support/postgres_server.h"
#include "tests/support/scratch_directory.h"

class Backend {
public:
    virtual ~Backend() = default;
    // The DBMS name the engine loads the driver by.
    virtual const char16_t* Dbms() const = 0;
    // The connection texts of a report or block.
    virtual std::u16string ServerName() const = 0;
    virtual std::u16string Database() const = 0;
    virtual std::u16string User() const = 0;
    // Runs SQL; empty on success, else the error.
    virtual std::string Run(const std::string& sql) = 0;
    // The rows of a query, values joined by "|" (null as "~"), rows by "\n".
    virtual std::string Query(const std::string& sql) = 0;
    // Why the backend cannot run, or empty.
    virtual std::string Unusable() const { return {}; }
    // The column type of an identity key.
    virtual std::string IdentityKey() const = 0;
};

class SqliteBackend : public Backend {
public:
    SqliteBackend() : file_(scratch_.native("orders.db")) { sqlite3_open(file_.c_str(), &db_); }
    ~SqliteBackend() override { sqlite3_close(db_); }
    const char16_t* Dbms() const override { return u"LITE"; }
    std::u16string ServerName() const override { return u""; }
    std::u16string Database() const override { return std::u16string(file_.begin(), file_.end()); }
    std::u16string User() const override { return u""; }
    std::string Run(const std::string& sql) override
    {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
            return {};
        std::string error = message ? message : "error";
        sqlite3_free(message);
        return error;
    }
    std::string Query(const std::string& sql) override
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(db_);
        std::string out;
        bool first = true;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            if (!first)
                out += "\n";
            first = false;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                if (c)
                    out += "|";
                const unsigned char* text = sqlite3_column_text(statement, c);
                out += text ? reinterpret_cast<const char*>(text) : "~";
            }
        }
        sqlite3_finalize(statement);
        return out;
    }
    std::string IdentityKey() const override { return "INTEGER PRIMARY KEY"; }

private:
    ScratchDirectory scratch_;
    std::string file_;
    sqlite3* db_ = nullptr;
};

class PostgresBackend : public Backend {
public:
    PostgresBackend() : server_(PostgresServer::instance())
    {
        // Every test starts from an empty schema of its own.
        if (server_.started())
            server_.run("DROP SCHEMA public CASCADE; CREATE SCHEMA public;");
    }
    const char16_t* Dbms() const override { return u"PGSQL"; }
    std::u16string ServerName() const override
    {
        const std::string& d = server_.socketDirectory();
        return std::u16string(d.begin(), d.end());
    }
    std::u16string Database() const override { return u"postgres"; }
    std::u16string User() const override { return u"reportflow"; }
    std::string Run(const std::string& sql) override { return server_.run(sql); }
    std::string Query(const std::string& sql) override { return server_.query(sql); }
    std::string Unusable() const override
    {
        return server_.started() ? std::string() : server_.failure();
    }
    std::string IdentityKey() const override { return "SERIAL PRIMARY KEY"; }

private:
    PostgresServer& server_;
};

inline std::unique_ptr<Backend> makeBackend(const std::string& name)
{
    if (name == "LITE")
        return std::make_unique<SqliteBackend>();
    return std::make_unique<PostgresBackend>();
}
