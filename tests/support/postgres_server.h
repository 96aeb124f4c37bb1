#pragma once
// A throwaway PostgreSQL server for the tests of this program: made with
// initdb in a temporary directory and started on a Unix socket there (no
// TCP port) the first time a test asks for it, stopped and removed when the
// program ends.  Run as root, the server runs as the user "postgres".

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

#include "tests/support/run_program.h"

class PostgresServer {
public:
    // The running server; a test fails when it cannot start.
    static PostgresServer& instance();
    // The directory of its socket (the host name of a connection).
    const std::string& socketDirectory() const { return directory_; }
    // The user and database a connection uses.
    static constexpr const char* kUser = "reportflow";
    static constexpr const char* kDatabase = "postgres";
    // The libpq connection text.
    std::string connectionText() const;
    // Runs SQL through libpq; empty on success, else the error text.
    std::string run(const std::string& sql) const;
    // The rows of a query, each row's values joined by "|" (null as "~").
    std::string query(const std::string& sql) const;
    bool started() const { return started_; }
    const std::string& failure() const { return failure_; }

    void Stop();

private:
    PostgresServer();
    ~PostgresServer() { Stop(); }
    bool Start();

    std::string directory_;
    std::string bin_;
    bool started_ = false;
    std::string failure_;
};

namespace postgres_server {

// Runs a program with its arguments (as "postgres" when run as root) and
// waits; true when it exits with 0.
// Runs a tool of the server (as "postgres" when run as root); true when it
// exits with 0.
inline bool runTool(std::vector<std::string> arguments, bool asPostgres)
{
    if (asPostgres)
        arguments.insert(arguments.begin(), {"runuser", "-u", "postgres", "--"});
    return runProgram(std::move(arguments)) == 0;
}

// The newest installed server's program folder.
inline std::string serverBin()
{
    std::string best;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        const std::string bin = entry.path().string() + "/bin";
        if (std::filesystem::exists(bin + "/initdb") && bin > best)
            best = bin;
    }
    return best;
}

}  // namespace postgres_server

inline PostgresServer::PostgresServer() { started_ = Start(); }

inline PostgresServer& PostgresServer::instance()
{
    static PostgresServer server;
    return server;
}

inline bool PostgresServer::Start()
{
    bin_ = postgres_server::serverBin();
    if (bin_.empty()) {
        failure_ = "no PostgreSQL server is installed (scripts/setup installs one)";
        return false;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        failure_ = "cannot make a directory for the server";
        return false;
    }
    directory_ = pattern;
    const bool root = geteuid() == 0;
    if (root) {
        const passwd* user = getpwnam("postgres");
        if (!user || chown(directory_.c_str(), user->pw_uid, user->pw_gid) != 0) {
            failure_ = "cannot give the server's directory to the user postgres";
            return false;
        }
    }
    const std::string data = directory_ + "/data";
    if (!postgres_server::runTool({bin_ + "/initdb", "-D", data, "-A", "trust", "-U", kUser,
                                      "--no-sync", "-E", "UTF8", "--locale=C"},
            root)) {
        failure_ = "initdb failed";
        return false;
    }
    if (!postgres_server::runTool(
            {bin_ + "/pg_ctl", "-D", data, "-w", "-l", directory_ + "/log", "-o",
                "-k " + directory_ + " -c listen_addresses='' -c fsync=off", "start"},
            root)) {
        failure_ = "the server did not start (see " + directory_ + "/log)";
        return false;
    }
    return true;
}

inline void PostgresServer::Stop()
{
    if (started_)
        postgres_server::runTool(
            {bin_ + "/pg_ctl", "-D", directory_ + "/data", "-m", "immediate", "-w", "stop"},
            geteuid() == 0);
    started_ = false;
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
        directory_.clear();
    }
}

inline std::string PostgresServer::connectionText() const
{
    return "host=" + directory_ + " user=" + kUser + " dbname=" + kDatabase;
}

inline std::string PostgresServer::run(const std::string& sql) const
{
    PGconn* connection = PQconnectdb(connectionText().c_str());
    std::string error;
    if (PQstatus(connection) != CONNECTION_OK) {
        error = PQerrorMessage(connection);
    } else {
        PQclear(PQexec(connection, "SET client_min_messages TO warning"));
        PGresult* result = PQexec(connection, sql.c_str());
        if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK)
            error = PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(connection);
    return error;
}

inline std::string PostgresServer::query(const std::string& sql) const
{
    PGconn* connection = PQconnectdb(connectionText().c_str());
    std::string out;
    PGresult* result = PQexec(connection, sql.c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        out = std::string("error: ") + PQresultErrorMessage(result);
    } else {
        for (int row = 0; row < PQntuples(result); ++row) {
            if (row)
                out += "\n";
            for (int column = 0; column < PQnfields(result); ++column) {
                if (column)
                    out += "|";
                out += PQgetisnull(result, row, column) ? "~" : PQgetvalue(result, row, column);
            }
        }
    }
    PQclear(result);
    PQfinish(connection);
    return out;
}