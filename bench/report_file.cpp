// A report file of 1,000,000 rows of the row benchmark's six columns
// (char(20), number, decimal(2), long, date, datetime): the save into a
// new file of the portable format and the load of its rows into a fresh
// report, each paired with SQLite doing the same work on a table of a
// database file: inserting the same values in one transaction (a prepared,
// bound INSERT, its commit syncing the file) and reading them back (a
// prepared SELECT *, every value copied into memory); the rows both hold are
// compared before timing.  The save into a memory tree shows the part of the
// save that is not the disk's (the file is flushed to the disk before it
// replaces the old one).  The counter "file_MBps" is the report file's size
// over the time.  The counters "first_ms" and "warm_ms" of the save into a
// file and of the load are their first iteration and the median of the
// others: the first finds the process's heap (and, for the save, the
// system's page cache) without the memory that the iterations before free,
// the others reuse it.  Run alone (--benchmark_filter=Load), the first load
// finds the heap as a fresh process has it (cold), since a child process
// makes the file.

#include "engine/files/report_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/engine_main.h"
#include "bench/iteration_times.h"
#include "bench/paired_passes.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/files/portable_storage.h"
#include "engine/files/report_file_loaders.h"
#include "engine/files/storage_wrappers.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_context_dense.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

constexpr int32_t kRows = 1'000'000;

const char16_t* const kTable =
    u"release 11;\ntable(column=(type=char(20) name=s dbname=\"s\") "
    u"column=(type=number name=n dbname=\"n\") column=(type=decimal(2) name=d dbname=\"d\") "
    u"column=(type=long name=l dbname=\"l\") column=(type=date name=da dbname=\"da\") "
    u"column=(type=datetime name=dt dbname=\"dt\"))\n";

// The values of every row, made once.
struct Values {
    std::vector<std::u16string> texts;
    std::vector<double> numbers;
    std::vector<ShDecimal> decimals;
    std::vector<int32_t> longs;
    std::vector<ShDateTime> dates;
    std::vector<ShDateTime> stamps;

    Values()
    {
        for (int32_t row = 0; row < kRows; ++row) {
            std::string text = "row " + std::to_string(row) + " of the set";
            text.resize(20, '.');
            texts.push_back(utf8ToUtf16(text));
            numbers.push_back(row * 0.25);
            ShDecimal d{};
            shAsciiToDecRnd(&d, utf8ToUtf16(std::to_string(row % 100000) + ".25").c_str(), 2);
            decimals.push_back(d);
            longs.push_back(row);
            ShDateTime date{}, stamp{};
            dtSet(&date, 2000 + row % 20, 1 + row % 12, 1 + row % 28, 255, 0, 0, 0);
            dtSet(&stamp, 2000 + row % 20, 1 + row % 12, 1 + row % 28, row % 24, row % 60, 30, 40);
            dates.push_back(date);
            stamps.push_back(stamp);
        }
    }
};

const Values& values()
{
    static const Values v;
    return v;
}

template <typename T>
void* copyOf(MemContext* mc, const T* v, size_t size = sizeof(T))
{
    void* p = memAlloc(mc, size, nullptr);
    std::memcpy(p, v, size);
    return p;
}

RFReportRecord* readyReport()
{
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(kTable, error, nullptr, RF_COMPILE_TRUSTED);
    if (r) {
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
    }
    return r;
}

RFReportRecord* filledReport()
{
    const Values& v = values();
    RFReportRecord* r = readyReport();
    MemContext* mc = r->context;
    RFDataBuffer* primary = r->table->primary;
    MemDenseScope dense(mc);  // as the report-file load makes rows
    for (int32_t row = 0; row < kRows; ++row) {
        const auto i = static_cast<size_t>(row);
        primary->SetItemAt(
            row, 1, copyOf(mc, v.texts[i].c_str(), sizeof(char16_t) * (v.texts[i].size() + 1)));
        primary->SetItemAt(row, 2, copyOf(mc, &v.numbers[i]));
        primary->SetItemAt(row, 3, copyOf(mc, &v.decimals[i]));
        primary->SetItemAt(row, 4, copyOf(mc, &v.longs[i]));
        primary->SetItemAt(row, 5, copyOf(mc, &v.dates[i]));
        primary->SetItemAt(row, 6, copyOf(mc, &v.stamps[i]));
    }
    return r;
}

const std::string& filePath()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_report_file_" +
            std::to_string(getpid()) + ".rfr";
    }();
    return path;
}

double fileBytes()
{
    FILE* f = std::fopen(filePath().c_str(), "rb");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return static_cast<double>(size);
}

void BM_SaveReportFile(benchmark::State& state)
{
    RFReportRecord* r = filledReport();
    const std::u16string path = utf8ToUtf16(filePath());
    IterationTimes times;
    for (auto _ : state) {
        times.measure([&] {
            if (rfSaveReportFile(r, path.c_str(), RFFileContainer::Portable, RFTextForm::Unicode) !=
                kRows)
                state.SkipWithError("the save failed");
        });
    }
    rfDestroyReport(r);
    times.report(state);
    state.counters["file_MBps"] = benchmark::Counter(
        fileBytes() * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SaveReportFile)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same save into a memory tree: the coder's work without the disk.
void BM_SaveReportToMemory(benchmark::State& state)
{
    RFReportRecord* r = filledReport();
    double bytes = 0;
    for (auto _ : state) {
        IStorage* tree = nullptr;
        rfPortableCreateMemory(nullptr, 0, 0, &tree);
        RFStorage* root = nullptr;
        rfCreateWinStorage(tree, 0, &root);
        RFRFRFile* coder = rfrNewUnicodeFile();
        if (rfrSaveToStorage(coder, root, r, false) != kRows)
            state.SkipWithError("the save failed");
        state.PauseTiming();
        uint32_t length = 0;
        MemContext* mc = memContextCreate(0);
        rfPortableSaveToMemory(tree, mc, nullptr, &length);
        bytes = length;
        memContextDestroy(mc);
        coder->Release();
        root->Release();
        tree->Release();
        state.ResumeTiming();
    }
    rfDestroyReport(r);
    state.counters["file_MBps"] = benchmark::Counter(
        bytes * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SaveReportToMemory)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadReportFileRows(benchmark::State& state)
{
    const std::u16string path = utf8ToUtf16(filePath());
    if (fileBytes() == 0) {
        // Made apart, so that this process's heap has not held its rows.
        const pid_t child = fork();
        if (child == 0) {
            RFReportRecord* r = filledReport();
            const int32_t saved =
                rfSaveReportFile(r, path.c_str(), RFFileContainer::Portable, RFTextForm::Unicode);
            _exit(saved == kRows ? 0 : 1);
        }
        int status = 1;
        if (child < 0 || waitpid(child, &status, 0) != child || status != 0) {
            state.SkipWithError("the file could not be made");
            return;
        }
    }
    IterationTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        RFReportRecord* r = readyReport();
        state.ResumeTiming();
        times.measure([&] {
            if (rfLoadRowsFromFile(r, path.c_str()) != RF_FILE_OK ||
                r->table->primary->Count() != kRows)
                state.SkipWithError("the load failed");
        });
        state.PauseTiming();
        rfDestroyReport(r);
        state.ResumeTiming();
    }
    state.counters["file_MBps"] = benchmark::Counter(
        fileBytes() * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    times.report(state);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadReportFileRows)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::string& databasePath()
{
    static const std::string path = filePath() + ".db";
    return path;
}

// A new database file holding the empty table.
sqlite3* newTable()
{
    std::remove(databasePath().c_str());
    sqlite3* db = nullptr;
    sqlite3_open(databasePath().c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(s TEXT, n REAL, d BLOB, l INTEGER, da BLOB, dt BLOB)", nullptr,
        nullptr, nullptr);
    return db;
}

// The same values, the decimal and date-time records as their bytes, in one
// transaction (its commit syncs the file, as the save flushes its own).
void insertAll(sqlite3* db)
{
    const Values& v = values();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    for (size_t i = 0; i < static_cast<size_t>(kRows); ++i) {
        sqlite3_bind_text16(insert, 1, v.texts[i].c_str(),
            static_cast<int>(sizeof(char16_t) * v.texts[i].size()), SQLITE_STATIC);
        sqlite3_bind_double(insert, 2, v.numbers[i]);
        sqlite3_bind_blob(insert, 3, &v.decimals[i], sizeof(ShDecimal), SQLITE_STATIC);
        sqlite3_bind_int(insert, 4, v.longs[i]);
        sqlite3_bind_blob(insert, 5, &v.dates[i], sizeof(ShDateTime), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 6, &v.stamps[i], sizeof(ShDateTime), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

struct ReadRow {
    std::u16string s;
    double n;
    ShDecimal d;
    int64_t l;
    ShDateTime da;
    ShDateTime dt;
};

// Every row of the database file, each value copied into memory.
std::vector<ReadRow> selectAll()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM t ORDER BY rowid", -1, &select, nullptr);
    std::vector<ReadRow> rows;
    rows.reserve(static_cast<size_t>(kRows));
    while (sqlite3_step(select) == SQLITE_ROW) {
        ReadRow row{};
        row.s.assign(static_cast<const char16_t*>(sqlite3_column_text16(select, 0)),
            static_cast<size_t>(sqlite3_column_bytes16(select, 0)) / 2);
        row.n = sqlite3_column_double(select, 1);
        std::memcpy(&row.d, sqlite3_column_blob(select, 2), sizeof row.d);
        row.l = sqlite3_column_int64(select, 3);
        std::memcpy(&row.da, sqlite3_column_blob(select, 4), sizeof row.da);
        std::memcpy(&row.dt, sqlite3_column_blob(select, 5), sizeof row.dt);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// Whether the rows loaded into the report are those SQLite read back.
bool sameRows(RFReportRecord* r, const std::vector<ReadRow>& rows)
{
    RFDataBuffer* primary = r->table->primary;
    if (primary->Count() != kRows || rows.size() != static_cast<size_t>(kRows))
        return false;
    for (int32_t i = 0; i < kRows; ++i) {
        const ReadRow& want = rows[static_cast<size_t>(i)];
        if (want.s != static_cast<const char16_t*>(primary->GetItem(i, 1)) ||
            want.n != *static_cast<const double*>(primary->GetItem(i, 2)) ||
            std::memcmp(&want.d, primary->GetItem(i, 3), sizeof want.d) != 0 ||
            want.l != *static_cast<const int32_t*>(primary->GetItem(i, 4)) ||
            std::memcmp(&want.da, primary->GetItem(i, 5), sizeof want.da) != 0 ||
            std::memcmp(&want.dt, primary->GetItem(i, 6), sizeof want.dt) != 0)
            return false;
    }
    return true;
}

// The save into a new report file paired with SQLite's insert of the same
// values into a new database file, then the load of the file's rows into a
// fresh report paired with SQLite's read of every row from its file; wall
// times, since both sides' disk work counts.  The saved and inserted rows
// are loaded and read back and compared before timing.
void BM_SaveAgainstSqliteFile(benchmark::State& state)
{
    RFReportRecord* r = filledReport();
    const std::u16string path = utf8ToUtf16(filePath());
    sqlite3* db = nullptr;
    auto prepareSqlite = [&] {
        if (db)
            sqlite3_close(db);
        db = newTable();
    };
    auto sqlite = [&] { insertAll(db); };
    auto save = [&] {
        if (rfSaveReportFile(r, path.c_str(), RFFileContainer::Portable, RFTextForm::Unicode) !=
            kRows)
            state.SkipWithError("the save failed");
    };
    prepareSqlite();
    sqlite();
    save();
    RFReportRecord* loaded = readyReport();
    const bool same =
        rfLoadRowsFromFile(loaded, path.c_str()) == RF_FILE_OK && sameRows(loaded, selectAll());
    rfDestroyReport(loaded);
    if (!same)
        state.SkipWithError("the report file and the database hold different rows");
    else
        benchPairedPrepared(
            state, prepareSqlite, sqlite, [] {}, save, "sqlite_ms", "save_ms", wallSeconds);
    if (db)
        sqlite3_close(db);
    rfDestroyReport(r);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SaveAgainstSqliteFile)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAgainstSqliteFile(benchmark::State& state)
{
    const std::u16string path = utf8ToUtf16(filePath());
    {
        RFReportRecord* r = filledReport();
        sqlite3* db = newTable();
        insertAll(db);
        sqlite3_close(db);
        const bool saved = rfSaveReportFile(r, path.c_str(), RFFileContainer::Portable,
                               RFTextForm::Unicode) == kRows;
        rfDestroyReport(r);
        if (!saved) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    std::vector<ReadRow> read;
    RFReportRecord* r = nullptr;
    auto prepareSqlite = [&] { read.clear(); };
    auto sqlite = [&] { read = selectAll(); };
    auto prepareLoad = [&] {
        if (r)
            rfDestroyReport(r);
        r = readyReport();
    };
    auto load = [&] {
        if (rfLoadRowsFromFile(r, path.c_str()) != RF_FILE_OK)
            state.SkipWithError("the load failed");
    };
    prepareLoad();
    load();
    sqlite();
    if (!sameRows(r, read))
        state.SkipWithError("the report file and the database hold different rows");
    else
        benchPairedPrepared(
            state, prepareSqlite, sqlite, prepareLoad, load, "sqlite_ms", "load_ms", wallSeconds);
    if (r)
        rfDestroyReport(r);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadAgainstSqliteFile)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The report file goes when the run ends, whichever benchmarks ran.
int main(int argc, char** argv)
{
    const int status = benchEngineMain(argc, argv);
    std::remove(filePath().c_str());
    std::remove(databasePath().c_str());
    return status;
}
