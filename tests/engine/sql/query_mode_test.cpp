// Query mode on a compiled report: the data and criteria rows swapping
// places, the criterion parser, the sort row, clearing, the required
// checks, the report attributes and the Modify TABLE carry-over.

#include <string>

#include "engine/model/report_object.h"
#include "engine/sql/query_criterion.h"
#include "engine/sql/query_mode.h"
#include "tests/engine/sql/query_fixture.h"

namespace {

using model_fixture::narrow;

class QueryMode : public sql_test::QueryFixture { };

TEST_F(QueryMode, SwitchingSwapsTheDataAndCriteriaRows)
{
    RFReportRecord* r = open();
    ASSERT_NE(r, nullptr);
    RFRowRecord** data = r->table->primary->Rows();
    ASSERT_EQ(rows(r), 2);
    ASSERT_EQ(rfQueryModeAllowed(nullptr, r), 1);

    EXPECT_EQ(rfToggleQueryMode(r, 1), 1);
    EXPECT_TRUE(inQueryMode(r));
    EXPECT_EQ(rows(r), 24);
    EXPECT_EQ(item(r, 0, 1), "null");
    EXPECT_EQ(type(r, 0, 1, u"> 1"), 1);
    EXPECT_EQ(item(r, 0, 1), "> 1");
    EXPECT_EQ(cell(r, 0, 1), "op:> v:1");

    // The data rows come back as they were: nothing was copied.
    EXPECT_EQ(rfToggleQueryMode(r, 0), 1);
    EXPECT_FALSE(inQueryMode(r));
    EXPECT_EQ(r->table->primary->Rows(), data);
    EXPECT_EQ(item(r, 1, 2), "Bob");
    EXPECT_EQ(rfToggleQueryMode(r, 0), 1);
    EXPECT_EQ(rows(r), 24);
    EXPECT_EQ(item(r, 0, 1), "> 1");
    EXPECT_EQ(cell(r, 0, 1), "op:> v:1");
}

TEST_F(QueryMode, TheCriterionParser)
{
    RFReportRecord* r = open();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(rfToggleQueryMode(r, 0), 1);
    struct Case {
        int32_t column;  // 1 number, 2 string, 3 date
        const char16_t* text;
        const char* entries;  // "invalid" when refused
    };
    const Case cases[] = {
        {1, u"> 5", "op:> v:5"},
        {1, u"5", "op*:= v:5"},
        {1, u"-2.5", "op*:= v:-2.5"},
        {1, u"<= 7d", "op:<= v:7"},
        {1, u"abc", "invalid"},
        {1, u"5 abc", "invalid"},
        {1, u"not 5", "invalid"},
        {1, u"= 1; drop table emp", "invalid"},
        {1, u"in (1, 2)", "op:in v:(1,2)"},
        {1, u"in (1, 'x')", "invalid"},
        {1, u"in (1, 2", "invalid"},
        {1, u"% 3", "invalid"},
        {2, u"Ann Lee", "op*:= v:Ann Lee"},
        {2, u"<> 'Bob'", "op:<> v:Bob"},
        {2, u"like 'A%'", "op:like v:A%"},
        {2, u"not like A%", "op:not like v:A%"},
        {2, u"not Ann", "op*:= v:not Ann"},
        {2, u"in (\"it's\", Bob)", "op:in v:('it''s','Bob')"},
        {2, u"'O'Brien'", "op*:= v:'O'Brien'"},
        {2, u"and = 5", "invalid"},
        {3, u">= 2001-02-03", "op:>= v:2001-02-03"},
    };
    for (const Case& c : cases) {
        const int32_t answer = rfQuerySetCriterion(r, c.text, c.column, 0);
        EXPECT_EQ(answer == 0 ? cell(r, 0, c.column) : "invalid", c.entries) << narrow(c.text);
        if (answer) {
            EXPECT_EQ(cell(r, 0, c.column), "") << narrow(c.text);
        }
    }
    // A connector needs an earlier cell: one to the left, or a row above.
    EXPECT_EQ(rfQuerySetCriterion(r, u"5", 1, 0), 0);
    EXPECT_EQ(rfQuerySetCriterion(r, u"or like B%", 2, 0), 0);
    EXPECT_EQ(cell(r, 0, 2), "and:or op:like v:B%");
    EXPECT_EQ(rfQuerySetCriterion(r, u"AND > 3", 1, 1), 0);
    EXPECT_EQ(cell(r, 1, 1), "and:AND op:> v:3");
    // An empty text clears the cell.
    EXPECT_EQ(rfQuerySetCriterion(r, u"", 1, 1), 0);
    EXPECT_EQ(cell(r, 1, 1), "");
}

TEST_F(QueryMode, RequiredCriteria)
{
    RFReportRecord* r =
        open(u"select emp.id, emp.name, emp.born from emp", u"criteria.required=yes");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(rfToggleQueryMode(r, 0), 1);
    EXPECT_EQ(rfQueryRequiredCheck(r, 1), 1);  // nothing typed
    EXPECT_EQ(rfQuerySetCriterion(r, u"5", 1, 0), 0);
    EXPECT_EQ(rfQuerySetCriterion(r, u"= 6", 1, 1), 0);
    EXPECT_EQ(rfQueryRequiredCheck(r, 1), 0);
    // Another operator joined by or to the "=" rows fails and leaves its
    // cell empty, so that the next criterion of the column is judged alone.
    EXPECT_EQ(rfQuerySetCriterion(r, u"> 6", 1, 2), 1);
    EXPECT_EQ(cell(r, 2, 1), "");
    EXPECT_EQ(rfQueryRequiredCheck(r, 1), 0);
    EXPECT_EQ(rfQuerySetCriterion(r, u"= 7", 1, 2), 0);
    EXPECT_EQ(cell(r, 2, 1), "op:= v:7");
    EXPECT_EQ(rfQuerySetCriterion(r, u"", 1, 2), 0);
    // Clearing the last "=" row is refused while the column needs one.
    EXPECT_EQ(rfQuerySetCriterion(r, u"", 1, 2), 0);
    EXPECT_EQ(rfQuerySetCriterion(r, u"", 1, 1), 0);
    EXPECT_EQ(rfQuerySetCriterion(r, u"", 1, 0), 1);
    EXPECT_EQ(rfQueryRowsInUse(r), 1);
    // Through the edit field the refusal is the item-error step's message.
    EXPECT_EQ(type(r, 0, 1, u"> 2"), 0);
    EXPECT_EQ(cell(r, 0, 1), "");

    // With query sort the sort row's choice is one more value of the
    // column: a criterion of another operator joined to it fails.
    EXPECT_EQ(model_fixture::ReportTest::modify(r, u"reportflow.querysort=yes"), u"");
    EXPECT_EQ(rfQuerySetCriterion(r, u"= 5 and > 3", 1, 1), 1);
    EXPECT_EQ(cell(r, 1, 1), "");
    EXPECT_EQ(rfQuerySetCriterion(r, u"= 5", 1, 1), 0);
}

TEST_F(QueryMode, TheSortRowAndClearing)
{
    RFReportRecord* r = open();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(model_fixture::ReportTest::modify(r, u"reportflow.querymode=yes"), u"");
    EXPECT_EQ(type(r, 0, 2, u"Ann"), 1);
    // The sort row goes on top; the criteria move down with their rows.
    EXPECT_EQ(model_fixture::ReportTest::modify(r, u"reportflow.querysort=name"), u"");
    EXPECT_EQ(describe(r, u"reportflow.querysort"), u"name");
    EXPECT_EQ(rows(r), 25);
    EXPECT_EQ(item(r, 0, 1), "(not sorted)");
    EXPECT_EQ(item(r, 1, 2), "Ann");
    EXPECT_EQ(cell(r, 0, 2), "v:(not sorted)");
    EXPECT_EQ(cell(r, 1, 2), "op*:= v:Ann");
    EXPECT_EQ(type(r, 0, 1, u"Descending"), 1);
    EXPECT_EQ(cell(r, 0, 1), "v:Descending");
    EXPECT_EQ(model_fixture::ReportTest::modify(r, u"reportflow.querysort=no"), u"");
    EXPECT_EQ(rows(r), 24);
    EXPECT_EQ(item(r, 0, 2), "Ann");
    EXPECT_EQ(cell(r, 0, 2), "op*:= v:Ann");

    // Clearing leaves the data rows in their buffers.
    const int32_t data = r->table->deleteBuffer ? r->table->deleteBuffer->Count() : 0;
    EXPECT_EQ(model_fixture::ReportTest::modify(r, u"reportflow.querymode=no"), u"");
    EXPECT_EQ(model_fixture::ReportTest::modify(r, u"reportflow.queryclear=yes"), u"");
    EXPECT_FALSE(inQueryMode(r));
    EXPECT_EQ(rows(r), 2);
    EXPECT_EQ(r->table->deleteBuffer ? r->table->deleteBuffer->Count() : 0, data);
    EXPECT_EQ(rfToggleQueryMode(r, 0), 1);
    EXPECT_EQ(rows(r), 24);
    EXPECT_EQ(item(r, 0, 2), "null");
    EXPECT_EQ(cell(r, 0, 2), "-");
}

TEST_F(QueryMode, WhereQueryModeIsRefused)
{
    struct Case {
        const char16_t* select;
        int32_t allowed;
    };
    const Case cases[] = {
        {u"select a from t union select b from u", 0},
        {u"select a from t where b in (select c from u)", 1},  // "(select" is no whole word
        {u"select a from t where b in ( select c from u)", 0},
        {u"select 'union select' from t", 1},
        {u"VXSELECT(TABLE(NAME='t'))", 1},
        {u"VXSELECT(TABLE(NAME='t')) UNION(VXSELECT(TABLE(NAME='u')))", 1},
        {u"VXSELECT(TABLE(NAME='t'))  UNION (VXSELECT(TABLE(NAME='u')))", 0},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = open(c.select);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(rfQueryModeAllowed(nullptr, r), c.allowed) << narrow(c.select);
    }
    EXPECT_EQ(rfQueryModeAllowed(nullptr, nullptr), -5);
    RFReportRecord* r = open();
    r->processing = 2;
    EXPECT_NE(model_fixture::ReportTest::modify(r, u"reportflow.querymode=yes"), u"");
    EXPECT_FALSE(inQueryMode(r));
}

TEST_F(QueryMode, ModifyTableCarriesTheCriteriaByColumnName)
{
    RFReportRecord* r = open();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(rfToggleQueryMode(r, 0), 1);
    EXPECT_EQ(type(r, 0, 1, u"> 1"), 1);
    EXPECT_EQ(type(r, 1, 2, u"like 'A%'"), 1);
    EXPECT_EQ(type(r, 0, 3, u"2001-02-03"), 1);
    EXPECT_EQ(model_fixture::ReportTest::modify(r,
                  u"table(column=(type=char(30) name=name dbname=\"emp.name\") "
                  u"column=(type=number name=id dbname=\"emp.id\") "
                  u"retrieve=\"select emp.name, emp.id from emp\")"),
        u"");
    EXPECT_TRUE(inQueryMode(r));
    EXPECT_EQ(rows(r), 24);
    EXPECT_EQ(cell(r, 0, 2), "op:> v:1");
    EXPECT_EQ(cell(r, 1, 1), "op:like v:A%");
    EXPECT_EQ(item(r, 0, 2), "> 1 ");
    EXPECT_EQ(item(r, 1, 1), "like A% ");
    EXPECT_EQ(rfToggleQueryMode(r, 0), 1);
    EXPECT_EQ(rows(r), 0);
}

// In query mode the items of every criteria row are texts: an expression
// over a number or date column reads them as what they hold, never their
// bytes as a number (the sort row of a number column holds a sort choice).
TEST_F(QueryMode, CriteriaRowsAreReadAsTheTextsTheyHold)
{
    RFReportRecord* r = open();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(model_fixture::ReportTest::modify(r, u"reportflow.querymode=yes"), u"");
    EXPECT_EQ(model_fixture::ReportTest::modify(r, u"reportflow.querysort=yes"), u"");
    EXPECT_EQ(type(r, 1, 1, u"> 5"), 1);
    EXPECT_EQ(type(r, 1, 3, u"> 2001-02-03"), 1);
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"evaluate('string(id)', 1)", u""}, {u"evaluate('isnull(id)', 1)", u"true"},
        {u"evaluate('string(id + 1)', 2)", u""}, {u"evaluate('string(born)', 2)", u""},
        {u"evaluate('len(name)', 1)", u"12"},
        {u"evaluate('string(sum(id for all))', 1)", u"0"},  // no number among them
    };
    for (const auto& [request, answer] : cases)
        EXPECT_EQ(describe(r, request), answer) << narrow(request);
    // Out of query mode the data rows read by their types again.
    EXPECT_EQ(model_fixture::ReportTest::modify(r, u"reportflow.querymode=no"), u"");
    EXPECT_EQ(describe(r, u"evaluate('string(id + 1)', 2)"), u"3");
}

}  // namespace
