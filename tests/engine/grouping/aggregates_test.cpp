// Aggregate functions and scopes: what report authors see in their totals,
// the sharing of slots, deferred computing and deleted rows.

#include "engine/grouping/aggregate_results.h"
#include "tests/engine/grouping/aggregate_fixture.h"

namespace {

using Aggregates = AggregateFixture;
using Column = std::vector<std::optional<double>>;
// Stands for an empty cell in the column lists. Most tests here write such a list into rows, bind
// an aggregate text and compare the result as text, where a null reads "null" and a string comes
// in quotes.
constexpr std::nullopt_t null = std::nullopt;

TEST_F(Aggregates, NumberFunctionsOverAColumn)
{
    // 1 to 20, every fifth null.
    Column expressionRows;
    for (int i = 1; i <= 20; ++i)
        expressionRows.push_back(i % 5 ? std::optional<double>(i) : null);
    struct Case {
        Column x;
        const char16_t* text;
        const char* expected;
    };
    // For {2, 4} the mean is 3 and the squared deviations add up to 2, so var divides by 1 and
    // varp by 2. One value has a deviation of 0, no value has none, and mode needs a value that
    // repeats. Of expressionRows 16 values are left: those up to 10 add up to 40 and the others to
    // 120, so the first sum is 40 / 2 + 120 * 1.5 + 16 = 216. In the distinct case the values
    // above 10 all become 20 and count once: 80 + 20 = 100.
    const Case cases[] = {
        {{null, null}, u"sum(x for all)", "0"},
        {{null, null}, u"avg(x for all)", "null"},
        {{1, null, 3}, u"avg(x for all)", "2"},
        {{1, null, 3}, u"count(x for all)", "2"},
        {{2, 4}, u"var(x for all)", "2"},
        {{2, 4}, u"varp(x for all)", "1"},
        {{2, 4}, u"stdevp(x for all)", "1"},
        {{2, 4}, u"stdev(x for all)", "1.4142135623731"},
        {{7}, u"stdev(x for all)", "0"},
        {{null}, u"stdev(x for all)", "null"},
        {{1, 2, 3, 4}, u"median(x for all)", "2.5"},
        {{3, 1, 2}, u"median(x for all)", "2"},
        {{null, 5}, u"median(x for all)", "5"},
        {{1, 2, 2, 3, 3}, u"mode(x for all)", "2"},
        {{1, 2, 3}, u"mode(x for all)", "null"},
        {{null, 4, 2}, u"small(x, x, 1 for all)", "2"},
        {{null, 4, 2}, u"large(x, x, 1 for all)", "4"},
        {{null, 4, 2}, u"large(x, x, 0 for all)", "null"},
        {{null, 4, 2}, u"large(x, x, -1 for all)", "null"},
        {{null, 4, 2}, u"large(x, x, 4 for all)", "null"},
        {{null, 4, 2}, u"first(x for all)", "4"},
        {{null, 4, 2, null}, u"last(x for all)", "2"},
        {{3, 9, 9, 1}, u"max(x for all) - min(x for all)", "8"},
        {{5, 5, 7}, u"sum(x for all distinct)", "12"},
        {{5, 5, 7}, u"count(x for all distinct)", "2"},
        // Large values beside a small spread keep their variance.
        {{1e9 + 1, 1e9 + 2, 1e9 + 3}, u"var(x for all)", "1"},
        {{1e9 + 1, 1e9 + 2, 1e9 + 3}, u"varp(x for all) * 3", "2"},
        // An expression read for many rows (compiled into steps once), nulls
        // among them.
        {expressionRows, u"sum(if(x > 10, x * 1.5, x / 2) + 1 for all)", "216"},
        {expressionRows, u"count(x * 2 for all)", "16"},
        {expressionRows, u"max(if(x > 10, x * 1.5, x / 2) + 1 for all)", "29.5"},
        {expressionRows, u"min(-x / 0 for all)", "null"},
        // Rows whose value was seen are passed over.
        {expressionRows, u"sum(if(x > 10, 10, x) * 2 for all distinct)", "100"},
    };
    for (const Case& c : cases) {
        // Without a fresh report the 4 of {1, 2, 3, 4} would stay in row 3 and turn the next
        // median from 2 into 2.5.
        TearDown();
        SetUp();
        numbers(1, c.x);
        EXPECT_EQ(allRows(c.text), c.expected) << std::string(c.text, c.text + 30);
    }
}

TEST_F(Aggregates, StringsCountAndCompareByCodeUnit)
{
    setText(0, 3, u"b");
    setText(1, 3, u"");
    setText(2, 3, std::nullopt);
    setText(3, 3, u"B");
    // The empty string is a value and is counted; only the null is not. "B" (0x42) sorts before
    // "b" (0x62), and the empty string before both.
    EXPECT_EQ(allRows(u"count(name for all)"), "3");
    EXPECT_EQ(allRows(u"max(name for all)"), "'b'");
    EXPECT_EQ(allRows(u"min(name for all)"), "''");
    EXPECT_EQ(allRows(u"last(name for all)"), "'B'");
}

TEST_F(Aggregates, DistinctKeysOfSeveralValuesDoNotRunTogether)
{
    // ("ab", "c") and ("a", "bc") are two different keys.
    setText(0, 3, u"ab");
    setText(0, 9, u"c");
    setText(1, 3, u"a");
    setText(1, 9, u"bc");
    setText(2, 3, u"a");
    setText(2, 9, u"bc");
    numbers(1, {1, 2, 4});
    // The first row of each key counts, so 1 + 2, and the 4 repeats ("a", "bc"). If the keys were
    // simply joined, all three rows would read "abc" and the sum would be 1.
    EXPECT_EQ(allRows(u"sum(x for all distinct name, s)"), "3");
}

TEST_F(Aggregates, DecimalFunctionsKeepDecimalResults)
{
    setDecimal(0, 8, u"1.10");
    setDecimal(1, 8, u"2.20");
    setDecimal(2, 8, u"3.30");
    // Evaluates through the decimal path and returns the digits as text, so the tests below also
    // see the scale of a result. Only row 0 is read, which for a running sum is the first amount
    // alone.
    auto decimal = [&](const std::u16string& text) {
        RFValueCell* cell = bound(text);
        rfAggrRecalcAll(&report);
        eval.row = 0;
        ShDecimal d;
        rfExprEvalDecimal(&d, cell->expression, &eval);
        if (d.flags & SHDEC_NULL)
            return std::string("null");
        WCHAR buffer[SHDEC_TEXT_SIZE];
        std::u16string t = shDecToAscii(buffer, &d);
        return std::string(t.begin(), t.end());
    };
    // Sum and average come out without trailing zeros, while the median and the first running
    // total keep the scale of the input. The deviations are -1.1, 0 and 1.1, their squares add up
    // to 2.42, and var halves that.
    EXPECT_EQ(decimal(u"sum(amount for all)"), "6.6");
    EXPECT_EQ(decimal(u"avg(amount for all)"), "2.2");
    EXPECT_EQ(decimal(u"median(amount for all)"), "2.20");
    EXPECT_EQ(decimal(u"var(amount for all)"), "1.21");
    EXPECT_EQ(decimal(u"cumulativesum(amount for all)"), "1.10");
    EXPECT_EQ(allRows(u"varp(amount for all) * 3"), "2.42");
}

TEST_F(Aggregates, CumulativeSumStoresARunningTotalPerRow)
{
    numbers(1, {1, null, 2});
    RFValueCell* cell = bound(u"cumulativesum(x for all)");
    rfAggrRecalcAll(&report);
    EXPECT_EQ(read(cell, 0), "1");
    // A null row adds nothing but still shows the total so far. Row 3 lies past the data and has
    // no total.
    EXPECT_EQ(read(cell, 1), "1");
    EXPECT_EQ(read(cell, 2), "3");
    EXPECT_EQ(read(cell, 3), "null");
}

TEST_F(Aggregates, DeletedRowsAreLeftOut)
{
    numbers(1, {5, 9, 3});
    markDeleted(1);
    EXPECT_EQ(allRows(u"sum(x for all)"), "8");
    EXPECT_EQ(allRows(u"large(x, x, 1 for all)"), "5");
    // Two rows are left: the third largest is none, not the deleted row.
    EXPECT_EQ(allRows(u"large(x, x, 3 for all)"), "null");
    // With the deleted 9 still among the values this would give 9, and the call for large above
    // would give 3.
    EXPECT_EQ(allRows(u"small(x, x, 3 for all)"), "null");
}

TEST_F(Aggregates, EqualAggregatesShareASlotPerScope)
{
    numbers(1, {1, 2});
    // The cast holds only for a text that is one bare aggregate, because then the bound expression
    // is the result node itself.
    auto slotOf = [&](RFValueCell* cell) {
        return static_cast<const RFExprAggregateResult*>(cell->expression)->slot;
    };
    RFValueCell* a = bound(u"sum(x for all)");
    RFValueCell* b = bound(u"sum(x for all)");
    RFValueCell* page = bound(u"sum(x for page)");
    EXPECT_EQ(slotOf(a), slotOf(b));
    EXPECT_EQ(static_cast<const RFExprAggregateResult*>(page->expression)->scope, RF_SCOPE_PAGE);
    RFAggrState* state = rfAggrState(&report);
    // Each scope keeps its own list. The two equal sums take one entry here, and the page sum is
    // counted in the other list.
    EXPECT_EQ(state->all->count, 1);
    EXPECT_EQ(state->page->count, 1);
    // A list that holds a running sum shares nothing any more.
    bound(u"cumulativesum(x for all)");
    RFValueCell* c = bound(u"sum(x for all)");
    // The text equals that of a, yet it gets a slot of its own because the list now holds a
    // running sum.
    EXPECT_NE(slotOf(c), slotOf(a));
    // Percent reads the value over the sum of its scope.
    EXPECT_EQ(allRows(u"percent(x for all)"), "0.333333333333333");
}

TEST_F(Aggregates, RedrawOffDefersUntilASingleValueIsRead)
{
    numbers(1, {1, 2});
    RFValueCell* all = bound(u"sum(x for all)");
    RFValueCell* page = bound(u"sum(x for page)");
    RFAggrState* state = rfAggrState(&report);
    // The page's rows are set by hand, and both ends belong to it: 1 + 2 = 3.
    state->pageFirst = 0;
    state->pageLast = 1;
    rfAggrRefreshAllAndPage(&report);
    EXPECT_EQ(read(page), "3");

    report.stateB |= RF_B_REDRAW_OFF;
    setNumber(0, 1, 10.0);
    rfAggrRefreshAndRedraw(&report, 0, 1);
    // With redraw off the change is only noted as pending. Reading the sum for all then computes
    // 10 + 2 and clears the mark, while the page sum keeps its old 3.
    EXPECT_EQ(state->pending, 1);
    EXPECT_EQ(read(all), "12");  // recomputed on reading
    EXPECT_EQ(state->pending, 0);
    EXPECT_EQ(read(page), "3");  // the page waits for its own recalculation

    // Printing computes at once even with redraw off.
    report.stateA |= RF_A_PRINTING;
    setNumber(1, 1, 20.0);
    rfAggrRefreshAllAndPage(&report);
    // Redraw off is still set, yet the refresh gives 10 + 20 without waiting for a read.
    EXPECT_EQ(read(page), "30");
}

TEST_F(Aggregates, AnEvaluateRequestFollowsChangedRows)
{
    numbers(2, {1, 2});
    RFValueCell* cell = compile(u"sum(y for all)", RFK_CELL_ANY);
    ASSERT_NE(cell, nullptr);
    // The cell is compiled and then bound once for evaluating. Later refreshes must reach it
    // without another binding, so after the change it gives 1 + 5.
    rfExprBindForEvaluate(&report, cell);
    rfAggrRefreshAll(&report);
    EXPECT_EQ(read(cell), "3");
    setNumber(1, 2, 5.0);
    rfAggrRefreshAll(&report);
    EXPECT_EQ(read(cell), "6");
}

}  // namespace
