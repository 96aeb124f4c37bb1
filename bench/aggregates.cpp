// Aggregates over one million in-memory rows in 1,000 groups, against SQLite
// computing the same totals over the same rows of an in-memory table in the
// same run:
//   sum, avg, count, min and max of x for all rows, and per group of g
//     (SQLite: SELECT g, sum(x), avg(x), count(x), min(x), max(x) ... GROUP BY g),
//     the groups rebuilt and built for the first time;
//   MEDIAN of x for all rows, against std::nth_element over the values;
//   the groups of two levels (g, then h) built over the sorted rows with the
//     sum and count of x per inner group, paired with SQLite computing the
//     same (GROUP BY g, h) and compared group by group.
// SQLite runs each grouped query twice: over the table as it is, which it
// sorts for every run, and with a covering index on (g, h, x), which hands
// it the rows in group order as the engine has them.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/engine_main.h"
#include "bench/paired_passes.h"
#include "bench/row_report.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tree.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/model/group.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kGroups = 1000;

// The report: columns x, g, h; rows sorted by g then h.
class Report : public BenchReport {
public:
    Report()
        : BenchReport({{u"x", RF_COLTYPE_NUMBER, RF_TYPE_NUMBER},
              {u"g", RF_COLTYPE_NUMBER, RF_TYPE_NUMBER}, {u"h", RF_COLTYPE_NUMBER, RF_TYPE_NUMBER}})
    {
        symbols->groupCount = 2;
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        const MemDenseScope dense = building();
        for (int r = 0; r < kRows; ++r) {
            x.push_back((next() >> 8) % 100000 / 100.0);
            const double g = r / (kRows / kGroups);
            const double h = (r % (kRows / kGroups)) / 100;  // 10 inner groups
            set(r, 1, &x.back(), sizeof(double));
            set(r, 2, &g, sizeof g);
            set(r, 3, &h, sizeof h);
            gs.push_back(static_cast<int>(g));
            hs.push_back(static_cast<int>(h));
        }
    }
    ~Report() { rfAggrStateFree(&report); }

    // An expression compiled over the columns, such as a group's key.
    RFValueCell* key(const char16_t* text) { return compile(text); }
    // An expression compiled with its aggregates bound to the report.
    RFValueCell* bound(const char16_t* text)
    {
        RFValueCell* cell = key(text);
        rfExprBindAggregates(&report, cell);
        return cell;
    }

    std::vector<double> x;
    std::vector<int> gs, hs;
};

// The report grouped by g, with sum, avg, count, min and max of x per group.
class GroupedReport : public Report {
public:
    GroupedReport()
    {
        groupKey = key(u"g");
        group.keys = &groupKey;
        group.keyCount = 1;
        report.groups = &group;
        for (const char16_t* t : {u"sum(x for group 1)", u"avg(x for group 1)",
                 u"count(x for group 1)", u"min(x for group 1)", u"max(x for group 1)"})
            bound(t);
    }

    RFValueCell* groupKey;
    RFGroupRecord group{};
};

sqlite3* openTable(const Report& r)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE t(g INTEGER, h INTEGER, x REAL)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < kRows; ++i) {
        sqlite3_bind_int(insert, 1, r.gs[static_cast<size_t>(i)]);
        sqlite3_bind_int(insert, 2, r.hs[static_cast<size_t>(i)]);
        sqlite3_bind_double(insert, 3, r.x[static_cast<size_t>(i)]);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

void runQuery(benchmark::State& state, const char* sql, bool indexed = false)
{
    static Report* r = new Report;
    static sqlite3* plain = openTable(*r);
    static sqlite3* withIndex = [] {
        sqlite3* db = openTable(*r);
        sqlite3_exec(db, "CREATE INDEX t_g_h_x ON t(g, h, x)", nullptr, nullptr, nullptr);
        return db;
    }();
    sqlite3* db = indexed ? withIndex : plain;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    for (auto _ : state) {
        double total = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            total += sqlite3_column_double(statement, 1);
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(statement);
}

void AllRows(benchmark::State& state)
{
    Report r;
    for (const char16_t* t : {u"sum(x for all)", u"avg(x for all)", u"count(x for all)",
             u"min(x for all)", u"max(x for all)"})
        r.bound(t);
    for (auto _ : state)
        rfAggrRecalcAll(&r.report);
}
BENCHMARK(AllRows)->Unit(benchmark::kMillisecond);

void AllRowsSqlite(benchmark::State& state)
{
    runQuery(state, "SELECT sum(x), avg(x), count(x), min(x), max(x) FROM t");
}
BENCHMARK(AllRowsSqlite)->Unit(benchmark::kMillisecond);

void PerGroup(benchmark::State& state)
{
    GroupedReport r;
    // The first build gives every row room for its group results and break
    // records; the measure is a rebuild, as after a change of the rows.
    rfGroupsBuild(&r.report, false);
    for (auto _ : state)
        rfGroupsBuild(&r.report, false);
}
BENCHMARK(PerGroup)->Unit(benchmark::kMillisecond);

// The same groups built for the first time over fresh rows.
void PerGroupFirstBuild(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            GroupedReport r;
            state.ResumeTiming();
            rfGroupsBuild(&r.report, false);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(PerGroupFirstBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void PerGroupSqlite(benchmark::State& state)
{
    runQuery(state, "SELECT g, sum(x), avg(x), count(x), min(x), max(x) FROM t GROUP BY g");
}
BENCHMARK(PerGroupSqlite)->Unit(benchmark::kMillisecond);

void PerGroupSqliteIndexed(benchmark::State& state)
{
    runQuery(state, "SELECT g, sum(x), avg(x), count(x), min(x), max(x) FROM t GROUP BY g", true);
}
BENCHMARK(PerGroupSqliteIndexed)->Unit(benchmark::kMillisecond);

void Median(benchmark::State& state)
{
    Report r;
    r.bound(u"median(x for all)");
    for (auto _ : state)
        rfAggrRecalcAll(&r.report);
}
BENCHMARK(Median)->Unit(benchmark::kMillisecond);

void MedianFloor(benchmark::State& state)
{
    Report r;
    for (auto _ : state) {
        std::vector<double> values = r.x;
        auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        double m = (*middle + *std::max_element(values.begin(), middle)) * 0.5;
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(MedianFloor)->Unit(benchmark::kMillisecond);

// The groups of two levels (g, then h) built with the sum and the count of
// x per inner group bound, paired with SQLite's GROUP BY g, h computing the
// same sums and counts (argument 1: over the covering index, which hands
// SQLite the rows in group order as the engine has them).  Both answers are
// compared group by group before timing.
void TwoLevelGroups(benchmark::State& state)
{
    Report r;
    RFValueCell* outerKey = r.key(u"g");
    RFValueCell* innerKey = r.key(u"h");
    RFGroupRecord outer{}, inner{};
    outer.keys = &outerKey;
    outer.keyCount = 1;
    outer.next = &inner;
    inner.previous = &outer;
    inner.keys = &innerKey;
    inner.keyCount = 1;
    r.report.groups = &outer;
    RFValueCell* sum = r.bound(u"sum(x for group 2)");
    RFValueCell* count = r.bound(u"count(x for group 2)");
    sqlite3* db = openTable(r);
    if (state.range(0) == 1)
        sqlite3_exec(db, "CREATE INDEX t_g_h_x ON t(g, h, x)", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT g, h, sum(x), count(x) FROM t GROUP BY g, h ORDER BY g, h", -1,
        &statement, nullptr);
    std::vector<std::pair<double, int64_t>> answers;
    auto sqlitePass = [&] {
        answers.clear();
        while (sqlite3_step(statement) == SQLITE_ROW)
            answers.emplace_back(
                sqlite3_column_double(statement, 2), sqlite3_column_int64(statement, 3));
        sqlite3_reset(statement);
    };
    auto enginePass = [&] { rfGroupsBuild(&r.report, false); };
    enginePass();  // the rows' room for their results and break records
    sqlitePass();
    RFEvalContext eval = rfReportEvalContext(&r.report);
    size_t group = 0;
    bool same = true;
    for (int32_t row = 0; row < kRows && same; ++row) {
        const RFGroupBreakRecord* record = rfGroupBreakOfRow(&r.report, row);
        if (!record || !record->beginning)
            continue;
        eval.row = row;
        const auto total = static_cast<double>(rfExprEvalNumber(sum->expression, &eval));
        const auto n = static_cast<int64_t>(rfExprEvalNumber(count->expression, &eval));
        same = group < answers.size() && n == answers[group].second &&
            std::abs(total - answers[group].first) <= 1e-9 * std::abs(answers[group].first);
        ++group;
    }
    if (!same || group != answers.size()) {
        state.SkipWithError("the groups' sums and counts differ from SQLite's");
    } else {
        benchPaired(state, sqlitePass, enginePass, "sqlite_ms", "engine_ms");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
BENCHMARK(TwoLevelGroups)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("indexed")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
