#pragma once
// The database a host hands to a report: the driver loaded by DBMS name, a
// transaction block holding the connection texts, and the transaction the
// host ends.  `--connect KEY=VALUE` options give "host" (the server, or the
// directory of its socket), "user", and further connection parameters
// ("Port=5433", "DisableBind=1", "SQLCache=N" the statements kept
// prepared, ...); a password is never taken here: the
// PostgreSQL driver reads it from libpq's own sources.

#include <string>
#include <vector>

struct DBITransaction;
struct MemContext;
struct RFReportRecord;

class HostDatabase {
public:
    HostDatabase();
    ~HostDatabase();
    HostDatabase(const HostDatabase&) = delete;
    HostDatabase& operator=(const HostDatabase&) = delete;

    // Loads the driver and connects: empty on success, else the reason.
    std::string open(const std::string& dbms, const std::string& database,
        const std::vector<std::string>& connect);
    // Hands the block to the report.
    void attach(RFReportRecord* report);
    // Ends the transaction: empty on success, else the driver's error.
    std::string commit();
    void rollback();
    // The statement cache's counts ("N Cache Hits,N Cache Misses,N entries
    // in Cache"), empty when the connection keeps no cache or it was not
    // used.
    std::string cacheStatistics();

    DBITransaction* block() const { return block_; }

private:
    MemContext* memory_ = nullptr;
    DBITransaction* block_ = nullptr;
};
