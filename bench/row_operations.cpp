// The row operations over 1,000,000 rows of six columns (region char(20),
// amount number, decimal(2), long, date, datetime): the sort on the number
// column and on the char column then the date column, paired with
// std::stable_sort of the same keys beside their rows (counters
// "engine_ms", "stable_sort_ms" and "ratio"), and SQLite's
// "SELECT rowid FROM t ... ORDER BY" over the same rows in memory (prepared
// once, every row stepped) beside them; the filter "amount > 500 and region = 'West'"
// against SQLite's WHERE; the insert of the rows at the end against
// appending them to a vector of structs; the sharing of the rows with a
// second report; and the change blob of 100,000 modified rows written and
// read against the typed data blob's own write and read of the same values.
// The sorted and the filtered rows are compared with SQLite's answer.  The
// filter, the change blob and their peers show their first iteration
// ("first_ms") and the median of the others ("warm_ms") as counters of
// processor time, as the benchmark reports its times: the first reads rows
// just built and takes memory the process has not used before, which costs
// most on this kind of machine; the others reuse it.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/engine_main.h"
#include "bench/iteration_times.h"
#include "bench/paired_passes.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_filter.h"
#include "engine/data/row_insert.h"
#include "engine/data/row_sort.h"
#include "engine/model/report_object.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_context_dense.h"
#include "runtime/values/data_iter.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

constexpr int32_t kRows = 1'000'000;
constexpr int32_t kChangedRows = 100'000;

const char16_t* const kTable =
    u"release 11;\ntable(column=(type=char(20) name=region dbname=\"region\") "
    u"column=(type=number name=amount dbname=\"amount\") "
    u"column=(type=decimal(2) name=d dbname=\"d\") column=(type=long name=l dbname=\"l\") "
    u"column=(type=date name=da dbname=\"da\") column=(type=datetime name=dt dbname=\"dt\"))\n";

const char16_t* const kRegions[] = {u"West", u"East", u"North", u"South", u"Central"};

// The values of one row, the same for every side of a comparison.
struct Values {
    const char16_t* region;
    double amount;
    int32_t l;
    ShDateTime date;
};

std::vector<Values> values(int32_t rows)
{
    std::mt19937 random(42);
    std::vector<Values> out(static_cast<size_t>(rows));
    for (Values& v : out) {
        v.region = kRegions[random() % 5];
        v.amount = static_cast<double>(random() % 100000) / 100.0;
        v.l = static_cast<int32_t>(random() % 1000);
        dtSet(&v.date, 1990 + static_cast<int>(random() % 30), 1 + static_cast<int>(random() % 12),
            1 + static_cast<int>(random() % 28), 255, 0, 0, 0);
    }
    return out;
}

template <typename T>
T* block(MemContext* mc, const T& v)
{
    auto* p = static_cast<T*>(memAlloc(mc, sizeof(T), nullptr));
    std::memcpy(static_cast<void*>(p), &v, sizeof(T));
    return p;
}

// A window-less report holding the rows.
RFReportRecord* report(const std::vector<Values>& rows)
{
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(kTable, error, nullptr, RF_COMPILE_TRUSTED);
    if (!r)
        return nullptr;
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    MemContext* mc = r->context;
    RFDataBuffer* primary = r->table->primary;
    ShDecimal decimal{};
    shAsciiToDecRnd(&decimal, u"1234.56", 2);
    MemDenseScope dense(mc);  // as the engine's bulk builders make rows
    for (int32_t row = 0; row < static_cast<int32_t>(rows.size()); ++row) {
        const Values& v = rows[static_cast<size_t>(row)];
        const size_t bytes = (std::char_traits<char16_t>::length(v.region) + 1) * sizeof(WCHAR);
        auto* s = static_cast<WCHAR*>(memAlloc(mc, bytes, nullptr));
        std::memcpy(s, v.region, bytes);
        primary->SetItemAt(row, 1, s);
        primary->SetItemAt(row, 2, block(mc, v.amount));
        primary->SetItemAt(row, 3, block(mc, decimal));
        primary->SetItemAt(row, 4, block(mc, v.l));
        primary->SetItemAt(row, 5, block(mc, v.date));
        primary->SetItemAt(row, 6, block(mc, v.date));
    }
    return r;
}

// A date as SQLite's rows hold it.
void dateText(const ShDateTime& date, char (&out)[32])
{
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", date.year + 1900, date.month + 1, date.day);
}

// The same rows in SQLite, in memory.
sqlite3* database(const std::vector<Values>& rows)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
        "CREATE TABLE t(region TEXT, amount REAL, d TEXT, l INTEGER, da TEXT, dt TEXT);"
        "BEGIN;",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, '1234.56', ?, ?, ?)", -1, &insert, nullptr);
    for (const Values& v : rows) {
        char date[32];
        dateText(v.date, date);
        const std::u16string region = v.region;
        sqlite3_bind_text16(insert, 1, region.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, v.amount);
        sqlite3_bind_int(insert, 3, v.l);
        sqlite3_bind_text(insert, 4, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, date, -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    return db;
}

void sqliteQuery(benchmark::State& state, const char* sql)
{
    const std::vector<Values> rows = values(kRows);
    sqlite3* db = database(rows);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
    int64_t stepped = 0;
    IterationTimes times(IterationTimes::Clock::Processor);
    for (auto _ : state) {
        times.measure([&] {
            sqlite3_reset(query);
            while (sqlite3_step(query) == SQLITE_ROW)
                ++stepped;
        });
    }
    times.report(state);
    benchmark::DoNotOptimize(stepped);
    sqlite3_finalize(query);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The rows' values of the columns of `columns` (from 1) in the order of the
// primary buffer, as text, to compare with what SQLite answers.
std::vector<std::string> rowTexts(RFReportRecord* r, std::initializer_list<int32_t> columns)
{
    std::vector<std::string> out;
    RFDataBuffer* primary = r->table->primary;
    for (int32_t row = 0; row < primary->Count(); ++row) {
        std::string text;
        for (const int32_t column : columns) {
            const void* item = primary->GetItem(row, column);
            char value[32] = "";
            if (column == 1)
                for (const auto* c = static_cast<const char16_t*>(item); *c; ++c)
                    text += static_cast<char>(*c);
            else if (column == 2)
                std::snprintf(value, sizeof value, "%.2f", *static_cast<const double*>(item));
            else if (column == 5)
                dateText(*static_cast<const ShDateTime*>(item), value);
            text += value;
            text += '|';
        }
        out.push_back(std::move(text));
    }
    return out;
}

// SQLite's rows of a query of text and number columns, as rowTexts makes them.
std::vector<std::string> sqliteTexts(sqlite3* db, const char* sql)
{
    std::vector<std::string> out;
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
    while (sqlite3_step(query) == SQLITE_ROW) {
        std::string text;
        for (int c = 0; c < sqlite3_column_count(query); ++c) {
            char value[32] = "";
            if (sqlite3_column_type(query, c) == SQLITE_FLOAT)
                std::snprintf(value, sizeof value, "%.2f", sqlite3_column_double(query, c));
            else
                text += reinterpret_cast<const char*>(sqlite3_column_text(query, c));
            text += value;
            text += '|';
        }
        out.push_back(std::move(text));
    }
    sqlite3_finalize(query);
    return out;
}

// Whether the report's rows hold what SQLite answers for the same work.
bool sameAsSqlite(RFReportRecord* r, const std::vector<Values>& rows,
    std::initializer_list<int32_t> columns, const char* sql)
{
    sqlite3* db = database(rows);
    const bool same = rowTexts(r, columns) == sqliteTexts(db, sql);
    sqlite3_close(db);
    return same;
}

// A row's key beside the row, as std::stable_sort orders them.
struct NumberKey {
    double amount;
    RFRowRecord* row;
};
// The region is copied into the key (the column holds at most 20
// characters), so that comparing two keys reads no row.
constexpr size_t kRegionChars = 20;
struct RegionDateKey {
    std::array<char16_t, kRegionChars + 1> region;
    int32_t date;  // year, month and day in one number that orders like them
    RFRowRecord* row;
};

NumberKey numberKey(RFRowRecord* row) { return {*static_cast<const double*>(row->item(2)), row}; }

RegionDateKey regionDateKey(RFRowRecord* row)
{
    const auto* date = static_cast<const ShDateTime*>(row->item(5));
    const std::u16string_view region(static_cast<const char16_t*>(row->item(1)));
    RegionDateKey key{{}, (date->year * 16 + date->month) * 32 + date->day, row};
    region.copy(key.region.data(), std::min(region.size(), kRegionChars));
    return key;
}

// The sort of the report's rows (tblResort: the keys read from the rows,
// sorted, the rows put in their order) paired with std::stable_sort of the
// same keys already beside their rows; the rows are put back in the same
// shuffled order before each pass, untimed.  Both orders of rows are
// compared before timing, and the report's with SQLite's answer.
template <typename Key, typename MakeKey, typename Less>
void sortPaired(benchmark::State& state, const char16_t* keys,
    std::initializer_list<int32_t> columns, const char* sql, MakeKey makeKey, Less less)
{
    const std::vector<Values> rows = values(kRows);
    RFReportRecord* r = report(rows);
    if (!r || r->object->SetSort(keys) != 1) {
        state.SkipWithError("the report does not sort");
        return;
    }
    RFRowRecord** buffer = r->table->primary->Rows();
    std::vector<RFRowRecord*> shuffled(buffer, buffer + kRows);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::vector<Key> pairs;
    auto prepareEngine = [&] { std::copy(shuffled.begin(), shuffled.end(), buffer); };
    auto engine = [&] { tblResort(r, false); };
    auto preparePeer = [&] {
        pairs.clear();
        for (RFRowRecord* row : shuffled)
            pairs.push_back(makeKey(row));
    };
    auto peer = [&] { std::stable_sort(pairs.begin(), pairs.end(), less); };
    prepareEngine();
    engine();
    preparePeer();
    peer();
    bool same = true;
    for (int32_t i = 0; i < kRows && same; ++i)
        same = pairs[static_cast<size_t>(i)].row == buffer[i];
    if (!same || !sameAsSqlite(r, rows, columns, sql)) {
        state.SkipWithError("the rows are not in the order of std::stable_sort and SQLite");
        rfDestroyReport(r);
        return;
    }
    benchPairedPrepared(
        state, preparePeer, peer, prepareEngine, engine, "stable_sort_ms", "engine_ms");
    rfDestroyReport(r);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SortNumberColumn(benchmark::State& state)
{
    sortPaired<NumberKey>(state, u"amount A", {2}, "SELECT amount FROM t ORDER BY amount",
        numberKey, [](const NumberKey& a, const NumberKey& b) { return a.amount < b.amount; });
}
BENCHMARK(BM_SortNumberColumn)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SqliteOrderByNumber(benchmark::State& state)
{
    sqliteQuery(state, "SELECT rowid FROM t ORDER BY amount");
}
BENCHMARK(BM_SqliteOrderByNumber)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SortCharThenDate(benchmark::State& state)
{
    sortPaired<RegionDateKey>(state, u"region A, da A", {1, 5},
        "SELECT region, da FROM t ORDER BY region, da", regionDateKey,
        [](const RegionDateKey& a, const RegionDateKey& b) {
            const int c = std::u16string_view(a.region.data()).compare(b.region.data());
            return c != 0 ? c < 0 : a.date < b.date;
        });
}
BENCHMARK(BM_SortCharThenDate)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SqliteOrderByCharThenDate(benchmark::State& state)
{
    sqliteQuery(state, "SELECT rowid FROM t ORDER BY region, da");
}
BENCHMARK(BM_SqliteOrderByCharThenDate)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Filter(benchmark::State& state)
{
    const std::vector<Values> rows = values(kRows);
    RFReportRecord* r = report(rows);
    if (!r || r->object->SetFilter(u"amount > 500 and region = 'West'") != 0) {
        state.SkipWithError("the filter does not compile");
        return;
    }
    int32_t filtered = 0;
    IterationTimes times(IterationTimes::Clock::Processor);
    for (auto _ : state) {
        // Each pass brings the rows of the last one back first, as every
        // filter does.
        times.measure([&] { filtered = tblFilter(r, false, false); });
    }
    times.report(state);
    state.counters["filtered"] = filtered;
    if (!sameAsSqlite(
            r, rows, {1, 2}, "SELECT region, amount FROM t WHERE amount > 500 AND region = 'West'"))
        state.SkipWithError("the rows are not those SQLite finds");
    rfDestroyReport(r);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Filter)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SqliteWhere(benchmark::State& state)
{
    sqliteQuery(state, "SELECT rowid FROM t WHERE amount > 500 AND region = 'West'");
}
BENCHMARK(BM_SqliteWhere)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_InsertAtEnd(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        RFReportRecord* r = report({});
        state.ResumeTiming();
        for (int32_t row = 0; row < kRows; ++row)
            tblInsertRow(r, 0, RF_BUFFER_PRIMARY, 1);
        state.PauseTiming();
        rfDestroyReport(r);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertAtEnd)->Iterations(3)->Unit(benchmark::kMillisecond);

struct PlainRow {
    char16_t region[21];
    double amount;
    ShDecimal d;
    int32_t l;
    ShDateTime date;
    ShDateTime stamp;
};

void BM_AppendToVector(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<PlainRow> rows;
        for (int32_t row = 0; row < kRows; ++row)
            rows.push_back(PlainRow{});
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AppendToVector)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ShareRows(benchmark::State& state)
{
    const std::vector<Values> rows = values(kRows);
    RFReportRecord* r = report(rows);
    RFReportRecord* other = report({});
    IterationTimes times(IterationTimes::Clock::Processor);
    for (auto _ : state) {
        int32_t shared = 0;
        times.measure([&] { shared = tblShareData(r, other); });
        if (shared != 0) {
            state.SkipWithError("the rows are not shared");
            break;
        }
        state.PauseTiming();
        tblShareDataOff(other);
        state.ResumeTiming();
    }
    times.report(state);
    rfDestroyReport(other);
    rfDestroyReport(r);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ShareRows)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ChangeBlob(benchmark::State& state)
{
    const std::vector<Values> rows = values(kChangedRows);
    RFReportRecord* r = report(rows);
    RFReportRecord* copy = report({});
    // Every row modified: its amount changed, the first value kept.
    for (int32_t row = 1; row <= kChangedRows; ++row) {
        const double amount = row;
        tblSetItemDouble(r, 0, row, 2, &amount);
    }
    int64_t bytes = 0;
    IterationTimes times(IterationTimes::Clock::Processor);
    for (auto _ : state) {
        uint8_t* blob = nullptr;
        int32_t written = 0;
        int32_t length = 0;
        bool applied = false;
        times.measure([&] {
            length = r->object->GetChanges(&blob, &written);
            applied = length > 0 && copy->object->SetChanges(blob, length) == 0;
        });
        if (!applied) {
            state.SkipWithError("the change blob does not round-trip");
            break;
        }
        bytes = length;
        state.PauseTiming();
        r->object->FreeMemory(blob);
        copy->object->Reset();
        state.ResumeTiming();
    }
    times.report(state);
    state.counters["bytes"] = static_cast<double>(bytes);
    rfDestroyReport(copy);
    rfDestroyReport(r);
    state.SetItemsProcessed(state.iterations() * kChangedRows);
}
BENCHMARK(BM_ChangeBlob)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same values (status and ids, every column's value and original) through
// the typed data blob alone.
void BM_DataBlobOfTheSameValues(benchmark::State& state)
{
    const std::vector<Values> rows = values(kChangedRows);
    ShDecimal decimal{};
    shAsciiToDecRnd(&decimal, u"1234.56", 2);
    MemContext* mc = memContextCreate(0);
    IterationTimes times(IterationTimes::Clock::Processor);
    for (auto _ : state) {
        times.measure([&] {
            shmi_DataBlob* blob = shmi_DataBlob::create();
            int32_t id = 0;
            for (const Values& v : rows) {
                blob->addShort(0x4000);
                for (int i = 0; i < 4; ++i)
                    blob->addLong(static_cast<uint32_t>(++id));
                blob->addByte(0);
                blob->addString(v.region);
                blob->addByte(4);
                blob->addByte(0);
                blob->addDouble(id);
                blob->addByte(2);
                blob->addDouble(v.amount);
                blob->addByte(0);
                blob->addDecimal(decimal);
                blob->addByte(4);
                blob->addByte(0);
                blob->addLong(static_cast<uint32_t>(v.l));
                blob->addByte(4);
                for (int i = 0; i < 2; ++i) {
                    blob->addByte(0);
                    blob->addDateTime(v.date);
                    blob->addByte(4);
                }
            }
            shmi_DataIter* iter = blob->GetDataIterator();
            for (size_t n = 0; n < rows.size(); ++n) {
                int16_t status = 0;
                int32_t word = 0;
                uint8_t tag = 0;
                double number = 0;
                ShDecimal dec{};
                ShDateTime dt{};
                WCHAR* text = nullptr;
                iter->GetShort(&status);
                for (int i = 0; i < 4; ++i)
                    iter->GetLong(&word);
                iter->GetByte(&tag);
                iter->GetString(mc, nullptr, &text);
                memFree(mc, text);
                iter->GetByte(&tag);
                iter->GetByte(&tag);
                iter->GetDouble(&number);
                iter->GetByte(&tag);
                iter->GetDouble(&number);
                iter->GetByte(&tag);
                iter->GetDecimal(&dec);
                iter->GetByte(&tag);
                iter->GetByte(&tag);
                iter->GetLong(&word);
                iter->GetByte(&tag);
                for (int i = 0; i < 2; ++i) {
                    iter->GetByte(&tag);
                    iter->GetDateTime(&dt);
                    iter->GetByte(&tag);
                }
            }
            iter->Release();
            blob->Release();
        });
    }
    times.report(state);
    memContextDestroy(mc);
    state.SetItemsProcessed(state.iterations() * kChangedRows);
}
BENCHMARK(BM_DataBlobOfTheSameValues)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
