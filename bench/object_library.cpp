// A library of 10,000 report entries against an SQLite table of the same
// blobs, paired in the same run (each iteration one pass of each, in turn
// first; counters "library_ms", "sqlite_ms" and "ratio", medians): putting
// every entry (one library session against one transaction, both syncing
// their file at the end), reading every entry by name (the library's
// directory against the table's primary key), and the block reads that
// finding an entry by name costs, with the handle's nodes already read and with a new
// handle for every find.  Every entry is a compiled report image of about
// 2 KB, named "report-NNNNN.rfo", put in a shuffled order.

#include "engine/library/object_library.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include "bench/engine_main.h"
#include "bench/paired_passes.h"
#include "engine/api/report_requests.h"
#include "engine/image/report_image.h"
#include "engine/library/library_disk.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int kEntries = 10000;

// Counts the reads of the library file.
class CountingDisk : public LibDisk {
public:
    int64_t read(HANDLE file, int64_t offset, void* buffer, uint32_t count) override
    {
        ++reads;
        return LibDisk::read(file, offset, buffer, count);
    }
    int64_t reads = 0;
};

struct Data {
    std::string dir;
    std::vector<std::string> names;  // in the order they are put
    std::vector<std::vector<uint8_t>> blobs;
    MemContext* context = memContextCreate(0);

    Data()
    {
        dir = (std::filesystem::temp_directory_path() /
            ("vx-bench-library-" + std::to_string(getpid())))
                  .string();
        std::filesystem::create_directories(dir);
        WCHAR error[256] = {};
        std::vector<uint8_t> image;
        for (int i = 0; i < 8; ++i) {
            const std::u16string source = u"release 11;\r\nreportflow(color=" +
                utf8ToUtf16(std::to_string(i)) +
                u" message.title=\"Report\")\r\ntable(column=(type=char(10) name=a dbname=\"a\") "
                u"column=(type=long name=b dbname=\"b\") column=(type=char(40) name=c "
                u"dbname=\"c\"))\r\n";
            RFReportRecord* r = rfCompile(source.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
            std::string why;
            if (!r || !rfWriteReportImage(r, StoredOrder::Little, &image, &why))
                std::abort();
            rfDestroyReport(r);
            blobs.push_back(image);
        }
        for (int i = 0; i < kEntries; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "report-%05d.rfo", i);
            names.push_back(name);
        }
        std::shuffle(names.begin(), names.end(), std::mt19937(7));
    }
    ~Data()
    {
        memContextDestroy(context);
        std::filesystem::remove_all(dir);
    }
    const std::vector<uint8_t>& blob(size_t i) const { return blobs[i % blobs.size()]; }
    std::u16string library() const { return utf8ToUtf16(dir + "/reports.vxl"); }
    std::string database() const { return dir + "/reports.db"; }

    void putLibrary() const
    {
        std::filesystem::remove(dir + "/reports.vxl");
        if (libCreate(library().c_str(), nullptr) != 0)
            std::abort();
        LibHandle* h = libOpen(context, library().c_str(), LIB_READ_WRITE, 0, 0);
        for (size_t i = 0; i < names.size(); ++i) {
            const std::u16string name = utf8ToUtf16(names[i]);
            if (libOpenEntry(h, name.c_str(), LIB_ENTRY_WRITE, nullptr) != 0 ||
                libWriteEntryData(h, blob(i).data(), static_cast<int32_t>(blob(i).size())) < 0 ||
                libCloseEntry(h) != 0)
                std::abort();
        }
        if (libClose(h) != 0)
            std::abort();
    }
    void putSqlite() const
    {
        std::filesystem::remove(database());
        sqlite3* db = nullptr;
        sqlite3_open(database().c_str(), &db);
        sqlite3_exec(db, "create table entries(name text primary key, data blob)", nullptr, nullptr,
            nullptr);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "insert into entries values(?, ?)", -1, &insert, nullptr);
        for (size_t i = 0; i < names.size(); ++i) {
            sqlite3_bind_text(insert, 1, names[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_blob(
                insert, 2, blob(i).data(), static_cast<int>(blob(i).size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE)
                std::abort();
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_close(db);
    }
};

Data& data()
{
    static Data d;
    return d;
}

// Every entry as the library holds it, read with one handle.
std::vector<std::vector<uint8_t>> libraryEntries(const Data& d)
{
    std::vector<std::vector<uint8_t>> out;
    LibHandle* h = libOpen(d.context, d.library().c_str(), LIB_READ, 0, 0);
    for (const std::string& n : d.names) {
        const std::u16string name = utf8ToUtf16(n);
        LibEntryInfo info{};
        std::vector<uint8_t> bytes;
        if (h && libOpenEntry(h, name.c_str(), LIB_ENTRY_READ, nullptr) == 0 &&
            libFindEntry(h, name.c_str(), &info) == 0) {
            bytes.resize(info.length);
            bytes.resize(static_cast<size_t>(std::max(
                0, libReadEntryData(h, bytes.data(), static_cast<int32_t>(bytes.size())))));
            libCloseEntry(h);
        }
        out.push_back(std::move(bytes));
    }
    if (h)
        libClose(h);
    return out;
}

// Every entry as the table holds it.
std::vector<std::vector<uint8_t>> sqliteEntries(const Data& d)
{
    std::vector<std::vector<uint8_t>> out;
    sqlite3* db = nullptr;
    sqlite3_open(d.database().c_str(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "select data from entries where name = ?", -1, &select, nullptr);
    for (const std::string& n : d.names) {
        sqlite3_bind_text(select, 1, n.c_str(), -1, SQLITE_STATIC);
        std::vector<uint8_t> bytes;
        if (sqlite3_step(select) == SQLITE_ROW) {
            const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(select, 0));
            bytes.assign(blob, blob + sqlite3_column_bytes(select, 0));
        }
        out.push_back(std::move(bytes));
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return out;
}

// Puts every entry into both; false, with the benchmark's error, unless both
// hold every entry as it was put.
bool putIntoBoth(const Data& d, benchmark::State& state)
{
    d.putLibrary();
    d.putSqlite();
    std::vector<std::vector<uint8_t>> expected;
    for (size_t i = 0; i < d.names.size(); ++i)
        expected.push_back(d.blob(i));
    if (libraryEntries(d) == expected && sqliteEntries(d) == expected)
        return true;
    state.SkipWithError("the library and the table hold different entries");
    return false;
}

// Putting every entry into a new library (one handle, its close syncing the
// file) paired with inserting them into a new table (one transaction, its
// commit syncing the database); wall times, since the syncs count.  Both
// files' entries are compared with what was put before timing.
void BM_Put(benchmark::State& state)
{
    Data& d = data();
    if (!putIntoBoth(d, state))
        return;
    benchPairedPrepared(
        state, [] {}, [&] { d.putSqlite(); }, [] {}, [&] { d.putLibrary(); }, "sqlite_ms",
        "library_ms", wallSeconds);
    state.counters["rate_ratio"] = 1.0 / state.counters["ratio"];
    state.SetItemsProcessed(state.iterations() * kEntries * 2);
}

// Reading every entry by name from each, paired (the entries compared
// before timing).
void BM_ReadAll(benchmark::State& state)
{
    Data& d = data();
    if (!putIntoBoth(d, state))
        return;
    std::vector<uint8_t> buffer(1 << 16);
    std::vector<std::u16string> names;
    for (const std::string& n : d.names)
        names.push_back(utf8ToUtf16(n));
    auto library = [&] {
        LibHandle* h = libOpen(d.context, d.library().c_str(), LIB_READ, 0, 0);
        size_t total = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            LibEntryInfo info{};
            if (libOpenEntry(h, names[i].c_str(), LIB_ENTRY_READ, nullptr) != 0 ||
                libFindEntry(h, names[i].c_str(), &info) != 0)
                std::abort();
            const int32_t n = libReadEntryData(h, buffer.data(), static_cast<int32_t>(info.length));
            if (n != static_cast<int32_t>(d.blob(i).size()))
                std::abort();
            total += static_cast<size_t>(n);
            libCloseEntry(h);
        }
        libClose(h);
        benchmark::DoNotOptimize(total);
    };
    auto sqlite = [&] {
        sqlite3* db = nullptr;
        sqlite3_open(d.database().c_str(), &db);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "select data from entries where name = ?", -1, &select, nullptr);
        size_t total = 0;
        for (size_t i = 0; i < d.names.size(); ++i) {
            sqlite3_bind_text(select, 1, d.names[i].c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(select) != SQLITE_ROW)
                std::abort();
            const int n = sqlite3_column_bytes(select, 0);
            if (n != static_cast<int>(d.blob(i).size()))
                std::abort();
            benchmark::DoNotOptimize(sqlite3_column_blob(select, 0));
            total += static_cast<size_t>(n);
            sqlite3_reset(select);
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        benchmark::DoNotOptimize(total);
    };
    benchPaired(state, sqlite, library, "sqlite_ms", "library_ms");
    state.SetItemsProcessed(state.iterations() * kEntries * 2);
}

// Reads per find: with one handle for all finds (its nodes kept), and with
// a new handle for each find (the header area's read not counted).
void BM_LibraryFindReads(benchmark::State& state)
{
    Data& d = data();
    d.putLibrary();
    CountingDisk disk;
    libSetDisk(&disk);
    double warm = 0, coldAverage = 0, coldMost = 0;
    for (auto _ : state) {
        LibHandle* h = libOpen(d.context, d.library().c_str(), LIB_READ, 0, 0);
        disk.reads = 0;
        LibEntryInfo info{};
        for (const std::string& n : d.names)
            if (libFindEntry(h, utf8ToUtf16(n).c_str(), &info) != 0)
                std::abort();
        warm = static_cast<double>(disk.reads) / kEntries;
        libClose(h);
        int64_t total = 0, most = 0;
        for (const std::string& n : d.names) {
            h = libOpen(d.context, d.library().c_str(), LIB_READ, 0, 0);
            disk.reads = 0;
            if (libFindEntry(h, utf8ToUtf16(n).c_str(), &info) != 0)
                std::abort();
            total += disk.reads;
            most = std::max(most, disk.reads);
            libClose(h);
        }
        coldAverage = static_cast<double>(total) / kEntries;
        coldMost = static_cast<double>(most);
    }
    libSetDisk(nullptr);
    state.counters["reads_per_find_kept_nodes"] = warm;
    state.counters["reads_per_find_new_handle"] = coldAverage;
    state.counters["most_reads_new_handle"] = coldMost;
}

BENCHMARK(BM_Put)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_LibraryFindReads)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
