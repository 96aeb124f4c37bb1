// An update of 100,000 rows of the row benchmark's columns (char(20),
// number, decimal(2), long key, date, datetime) written back by key through
// the drivers, beside a hand-written loop of prepared statements through the
// database's own library doing the same work on a database of the same rows:
// UPDATE of two changed columns per row and INSERT of every column, each in
// one transaction, against SQLite (a file) and PostgreSQL (a server this
// program starts on a Unix socket).  Both sides start from the same stored
// values, made before any clock runs (the report's items and the loop's
// row records), and turn them into what they bind while timed.  The tables
// are compared after both sides ran.  Beside them, the text of 100,000 UPDATE statements in literal
// mode (the engine's whole run against a driver that takes the statements
// and does nothing) and the same statements formatted with snprintf.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "bench/engine_main.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/database/requests.h"
#include "engine/database/transaction_blocks.h"
#include "engine/database/update.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_context_dense.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"
#include "tests/support/postgres_server.h"
#include "tests/support/scratch_directory.h"

namespace {

// A Peer stands for one database: it recreates the table, runs the hand-written statements and
// supplies the names the engine needs to connect. For each pass runPaired asks it for a fresh
// table, builds a report if the engine is to write, times the write alone and then reads a summary
// of the table through the peer's own connection. The two literal-text benchmarks use no database;
// one gives the engine a callback in place of a driver. The row values on all sides come from
// storedValues.
constexpr int32_t kRows = 100'000;

// The order of the columns gives the numbers 1 to 6 used when the items are set. Only l is marked
// as key, in line with the WHERE l = ? of the hand-written loops.
const char16_t* const kSource =
    u"release 11;\ntable(column=(type=char(20) update=yes name=s dbname=\"t.s\")\n"
    u" column=(type=number update=yes name=n dbname=\"t.n\")\n"
    u" column=(type=decimal(2) update=yes name=d dbname=\"t.d\")\n"
    u" column=(type=long key=yes update=yes name=l dbname=\"t.l\")\n"
    u" column=(type=date update=yes name=da dbname=\"t.da\")\n"
    u" column=(type=datetime update=yes name=dt dbname=\"t.dt\")\n"
    u" retrieve=\"SELECT s, n, d, l, da, dt FROM t\" update=\"t\" updatewhere=0)\n";

// Both databases run this same text. The primary key on l lets an update find its row through an
// index, and the column order is the one that the INSERT statements without column names rely on.
const char* const kCreate = "CREATE TABLE t (s VARCHAR(20), n DOUBLE PRECISION, d NUMERIC(12,2), "
                            "l INTEGER PRIMARY KEY, da DATE, dt TIMESTAMP)";

// The values of one row, as both sides take them.
struct RowValues {
    // Only s and n differ between the unchanged and the changed rows; the other values are the
    // same in both.
    std::u16string s;
    double n;
    ShDecimal d;
    int32_t l;
    ShDateTime da;
    ShDateTime dt;
};

// For i = 4 the unchanged row has "row 4" and 6.0, the changed one "changed 4" and 10.125; d is
// 4.25 and l is 4 in both.
RowValues rowValues(int32_t i, bool changed)
{
    RowValues v;
    const std::string s = (changed ? "changed " : "row ") + std::to_string(i);
    v.s.assign(s.begin(), s.end());
    v.n = changed ? i * 2.5 + 0.125 : i * 1.5;
    const std::u16string d = utf8ToUtf16(std::to_string(i) + ".25");
    shAsciiToDecRnd(&v.d, d.c_str(), 2);
    v.l = i;
    dtSet(&v.da, 2001, 3, 5, 255, 0, 0, 0);
    dtSet(&v.dt, 2001, 3, 5, 10, 20, 30, 400000);
    return v;
}

// The values of every row in their stored form, made once before any
// clock runs: the unchanged and the changed ones.
const std::vector<RowValues>& storedValues(bool changed)
{
    static const auto make = [](bool c) {
        std::vector<RowValues> rows;
        rows.reserve(kRows);
        for (int32_t i = 0; i < kRows; ++i)
            rows.push_back(rowValues(i, c));
        return rows;
    };
    // Both sets are made on the first call, whichever one is asked for. They stay in place until
    // the program ends, so callers may keep references to them.
    static const std::vector<RowValues> unchanged = make(false);
    static const std::vector<RowValues> changedRows = make(true);
    return changed ? changedRows : unchanged;
}

// The fields hold the year less 1900 and the month from 0, hence the additions: year 101, month 2,
// day 5 gives 2001-03-05. With the time the text has 26 characters for a four-digit year, well
// within the buffer.
std::string dateText(const ShDateTime& v, bool time)
{
    char text[40];
    if (time)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%06u", v.year + 1900,
            v.month + 1, v.day, v.hour, v.minute, v.second, static_cast<unsigned>(v.microseconds));
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", v.year + 1900, v.month + 1, v.day);
    return text;
}

std::string decimalText(const ShDecimal& d)
{
    WCHAR text[SHDEC_TEXT_SIZE];
    shDecToAscii(text, &d);
    return utf16ToUtf8(text);
}

// Copies the bytes of v into memory of the report's context. This suits plain values such as
// numbers, decimals and dates; a type that owns memory, such as the string in RowValues, needs its
// own copy of the contents.
template <typename T>
T* copyOf(MemContext* mc, const T& v)
{
    auto* p = static_cast<T*>(memAlloc(mc, sizeof(T), nullptr));
    std::memcpy(static_cast<void*>(p), &v, sizeof(T));
    return p;
}

// A report holding the rows: unchanged rows then changed (for the UPDATE),
// or new rows (for the INSERT).
RFReportRecord* reportWithRows(bool insert)
{
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(kSource, error, nullptr, RF_COMPILE_TRUSTED);
    if (!r)
        return nullptr;
    MemContext* mc = r->context;
    RFDataBuffer* rows = r->table->primary;
    {
        MemDenseScope dense(mc);  // as the engine's bulk builders make rows
        for (int32_t i = 0; i < kRows; ++i) {
            const RowValues& v = storedValues(false)[static_cast<size_t>(i)];
            // One character more than the text, for the terminating zero that c_str() supplies to
            // the copy.
            auto* s = static_cast<WCHAR*>(memAlloc(mc, (v.s.size() + 1) * sizeof(WCHAR), nullptr));
            std::memcpy(s, v.s.c_str(), (v.s.size() + 1) * sizeof(WCHAR));
            rows->SetItemAt(i, 1, s);
            rows->SetItemAt(i, 2, copyOf(mc, v.n));
            rows->SetItemAt(i, 3, copyOf(mc, v.d));
            rows->SetItemAt(i, 4, copyOf(mc, v.l));
            rows->SetItemAt(i, 5, copyOf(mc, v.da));
            rows->SetItemAt(i, 6, copyOf(mc, v.dt));
            // Set after the row's items are in place. Status 0 presents the row as loaded and
            // untouched, while the two flags together present it as a new row to be inserted.
            rows->Row(i)->trailer->status = insert ? (RF_ROW_NEW | RF_ROW_MODIFIED) : 0;
        }
    }
    // The changes come in a second pass because the assignment of the status above would overwrite
    // whatever status a row had by then. They touch columns 1 and 2, the same two that the
    // hand-written UPDATE sets, and go through SetItem instead of SetItemAt.
    if (!insert) {
        for (int32_t i = 0; i < kRows; ++i) {
            const RowValues& v = storedValues(true)[static_cast<size_t>(i)];
            auto* s = static_cast<WCHAR*>(memAlloc(mc, (v.s.size() + 1) * sizeof(WCHAR), nullptr));
            std::memcpy(s, v.s.c_str(), (v.s.size() + 1) * sizeof(WCHAR));
            rows->SetItem(i, 1, s);
            rows->SetItem(i, 2, copyOf(mc, v.n));
        }
    }
    return r;
}

// One database of the comparison, reached through its own library.
class Peer {
public:
    // Virtual because runPaired owns the object through a pointer to this base class.
    virtual ~Peer() = default;
    // Has to be called before the loops and the summary: it opens the connection that they use.
    virtual void Fresh(bool withRows) = 0;  // the table, empty or with the unchanged rows
    virtual void PeerUpdate() = 0;          // the hand-written loop
    virtual void PeerInsert() = 0;
    // The text is compared between the two passes on one database, so the databases may format
    // their values differently.
    virtual std::string Summary() = 0;  // what both sides must agree on
    // This name and the three strings below are what engineWrite passes on to connect and to open
    // the session.
    virtual const char16_t* Dbms() const = 0;
    virtual std::u16string Server() const = 0;
    virtual std::u16string Database() const = 0;
    virtual std::u16string User() const = 0;
};

class SqlitePeer : public Peer {
public:
    SqlitePeer() : file_(scratch_.native("bench.db")) { }
    ~SqlitePeer() override { Close(); }
    void Fresh(bool withRows) override
    {
        // The connection to the previous file is closed before the file is deleted, so the next
        // open creates an empty database.
        Close();
        std::remove(file_.c_str());
        sqlite3_open(file_.c_str(), &db_);
        sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr);
        if (!withRows)
            return;
        // Without the transaction each insert would be committed to the file by itself.
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
        for (int32_t i = 0; i < kRows; ++i)
            bindRow(insert, storedValues(false)[static_cast<size_t>(i)]);
        sqlite3_finalize(insert);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    void PeerUpdate() override
    {
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db_, "UPDATE t SET s = ?, n = ? WHERE l = ?", -1, &update, nullptr);
        for (int32_t i = 0; i < kRows; ++i) {
            const RowValues& v = storedValues(true)[static_cast<size_t>(i)];
            const std::string s = utf16ToUtf8(v.s);
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on
            // the local string.
            sqlite3_bind_text(update, 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(update, 2, v.n);
            sqlite3_bind_int64(update, 3, v.l);
            sqlite3_step(update);
            // Makes the statement ready for the next row. The old bindings survive a reset, but
            // the next turn replaces all three.
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
        // The commit belongs to the timed work, as it does on the engine's side.
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    void PeerInsert() override
    {
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        // The columns are named in the order in which bindRow numbers its values.
        sqlite3_prepare_v2(db_, "INSERT INTO t (s, n, d, l, da, dt) VALUES (?, ?, ?, ?, ?, ?)", -1,
            &insert, nullptr);
        for (int32_t i = 0; i < kRows; ++i)
            bindRow(insert, storedValues(false)[static_cast<size_t>(i)]);
        sqlite3_finalize(insert);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    std::string Summary() override
    {
        sqlite3_stmt* q = nullptr;
        // Six aggregates stand for the whole table. After the update, for instance, SUM(n) is 2.5
        // * 4,999,950,000 + 12,500 = 12,499,887,500; the values are multiples of 0.125, so the
        // order of the rows does not alter it. MAX(s) compares text and is "changed 99999".
        sqlite3_prepare_v2(db_, "SELECT COUNT(*), SUM(n), MAX(s), SUM(d), MIN(da), MAX(dt) FROM t",
            -1, &q, nullptr);
        std::string out;
        if (sqlite3_step(q) == SQLITE_ROW)
            for (int c = 0; c < 6; ++c) {
                const unsigned char* text = sqlite3_column_text(q, c);
                // A null, such as a sum over no rows, becomes "~" and so stays distinct from an
                // empty text.
                out += text ? reinterpret_cast<const char*>(text) : "~";
                out += "|";
            }
        sqlite3_finalize(q);
        return out;
    }
    const char16_t* Dbms() const override { return u"LITE"; }
    std::u16string Server() const override { return u""; }
    std::u16string Database() const override { return utf8ToUtf16(file_); }
    std::u16string User() const override { return u""; }

private:
    void Close()
    {
        if (db_)
            sqlite3_close(db_);
        // Lets Close run again without effect, as when Fresh is followed by the destructor.
        db_ = nullptr;
    }
    // Binds one whole row and runs the statement. The conversions to UTF-8 and to text happen
    // here, so PeerInsert has them inside its timed span. SQLite has no type for dates and keeps
    // them as text, while the decimal's text turns into a number in its NUMERIC column.
    void bindRow(sqlite3_stmt* statement, const RowValues& v)
    {
        const std::string s = utf16ToUtf8(v.s);
        const std::string d = decimalText(v.d);
        const std::string da = dateText(v.da, false);
        const std::string dt = dateText(v.dt, true);
        sqlite3_bind_text(statement, 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(statement, 2, v.n);
        sqlite3_bind_text(statement, 3, d.data(), static_cast<int>(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, 4, v.l);
        sqlite3_bind_text(statement, 5, da.data(), static_cast<int>(da.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 6, dt.data(), static_cast<int>(dt.size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }

    // Declared before file_, whose value is taken from it in the constructor. It is also destroyed
    // after the destructor's body has closed the database in it.
    ScratchDirectory scratch_;
    std::string file_;
    sqlite3* db_ = nullptr;
};

class PostgresPeer : public Peer {
public:
    // The server is a shared instance that this class refers to but does not own; destroying a
    // peer closes its connection only.
    PostgresPeer() : server_(PostgresServer::instance()) { }
    ~PostgresPeer() override { Close(); }
    bool Usable() const { return server_.started(); }
    void Fresh(bool withRows) override
    {
        // A new connection for each fresh table also discards the statements prepared on the old
        // one, so their names can be used again.
        Close();
        connection_ = PQconnectdb(server_.connectionText().c_str());
        // Keeps back the notice that DROP TABLE IF EXISTS sends when there is no table yet.
        Run("SET client_min_messages TO warning");
        // The server and its database outlive the connection, so the table of an earlier pass has
        // to be dropped here.
        Run("DROP TABLE IF EXISTS t");
        Run(kCreate);
        if (!withRows)
            return;
        Run("BEGIN");
        // No parameter types are given, so the server derives them from the columns. The empty
        // result still has to be released with PQclear.
        PQclear(PQprepare(
            connection_, "insert", "INSERT INTO t VALUES ($1, $2, $3, $4, $5, $6)", 0, nullptr));
        for (int32_t i = 0; i < kRows; ++i)
            insertRow("insert", storedValues(false)[static_cast<size_t>(i)]);
        Run("COMMIT");
    }
    void PeerUpdate() override
    {
        Run("BEGIN");
        PQclear(PQprepare(
            connection_, "update", "UPDATE t SET s = $1, n = $2 WHERE l = $3", 0, nullptr));
        for (int32_t i = 0; i < kRows; ++i) {
            const RowValues& v = storedValues(true)[static_cast<size_t>(i)];
            const std::string s = utf16ToUtf8(v.s);
            char n[32];
            // 17 significant digits are enough for a double to come back from its text unchanged.
            std::snprintf(n, sizeof n, "%.17g", v.n);
            const std::string l = std::to_string(v.l);
            // The values go as text: without arrays of lengths and formats, libpq takes each one
            // as a zero-terminated string. The strings behind the pointers have to live until the
            // call returns, which is why they are named locals.
            const char* values[3] = {s.c_str(), n, l.c_str()};
            PQclear(PQexecPrepared(connection_, "update", 3, values, nullptr, nullptr, 0));
        }
        Run("COMMIT");
    }
    void PeerInsert() override
    {
        Run("BEGIN");
        // Its name differs from the statement that Fresh may have prepared on this connection,
        // because a name cannot be prepared twice in one session.
        PQclear(PQprepare(connection_, "insert2",
            "INSERT INTO t (s, n, d, l, da, dt) VALUES ($1, $2, $3, $4, $5, $6)", 0, nullptr));
        for (int32_t i = 0; i < kRows; ++i)
            insertRow("insert2", storedValues(false)[static_cast<size_t>(i)]);
        Run("COMMIT");
    }
    std::string Summary() override
    {
        PGresult* result =
            PQexec(connection_, "SELECT COUNT(*), SUM(n), MAX(s), SUM(d), MIN(da), MAX(dt) FROM t");
        std::string out;
        for (int c = 0; c < PQnfields(result); ++c)
            out += std::string(PQgetvalue(result, 0, c)) + "|";
        PQclear(result);
        return out;
    }
    const char16_t* Dbms() const override { return u"PGSQL"; }
    // The directory of the Unix socket takes the place of a host name.
    std::u16string Server() const override { return utf8ToUtf16(server_.socketDirectory()); }
    std::u16string Database() const override { return u"postgres"; }
    std::u16string User() const override { return u"reportflow"; }

private:
    // Meant for statements whose result is of no interest; the result object is released at once.
    void Run(const char* sql) { PQclear(PQexec(connection_, sql)); }
    void Close()
    {
        if (connection_)
            PQfinish(connection_);
        connection_ = nullptr;
    }
    // Fills the six parameters in the table's column order. The name picks one of the two prepared
    // INSERT statements, both of which take the values in this order.
    void insertRow(const char* name, const RowValues& v)
    {
        const std::string s = utf16ToUtf8(v.s);
        char n[32];
        std::snprintf(n, sizeof n, "%.17g", v.n);
        const std::string d = decimalText(v.d);
        const std::string l = std::to_string(v.l);
        const std::string da = dateText(v.da, false);
        const std::string dt = dateText(v.dt, true);
        const char* values[6] = {s.c_str(), n, d.c_str(), l.c_str(), da.c_str(), dt.c_str()};
        PQclear(PQexecPrepared(connection_, name, 6, values, nullptr, nullptr, 0));
    }

    PostgresServer& server_;
    PGconn* connection_ = nullptr;
};

// Answers null when the PostgreSQL server did not start, which the caller reports as a skipped
// benchmark.
std::unique_ptr<Peer> makePeer(int64_t kind)
{
    if (kind == 0)
        return std::make_unique<SqlitePeer>();
    auto peer = std::make_unique<PostgresPeer>();
    return peer->Usable() ? std::move(peer) : nullptr;
}

// The engine's update of the report's rows through the driver, on a block
// the host hands over and commits.
bool engineWrite(Peer& peer, RFReportRecord* report)
{
    // Runs wholly inside the timed span, so connecting, opening the session, committing and
    // freeing the block count as the engine's time.
    DBITransaction* block = nullptr;
    dbiConnect(report->context, peer.Dbms(), {peer.Server().c_str(), u"", u"", u""},
        DBI_OPT_OWN_DIRECTORY, &block);
    if (!block)
        return false;
    dbiOpenSession(block, {peer.Database().c_str(), peer.User().c_str(), u"", nullptr});
    // The report only borrows the block. The pointer is cleared again below before the block is
    // freed, because the caller destroys the report later.
    report->table->transaction = block;
    const bool ok = tblUpdate(report, false, true) == 0;
    dbiCommit(block);
    // The outcome of the commit is read from the block, so this has to stand between the commit
    // and the freeing.
    const bool committed = block->error == 0;
    report->table->transaction = nullptr;
    dbiFreeTransaction(block);
    return ok && committed;
}

// Argument: 0 SQLite, 1 PostgreSQL.  Each iteration runs the engine and
// the hand-written loop once each on a fresh table, in turn first; the
// tables they leave must agree.  The counters "engine_ms" and "peer_ms"
// are the medians of their wall times (the database's own work, a server
// process's too, is part of both), "ratio" engine over peer.
void runPaired(benchmark::State& state, bool insert)
{
    std::unique_ptr<Peer> peer = makePeer(state.range(0));
    if (!peer) {
        state.SkipWithError("no PostgreSQL server");
        return;
    }
    // Index 0 is the engine and 1 the hand-written loop, here and in the summaries.
    std::vector<double> times[2];
    std::string summaries[2];
    bool engineFirst = true;
    // The framework's own time for an iteration also contains the fresh tables, the building of
    // reports and the summaries. The times measured inside the loop are the ones that the counters
    // show.
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            // With engineFirst true the engine takes pass 0, with false it takes pass 1; the loop
            // takes the other one.
            const bool engine = (pass == 0) == engineFirst;
            // An update needs the unchanged rows in the table, an insert an empty table. This and
            // the building of the report come before the clock starts.
            peer->Fresh(!insert);
            RFReportRecord* report = engine ? reportWithRows(insert) : nullptr;
            const auto start = std::chrono::steady_clock::now();
            bool ok = true;
            if (engine)
                ok = engineWrite(*peer, report);
            else if (insert)
                peer->PeerInsert();
            else
                peer->PeerUpdate();
            // Taken right after the write, so that neither destroying the report nor reading the
            // summary is counted.
            times[engine ? 0 : 1].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            // Done before the failure of the write is looked at, so the early return below leaves
            // no report behind.
            if (report)
                rfDestroyReport(report);
            summaries[engine ? 0 : 1] = peer->Summary();
            if (!ok) {
                state.SkipWithError("the engine's update failed");
                return;
            }
        }
        if (summaries[0] != summaries[1]) {
            state.SkipWithError("the engine and the loop left different tables");
            return;
        }
        engineFirst = !engineFirst;
    }
    for (auto& t : times)
        std::sort(t.begin(), t.end());
    // The median of the sorted times: with 3 iterations it is the one at index 1. For an even
    // number it would be the higher of the two in the middle.
    const double engineMs = times[0][times[0].size() / 2];
    const double peerMs = times[1][times[1].size() / 2];
    state.counters["engine_ms"] = engineMs;
    state.counters["peer_ms"] = peerMs;
    state.counters["ratio"] = engineMs / peerMs;
    // The label shows the summary of the last iteration, which by then is known to be the same on
    // both sides.
    state.SetLabel(summaries[0]);
}

void BM_UpdateByKey(benchmark::State& state) { runPaired(state, false); }
void BM_Insert(benchmark::State& state) { runPaired(state, true); }
BENCHMARK(BM_UpdateByKey)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("postgres")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("postgres")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A driver that takes every statement and does nothing: every row was
// found once.
int32_t takeStatements(DBITransaction* block)
{
    block->error = 0;
    // A question for the number of affected rows is answered with 1, other requests with 0.
    block->result = block->request == DBI_REQ_ROWS_AFFECTED ? 1 : 0;
    return 0;
}

void BM_UpdateTextLiterals(benchmark::State& state)
{
    // One block serves all iterations, but its context and the report that points to it are set
    // anew in each one, as the report of the previous iteration has been destroyed.
    DBITransaction block{};
    block.callback = &takeStatements;
    for (auto _ : state) {
        state.PauseTiming();
        RFReportRecord* report = reportWithRows(false);
        block.context = report->context;
        report->table->transaction = &block;
        state.ResumeTiming();
        if (tblUpdate(report, false, true) != 0)
            state.SkipWithError("the update failed");
        // Keeps the destruction of the report out of the time; the clock has to run again before
        // the iteration ends.
        state.PauseTiming();
        rfDestroyReport(report);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_UpdateTextLiterals)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_UpdateTextSnprintf(benchmark::State& state)
{
    const std::vector<RowValues>& rows = storedValues(true);
    for (auto _ : state) {
        size_t total = 0;
        for (const RowValues& v : rows) {
            // The string with its quotes doubled, as a literal.
            std::string s;
            // A quote inside a literal is written twice, so O'Neil becomes O''Neil. The values
            // here contain none, but the scan for them is part of the work.
            for (char c : utf16ToUtf8(v.s)) {
                s += c;
                if (c == '\'')
                    s += '\'';
            }
            // Has to hold the whole statement, because the length that snprintf returns is used
            // below as the length of the text. The last row gives s = 'changed 99999', n =
            // 249997.625 and l = 99999, far below 160 characters.
            char text[160];
            const int n = std::snprintf(text, sizeof text,
                "UPDATE t SET s = '%s', n = %.17g WHERE l = %d ", s.c_str(), v.n, v.l);
            // The conversion to UTF-16 is part of the measured work for each statement.
            const std::u16string wide = utf8ToUtf16(std::string_view(text, static_cast<size_t>(n)));
            total += wide.size();
            benchmark::DoNotOptimize(wide.data());
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_UpdateTextSnprintf)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
