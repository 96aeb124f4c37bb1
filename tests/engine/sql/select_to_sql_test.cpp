// The graphic select syntax converted into SQL: the text of each clause,
// blanks and parentheses included, and the conversions that fail.

#include <string>

#include "engine/sql/select_args.h"
#include "engine/sql/select_to_sql.h"
#include "tests/engine/sql/test_driver.h"

namespace {

using sql_test::narrow;

// Runs rfSelectToSQL against the test driver and compares the SQL to the last blank. The driver's
// settings decide how names and joins are written; a test sets them before it calls convert(), and
// they hold for its later conversions too until it changes them.
class SelectToSql : public sql_test::DriverTest {
protected:
    // The converted text; "FAILED" when the input came back with message 440.
    std::string convert(const std::u16string& select)
    {
        // A test converts many selects with the same block, so the error of an earlier one must
        // not be taken for this one's.
        block.error = 0;
        WCHAR* out = nullptr;
        // The call answers 0 for a failed conversion too. What tells the two apart is the error in
        // the block, and the output is there in both cases.
        EXPECT_EQ(rfSelectToSQL(select.c_str(), memory, nullptr, &block, &out), 0);
        EXPECT_NE(out, nullptr);
        std::u16string text = out ? out : u"";
        memFree(memory, out);
        // On failure the output is the input, unchanged, so half-converted SQL would be noticed
        // here.
        if (block.error == 440) {
            EXPECT_EQ(text, select);
            EXPECT_EQ(narrow(block.errorText), "Internal error occurred during conversion.");
            return "FAILED";
        }
        return narrow(text);
    }
};

// VERSION leaves no trace in the SQL. ORDER stands after the closing parenthesis of VXSELECT and
// still becomes part of the same statement.
TEST_F(SelectToSql, TheSyntaxExample)
{
    EXPECT_EQ(convert(u"VXSELECT( VERSION(400) TABLE(NAME='employee') "
                      u"COLUMN(NAME='employee.emp_id') COLUMN(NAME='employee.emp_name') "
                      u"WHERE(EXP1='employee.dept_id' OP='=' EXP2='100') ) "
                      u"ORDER(NAME='employee.emp_id' ASC=yes)"),
        "  SELECT  employee.emp_id ,           employee.emp_name     FROM employee      WHERE ( "
        "employee.dept_id = 100 )  ORDER BY employee.emp_id          ASC  ");
}

// The blanks in the expected texts belong to the result: clauses and further list items are set
// off by runs of blanks, and a changed run fails the case.
TEST_F(SelectToSql, Clauses)
{
    struct Case {
        const char16_t* select;
        const char* sql;
    };
    // Whether a text is SQL depends on the whole word select: in "SELECT,a" the comma ends it, in
    // "selection" it goes on. In the case of "(a" and "b)" the parentheses balance across two
    // items, so adding a pair to either would break the grouping. A join and a WHERE item share
    // one WHERE clause, the join first, then and with the conditions in parentheses of their own.
    const Case cases[] = {
        // SQL stays as it is; "selection" is no SQL.
        {u"select a from t", "select a from t"},
        {u"SELECT,a", "SELECT,a"},
        {u"selection", "FAILED"},
        {u"VXSELECT()", "  SELECT   "},
        // Keywords in any case; the closing parenthesis may be missing.
        {u"vxselect( table(name='t') column(name='a') distinct()",
            "  SELECT  a DISTINCT     FROM t    "},
        // Descending without ASC; two ORDER items.
        {u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a')) ORDER(NAME='a') ORDER(NAME='b' ASC=TRUE)",
            "  SELECT  a     FROM t   ORDER BY a          DESC,           b          ASC  "},
        // An unbalanced EXP1 gets no parentheses; "in" wraps a list.
        {u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a') WHERE(EXP1='(a' OP='=' EXP2='1' "
         u"LOGIC='or') WHERE(EXP1='b)' OP='not in' EXP2='1, 2'))",
            "  SELECT  a     FROM t      WHERE (a = 1 or          b) not in ( 1, 2 )   "},
        {u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a') WHERE(EXP1='a' OP='in' EXP2='(1, 2)'))",
            "  SELECT  a     FROM t      WHERE ( a in (1, 2) )   "},
        // HAVING wraps a select, WHERE does not.
        {u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a') GROUP(NAME='a') HAVING(EXP1='count(*)' "
         u"OP='>' EXP2='select 1'))",
            "  SELECT  a     FROM t   GROUP BY a    HAVING ( count(*) > ( select 1 ) )   "},
        {u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a') GROUP(ALL=yes) GROUP(NAME='a') "
         u"GROUP(NAME='b'))",
            "  SELECT  a     FROM t   GROUP BY ALL           a ,           b   "},
        // A WHERE item the clause does not know; a TABLE without NAME.
        {u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a') WHERE(EXP3='a'))", "FAILED"},
        {u"VXSELECT(TABLE(ALIAS='x') COLUMN(NAME='a'))", "FAILED"},
        {u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a') JOIN(LEFT='a' OP='='))", "FAILED"},
        {u"VXSELECT(TABLE(NAME='t') COLUMN NAME='a')", "FAILED"},
        {u"VXSELECT(TABLE(NAME='t') COLUMN(NAME 'a'))", "FAILED"},
        {u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a')) BOGUS()", "FAILED"},
        // Everything after ARG is left alone.
        {u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a')) ARG(NAME='x' TYPE=number) anything",
            "  SELECT  a     FROM t    "},
        // Aliases, HOLDLOCK and a plain join.
        {u"VXSELECT(TABLE(NAME='emp' ALIAS='e' HOLDLOCK=yes) TABLE(NAME='dept') "
         u"COLUMN(NAME='e.id') JOIN(LEFT='e.dept' OP='=' RIGHT='dept.id') WHERE(EXP1='e.id' "
         u"OP='>' EXP2='5'))",
            "  SELECT  e.id     FROM emp e  HOLDLOCK,           dept     WHERE ( e.dept = dept.id "
            ") "
            "and          ( ( e.id > 5 ) )  "},
        {u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a')) UNION(VXSELECT(TABLE(NAME='u') "
         u"COLUMN(NAME='b')))",
            "  SELECT  a     FROM t      UNION    SELECT  b     FROM u    "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convert(c.select), c.sql) << narrow(c.select);
}

// NEST takes the place of EXP2 and holds a complete select, which is converted inside parentheses.
TEST_F(SelectToSql, ANestedSelectIndentsTheRestOfItsSelect)
{
    const std::string before = "  SELECT  a     FROM t      WHERE ( a in ";
    // What follows the nested select is indented by the length of the text in front of its
    // parenthesis, here 41 characters. Taking the size from before keeps the two in step when that
    // text changes.
    const std::string indent(before.size(), ' ');
    EXPECT_EQ(convert(u"VXSELECT(TABLE(NAME='t') COLUMN(NAME='a') WHERE(EXP1='a' OP='in' "
                      u"NEST=VXSELECT(TABLE(NAME='u') COLUMN(NAME='b'))) GROUP(NAME='a'))"),
        before + "(  SELECT  b     FROM u   )) " + " " + indent + "GROUP BY a " + "  " + indent);
}

TEST_F(SelectToSql, OwnerQualificationAndNameTest)
{
    // With this setting a table without an owner gets one, so emp becomes dbo.emp, while
    // sales.orders keeps its own. The column db.emp.id is cut down to its table and column,
    // emp.id.
    driver.ownerQualification = 1;
    driver.recognised = {u"max"};
    EXPECT_EQ(convert(u"VXSELECT(TABLE(NAME='emp') TABLE(NAME='sales.orders') "
                      u"COLUMN(NAME='db.emp.id') COMPUTE(NAME='max(emp.id)') "
                      u"COMPUTE(NAME='max.x'))"),
        "  SELECT  emp.id ,           max(emp.id),           max.x    FROM dbo.emp ,           "
        "sales.orders    ");
    // Switched off again so that the mapping below is seen alone, without dbo in front of the
    // table.
    driver.ownerQualification = 0;
    // The mapping is applied to each part of a name: emp.id becomes "emp"."id" with the dot
    // outside the quotes, not "emp.id".
    driver.map = [](const std::u16string& name) { return u"\"" + name + u"\""; };
    EXPECT_EQ(convert(u"VXSELECT(TABLE(NAME='emp') COLUMN(NAME='emp.id'))"),
        "  SELECT  \"emp\".\"id\"     FROM \"emp\"    ");
}

TEST_F(SelectToSql, OuterJoinsInWhereMode)
{
    // OUTER1 names the column of the table whose rows are all kept, here emp. The (+) mark goes to
    // the other side of the comparison, dept.id, which is the one that may have no match.
    EXPECT_EQ(convert(u"VXSELECT(TABLE(NAME='emp') TABLE(NAME='dept') COLUMN(NAME='emp.id') "
                      u"JOIN(LEFT='emp.dept' OP='=' RIGHT='dept.id' OUTER1='emp.dept'))"),
        "  SELECT  emp.id     FROM emp ,           dept     WHERE ( emp.dept = dept.id(+) )   ");
    // Outer-mark mode writes OUTER before the table that is not outer.
    driver.outerMarkMode = 1;
    // The mark in the WHERE clause stays. In the table list, names without OUTER are padded with
    // blanks, which is why emp stands further from FROM than in the case above.
    EXPECT_EQ(convert(u"VXSELECT(TABLE(NAME='emp') TABLE(NAME='dept') COLUMN(NAME='emp.id') "
                      u"JOIN(LEFT='emp.dept' OP='=' RIGHT='dept.id' OUTER1='emp.dept'))"),
        "  SELECT  emp.id     FROM         emp ,             OUTER dept     WHERE ( "
        "emp.dept = dept.id(+) )   ");
    // A UNION's select does not see the outer-mark mode.
    EXPECT_EQ(convert(u"VXSELECT(TABLE(NAME='a') COLUMN(NAME='a.x')) "
                      u"UNION(VXSELECT(TABLE(NAME='b') COLUMN(NAME='b.x')))"),
        "  SELECT  a.x     FROM         a      UNION    SELECT  b.x     FROM b    ");
}

TEST_F(SelectToSql, OuterJoinsInTheFromClause)
{
    // Joined tables now form a single {oj ...} entry of the FROM clause, the ODBC escape for outer
    // joins.
    driver.fromJoinMode = 1;
    // OUTER2 marks the right side, so the join is a RIGHT OUTER JOIN and keeps all rows of dept.
    // Its condition moves into ON, which leaves the WHERE clause with e.id > 1 alone. The table
    // loc takes part in no join and follows as an ordinary entry.
    EXPECT_EQ(convert(u"VXSELECT(TABLE(NAME='emp' ALIAS='e') TABLE(NAME='dept' ALIAS='d') "
                      u"TABLE(NAME='loc') COLUMN(NAME='e.id') JOIN(LEFT='e.dept' OP='=' "
                      u"RIGHT='d.id' OUTER2='d.id') WHERE(EXP1='e.id' OP='>' EXP2='1'))"),
        "  SELECT  e.id  FROM {oj emp e RIGHT OUTER JOIN dept d ON e.dept = d.id} ,           loc "
        "    WHERE ( e.id > 1 )   ");
    // Outer join columns need a table part in this mode.
    EXPECT_EQ(convert(u"VXSELECT(TABLE(NAME='emp') COLUMN(NAME='id') JOIN(LEFT='dept' OP='=' "
                      u"RIGHT='d.id' OUTER1='dept'))"),
        "FAILED");
}

TEST_F(SelectToSql, FixedFieldsAreBounded)
{
    // Each of these is longer than its field takes. The conversion has to fail as a whole; a
    // shortened name would be valid SQL for another table.
    const std::u16string longName(300, u'n');
    const std::u16string longAlias(129, u'a');
    const std::u16string longVersion(300, u'9');
    EXPECT_EQ(convert(u"VXSELECT(TABLE(NAME='" + longName + u"') COLUMN(NAME='a'))"), "FAILED");
    EXPECT_EQ(convert(u"VXSELECT(TABLE(NAME='t' ALIAS='" + longAlias + u"') COLUMN(NAME='a'))"),
        "FAILED");
    EXPECT_EQ(convert(u"VXSELECT(VERSION(" + longVersion + u") TABLE(NAME='t'))"), "FAILED");
    // A name of 257 characters still fits and comes out in full, while the one of 300 above does
    // not. Without a COLUMN item the select list is simply empty.
    EXPECT_EQ(convert(u"VXSELECT(TABLE(NAME='" + std::u16string(257, u'n') + u"'))"),
        "  SELECT      FROM " + std::string(257, 'n') + "   ");
    // Nesting deeper than the converter follows fails instead of exhausting
    // the stack.
    std::u16string deep = u"VXSELECT(TABLE(NAME='t'))";
    // Each round wraps the select so far in one more NEST, which makes 101 selects inside one
    // another at the end.
    for (int i = 0; i < 100; ++i)
        deep = u"VXSELECT(TABLE(NAME='t') WHERE(EXP1='a' OP='in' NEST=" + deep + u"))";
    EXPECT_EQ(convert(deep), "FAILED");
}

// An argument list is read from the ARG clauses behind a graphic select, or behind an SQL select
// after the character \x01. One bad clause, with no type, an unknown type or a name too long,
// gives no list.
TEST_F(SelectToSql, ArgumentsOfTheArgClauses)
{
    struct Case {
        const char16_t* text;
        std::vector<std::pair<std::string, int>> args;  // empty: no list
    };
    // ARG and its types are read in any case, but a lower-case vxselect gives no list. The literal
    // is split after \x01 because a hex escape takes in all hex digits that follow, and the A of
    // ARG is one. The name refused for its length has 41 characters.
    const Case cases[] = {
        {u"VXSELECT(TABLE(NAME='t')) ARG(NAME='a' TYPE=number) arg(name='b' type=StringList)",
            {{"a", RF_ARG_NUMBER}, {"b", RF_ARG_STRINGLIST}}},
        {u"select * from t where a = :a\x01"
         u"ARG(NAME='a' TYPE=datetime)",
            {{"a", RF_ARG_DATETIME}}},
        {u"VXSELECT(TABLE(NAME='t'))", {}},
        {u"vxselect(TABLE(NAME='t')) ARG(NAME='a' TYPE=number)", {}},
        {u"VXSELECT(TABLE(NAME='t')) ARG(NAME='a')", {}},
        {u"VXSELECT(TABLE(NAME='t')) ARG(NAME='a' TYPE=money)", {}},
        {u"VXSELECT(TABLE(NAME='t')) ARG(NAME='01234567890123456789012345678901234567890' "
         u"TYPE=number)",
            {}},
        {u"select 1\x01", {}},
    };
    for (const Case& c : cases) {
        RFSelectArgList* list = nullptr;
        // The answer is 0 for the texts that give no list as well, so the list pointer has to be
        // looked at.
        EXPECT_EQ(rfSelectReadArgs(c.text, memory, nullptr, &list), 0);
        std::vector<std::pair<std::string, int>> read;
        for (int16_t i = 0; list && i < list->count; ++i)
            read.emplace_back(narrow(list->entries[i].name), list->entries[i].type);
        EXPECT_EQ(read, c.args) << narrow(c.text);
        // No arguments means a null list, not a list with a count of 0. Comparing the entries
        // alone would not tell these apart.
        EXPECT_EQ(list == nullptr, c.args.empty());
        rfSelectFreeArgs(memory, list);
    }
    // The list grows by six entries.
    std::u16string many = u"VXSELECT() ";
    // Thirteen is the first count that needs a third step: 6, 12, then 18. A list that doubled its
    // size would end at 24 instead.
    for (int i = 0; i < 13; ++i)
        many += u"ARG(NAME='a" + sql_test::widen(std::to_string(i)) + u"' TYPE=date) ";
    RFSelectArgList* list = nullptr;
    rfSelectReadArgs(many.c_str(), memory, nullptr, &list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 13);
    EXPECT_EQ(list->capacity, 18);
    rfSelectFreeArgs(memory, list);
}

}  // namespace
