// The crosstab grid of one million source rows into 50 x 200 cells (50
// column keys c, each with the sum and the count of x, by 200 row keys r:
// under the 300-column limit), against SQLite's
// GROUP BY r, c of the same rows in an in-memory table, in the same run.
// The results are compared cell by cell before the timing; the passes are
// paired (one of each side per iteration, alternating which goes first),
// and the figures are medians with the machine's load.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/engine_main.h"
#include "bench/paired_passes.h"
#include "engine/api/report_requests.h"
#include "engine/base/crosstab_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/crosstab/crosstab_grid.h"
#include "engine/crosstab/crosstab_report.h"
#include "engine/data/row_buffer.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_context_dense.h"

namespace {

// One generated data set feeds both sides: Crosstab copies it into the source table of a compiled
// report, and Sqlite inserts it into a table and keeps the grouping query prepared. Before any
// timing, cellsOf brings the engine's grid into the map form that Sqlite::run returns, and same
// compares the two. The timed passes then compute a new grid on one side and step through the
// prepared query on the other.
constexpr int kRows = 1000000;
constexpr int kRowKeys = 200;
// With two values per column key and one column for the row key, the grid takes 1 + 2 * 50 = 101
// columns.
constexpr int kColumnKeys = 50;

// The order of the columns (r, c, x) gives the column numbers 1 to 3 used when the rows are
// filled, and the order of the values (sum, then count) is the one cellsOf expects in the grid.
constexpr const char16_t* kSource =
    u"release 11;\nreportflow(processing=4 crosstab.dynamic=yes)\n"
    u"table(column=(type=number name=r dbname=\"r\") column=(type=number name=c dbname=\"c\")"
    u" column=(type=number name=x dbname=\"x\"))\n"
    u"crosstab(band=foreground crosstabonly=yes columns=\"c\" rows=\"r\""
    u" values=\"sum(x for crosstab), count(x for crosstab)\")\n";

struct Data {
    std::vector<double> r, c, x;
    Data()
    {
        uint32_t seed = 2024;
        // The unsigned product wraps modulo 2^32, which is well defined and gives the same rows in
        // each run. Callers shift out the low 8 bits, since the low bits of such a generator
        // repeat after short periods.
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        for (int i = 0; i < kRows; ++i) {
            r.push_back(static_cast<double>((next() >> 8) % kRowKeys));
            c.push_back(static_cast<double>((next() >> 8) % kColumnKeys));
            // Eighths are exact in binary (the largest is 9999 / 8 = 1249.875), so the sums do not
            // depend on the order in which the rows are added.
            x.push_back(static_cast<double>((next() >> 8) % 10000) / 8);
        }
    }
};

const Data& data()
{
    static const Data d;
    return d;
}

// The crosstab report with the rows in its source table.
struct Crosstab {
    RFReportRecord* report = nullptr;
    RFCrosstabRecord* definition = nullptr;
    Crosstab()
    {
        WCHAR error[256] = {};
        report = rfCompile(kSource, error, nullptr, RF_COMPILE_TRUSTED);
        if (!report)
            std::abort();
        definition = static_cast<RFCrosstabRF*>(report->object)->Definition();
        const Data& d = data();
        // Stays in force to the end of the constructor, so it covers the allocation of all the
        // items below.
        const MemDenseScope dense(report->context);
        for (int i = 0; i < kRows; ++i) {
            const double* values[] = {&d.r[static_cast<size_t>(i)], &d.c[static_cast<size_t>(i)],
                &d.x[static_cast<size_t>(i)]};
            for (int k = 0; k < 3; ++k) {
                // The item is allocated in the report's context and its pointer is handed to the
                // row; nothing here frees it one by one.
                auto* item =
                    static_cast<double*>(memAlloc(report->context, sizeof(double), nullptr));
                *item = *values[k];
                // Rows count from 0 here and columns from 1.
                tblSetItemPointer(report, i, k + 1, item);
            }
        }
    }
    ~Crosstab() { rfDestroyReport(report); }
};

struct Sqlite {
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    Sqlite()
    {
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, "CREATE TABLE t(r REAL, c REAL, x REAL)", nullptr, nullptr, nullptr);
        // One transaction around the inserts spares a commit per row.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?)", -1, &insert, nullptr);
        const Data& d = data();
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_double(insert, 1, d.r[static_cast<size_t>(i)]);
            sqlite3_bind_double(insert, 2, d.c[static_cast<size_t>(i)]);
            sqlite3_bind_double(insert, 3, d.x[static_cast<size_t>(i)]);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // run and pass share this statement, so both reset it when they have read the last row.
        sqlite3_prepare_v2(
            db, "SELECT r, c, sum(x), count(x) FROM t GROUP BY r, c", -1, &query, nullptr);
    }
    ~Sqlite()
    {
        // The statement has to go first: sqlite3_close refuses to close a connection that still
        // has unfinalized statements.
        sqlite3_finalize(query);
        sqlite3_close(db);
    }
    // (r, c) -> (sum, count)
    std::map<std::pair<int, int>, std::pair<double, double>> run()
    {
        std::map<std::pair<int, int>, std::pair<double, double>> out;
        while (sqlite3_step(query) == SQLITE_ROW)
            out[{sqlite3_column_int(query, 0), sqlite3_column_int(query, 1)}] = {
                sqlite3_column_double(query, 2), sqlite3_column_double(query, 3)};
        sqlite3_reset(query);
        return out;
    }
    // The timed form of the query: it reads the rows without building a map. The counts add up to
    // the 1,000,000 source rows, which gives the caller a value to keep alive.
    int64_t pass()
    {
        int64_t n = 0;
        while (sqlite3_step(query) == SQLITE_ROW)
            n += sqlite3_column_int(query, 3);
        sqlite3_reset(query);
        return n;
    }
};

// The grid's cells in SQLite's form.
std::map<std::pair<int, int>, std::pair<double, double>> cellsOf(const RFCrosstabGrid& grid)
{
    std::map<std::pair<int, int>, std::pair<double, double>> out;
    // Column key g owns two neighbouring grid columns after the row key in column 0: g = 3 has its
    // sum in column 7 and its count in column 8.
    for (size_t g = 0; g < grid.groupKeys.size(); ++g) {
        // The key arrives as text. Copying it character by character into a narrow string is
        // enough because the keys are the numbers 0 to 49.
        const int c = std::atoi(
            std::string(grid.groupKeys[g][0].begin(), grid.groupKeys[g][0].end()).c_str());
        for (int32_t row = 0; row < grid.rows; ++row) {
            const RFCrosstabCell& sum = grid.cells[1 + 2 * g][static_cast<size_t>(row)];
            const RFCrosstabCell& count = grid.cells[2 + 2 * g][static_cast<size_t>(row)];
            // A pair of keys without rows still has a cell in the grid, but GROUP BY returns no
            // row for it, so it is left out.
            if (sum.null || count.number == 0)
                continue;
            out[{static_cast<int>(grid.cells[0][static_cast<size_t>(row)].number), c}] = {
                sum.number, count.number};
        }
    }
    return out;
}

bool same(const std::map<std::pair<int, int>, std::pair<double, double>>& a,
    const std::map<std::pair<int, int>, std::pair<double, double>>& b)
{
    // With equal sizes, finding each key of a in b proves that the key sets are the same. Counts
    // must match exactly and sums within a millionth: a sum of 60,000 may differ by 0.06.
    if (a.size() != b.size())
        return false;
    for (const auto& [key, value] : a) {
        auto found = b.find(key);
        if (found == b.end() ||
            std::fabs(found->second.first - value.first) > 1e-6 * std::fabs(value.first) ||
            found->second.second != value.second)
            return false;
    }
    return true;
}

void CrosstabAgainstGroupBy(benchmark::State& state)
{
    Crosstab crosstab;
    Sqlite sqlite;
    RFCrosstabGrid grid;
    // The order of the conditions matters: the grid is filled by the first one and read by those
    // after it.
    if (rfCrosstabCompute(crosstab.report, crosstab.definition, &grid) != RFCrosstabOutcome::Done ||
        grid.rows != kRowKeys || grid.groupKeys.size() != kColumnKeys ||
        !same(cellsOf(grid), sqlite.run())) {
        state.SkipWithError("the crosstab's cells differ from SQLite's GROUP BY");
        return;
    }
    benchPaired(
        state, [&] { benchmark::DoNotOptimize(sqlite.pass()); },
        [&] {
            // A new grid per pass, so that building and releasing its storage is part of the time.
            RFCrosstabGrid again;
            rfCrosstabCompute(crosstab.report, crosstab.definition, &again);
            benchmark::DoNotOptimize(again.rows);
        },
        "sqlite_ms", "crosstab_ms");
}
BENCHMARK(CrosstabAgainstGroupBy)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
