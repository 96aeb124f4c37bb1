// The SQL select scanners: keywords outside literals and comments, the
// place of the WHERE clause, items of the select list, dotted names and the
// tables of the FROM clause.

#include <string>
#include <vector>

#include "engine/database/transaction.h"
#include "engine/sql/from_scanner.h"
#include "engine/sql/sql_names.h"
#include "engine/sql/sql_predicates.h"
#include "engine/sql/sql_scanner.h"
#include "engine/sql/sql_text_forms.h"
#include "platform/base/error_codes.h"
#include "tests/engine/sql/test_driver.h"

namespace {

using sql_test::narrow;

// Runs short SQL texts through the scanners and compares what they find with expected positions,
// strings and lists. The helpers call a scanner on the fixture's shared block, check what it
// leaves there, and turn the answer into plain strings, freeing what the scanner allocated. The
// block's callback leads to the test driver, so a case changes the driver's word lists or
// recognised names before it scans. Since one block serves a whole test, results left by an
// earlier call remain until something overwrites them.
class SqlScanner : public sql_test::DriverTest {
protected:
    // Answers the keyword's offset, or -1, because 0 is a valid hit. On a hit the block must agree
    // with the output arguments: argument2 repeats the position and statement is the very pointer
    // passed in, not a copy of the text.
    int32_t keywordAt(const char16_t* keyword, const char16_t* text)
    {
        int32_t found = 0, position = -1, length = 0;
        sqlFindKeyword(&block, keyword, text, &found, &position, &length);
        if (!found)
            return -1;
        EXPECT_EQ(length, static_cast<int32_t>(std::u16string(keyword).size()));
        EXPECT_EQ(block.argument2, position);
        EXPECT_EQ(block.statement, text);
        return position;
    }
    std::string item(const char16_t* text, int32_t n)
    {
        // The answer is allocated from the block's context, so it is copied into a std::string and
        // freed here. Null means that the list has no such item.
        WCHAR* answer = sqlSelectListItem(&block, text, n);
        if (!answer)
            return "<none>";
        std::string out = narrow(answer);
        memFree(memory, answer);
        return out;
    }
    // "table/alias/owner/holdlock" per table, or "ERROR".
    std::vector<std::string> tables(const char16_t* text, int32_t* aliasFlag = nullptr)
    {
        // Cleared first so that the syntax error checked below can only come from this scan, not
        // from an earlier failing one.
        block.error = 0;
        ShList* list = nullptr;
        int32_t alias = 0;
        sqlScanFrom(&block, text, &list, &alias);
        if (aliasFlag)
            *aliasFlag = alias;
        std::vector<std::string> out;
        // A null list means failure. A select without tables gives a list that exists but is
        // empty, and so an empty vector.
        if (!list) {
            EXPECT_EQ(block.error, RF_FROM_SYNTAX_ERROR);
            EXPECT_EQ(narrow(block.errorText),
                "Error parsing command: Unexpected token in FROM clause; could not create table "
                "list.");
            return {"ERROR"};
        }
        for (void* data = shListFirst(list); data; data = shListNext(list)) {
            const auto* t = static_cast<const RFFromTable*>(data);
            out.push_back(narrow(t->table) + "/" + narrow(t->alias) + "/" + narrow(t->owner) +
                (t->holdlock ? "/holdlock" : ""));
        }
        shListFreeAll(list);
        return out;
    }
};

TEST_F(SqlScanner, KeywordsOutsideLiteralsAndComments)
{
    EXPECT_EQ(keywordAt(u"union", u"select 'union' from t"), -1);
    EXPECT_EQ(keywordAt(u"union", u"select \"union\" from t /* union */"), -1);
    // The doubled quote does not end the literal, so the union inside it is passed over. The
    // literal takes offsets 7 to 19 and " from t " the next eight, which puts the keyword at 28;
    // its case does not matter.
    EXPECT_EQ(keywordAt(u"union", u"select 'it''s union' from t UnIoN select 1"), 28);
    // The keyword must end where the word ends, so "unions" is no match, while the comma in the
    // next case is enough to start a new word.
    EXPECT_EQ(keywordAt(u"union", u"select a from unions"), -1);
    EXPECT_EQ(keywordAt(u"where", u"select a from t,where"), 16);
    EXPECT_EQ(keywordAt(u"select", u"select a"), 0);
    // Unclosed literals and comments run to the end.
    EXPECT_EQ(keywordAt(u"union", u"select 'a union"), -1);
    EXPECT_EQ(keywordAt(u"union", u"select a /* union"), -1);
    EXPECT_EQ(keywordAt(u"union", u"select \"a union"), -1);
}

TEST_F(SqlScanner, WhereTheWhereClauseGoes)
{
    struct Case {
        const char16_t* text;
        int32_t at;  // -1 for none
    };
    // The earliest clause in the text wins, whichever kind it is: group by before having in one
    // case, having before group by in another. "select a from t " is 16 characters long, hence the
    // repeated 16.
    const Case cases[] = {
        {u"select a from t where b = 1 order by a", 16},
        {u"select a from t group by a having count(*) > 1", 16},
        {u"select a from t having 1 = 1 group by a", 16},
        {u"select a from t order by a", 16},
        {u"select a from t", -1},
        {u"select 'where' from t", -1},
    };
    for (const Case& c : cases) {
        // The answer points into the text itself, so subtracting the start gives the offset; null
        // stands for no clause, and block.result carries the same pointer.
        const WCHAR* at = sqlFirstClause(&block, c.text);
        EXPECT_EQ(at ? static_cast<int32_t>(at - c.text) : -1, c.at) << narrow(c.text);
        EXPECT_EQ(block.result, reinterpret_cast<intptr_t>(at));
    }
}

TEST_F(SqlScanner, ItemsOfTheSelectList)
{
    const char16_t* text = u"select a, f(b, c), d from t";
    // Items count from 1, and a number past the end of the list gives no item. The comma inside
    // f(b, c) does not split it.
    EXPECT_EQ(item(text, 1), "a");
    EXPECT_EQ(item(text, 2), "f(b, c)");
    EXPECT_EQ(item(text, 3), "d");
    EXPECT_EQ(item(text, 4), "<none>");
    // The word distinct is not part of the first item. The expression a + b is answered by its
    // alias alone, while the plain column x in the next case comes back with its "as y".
    EXPECT_EQ(item(u"select distinct a + b as total, x as y, 'a,b' from t", 1), "total");
    EXPECT_EQ(item(u"select distinct a + b as total, x as y, 'a,b' from t", 2), "x as y");
    EXPECT_EQ(item(u"select distinct a + b as total, x as y, 'a,b' from t", 3), "'a,b'");
    // t.* stands for an unknown number of columns, so what follows it has no certain number and
    // item 2 gives nothing. The star in count(*) belongs to a single item and does no such harm.
    EXPECT_EQ(item(u"select t.*, a from t", 2), "<none>");
    EXPECT_EQ(item(u"select count(*), a from t", 2), "a");
    EXPECT_EQ(item(u"select a || b, c into x from t", 2), "c");
    EXPECT_EQ(item(u"from t select a", 1), "<none>");
    EXPECT_EQ(item(u"select /* first */ a,\tb", 2), "b");
    // The unclosed literal runs to the end and swallows the comma, which leaves only one item.
    EXPECT_EQ(item(u"select 'unclosed, a", 2), "<none>");
}

TEST_F(SqlScanner, DottedNames)
{
    struct Case {
        const char16_t* name;
        int32_t tableMode;
        const char* parts;  // database/owner/table/column, or "stop"
    };
    // With tableMode 1 the last part is the table, with 0 it is the column. A missing owner
    // becomes dbo, the block's logId. In "db..emp" the empty part is dropped, so db lands in the
    // owner. Of five parts the last four fill the fields; a sixth stops the reading. Outer quotes
    // go, but a doubled quote inside stays doubled.
    const Case cases[] = {
        {u"dbo.emp", 1, "/dbo/emp/"},
        {u"emp", 1, "/dbo/emp/"},
        {u"db.sales.emp", 1, "db/sales/emp/"},
        {u"db..emp", 1, "/db/emp/"},
        {u"\"my table\".\"a\"\"b\"", 0, "/dbo/my table/a\"\"b"},
        {u"emp.id", 0, "/dbo/emp/id"},
        {u"a.b.c.d.e", 0, "b/c/d/e"},
        {u"a.b.c.d.e.f", 0, "stop"},
        {u"\"unclosed", 0, "stop"},
        {u"max(a)", 0, "stop"},
    };
    // For a recognised name the driver sets block.error to 1. The loop still expects 0 after each
    // reading, so a stop must not leave that error behind.
    driver.recognised = {u"max(a)"};
    for (const Case& c : cases) {
        RFNameParts parts{};
        parts.position = c.name;
        parts.tableMode = c.tableMode;
        sqlReadName(&block, &parts);
        const std::string read = parts.stop ? "stop"
                                            : narrow(parts.database) + "/" + narrow(parts.owner) +
                "/" + narrow(parts.table) + "/" + narrow(parts.column);
        EXPECT_EQ(read, c.parts) << narrow(c.name);
        EXPECT_EQ(block.error, 0);
    }
    // A part of more than 138 characters stops the reading.
    const std::u16string longName = u"a." + std::u16string(139, u'x');
    RFNameParts parts{};
    parts.position = longName.c_str();
    sqlReadName(&block, &parts);
    EXPECT_TRUE(parts.stop);
    EXPECT_TRUE(parts.malformed);
}

TEST_F(SqlScanner, TablesOfTheFromClause)
{
    // With holdlock among the driver's FROM words, it sets the hint flag of t2 and leaves its
    // alias empty.
    driver.hintWords = {u"holdlock"};
    int32_t alias = 0;
    EXPECT_EQ(tables(u"select * from t1 x, t2 holdlock where a = 1", &alias),
        (std::vector<std::string>{"t1/x/dbo", "t2//dbo/holdlock"}));
    // The flag reports that a table has an alias, here x for t1. The next text has none and gives
    // 0; its trailing comma before where adds no table.
    EXPECT_EQ(alias, 1);
    EXPECT_EQ(
        tables(u"select * from t1, where a = 1", &alias), (std::vector<std::string>{"t1//dbo"}));
    EXPECT_EQ(alias, 0);
    // The ON condition adds no table, "as" is skipped, and the repeated "dept d" is listed once.
    EXPECT_EQ(tables(u"select a from sales.orders as o left outer join emp e on o.id = e.id, "
                     u"dept d, dept d order by a"),
        (std::vector<std::string>{"orders/o/sales", "emp/e/dbo", "dept/d/dbo"}));
    EXPECT_EQ(tables(u"select a from {oj t1 left outer join t2 on t1.a = t2.a}, t3"),
        (std::vector<std::string>{"t1//dbo", "t2//dbo", "t3//dbo"}));
    // A derived table's own tables come after the outer ones (its alias
    // stands where a table is expected).
    EXPECT_EQ(tables(u"select a from (select b from inner1 i) x where (select c from t9) = 1"),
        (std::vector<std::string>{"x//dbo", "inner1/i/dbo"}));
    EXPECT_EQ(tables(u"select 'from x' from t"), (std::vector<std::string>{"t//dbo"}));
    EXPECT_EQ(tables(u"select a"), (std::vector<std::string>{}));
    // Three ways to fail: an empty quoted alias, a name of six parts and an alias of 129
    // characters.
    EXPECT_EQ(tables(u"select a from t \"\""), (std::vector<std::string>{"ERROR"}));
    EXPECT_EQ(tables(u"select a from a.b.c.d.e.f"), (std::vector<std::string>{"ERROR"}));
    const std::u16string longAlias = u"select a from t " + std::u16string(129, u'x');
    EXPECT_EQ(tables(longAlias.c_str()), (std::vector<std::string>{"ERROR"}));
}

TEST_F(SqlScanner, OuterJoinsOfTheFromClause)
{
    // Without pointers for the table list and alias flag, the scan leaves its list of outer joins
    // in block.result.
    sqlScanFrom(&block,
        u"select * from emp e left outer join dept d on e.dept = d.id right join loc on "
        u"d.loc=loc.id",
        nullptr, nullptr);
    auto* list = reinterpret_cast<ShList*>(block.result);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> joins;
    for (void* data = shListFirst(list); data; data = shListNext(list)) {
        const auto* r = static_cast<const RFJoinRecord*>(data);
        joins.push_back(narrow(r->leftTable) + " " + narrow(r->leftAlias) + " " +
            narrow(r->rightTable) + " " + narrow(r->rightAlias) + " " + narrow(r->leftColumn) +
            narrow(r->op) + narrow(r->rightColumn) + " outer " + narrow(r->outerColumn));
    }
    // The outer column is the one on the side whose rows are all kept: e.dept for the left join,
    // loc.id for the right one. The second join's left table is dept, since its condition names d.
    // The two blanks after dbo.loc enclose its empty alias.
    EXPECT_EQ(joins,
        (std::vector<std::string>{"dbo.emp e dbo.dept d e.dept=d.id outer e.dept",
            "dbo.dept d dbo.loc  d.loc=loc.id outer loc.id"}));
    sqlFreeJoinList(&block, list);
    // A join without an ON condition is a syntax error, and block.result must then be 0, not the
    // list just freed.
    sqlScanFrom(&block, u"select * from emp left join dept", nullptr, nullptr);
    EXPECT_EQ(block.result, 0);
    EXPECT_EQ(block.error, RF_FROM_SYNTAX_ERROR);
}

TEST_F(SqlScanner, PredicatesOfWhereAndHavingClauses)
{
    // "connector|expression|operator|value" per predicate.
    auto predicates = [&](const char16_t* text, int32_t kind) {
        ShList* list = nullptr;
        int32_t count = -1;
        // 0 says that the scanner split the text itself; 1, further down, says that the driver
        // supplied the list.
        EXPECT_EQ(sqlScanPredicates(&block, text, kind, &list, &count), 0);
        std::vector<std::string> out;
        for (void* data = shListFirst(list); data; data = shListNext(list)) {
            const auto* p = static_cast<const RFSqlPredicate*>(data);
            out.push_back(narrow(p->connector) + "|" + narrow(p->expression) + "|" + narrow(p->op) +
                "|" + narrow(p->value));
        }
        EXPECT_EQ(count, static_cast<int32_t>(out.size())) << narrow(text);
        shListFreeAll(list);
        return out;
    };
    using Lines = std::vector<std::string>;
    // Neither the "or" inside the literal nor the where of the subselect splits a predicate.
    // Connectors keep the case of the text, and group by ends the clause.
    EXPECT_EQ(predicates(u"select a from t where a <= 3 AND b not like 'x or y' or c = any "
                         u"(select d from u where e = 1) group by a",
                  RF_PREDICATES_WHERE),
        (Lines{"|a|<=|3", "AND|b|not like|'x or y'", "or|c|= any|(select d from u where e = 1)"}));
    // The first "and" belongs to between and stays in its value; the second one starts a new
    // predicate.
    EXPECT_EQ(predicates(u"where a between 1 and 2 and b is not null and c in (1, 2)",
                  RF_PREDICATES_WHERE),
        (Lines{"|a|between|1 and 2", "and|b|is not|null", "and|c|in|(1, 2)"}));
    // The text may start at the predicates, without a where. f(a) has no operator, so only its
    // expression is filled. Scanning ends at exists, which is why z = 1 is missing.
    EXPECT_EQ(predicates(u"x *= y and f(a) and exists (select 1) and z = 1", RF_PREDICATES_WHERE),
        (Lines{"|x|*=|y", "and|f(a)||"}));
    EXPECT_EQ(predicates(u"select a from t group by a having count(*) >= 2 order by a",
                  RF_PREDICATES_HAVING),
        (Lines{"|count(*)|>=|2"}));
    EXPECT_EQ(predicates(u"select a from t", RF_PREDICATES_WHERE), Lines{});
    EXPECT_EQ(predicates(u"select a from t where 'unclosed = 1", RF_PREDICATES_WHERE),
        (Lines{"|'unclosed = 1||"}));

    // A driver that parses WHERE clauses itself answers instead.
    ShList* own = shListCreate(memory, nullptr);
    driver.parsedWhere = own;
    ShList* list = nullptr;
    int32_t count = -1;
    EXPECT_EQ(sqlScanPredicates(&block, u"where a = 1", RF_PREDICATES_WHERE, &list, &count), 1);
    EXPECT_EQ(list, own);
    EXPECT_EQ(count, 0);
    // The driver still holds its own list here, so the 0 expected inside the helper shows that
    // HAVING clauses are split by the scanner regardless.
    EXPECT_EQ(predicates(u"having a = 1", RF_PREDICATES_HAVING), (Lines{"|a|=|1"}));
    shListFree(own);
}

TEST_F(SqlScanner, AggregateSelectsAndForXml)
{
    struct Case {
        const char16_t* text;  // after the select word
        int32_t aggregate;
    };
    // Only an aggregate function in first place counts, with or without a blank before its
    // parenthesis; "summary" merely starts like one. distinct, union and group by count as well,
    // but not inside literals or comments.
    const Case cases[] = {
        {u" count(*) from t", 1},
        {u"SUM (a) from t", 1},
        {u" a, count(*) from t", 0},
        {u" summary from t", 0},
        {u" distinct a from t", 1},
        {u" a from t union select b from u", 1},
        {u" a from t group\tby a", 1},
        {u" a from t where b = 'group by'", 0},
        {u" a from t /* distinct */", 0},
    };
    for (const Case& c : cases) {
        int32_t flag = -1;
        sqlIsAggregateSelect(&block, c.text, &flag);
        EXPECT_EQ(flag, c.aggregate) << narrow(c.text);
    }
    int32_t position = 0;
    sqlFindForXml(&block, u"select a from t for  XML auto", &position);
    // "select a from t " takes 16 characters, and the two blanks between for and XML do not
    // prevent the match.
    EXPECT_EQ(position, 16);
    sqlFindForXml(&block, u"select 'for xml' from t for update", &position);
    EXPECT_EQ(position, -1);
}

TEST(SqlTextForms, BlanksLineBreaksAndHexDigits)
{
    MemContext* memory = memContextCreate(0);
    WCHAR* collapsed = nullptr;
    sqlCollapseBlanks(memory, nullptr, u"select  a,   'x  y'   from \"t  u\"", &collapsed);
    EXPECT_EQ(narrow(collapsed), "select a, 'x  y' from \"t  u\"");
    memFree(memory, collapsed);
    const std::u16string wide(600, u'a');
    // 600 letters are more than the limit, so the result is cut to exactly RF_COLLAPSED_MAX
    // characters.
    sqlCollapseBlanks(memory, nullptr, wide.c_str(), &collapsed);
    EXPECT_EQ(std::u16string(collapsed).size(), static_cast<size_t>(RF_COLLAPSED_MAX));
    memFree(memory, collapsed);

    WCHAR* lines = sqlToCrLf(memory, u"a\rb\nc\r\nd\n\re");
    // A lone CR, a lone LF and a CR LF pair each become one CR LF. LF followed by CR is no pair,
    // so it gives two breaks between d and e.
    EXPECT_EQ(narrow(lines), "a\r\nb\r\nc\r\nd\r\n\r\ne");
    memFree(memory, lines);
    memContextDestroy(memory);

    uint8_t bytes[4] = {};
    size_t count = 0;
    EXPECT_EQ(sqlHexToBytes(u"0x0aFf", bytes, sizeof bytes, &count), S_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(bytes[0], 0x0a);
    EXPECT_EQ(bytes[1], 0xff);
    // Failures in turn: a character that is no hex digit, an odd number of digits, and five bytes
    // for a buffer of four. The last leaves count at 4.
    EXPECT_EQ(sqlHexToBytes(u"0x0g", bytes, sizeof bytes, &count), E_FAIL);
    EXPECT_EQ(sqlHexToBytes(u"0x123", bytes, sizeof bytes, &count), E_FAIL);
    EXPECT_EQ(sqlHexToBytes(u"0x0102030405", bytes, sizeof bytes, &count), E_FAIL);
    EXPECT_EQ(count, 4u);
}

}  // namespace
