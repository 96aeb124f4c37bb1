// Query criteria and sort choices as select clauses, in SQL and in the
// graphic select syntax, and the texts they give run against SQLite: a
// criterion holding a quote or a word in a number column never makes SQL
// that does something else.

#include <string>

#include <sqlite3.h>

#include "engine/api/handle_functions.h"
#include "engine/expr/sql_text.h"
#include "engine/sql/query_criterion.h"
#include "engine/sql/query_mode.h"
#include "engine/sql/query_text.h"
#include "engine/sql/select_to_sql.h"
#include "tests/engine/sql/query_fixture.h"
#include "tests/support/test_window_class.h"

namespace {

using model_fixture::narrow;

// Builds the source of the report the tests below open: a table of two numbers a and b, a string c
// and a date d, and no data rows. The select is pasted between the double quotes of retrieve as it
// stands, so one that holds a double quote would end the attribute early; the selects used here
// quote with single quotes.
std::u16string source(const std::u16string& select)
{
    std::u16string columns;
    const char16_t* names[] = {u"a", u"b", u"c", u"d"};
    // The ids start at 1, as the column numbers of rfQuerySetCriterion do: i = 2 gives id=3 and
    // name c, so a case with column 3 types into c.
    for (int i = 0; i < 4; ++i)
        columns += u"column(band=detail id=" + sql_test::widen(std::to_string(i + 1)) +
            u" x=\"0\" y=\"0\" height=\"16\" width=\"50\" name=" + names[i] + u")\r\n";
    return u"release 11;\r\ndetail(height=20)\r\n"
           u"table(column=(type=number name=a dbname=\"t.a\") "
           u"column=(type=number name=b dbname=\"t.b\") "
           u"column=(type=char(20) name=c dbname=\"t.c\") "
           u"column=(type=date name=d dbname=\"t.d\") retrieve=\"" +
        select + u"\")\r\n" + columns;
}

// Opens reports in query mode and reads back the clauses their criteria give, as strings that can
// be compared. The text helpers free what they fetch, each text to the context it came from.
class QueryText : public sql_test::QueryFixture {
protected:
    // Hands out the report already in query mode with the transaction block attached, because
    // without a block there is no clause text to compare. A failed compile gives null, so callers
    // assert on the result first. The toggle is checked with EXPECT since ASSERT cannot be used in
    // a function that returns a value.
    RFReportRecord* openTable(const std::u16string& select = u"select a, b, c, d from t")
    {
        RFReportRecord* r = compileReady(source(select));
        if (r) {
            r->table->transaction = &block;
            EXPECT_EQ(rfToggleQueryMode(r, 0), 1);
        }
        return r;
    }
    // The text belongs to the report's context and is freed there after the copy. "<null>" keeps a
    // missing text apart from an empty one.
    static std::string where(RFReportRecord* r)
    {
        WCHAR* text = rfQueryWhereText(r);
        std::string out = text ? narrow(text) : "<null>";
        memFree(r->context, text);
        return out;
    }
    // Same ownership as in where(): copied first, then freed to the report's context.
    static std::string sort(RFReportRecord* r)
    {
        WCHAR* text = rfQuerySortText(r);
        std::string out = text ? narrow(text) : "<null>";
        memFree(r->context, text);
        return out;
    }
    // The select with the criteria merged, as SQL.
    std::string merged(RFReportRecord* r, const std::u16string& select)
    {
        // Two contexts are in play: the criteria come from the report's context, while the merged
        // select and the SQL are allocated from the fixture's memory. Each has to go back to its
        // own.
        WCHAR* criteria = rfQueryWhereText(r);
        char16_t* with = rfSqlAddWhere(memory, select.c_str(), criteria);
        memFree(r->context, criteria);
        if (!with)
            return "<refused>";
        // A select in the graphic syntax is turned into SQL here, and one that is SQL already
        // passes through, so both kinds can be run by the same test.
        WCHAR* sql = nullptr;
        rfSelectToSQL(with, memory, nullptr, &block, &sql);
        std::string out = narrow(sql);
        memFree(memory, with);
        memFree(memory, sql);
        return out;
    }
    // Empties the four columns of the first three rows by setting empty texts. The tests that call
    // it type into rows 0 and 1, so the rows further down need no clearing.
    void clearCriteria(RFReportRecord* r)
    {
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t c = 1; c <= 4; ++c)
                rfQuerySetCriterion(r, u"", c, row);
    }
};

// Cells of one row are joined by and, the rows by or, with parentheses around each cell, each row
// and the whole. Values of the number columns go in bare, those of the string and date columns in
// quotes.
TEST_F(QueryText, CriteriaAsSql)
{
    RFReportRecord* r = openTable();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(where(r), "<null>");
    EXPECT_EQ(type(r, 0, 1, u"= 5"), 1);
    EXPECT_EQ(type(r, 0, 2, u"> 3"), 1);
    EXPECT_EQ(where(r), "(((a =  5) and (b >  3)))");
    EXPECT_EQ(type(r, 1, 1, u"< 2"), 1);
    EXPECT_EQ(where(r), "(((a =  5) and (b >  3)) or ((a <  2)))");
    // A connector typed into the cell replaces the and that would join it to the cell on its left.
    // The operator was left out, so "=" is taken and "or 9" becomes or (b = 9).
    EXPECT_EQ(type(r, 1, 2, u"or 9"), 1);
    EXPECT_EQ(where(r), "(((a =  5) and (b >  3)) or ((a <  2) or (b =  9)))");

    // The cases below compare the whole text, so what is left in rows 0 and 1 would show up in
    // each of them.
    clearCriteria(r);
    struct Case {
        int32_t column;
        const char16_t* typed;
        const char* text;
    };
    // In a string or date column a word is a value, whatever it says: null becomes the string
    // 'null', and soon is passed on quoted without being checked as a date. A single quote within
    // a value is doubled.
    const Case cases[] = {
        {3, u"O'Brien", "(((c = 'O''Brien')))"},
        {3, u"null", "(((c = 'null')))"},
        {3, u"in ('a', \"it's\")", "(((c in ('a','it''s'))))"},
        {3, u"not like 'a%'", "(((c not like 'a%')))"},
        {4, u"> 2001-02-03", "(((d > '2001-02-03')))"},
        {4, u"soon", "(((d = 'soon')))"},
        {1, u"in (1, -2)", "(((a in  (1,-2))))"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(type(r, 0, c.column, c.typed), 1) << narrow(c.typed);
        EXPECT_EQ(where(r), c.text) << narrow(c.typed);
        // The next case may use another column, and this criterion would then be joined to it by
        // and.
        rfQuerySetCriterion(r, u"", c.column, 0);
    }
    // Without a transaction block there is no text.
    EXPECT_EQ(type(r, 0, 1, u"1"), 1);
    // The criterion typed above is still in its cell; taking the block away is enough to lose the
    // text.
    r->table->transaction = nullptr;
    EXPECT_EQ(where(r), "<null>");
}

// Each criterion becomes a WHERE item of its own, whose LOGIC joins it to the next one. The
// grouping parentheses have no place of their own in this syntax, so they travel inside EXP1 and
// EXP2, as in "(((t.a" and "5)".
TEST_F(QueryText, CriteriaInTheGraphicSyntax)
{
    const std::u16string select =
        u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='t.a') COLUMN(NAME='t.b') COLUMN(NAME='t.c') "
        u"COLUMN(NAME='t.d'))";
    RFReportRecord* r = openTable(select);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(type(r, 0, 1, u"= 5"), 1);
    // The items are written in double quotes, so those of the value are escaped as ~" in the
    // clause. The conversion to SQL below turns them back into plain ones.
    EXPECT_EQ(type(r, 0, 3, u"say \"hi\""), 1);
    EXPECT_EQ(type(r, 1, 2, u"> 3"), 1);
    EXPECT_EQ(where(r),
        " WHERE(EXP1 = \"(((t.a\"  OP = \"=\"  EXP2 = \"5)\"  LOGIC = \"and\")  WHERE(EXP1 = "
        "\"(t.c\"  OP = \"=\"  EXP2 = \"'say ~\"hi~\"'))\" LOGIC = \"or\")  WHERE(EXP1 = "
        "\"((t.b\"  OP = \">\"  EXP2 = \"3)))\")");
    EXPECT_EQ(merged(r, select),
        "  SELECT  t.a ,           t.b ,           t.c ,           t.d     FROM t      WHERE "
        "(((t.a = 5) and          (t.c = 'say \"hi\"')) or          ((t.b > 3)))   ");
}

TEST_F(QueryText, DescribeAnswersTheSqlOfAGraphicSelect)
{
    const std::u16string select = u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='t.a'))";
    // Compiled directly and not through openTable, which would attach the block before the first
    // Describe.
    RFReportRecord* r = compileReady(source(select));
    ASSERT_NE(r, nullptr);
    // Without a transaction block the select stays as it is written.
    EXPECT_EQ(describe(r, u"reportflow.table.select.attribute"), select);
    // Attaching the block changes the answer at once, with no new compile: the conversion is made
    // when Describe asks.
    r->table->transaction = &block;
    EXPECT_EQ(describe(r, u"reportflow.table.select.attribute"), u"  SELECT  t.a     FROM t    ");
    EXPECT_EQ(describe(r, u"reportflow.table.select"), u"  SELECT  t.a     FROM t    ");
}

// Choices are typed into row 0, which is the sort row once querysort is on. Columns left at "(not
// sorted)" add nothing to the text.
TEST_F(QueryText, SortChoices)
{
    RFReportRecord* r = openTable();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(model_fixture::ReportTest::modify(r, u"reportflow.querysort=yes"), u"");
    EXPECT_EQ(sort(r), "<null>");  // every column "(not sorted)"
    EXPECT_EQ(type(r, 0, 2, u"Ascending"), 1);
    EXPECT_EQ(type(r, 0, 3, u"Descending"), 1);
    EXPECT_EQ(sort(r), " 2 asc , 3 desc ");
    // Going from yes to name keeps the choices made; the columns are now given by name instead of
    // by number.
    EXPECT_EQ(model_fixture::ReportTest::modify(r, u"reportflow.querysort=name"), u"");
    EXPECT_EQ(sort(r), "basc ,cdesc ");
    r->table->transaction = nullptr;
    EXPECT_EQ(sort(r), "<null>");
}

// Criteria merged into the select and run: each finds the rows it names and
// nothing else runs.
class QueryTextOnSqlite : public QueryText {
protected:
    // Every test gets a new database in memory, so nothing a criterion does to t can reach the
    // next test.
    void SetUp() override
    {
        QueryText::SetUp();
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // The a values have one digit each, which lets run() string them together without a
        // separator. The c value of row 3 is itself x' or '1'='1, so a criterion of that text has
        // a row to find if it is quoted as a value.
        ASSERT_EQ(sqlite3_exec(db,
                      "create table t (a integer, b integer, c text, d text);"
                      "insert into t values (1, 10, 'Ann', '2001-02-03');"
                      "insert into t values (2, 20, 'O''Brien', '2002-03-04');"
                      "insert into t values (3, 30, 'x'' or ''1''=''1', '2003-04-05');",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
    }
    void TearDown() override
    {
        sqlite3_close(db);
        QueryText::TearDown();
    }
    // The rows the SQL finds (their a values), or "error"; the SQL must be
    // one statement.
    std::string run(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        // SQLite compiles the first statement and points tail at what follows it. A second
        // statement slipped in by a criterion would not run here, but it would be left in tail and
        // fail the check for blanks below.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, &tail) != SQLITE_OK)
            return "error";
        std::string rest = tail;
        EXPECT_EQ(rest.find_first_not_of(" "), std::string::npos) << sql;
        std::string found;
        while (sqlite3_step(statement) == SQLITE_ROW)
            found += std::to_string(sqlite3_column_int(statement, 0));
        // sqlite3_close refuses to close a connection that still has unfinalized statements, so
        // this has to come before TearDown.
        sqlite3_finalize(statement);
        return found;
    }
    // If t were gone, run() would answer "error" and std::stoi would throw, which fails the test
    // as well.
    int32_t rowCount() { return std::stoi(run("select count(*) from t")); }

    sqlite3* db = nullptr;
};

TEST_F(QueryTextOnSqlite, CriteriaNeverRunSomethingElse)
{
    struct Case {
        int32_t column;
        const char16_t* typed;
        const char* rows;  // the a values found; "refused" when the criterion is invalid
    };
    // An empty rows text means that the SQL ran and found nothing, as for '; drop table t; --,
    // which is compared with c as a string. Number columns refuse such texts before any SQL is
    // made. The dates compare correctly as text because they are written year first.
    const Case cases[] = {
        {3, u"O'Brien", "2"},
        {3, u"x' or '1'='1", "3"},
        {3, u"'; drop table t; --", ""},
        {3, u"in ('Ann', \"O'Brien\", \"') or 1=1 --\")", "12"},
        {3, u"like '%'' or 1=1 --'", ""},
        {3, u"not like '%n'", "3"},
        {1, u"1 or 1=1", "refused"},
        {1, u"1; delete from t", "refused"},
        {1, u"in (1, 3)", "13"},
        {1, u"in (1) or 1=1", "refused"},
        {2, u">= 20", "23"},
        {4, u"> 2002-01-01", "23"},
    };
    const std::u16string plain = u"select a, b, c, d from t";
    const std::u16string graphic =
        u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a') COLUMN(NAME='b') COLUMN(NAME='c') "
        u"COLUMN(NAME='d'))";
    // The graphic select takes the longer way, through WHERE items and the conversion, and has to
    // find the same rows as the plain one.
    for (const std::u16string& select : {plain, graphic}) {
        RFReportRecord* r = openTable(select);
        ASSERT_NE(r, nullptr);
        for (const Case& c : cases) {
            const int32_t taken = rfQuerySetCriterion(r, c.typed, c.column, 0);
            // A refused criterion leaves its cell empty, so there is nothing to run or to clear.
            if (taken != 0) {
                EXPECT_STREQ(c.rows, "refused") << narrow(c.typed);
                continue;
            }
            EXPECT_EQ(run(merged(r, select)), c.rows) << narrow(c.typed) << "\n"
                                                      << merged(r, select);
            rfQuerySetCriterion(r, u"", c.column, 0);
        }
        EXPECT_EQ(rowCount(), 3);
    }
}

// The criteria and sort choices typed in query mode reach the select the
// report hands out: Describe of the select and the control interface's SQL
// syntax, also after query mode was left.
TEST_F(QueryTextOnSqlite, TheSelectTheReportHandsOutCarriesTheCriteria)
{
    const std::u16string plain = u"select a, b, c, d from t";
    const std::u16string graphic =
        u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a') COLUMN(NAME='b') COLUMN(NAME='c') "
        u"COLUMN(NAME='d'))";
    for (const std::u16string& select : {plain, graphic}) {
        SCOPED_TRACE(narrow(select));
        RFReportRecord* r = openTable(select);
        ASSERT_NE(r, nullptr);
        const std::string before = narrow(describe(r, u"reportflow.table.select.attribute"));
        EXPECT_EQ(run(before), "123");
        EXPECT_EQ(model_fixture::ReportTest::modify(r, u"reportflow.querysort=yes"), u"");
        // Row 1 is the first criteria row now, as the sort row has taken row 0. The criterion
        // leaves the rows with a = 2 and 3, and the descending sort on a turns "23" into "32", so
        // the result shows that both arrived.
        EXPECT_EQ(type(r, 1, 2, u">= 20"), 1);
        EXPECT_EQ(type(r, 0, 1, u"Descending"), 1);
        const std::string sql = narrow(describe(r, u"reportflow.table.select.attribute"));
        EXPECT_EQ(run(sql), "32") << sql;
        EXPECT_EQ(narrow(describe(r, u"reportflow.table.select")), sql);

        HWND holder = CreateWindowExW(0, testWindowClass(u"ReportHolder", DefWindowProcW, 8), u"",
            0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(holder, nullptr);
        // rfSQLGetSyntax takes a window and no report, so the report is handed over through the
        // pointer stored in the window's extra memory at offset 0.
        SetWindowLongPtrW(holder, 0, reinterpret_cast<LONG_PTR>(r));
        const WCHAR* syntax = rfSQLGetSyntax(holder);
        ASSERT_NE(syntax, nullptr);
        EXPECT_EQ(run(narrow(syntax)), "32") << narrow(syntax);
        DestroyWindow(holder);

        // Leaving query mode keeps the criteria for the select.
        ASSERT_EQ(rfToggleQueryMode(r, 0), 1);
        EXPECT_EQ(narrow(describe(r, u"reportflow.table.select.attribute")), sql);
        // A source written back holds the select as the author wrote it.
        EXPECT_EQ(narrow(describe(r, u"reportflow.syntax")).find(">= 20"), std::string::npos);
    }
}

}  // namespace
