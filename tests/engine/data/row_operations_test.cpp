// The row operations on compiled reports: insert, delete, reset, sort,
// filter and data sharing, as the report object offers them.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../model/model_fixture.h"
#include "engine/api/interface_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/focus_cell.h"
#include "engine/data/item_access.h"
#include "engine/data/layout_entries.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/row_sort.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/row_predicate.h"
#include "engine/grouping/sort_keys.h"
#include "engine/layout/report_layout.h"
#include "engine/model/value_cells.h"
#include "runtime/values/date_time.h"
#include "tests/engine/data/row_names.h"

namespace {

using model_fixture::narrow;

// Five rows of a name, an amount (one null) and a region; rows from the
// data source that go to the delete buffer when deleted.
const char16_t kRows[] = u"release 11;\r\n"
                         u"table(column=(type=char(20) name=name dbname=\"name\") "
                         u"column=(type=number name=amount dbname=\"amount\") "
                         u"column=(type=char(10) name=region dbname=\"region\") "
                         u"column=(type=char(6) name=pad dbname=\"pad\" initial=\"spaces\") "
                         u"column=(type=date name=day dbname=\"day\" initial=\"today\") "
                         u"retrieve=\"SELECT name, amount, region FROM t\" update=\"t\")\r\n"
                         u"data(\"Cy\", 300, \"West\", \"\", 2024-01-01, "
                         u"\"Ada\", 100, \"East\", \"\", 2024-01-01, "
                         u"\"Bob\", null, \"West\", \"\", 2024-01-01, "
                         u"\"Dee\", 300, \"East\", \"\", 2024-01-01, "
                         u"\"Eve\", 700, \"West\", \"\", 2024-01-01,)\r\n"
                         u"compute(band=summary x=\"1\" y=\"1\" height=\"10\" width=\"20\" "
                         u"expression=\"sum(amount for all)\" name=total)\r\n";

class RowOperations : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        record = compileReady(kRows);
        ASSERT_NE(record, nullptr);
        report = record->object;
    }
    // The names of a buffer's rows, in order.
    std::u16string names(RFReportRecord* r, int32_t buffer = 0) { return rowNames(r, buffer); }
    std::u16string names() { return names(record); }
    int32_t current(RFReportRecord* r) { return rfInterfaceState(r) ? r->focus.row : RF_NO_ROW; }
    int32_t rowId(int32_t row) { return report->RowIdOf(row, 0); }

    RFReportRecord* record = nullptr;
    RFReportflow* report = nullptr;
};

TEST_F(RowOperations, InsertPlacesTheRowAndKeepsTheCurrentRow)
{
    ASSERT_EQ(report->RowCount(), 5);
    // Past the end and 0 both append; a row number inserts before it.
    EXPECT_EQ(report->InsertRow(0), 6);
    EXPECT_EQ(report->InsertRow(99), 7);
    EXPECT_EQ(report->InsertRow(2), 2);
    EXPECT_EQ(names(), u"Cy,-,Ada,Bob,Dee,Eve,-,-");
    // The new rows are new and hold their columns' initial values.
    RFDataBuffer* primary = record->table->primary;
    EXPECT_EQ(primary->RowStatus(2), 2);
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(primary->GetItem(1, 4))), u"     ");
    const auto* day = static_cast<const ShDateTime*>(primary->GetItem(1, 5));
    ASSERT_NE(day, nullptr);
    ShDateTime now{};
    dtNow(&now);
    EXPECT_EQ(day->hour, DT_NO_TIME);
    EXPECT_EQ(day->year, now.year);
    // Inserting before the current row keeps the same row current.
    rfSetFocusCell(record, 3, record->focus.column, 0);
    EXPECT_EQ(report->InsertRow(1), 1);
    EXPECT_EQ(current(record), 4);
    EXPECT_EQ(describe(record, u"evaluate('rowcount()', 1)"), u"9");
}

TEST_F(RowOperations, TheCurrentRowTheOperationsMoveIsTheOneExpressionsRead)
{
    // The current cell is kept once: where deletes and inserts move it is
    // what the control interface and currentRow() both answer.
    auto shown = [&] { return describe(record, u"evaluate('currentRow()', 1)"); };
    rfSetFocusCell(record, 4, record->focus.column, 0);
    EXPECT_EQ(shown(), u"5");
    const struct {
        int32_t deleted;   // the row deleted (0: the current one), or
        int32_t inserted;  // the row inserted before
        int32_t current;   // from 1
    } steps[] = {
        {0, 0, 4},  // the focused last row: the focus moves up
        {1, 0, 3},  // a row before the focus: the focus follows its row
        {0, 1, 4},  // a row inserted before the focus: the same row stays current
    };
    for (const auto& s : steps) {
        if (s.inserted)
            EXPECT_EQ(report->InsertRow(s.inserted), s.inserted);
        else
            EXPECT_EQ(report->DeleteRow(s.deleted), 1);
        EXPECT_EQ(current(record) + 1, s.current) << s.deleted << " " << s.inserted;
        EXPECT_EQ(shown(), std::u16string(1, static_cast<char16_t>(u'0' + s.current)));
    }
}

TEST_F(RowOperations, InsertIntoAnEmptyReportMakesTheFirstRowCurrent)
{
    ASSERT_EQ(report->Reset(), 1);
    EXPECT_EQ(report->RowCount(), 0);
    EXPECT_EQ(current(record), -1);
    EXPECT_EQ(report->InsertRow(0), 1);
    EXPECT_EQ(current(record), 0);
    // Row ids start again at 1 after a reset.
    EXPECT_EQ(rowId(1), 1);
}

TEST_F(RowOperations, DeleteKeepsTheFocusOnARowThatRemains)
{
    rfSetFocusCell(record, 4, record->focus.column, 0);
    // The focused last row: the focus moves to the previous row.
    EXPECT_EQ(report->DeleteRow(0), 1);
    EXPECT_EQ(names(), u"Cy,Ada,Bob,Dee");
    EXPECT_EQ(current(record), 3);
    // A row before the focus: the focus follows its row up.
    EXPECT_EQ(report->DeleteRow(1), 1);
    EXPECT_EQ(current(record), 2);
    EXPECT_EQ(names(), u"Ada,Bob,Dee");
    // Out of range.
    EXPECT_EQ(report->DeleteRow(4), -1);
    EXPECT_EQ(report->DeleteRow(-1), -1);
    // Rows from the data source wait in the delete buffer (the report
    // updates a table); a new row is discarded at once.
    EXPECT_EQ(names(record, 1), u"Eve,Cy");
    report->InsertRow(0);
    EXPECT_EQ(report->DeleteRow(4), 1);
    EXPECT_EQ(record->table->deleteBuffer->Count(), 2);
    // Deleting down to no row leaves no current row.
    while (report->RowCount() > 0)
        EXPECT_EQ(report->DeleteRow(0 + 1), 1);
    EXPECT_EQ(current(record), -1);
    EXPECT_EQ(report->DeleteRow(0), -1);
    EXPECT_EQ(record->table->deleteBuffer->Count(), 5);
    EXPECT_EQ(report->ResetUpdateStatus(), 0);
    EXPECT_EQ(record->table->deleteBuffer->Count(), 0);
}

TEST_F(RowOperations, SortOrdersByTheKeysWithNullsFirst)
{
    struct Case {
        const char16_t* spec;
        int32_t parsed;
        const char16_t* order;
    };
    const Case cases[] = {
        {u"amount D, name A", 1, u"Bob,Eve,Cy,Dee,Ada"},
        {u"2A,1D", 1, u"Bob,Ada,Dee,Cy,Eve"},
        {u"region A name D", 1, u"Dee,Ada,Eve,Cy,Bob"},
        {u"region D, day A, amount A, name D", 1, u"Bob,Cy,Eve,Ada,Dee"},  // over two keys
        {u"upper(name) desc", 1, u"Eve,Dee,Cy,Bob,Ada"},
        {u"2 D", 1, u"Eve,Dee,Cy,Bob,Ada"},  // the expression "2": the order stays
        {u"nosuchcolumn A", -1, u"Eve,Dee,Cy,Bob,Ada"},
        {u"name)(", -1, u"Eve,Dee,Cy,Bob,Ada"},
        {u"name A, nosuch D", -1, u"Eve,Dee,Cy,Bob,Ada"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report->SetSort(c.spec), c.parsed) << narrow(c.spec);
        report->Sort();
        EXPECT_EQ(names(), c.order) << narrow(c.spec);
    }
    // Blanks and commas alone: no keys, and sorting answers 0.
    EXPECT_EQ(report->SetSort(u" , "), 1);
    EXPECT_EQ(record->table->sort, nullptr);
    EXPECT_EQ(report->Sort(), 0);
}

TEST_F(RowOperations, SimpleSortNamesAndNumbersAreCappedNotTruncated)
{
    const std::u16string longName(50, u'n');
    EXPECT_EQ(report->SetSort((std::u16string(49, u'n') + u"A").c_str()), -1);
    EXPECT_EQ(report->SetSort((longName + u"A").c_str()), -1);
    EXPECT_EQ(report->SetSort(u"00002D"), 1);
    report->Sort();
    EXPECT_EQ(names(), u"Bob,Eve,Cy,Dee,Ada");
}

TEST_F(RowOperations, FilterMovesRowsOutAndBack)
{
    EXPECT_EQ(report->SetSort(u"name A"), 1);
    EXPECT_EQ(report->SetFilter(u"amount > 200 and region = 'West'"), 0);
    EXPECT_EQ(report->Filter(), 3);
    EXPECT_EQ(names(), u"Cy,Eve");
    // Last row first: the filter buffer holds them in reverse order.
    EXPECT_EQ(names(record, 2), u"Dee,Bob,Ada");
    EXPECT_EQ(report->FilteredCount(), 3);
    EXPECT_EQ(describe(record, u"evaluate('sum(amount for all)', 1)"), u"1000");
    // Every row comes back, sorted again; the aggregates follow.
    EXPECT_EQ(report->SetFilter(u""), 0);
    EXPECT_EQ(report->Filter(), 0);
    EXPECT_EQ(names(), u"Ada,Bob,Cy,Dee,Eve");
    EXPECT_EQ(describe(record, u"evaluate('sum(amount for all)', 1)"), u"1400");
    // A filter that does not compile keeps the filter there was.
    EXPECT_EQ(report->SetFilter(u"nosuch > 1"), -1);
    EXPECT_EQ(report->SetFilter(nullptr), -1);
    EXPECT_EQ(report->SetFilter(u"amount + 1"), -1);
    // A filter that rejects every row leaves none.
    EXPECT_EQ(report->SetFilter(u"amount > 5000"), 0);
    EXPECT_EQ(report->Filter(), 5);
    EXPECT_EQ(report->RowCount(), 0);
    EXPECT_EQ(current(record), -1);
}

// Most rows leaving or coming back, or few: the buffers keep the Part's
// orders whichever way the rows go, and a report sharing the rows sees them.
TEST_F(RowOperations, FilterKeepsTheOrdersWhicheverWayMostRowsGo)
{
    RFReportRecord* other = compileReady(kRows);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(report->ShareDataWith(other), 0);
    struct Step {
        const char16_t* filter;  // null: apply the filter set before again
        const char16_t* primary;
        const char16_t* filtered;
    };
    const Step steps[] = {
        {u"amount > 200 and region = 'West'", u"Cy,Eve", u"Dee,Bob,Ada"},
        {nullptr, u"Cy,Eve", u"Ada,Bob,Dee"},
        {u"region = 'West'", u"Cy,Eve,Bob", u"Dee,Ada"},
        {u"", u"Cy,Eve,Bob,Dee,Ada", u""},
        {u"amount > 5000", u"", u"Ada,Dee,Bob,Eve,Cy"},
        {u"", u"Ada,Dee,Bob,Eve,Cy", u""},
    };
    for (const Step& step : steps) {
        if (step.filter) {
            ASSERT_EQ(report->SetFilter(step.filter), 0);
        }
        report->Filter();
        EXPECT_EQ(names(), step.primary) << narrow(step.primary);
        EXPECT_EQ(names(record, 2), step.filtered) << narrow(step.primary);
        EXPECT_EQ(names(other), step.primary) << narrow(step.primary);
    }
    EXPECT_EQ(describe(record, u"evaluate('sum(amount for all)', 1)"), u"1400");
}

// Rows of every number type and a text, with the values at the edges of
// the comparison rules set after loading: null, NaN, the null number itself,
// infinities and numbers within the operators' tolerance of a constant.
const char16_t kTypedRows[] =
    u"release 11;\r\n"
    u"table(column=(type=number name=n dbname=\"n\") column=(type=long name=l dbname=\"l\") "
    u"column=(type=ulong name=u dbname=\"u\") column=(type=real name=f dbname=\"f\") "
    u"column=(type=decimal(2) name=d dbname=\"d\") column=(type=char(10) name=s dbname=\"s\"))\r\n"
    u"data(1, 1, 1, 1, 1, \"West\", null, null, null, null, null, null, "
    u"500, -3, 4000000000, 0.5, 2.25, \"West  \", 0, 0, 0, 0, 0, \"We\", "
    u"7, 7, 7, 7, 7, \"west\", 8, 8, 8, 8, 8, \"\", 9, 9, 9, 9, 9, \"West\", "
    u"10, 10, 10, 10, 10, \"East\", 11, 11, 11, 11, 11, \" West\",)\r\n";

TEST_F(RowOperations, SortOfStoredColumnsOrdersAsTheTypedComparison)
{
    RFReportRecord* typed = compileReady(kTypedRows);
    ASSERT_NE(typed, nullptr);
    // Edge numbers, both zeros, ties, and inserted rows null but for the number.
    const double edges[] = {std::nan(""), -0.0, 0.0, 1e-16, 1e308, RF_NULL_NUMBER,
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 7};
    for (size_t i = 0; i < std::size(edges); ++i) {
        const auto row = static_cast<int32_t>(i) + 1;
        if (row > typed->table->primary->Count()) {
            ASSERT_EQ(typed->object->InsertRow(0), row);
        }
        ASSERT_EQ(tblSetItemDouble(typed, 0, row, 1, &edges[i]), 0);
    }
    const float nanReal = std::nanf("");
    ASSERT_EQ(tblSetItemFloat(typed, 0, 3, 4, &nanReal), 0);
    struct Key {
        int32_t column;
        bool descending;
    };
    // The order the sort owes: nulls first, then the typed comparison in the
    // key's direction, a NaN after every number both ways; ties keep the
    // rows' order.
    auto isNaN = [](const void* item, uint8_t type) {
        return (type == RF_TYPE_NUMBER && std::isnan(*static_cast<const double*>(item))) ||
            (type == RF_TYPE_REAL && std::isnan(*static_cast<const float*>(item)));
    };
    auto before = [&](const std::vector<Key>& keys, RFRowRecord* a, RFRowRecord* b) {
        for (const Key& k : keys) {
            const void* x = a->item(k.column);
            const void* y = b->item(k.column);
            if (!x || !y) {
                if (!x != !y)
                    return !x;
                continue;
            }
            const uint8_t type = typed->table->columns[k.column].type;
            if (isNaN(x, type) || isNaN(y, type)) {
                if (isNaN(x, type) != isNaN(y, type))
                    return isNaN(y, type);
                continue;
            }
            const int c = rfCompareTypedItems(x, y, type, false, nullptr);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    };
    const struct {
        const char16_t* spec;
        std::vector<Key> keys;
    } cases[] = {
        {u"n A", {{1, false}}}, {u"n D", {{1, true}}}, {u"s A, n D", {{6, false}, {1, true}}},
        {u"s D, l A", {{6, true}, {2, false}}},
        {u"n A, l D", {{1, false}, {2, true}}},  // more bits than one word holds
        {u"u A, f D, s A", {{3, false}, {4, true}, {6, false}}},
        {u"d A, s D", {{5, false}, {6, true}}},  // a decimal key is compared by item
    };
    RFDataBuffer* rows = typed->table->primary;
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.spec));
        std::vector<RFRowRecord*> expected(rows->Rows(), rows->Rows() + rows->Count());
        std::stable_sort(expected.begin(), expected.end(),
            [&](RFRowRecord* a, RFRowRecord* b) { return before(c.keys, a, b); });
        ASSERT_EQ(typed->object->SetSort(c.spec), 1);
        ASSERT_EQ(typed->object->Sort(), 1);
        EXPECT_EQ(std::vector<RFRowRecord*>(rows->Rows(), rows->Rows() + rows->Count()), expected);
    }
}

TEST_F(RowOperations, FilterTestsOfPlainColumnsAnswerAsTheEvaluator)
{
    RFReportRecord* typed = compileReady(kTypedRows);
    ASSERT_NE(typed, nullptr);
    const double edges[] = {std::nan(""), RF_NULL_NUMBER, 1e-16, 500 + 1e-13,
        -std::numeric_limits<double>::infinity(), 1e308};
    for (size_t i = 0; i < std::size(edges); ++i)
        ASSERT_EQ(tblSetItemDouble(typed, 0, static_cast<int32_t>(i) + 4, 1, &edges[i]), 0);
    const struct {
        const char16_t* filter;
        bool direct;  // read by the plain tests, not the evaluator
    } cases[] = {
        {u"n > 0", true},
        {u"n = 0", true},
        {u"n <> 0", true},
        {u"0 < n", true},
        {u"n >= 500", true},
        {u"n <= 500", true},
        {u"n = 1e-16", true},
        {u"n < -1e300", false},  // a negated constant
        {u"l < 0 or u > 3000000000", true},
        {u"f = 0.5", true},
        {u"s = 'West'", true},
        {u"'West' = s", true},
        {u"s = ''", true},
        {u"not (n > 0)", true},
        {u"n > 0 and s = 'West' or l < 0", true},
        {u"not (s = 'We') and (n < 1 or u = 4000000000)", true},
        {u"s <> 'West'", false},
        {u"n[1] > 0", false},
        {u"isNull(n)", false},
        {u"n > l", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.filter));
        ASSERT_EQ(typed->object->SetFilter(c.filter), 0);
        const RFValueCell* cell = typed->table->filterBuffer->expression;
        const RFExprNode* node = cell->expression ? cell->expression : cell;
        const RFRowPredicate predicate(node, typed->table);
        EXPECT_EQ(predicate.Usable(), c.direct);
        RFDataBuffer* rows = typed->table->primary;
        int32_t passing = 0;
        for (int32_t r = 0; r < rows->Count(); ++r) {
            const RFEvalContext context = rfReportEvalContext(typed, r);
            const bool evaluated = rfExprEvalBool(node, &context) > 0;
            passing += evaluated;
            if (predicate.Usable()) {
                EXPECT_EQ(predicate.Test(rows->Row(r)), evaluated) << "row " << r;
            }
        }
        const int32_t all = rows->Count();
        EXPECT_EQ(typed->object->Filter(), all - passing);
        // Every row back for the next case.
        ASSERT_EQ(typed->object->SetFilter(u""), 0);
        ASSERT_EQ(typed->object->Filter(), 0);
    }
}

TEST_F(RowOperations, FilterRaisesTheChangeCounterOfEveryRowThatMoves)
{
    auto changes = [this](int32_t buffer) {
        std::vector<int32_t> out;
        RFDataBuffer* rows = tblBufferByNumber(record->table, buffer);
        for (int32_t i = 0; rows && i < rows->Count(); ++i)
            out.push_back(rows->Row(i)->trailer->changes);
        return out;
    };
    const std::vector<int32_t> before = changes(0);
    ASSERT_EQ(report->SetFilter(u"region = 'West'"), 0);
    ASSERT_EQ(report->Filter(), 2);
    // Rows that stay are not touched; the two that left were raised once.
    EXPECT_EQ(changes(0), (std::vector<int32_t>{before[0], before[2], before[4]}));
    EXPECT_EQ(changes(2), (std::vector<int32_t>{before[3] + 1, before[1] + 1}));
    // Again: the rows that left come back (raised) and leave again (raised).
    ASSERT_EQ(report->Filter(), 2);
    EXPECT_EQ(changes(2), (std::vector<int32_t>{before[1] + 3, before[3] + 3}));
    EXPECT_EQ(changes(0), (std::vector<int32_t>{before[0], before[2], before[4]}));
    // No filter: they come back raised once more.
    ASSERT_EQ(report->SetFilter(u""), 0);
    ASSERT_EQ(report->Filter(), 0);
    EXPECT_EQ(changes(0),
        (std::vector<int32_t>{before[0], before[2], before[4], before[1] + 4, before[3] + 4}));
}

TEST_F(RowOperations, SetUpSortsAndFiltersTheRowsOfTheSource)
{
    std::u16string source = kRows;
    const size_t at = source.find(u" update=\"t\")");
    source.insert(at, u" sort=\"amount D, name A\" filter=\"region = 'West'\"");
    RFReportRecord* r = compileReady(source);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(names(r), u"Bob,Eve,Cy");
    EXPECT_EQ(names(r, 2), u"Ada,Dee");
    EXPECT_EQ(describe(r, u"evaluate('rowcount()', 1)"), u"3");
}

TEST_F(RowOperations, SharingShowsOneSetOfRowsInSeveralReports)
{
    RFReportRecord* other = compileReady(kRows);
    RFReportRecord* third = compileReady(kRows);
    RFReportRecord* mismatched = compileReady(model_fixture::kMinimal);
    ASSERT_TRUE(other && third && mismatched);
    EXPECT_EQ(report->ShareDataWith(mismatched), -5);
    EXPECT_EQ(report->ShareDataWith(record), -5);
    ASSERT_EQ(report->ShareDataWith(other), 0);
    ASSERT_EQ(report->ShareDataWith(third), 0);
    EXPECT_EQ(other->table->layoutSlot, 1);
    EXPECT_EQ(third->table->layoutSlot, 2);
    // The secondary's own rows went; it shows the primary's.
    EXPECT_EQ(names(other), u"Cy,Ada,Bob,Dee,Eve");
    EXPECT_EQ(report->InsertRow(1), 1);
    EXPECT_EQ(other->table->primary->Count(), 6);
    EXPECT_EQ(describe(other, u"evaluate('rowcount()', 1)"), u"6");
    // A delete through a secondary deletes for every report.
    EXPECT_EQ(other->object->DeleteRow(2), 1);
    EXPECT_EQ(names(), u"-,Ada,Bob,Dee,Eve");
    EXPECT_EQ(names(third), u"-,Ada,Bob,Dee,Eve");
    EXPECT_EQ(names(third, 1), u"Cy");
    // The second leaves: the third takes slot 1; the primary keeps its
    // rows and the one that left has none.
    EXPECT_EQ(other->object->EndDataSharing(), 0);
    EXPECT_EQ(third->table->layoutSlot, 1);
    EXPECT_EQ(record->table->layoutSlots, 2);
    EXPECT_EQ(other->table->primary->Count(), 0);
    EXPECT_EQ(report->RowCount(), 5);
    // A reset of the primary shares the empty buffers again.
    EXPECT_EQ(report->Reset(), 1);
    EXPECT_EQ(third->table->sharePrimary, record);
    report->InsertRow(0);
    EXPECT_EQ(third->table->primary->Count(), 1);
}

TEST_F(RowOperations, EverySharingReportLaysOutItsOwnEntriesOfTheRows)
{
    // Three reports of rows 20 and 30 units high over the primary's rows.
    auto withDetail = [](const char16_t* height) {
        return std::u16string(kRows) + u"detail(height=" + height + u")\r\n";
    };
    RFReportRecord* primary = compileReady(withDetail(u"20"));
    RFReportRecord* second = compileReady(withDetail(u"30"));
    RFReportRecord* third = compileReady(withDetail(u"30"));
    ASSERT_TRUE(primary && second && third);
    // Each row at its report's rows above it, in the report's own slot,
    // whose entry names the row and the slot.
    auto laidOut = [](RFReportRecord* r) {
        const int32_t height = rfDetailHeightPixels(r);
        const int16_t slot = r->table->layoutSlot;
        RFDataBuffer* rows = r->table->primary;
        for (int32_t i = 0; i < rows->Count(); ++i) {
            RFRowRecord* row = rows->Row(i);
            const RFLayoutEntry* entry = row->trailer->layouts[slot];
            if (!entry || entry->y != i * height || entry->height != height ||
                !tblLayoutEntryIsOf(entry, row, slot))
                return false;
        }
        return rows->Count() > 0 && height > 0;
    };
    ASSERT_EQ(primary->object->ShareDataWith(second), 0);
    ASSERT_EQ(primary->object->ShareDataWith(third), 0);
    EXPECT_NE(rfDetailHeightPixels(primary), rfDetailHeightPixels(second));
    EXPECT_TRUE(laidOut(primary));
    EXPECT_TRUE(laidOut(second));
    EXPECT_TRUE(laidOut(third));
    // Rows out of the order they were made in, and a row inserted.
    ASSERT_EQ(primary->object->SetSort(u"name D"), 1);
    ASSERT_EQ(primary->object->Sort(), 1);
    EXPECT_EQ(primary->object->InsertRow(2), 2);
    for (RFReportRecord* r : {primary, second, third})
        rfRelayoutReport(r);
    EXPECT_TRUE(laidOut(primary));
    EXPECT_TRUE(laidOut(second));
    EXPECT_TRUE(laidOut(third));
    // The second leaves: the third's entries move to slot 1 and name it.
    EXPECT_EQ(second->object->EndDataSharing(), 0);
    ASSERT_EQ(third->table->layoutSlot, 1);
    rfRelayoutReport(third);
    EXPECT_TRUE(laidOut(third));
    EXPECT_TRUE(laidOut(primary));
}

TEST_F(RowOperations, ChangeBlobCarriesTheThreeBuffersToAnotherReport)
{
    RFReportRecord* copy = compileReady(kRows);
    ASSERT_NE(copy, nullptr);
    uint8_t* bytes = nullptr;
    int32_t rows = -1;
    // Rows as delivered carry nothing; no rows at all answer -1.
    EXPECT_EQ(report->GetChanges(&bytes, &rows), 0);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(rows, 0);
    ASSERT_EQ(copy->object->Reset(), 1);
    EXPECT_EQ(copy->object->GetChanges(&bytes, &rows), -1);

    // A modified row, a deleted one, a new one and a filtered one.
    const double changed = 150;
    ASSERT_EQ(tblSetItemDouble(record, 0, 2, 2, &changed), 0);
    ASSERT_EQ(tblSetItemDouble(record, 0, 4, 2, &changed), 0);
    ASSERT_EQ(report->DeleteRow(1), 1);
    ASSERT_EQ(report->InsertRow(0), 5);
    ASSERT_EQ(report->SetFilter(u"name <> 'Dee' or isnull(name)"), 0);
    ASSERT_EQ(report->Filter(), 1);
    const int32_t length = report->GetChanges(&bytes, &rows);
    ASSERT_GT(length, 0);
    EXPECT_EQ(rows, 4);
    // The name comes first: a count of 24 and the text, big-endian.
    const std::vector<uint8_t> blob(bytes, bytes + length);
    report->FreeMemory(bytes);
    EXPECT_EQ(std::vector<uint8_t>(blob.begin(), blob.begin() + 6),
        (std::vector<uint8_t>{0, 0, 0, 24, 0, 'V'}));

    // Refusals leave the report as it was.  The blob ends with its last
    // value: one byte less is a read past the end.
    const std::vector<uint8_t> cut(blob.begin(), blob.end() - 1);
    RFReportRecord* other = compileReady(model_fixture::kMinimal);
    ASSERT_NE(other, nullptr);
    std::vector<uint8_t> renamed = blob;
    renamed[5] = 'X';
    struct Case {
        RFReportRecord* target;
        const uint8_t* bytes;
        int32_t length;
        int32_t result;
    };
    const Case cases[] = {
        {copy, nullptr, 10, -5},
        {copy, blob.data(), 0, -1},
        {copy, renamed.data(), static_cast<int32_t>(renamed.size()), -1},
        {copy, cut.data(), static_cast<int32_t>(cut.size()), -1},
        {other, blob.data(), static_cast<int32_t>(blob.size()), -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.target->object->SetChanges(c.bytes, c.length), c.result) << c.result;
        EXPECT_EQ(c.target->object->RowCount(), 0);
    }

    // Into an empty report every record becomes a row of its buffer.
    ASSERT_EQ(copy->object->SetChanges(blob.data(), static_cast<int32_t>(blob.size())), 0);
    EXPECT_EQ(names(copy), u"Ada,-");
    EXPECT_EQ(names(copy, 1), u"Cy");
    EXPECT_EQ(names(copy, 2), u"Dee");
    RFDataBuffer* primary = copy->table->primary;
    EXPECT_EQ(primary->RowStatus(1), 1);
    EXPECT_EQ(primary->RowStatus(2), 2);
    EXPECT_EQ(primary->ItemStatus(1, 2), 1);
    EXPECT_EQ(*static_cast<const double*>(primary->GetItemOrOriginal(0, 2, true)), 100);
    EXPECT_EQ(*static_cast<const double*>(primary->GetItem(0, 2)), 150);
    EXPECT_EQ(copy->object->RowIdOf(1, 0), report->RowIdOf(1, 0));
    // Applied again, the rows are found by their ids, not added.
    ASSERT_EQ(copy->object->SetChanges(blob.data(), static_cast<int32_t>(blob.size())), 0);
    EXPECT_EQ(names(copy), u"Ada,-");
    // A change made since the row sets were last saved refuses the merge.
    ASSERT_EQ(tblSetItemDouble(copy, 0, 1, 2, &changed), 0);
    EXPECT_EQ(copy->object->SetChanges(blob.data(), static_cast<int32_t>(blob.size())), -2);
}

}  // namespace
