#pragma once
// The crosstab grid: the source rows of a crosstab grouped by the values of
// its column expressions (the column groups, in ascending key order) and,
// inside each group, by the values of its row expressions (the result rows,
// in the order in which they first appear: the rows of the first group in
// ascending key order, then the new rows of each later group), with the
// value expressions evaluated per cell after the cell's "for crosstab"
// aggregates were computed over the cell's source rows.
//
// Keys are compared as typed values, never as joined texts: row keys ("a_b",
// "c") and ("a", "b_c") are two rows, column keys ("ab", "c") and ("a",
// "bc") two groups.  Each source row's key of each level is read once (a
// bare column reference straight from the item) and replaced by its rank
// among the level's distinct values; the rows are then put in cell order by
// a counting sort, so that every cell's rows lie together for its
// aggregates.  A value expression that is no aggregate takes its value from
// the cell's last source row in that order.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

struct RFReportRecord;
struct RFCrosstabRecord;

// The most result columns a crosstab holds.
inline constexpr int32_t RF_CROSSTAB_COLUMN_LIMIT = 300;

// One typed value of the grid; `null` when it holds none.
struct RFCrosstabCell {
    bool null = true;
    double number = 0;
    std::u16string text;
    ShDateTime dateTime{};
    ShDecimal decimal{};
};

// The grid of one computation.  Result columns: first one per row
// expression, then per column group one per value expression.
struct RFCrosstabGrid {
    int32_t rowExpressions = 0;
    int32_t columnExpressions = 0;
    int32_t valueExpressions = 0;
    // The expressions' texts as written.
    std::vector<std::u16string> rowTexts, columnTexts, valueTexts;
    // Column types (1 string, 2 number, 3 datetime, 4 date, 5 time, 10
    // decimal) of the row-expression columns and of each value expression.
    std::vector<uint8_t> rowTypes, valueTypes;
    // The source column a row or value expression reads (its own column,
    // or the argument of its aggregate), from 1; 0 for none.
    std::vector<int32_t> rowSources, valueSources;
    // Per column group its key texts, outermost level first.
    std::vector<std::vector<std::u16string>> groupKeys;
    int32_t rows = 0;
    // cells[c][r]: result column c (from 0), result row r.
    std::vector<std::vector<RFCrosstabCell>> cells;
    // The column limit stopped the groups: those after it are left out.
    bool overflow = false;

    int32_t ResultColumns() const
    {
        return rowExpressions + static_cast<int32_t>(groupKeys.size()) * valueExpressions;
    }
};

// Why a computation gave no grid.
enum class RFCrosstabOutcome {
    Done,
    NoRows,        // the source table holds no rows: nothing changes
    BadDefinition  // a list is missing, empty or does not compile
};

// Computes the grid of `definition` over the primary rows of `source`
// (whose table is the source table), at most `limit` result columns.  The
// report's for-object aggregates are set aside for the computation and put
// back afterwards; the primary buffer keeps its order.
RFCrosstabOutcome rfCrosstabCompute(RFReportRecord* source, const RFCrosstabRecord* definition,
    RFCrosstabGrid* grid, int32_t limit = RF_CROSSTAB_COLUMN_LIMIT);
