// Retrieval arguments replaced in SQL, and criteria and sort orders merged
// into selects.

#include <string>

#include <gtest/gtest.h>

#include "engine/expr/sql_text.h"
#include "runtime/memory/mem_context.h"

namespace {

class SqlText : public ::testing::Test {
protected:
    MemContext* memory = nullptr;
    void SetUp() override { memory = memContextCreate(0); }
    void TearDown() override { memContextDestroy(memory); }

    // A null result reads as "<null>", which lets the tables below list refusals beside ordinary
    // texts.
    static std::string narrow(const char16_t* text)
    {
        if (!text)
            return "<null>";
        std::u16string t = text;
        return std::string(t.begin(), t.end());
    }
};

TEST_F(SqlText, ArgumentsBecomePlaceholdersOutsideLiterals)
{
    // The number beside each name selects the placeholder: 2 gives 0, 3 gives '0', 7 gives a date
    // and 5 a date with time. Names match in any letter case.
    const RFSqlArgument arguments[] = {{u"n", 2}, {u"Name", 3}, {u"day", 7}, {u"at", 5}};
    struct Case {
        const char16_t* sql;
        const char* expected;
        // The lowest index of an argument that the text does not use, -1 when all are used, and -2
        // when the text names an argument that is not in the list. Using only :n leaves 1, and
        // using only :name leaves 0.
        int32_t unused;
    };
    const Case cases[] = {
        {u"select top :n a from t", "select top 1 a from t", 1},
        {u"select a from t where b = :name and c = ':abc'",
            "select a from t where b = '0' and c = ':abc'", 0},
        {u"select 'it''s :n' from t where d = :DAY",
            "select 'it''s :n' from t where d = '1990-07-14'", 0},
        {u"select :n, :name, :day, :at from t",
            "select 0, '0', '1990-07-14', '1990-07-14 00:00:00' from t", -1},
        {u"select 1 from t where a = :missing", "<null>", -2},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a count left unwritten is noticed.
        int32_t unused = 99;
        char16_t* out = rfSqlSubstituteArgs(memory, c.sql, arguments, 4, &unused);
        EXPECT_EQ(narrow(out), c.expected) << narrow(c.sql);
        EXPECT_EQ(unused, c.unused) << narrow(c.sql);
        rfSqlSubstituteArgsFree(memory, out);
    }
    // A name without an argument list gives nothing; a text without names
    // reports every argument as used.
    int32_t unused = 0;
    EXPECT_EQ(rfSqlSubstituteArgs(memory, u"select :n", nullptr, 0, &unused), nullptr);
    EXPECT_EQ(unused, -2);
    EXPECT_EQ(narrow(rfSqlSubstituteArgs(memory, u"select 1", nullptr, 0, &unused)), "select 1");
    EXPECT_EQ(unused, -1);
}

TEST_F(SqlText, SortOrdersReplaceOrFollow)
{
    // An existing order is replaced, not extended.
    EXPECT_EQ(narrow(rfSqlAddOrder(memory, u"select a from t order by b", u"a desc")),
        "select a from t order by a desc");
    EXPECT_EQ(
        narrow(rfSqlAddOrder(memory, u"select a from t", u"a")), "select a from t order by a");
    // The words stand inside a literal, so they are no clause, and the new order goes at the end.
    EXPECT_EQ(narrow(rfSqlAddOrder(memory, u"select a from t where x = 'order by'", u"a")),
        "select a from t where x = 'order by' order by a");
    // In a graphic select the sort text brings the parenthesis that closes the select, since
    // everything from the old ORDER on is replaced.
    EXPECT_EQ(narrow(rfSqlAddOrder(
                  memory, u"VXSELECT(TABLE(NAME=\"t\") ORDER(NAME=\"b\"))", u"ORDER(NAME=\"a\"))")),
        "VXSELECT(TABLE(NAME=\"t\") ORDER(NAME=\"a\"))");
    // A sort text that would end the statement is refused.
    EXPECT_EQ(rfSqlAddOrder(memory, u"select a from t", u"a; delete from t"), nullptr);
}

TEST_F(SqlText, CriteriaNarrowTheRowsOnly)
{
    struct Case {
        const char16_t* select;
        const char* expected;
    };
    // The criteria are put in parentheses, as "and" binds tighter than "or": without them, "c > 0
    // and a = 1 or b = 2" would let in rows that fail c > 0. They go before any grouping or order.
    const Case cases[] = {
        {u"select a from t", "select a from t where (a = 1 or b = 2)"},
        {u"select a from t where c > 0 order by a",
            "select a from t where c > 0 and (a = 1 or b = 2) order by a"},
        {u"select a, count(*) from t group by a order by a",
            "select a, count(*) from t where (a = 1 or b = 2) group by a order by a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(narrow(rfSqlAddWhere(memory, c.select, u"a = 1 or b = 2")), c.expected);
    // Graphic selects: after the last column item, or closing the last
    // condition with an "and" logic.
    EXPECT_EQ(narrow(rfSqlAddWhere(memory, u"VXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\"))",
                  u" WHERE(EXP1=\"t.a\" OP=\">\" EXP2=\"1\")")),
        "VXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") WHERE(EXP1=\"t.a\" OP=\">\" EXP2=\"1\"))");
    EXPECT_EQ(narrow(rfSqlAddWhere(memory,
                  u"VXSELECT(COLUMN(NAME=\"a\") WHERE(EXP1=\"a\" OP=\"=\" EXP2=\"2\") "
                  u"ORDER(NAME=\"a\"))",
                  u"WHERE(EXP1=\"b\" OP=\"=\" EXP2=\"3\")")),
        "VXSELECT(COLUMN(NAME=\"a\") WHERE(EXP1=\"a\" OP=\"=\" EXP2=\"2\" LOGIC = \" and \") "
        "WHERE(EXP1=\"b\" OP=\"=\" EXP2=\"3\") ORDER(NAME=\"a\"))");
    // Each of these would reach beyond its own parentheses: by closing them early, leaving a
    // literal open, commenting out the rest, or starting another statement. The merge gives null
    // instead of a text.
    for (const char16_t* bad :
        {u"a = 1) or (1 = 1", u"a = 'x", u"a = 1 -- rest", u"1 = 1; drop table t"})
        EXPECT_EQ(rfSqlAddWhere(memory, u"select a from t", bad), nullptr) << narrow(bad);
    // A long criteria text is not cut.
    std::u16string longCriteria = u"a in (";
    // 500 quoted words and 499 commas make about 4,000 characters. The merged length must be
    // exactly the criteria plus the fixed text around them.
    for (int i = 0; i < 500; ++i)
        longCriteria += (i ? u"," : u"") + std::u16string(u"'value'");
    longCriteria += u")";
    const std::string merged =
        narrow(rfSqlAddWhere(memory, u"select a from t", longCriteria.c_str()));
    EXPECT_EQ(merged.size(), std::string("select a from t where ()").size() + longCriteria.size());
}

TEST_F(SqlText, SkipParenthesisedHonoursQuotes)
{
    // The parentheses inside the first literal do not count, and the doubled quote does not end
    // the second. The result points just behind the matching parenthesis.
    const char16_t* text = u"(a = ')(' and (b = 'it''s')) rest";
    EXPECT_EQ(narrow(rfSkipParenthesised(text)), " rest");
    // A literal or a parenthesis left open has no end to return.
    EXPECT_EQ(rfSkipParenthesised(u"(a = 'x"), nullptr);
    EXPECT_EQ(rfSkipParenthesised(u"(a"), nullptr);
}

}  // namespace
