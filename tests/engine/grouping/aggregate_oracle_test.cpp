// Aggregates against outside oracles: the spread and middle functions
// against Python's statistics and decimal modules (exact results written by
// aggregate_oracle.py), and the totals per group against SQLite.

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include <sqlite3.h>

#include "engine/grouping/group_breaks.h"
#include "engine/model/group.h"
#include "tests/engine/grouping/aggregate_fixture.h"

namespace {

// Checks aggregate results against results worked out elsewhere, once from a file of prepared
// cases and once from a SQLite table that holds the same random rows as the report. Both tests
// fill the report's rows, bind aggregate texts to cells, have the report calculate, and only then
// read a cell through value(). That read moves the fixture's shared evaluation context to the
// wanted row. Nulls from either side become NAN, which close() matches only with another NAN.
class AggregateOracle : public AggregateFixture {
protected:
    // The value of the bound cell at the row as a double, read as a
    // decimal when `decimal` is set; NAN for null.
    double value(RFValueCell* cell, int32_t row, bool decimal)
    {
        eval.row = row;
        if (decimal) {
            ShDecimal d;
            rfExprEvalDecimal(&d, cell->expression, &eval);
            if (d.flags & SHDEC_NULL)
                return NAN;
            double out = 0;
            shDecToDouble(&out, &d);
            return out;
        }
        long double v = rfExprEvalNumber(cell->expression, &eval);
        return rfIsNullNumber(v) ? NAN : static_cast<double>(v);
    }
};

bool close(double ours, double expected)
{
    // NAN equals nothing, itself included, so two nulls need this branch to agree. A null against
    // a number is a mismatch.
    if (std::isnan(ours) || std::isnan(expected))
        return std::isnan(ours) && std::isnan(expected);
    // The tolerance is relative above 1 and absolute below it: an expected 2000 allows 2e-6, an
    // expected 0.001 allows 1e-9.
    return std::fabs(ours - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
}

TEST_F(AggregateOracle, SpreadAndMiddleAgreeWithPythonStatistics)
{
    std::ifstream in(VX_TEST_DATA_DIR "/aggregates/statistics_oracle.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int cases = 0, failures = 0;
    while (std::getline(in, line) && failures < 10) {
        std::istringstream fields(line);
        std::string function, values, expected;
        std::getline(fields, function, '|');
        std::getline(fields, values, '|');
        std::getline(fields, expected, '|');
        // A line reads function|values|expected, and a leading d selects the decimal column:
        // "dmedian|1.10,n,3.30|2.20" would bind median(amount for all). A number function whose
        // name began with d would be misread here.
        const bool decimal = function[0] == 'd';
        // GoogleTest sets up the fixture once per test, so each case renews it by hand. Otherwise
        // rows left by a longer case would be aggregated into a shorter one.
        TearDown();
        SetUp();
        std::istringstream items(values);
        std::string item;
        int32_t row = 0;
        while (std::getline(items, item, ',')) {
            // In a decimal case a null goes to column 1, so the decimal cell of that row is never
            // set.
            if (decimal && item != "n")
                setDecimal(row, 8, std::u16string(item.begin(), item.end()));
            else
                setNumber(row, 1, item == "n" ? std::nullopt : std::optional(std::stod(item)));
            ++row;
        }
        const std::string name = decimal ? function.substr(1) : function;
        const std::string text = name + (decimal ? "(amount for all)" : "(x for all)");
        RFValueCell* cell = bound(std::u16string(text.begin(), text.end()));
        rfAggrRecalcAll(&report);
        const double ours = value(cell, 0, decimal);
        const double want = expected == "null" ? NAN : std::stod(expected);
        if (!close(ours, want)) {
            ++failures;
            ADD_FAILURE() << line << " gave " << ours;
        }
        ++cases;
    }
    // Fails when the file opens but holds few lines, where the loop alone would pass without
    // comparing much.
    EXPECT_GT(cases, 1000);
}

// One SQLite statement's rows as text.
std::vector<std::vector<std::string>> query(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
    std::vector<std::vector<std::string>> rows;
    // A statement without rows, such as CREATE TABLE, still runs on the first step and gives an
    // empty result.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* t = sqlite3_column_text(statement, i);
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "null");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
}

TEST_F(AggregateOracle, GroupTotalsAgreeWithSqlite)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    query(db, "CREATE TABLE t(g INTEGER, x REAL)");
    // The fixed seed and plain remainders give the same rows on every platform, which the
    // standard's distributions would not promise.
    std::mt19937 random(21);
    std::vector<std::pair<int, std::optional<double>>> rows;
    for (int g = 1; g <= 40; ++g) {
        const int n = static_cast<int>(random() % 30) + 1;
        for (int i = 0; i < n; ++i) {
            std::optional<double> x;
            if (random() % 6)
                x = static_cast<int>(random() % 2000) / 8.0 - 100;  // exact in binary
            // Groups 13, 26 and 39. The draws above are made all the same.
            if (g % 13 == 0)
                x.reset();  // a group of nulls only
            rows.emplace_back(g, x);
        }
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?)", -1, &insert, nullptr);
    for (size_t r = 0; r < rows.size(); ++r) {
        setNumber(static_cast<int32_t>(r), 2, rows[r].first);
        setNumber(static_cast<int32_t>(r), 1, rows[r].second);
        sqlite3_bind_int(insert, 1, rows[r].first);
        // Bindings survive sqlite3_reset, so a null must be bound too, or the previous row's x
        // would be inserted again.
        if (rows[r].second)
            sqlite3_bind_double(insert, 2, *rows[r].second);
        else
            sqlite3_bind_null(insert, 2);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);

    RFGroupRecord group{};
    RFValueCell* key = compile(u"y", RFK_CELL_ANY);
    group.keys = &key;
    group.keyCount = 1;
    report.groups = &group;
    // The order must follow the SELECT below: cells[f] is compared with want[f + 1], since want[0]
    // is the group.
    const char16_t* texts[] = {u"sum(x for group 1)", u"avg(x for group 1)",
        u"count(x for group 1)", u"min(x for group 1)", u"max(x for group 1)",
        u"count(x for group 1 distinct)"};
    std::vector<RFValueCell*> cells;
    for (const char16_t* t : texts)
        cells.push_back(bound(t));
    rfGroupsRebuild(&report);

    // total() gives 0 for a group of nulls, as the engine's sum does, where SQLite's sum() would
    // give null.
    auto expected = query(db,
        "SELECT g, total(x), avg(x), count(x), min(x), max(x), count(DISTINCT x) "
        "FROM t GROUP BY g ORDER BY g");
    ASSERT_EQ(expected.size(), 40u);
    size_t row = 0;
    for (const auto& want : expected) {
        // Rows and results both ascend by group, so row only moves forward and stops at the
        // group's first row.
        while (row < rows.size() && rows[row].first != std::stoi(want[0]))
            ++row;
        ASSERT_LT(row, rows.size());
        for (size_t f = 0; f < cells.size(); ++f) {
            const double ours = value(cells[f], static_cast<int32_t>(row), false);
            const double sqlite = want[f + 1] == "null" ? NAN : std::stod(want[f + 1]);
            EXPECT_TRUE(close(ours, sqlite))
                << "group " << want[0] << " function " << f << ": " << ours << " vs " << sqlite;
        }
    }
    sqlite3_close(db);
}

}  // namespace
