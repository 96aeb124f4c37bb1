/*
 * Compiles small table clauses and checks the record they produce, the answers Describe gives
 * about it, the changes Modify accepts, and the text the writer makes from it. Each test wraps its
 * clause in a minimal report through the fixture class, where a null report means the source was
 * refused. Columns are numbered from 1 throughout, so a table with three columns has four slots.
 * Tests that change a report reuse it from step to step, so the order of their checks and of their
 * case tables matters.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/data/row_buffer.h"
#include "engine/model/table_section.h"
#include "model_fixture.h"

namespace {

using model_fixture::narrow;

class TableTest : public model_fixture::ReportTest {
protected:
    // Returns null when the clause is refused; the fixture's error then holds the message.
    RFReportRecord* table(const std::u16string& clause)
    {
        return compile(u"release 11;\ntable(" + clause + u")\n");
    }
    // Records a failure when the clause is refused but does not stop the test, so a caller still
    // has to check for null before using the report.
    RFReportRecord* good(const std::u16string& clause)
    {
        RFReportRecord* r = table(clause);
        EXPECT_NE(r, nullptr) << narrow(clause) << ": " << narrow(error);
        return r;
    }
    std::u16string syntax(RFReportRecord* r) { return describe(r, u"reportflow.syntax"); }
};

// Opens most of the clauses below, with a trailing space so that further text can follow directly.
const char16_t* const kChar10 = u"column=(type=char(10) name=a dbname=\"t.a\") ";

TEST_F(TableTest, ClauseBuildsTheColumnsAndTheStatement)
{
    RFReportRecord* r = good(
        std::u16string(u"column=(type=char(10) name=A dbname=\"t.a\" id=7 key=yes) ") +
        u"column=(type=decimal(40) name=d dbname=\"t.d\") column=(compute=\"a + 'x'\" name=c) " +
        u"retrieve=\"select a from t where a = :Arg and b = ':arg'\" arguments=((\"arg\", "
        u"string))");
    ASSERT_NE(r, nullptr);
    RFTableRecord* t = r->table;
    ASSERT_EQ(t->columnSlots, 4);
    EXPECT_EQ(t->columns[1].type, RF_TYPE_CHAR);
    // The stored length is one more than the declared size: char(10) gives 11.
    EXPECT_EQ(t->columns[1].length, 11);
    EXPECT_EQ(t->columns[1].number, 1);  // "id" is discarded
    // The name was written "A"; names are stored in lower case.
    EXPECT_EQ(std::u16string(t->columns[1].name), u"a");
    // The declared 40 is cut to 30 instead of being refused.
    EXPECT_EQ(t->columns[2].scale, 30);
    EXPECT_EQ(t->computedCount, 1);
    EXPECT_EQ(t->columns[3].type, RF_TYPE_CHAR);  // from the compiled expression
    ASSERT_NE(t->keyColumns, nullptr);
    // Of the three columns only the first is marked key=yes.
    EXPECT_EQ(t->keyColumns->count, 1);
    EXPECT_EQ(t->retrieveKind, RF_RETRIEVE_SELECT);
    // Only the reference outside quotes becomes U+0001.
    EXPECT_EQ(std::u16string(t->statement), u"select a from t where a = \u0001 and b = ':arg'");
    ASSERT_NE(t->argRefs, nullptr);
    // The reference ":Arg" finds the argument "arg" whatever its case. The quoted ':arg' is text
    // and is not counted.
    EXPECT_EQ(t->argRefs->count, 1);
    // Describe puts the reference back where the mark stands, in the spelling of the source,
    // ":Arg", not in that of the declared argument.
    EXPECT_EQ(
        describe(r, u"reportflow.table.select"), u"select a from t where a = :Arg and b = ':arg'");
    // The row buffer exists as soon as the clause is compiled, although it holds no rows yet.
    EXPECT_NE(t->primary, nullptr);
    EXPECT_EQ(t->primary->Count(), 0);
}

TEST_F(TableTest, ClauseAcceptsAndRejects)
{
    // Each clause follows the char column a, so a refusal is due to the text listed here. The
    // limits show in pairs: updatewhere takes 2 but not 3 or -1, and crosstabdata refuses both -1
    // and 1000. A sort naming a column b, which this table lacks, still compiles.
    struct Case {
        std::u16string clause;
        bool compiles;
    } cases[] = {
        {u"", true},
        {u"column=(compute=\"1\")", true},
        {u"column=(type=number)", false},             // neither dbname nor compute
        {u"column=(dbname=\"x\")", false},            // neither type nor compute
        {u"column=(type=char dbname=\"x\")", false},  // char without size
        {u"column=(type=text dbname=\"x\")", false},
        {u"updatewhere=2", true},
        {u"updatewhere=3", false},
        {u"updatewhere=-1", false},
        {u"data.storage=disk", true},
        {u"data.storage=tape", false},
        {u"delete.type=SP delete.method=\"p\"", true},
        {u"delete.type=XP delete.method=\"p\"", false},
        {u"retrieve=\"select :a\"", false},  // no argument for the reference
        {u"retrieve=\"select :a\" arguments=((\"A\", number))", true},
        {u"arguments=((\"a\", number), (\"b\", stringlist))", true},
        {u"arguments=((\"a\", integer))", false},
        {u"crosstabdata(-1)=\"x\"", false},
        {u"crosstabdata(1000)=\"x\"", false},
        {u"select=\"x\"", false},
        {u"nosuch=1", false},
        {u"sort=\"a A, b D\"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table(std::u16string(kChar10) + c.clause) != nullptr, c.compiles)
            << narrow(c.clause) << ": " << narrow(error);
}

TEST_F(TableTest, ColumnLimitAndStatementChoice)
{
    // The limit is 1000 columns: that many give 1001 slots, counting the unused slot 0, and one
    // more column fails the whole clause. The columns share a dbname and have no names, so neither
    // is required to be unique or present.
    std::u16string many;
    for (int i = 0; i < 1000; ++i)
        many += u"column=(type=long dbname=\"x\") ";
    RFReportRecord* r = good(many);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->table->columnSlots, 1001);
    EXPECT_EQ(table(many + u"column=(type=long dbname=\"x\")"), nullptr);

    // Of two retrieve texts the later one wins, while a procedure that follows a retrieve does not
    // displace it.
    r = good(std::u16string(kChar10) + u"retrieve=\"one\" retrieve=\"two\" procedure=\"p\"");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->table->retrieveKind, RF_RETRIEVE_SELECT);
    EXPECT_EQ(std::u16string(r->table->statement), u"two");
    r = good(std::u16string(kChar10) + u"crosstabdata(2)=\"two\" crosstabdata(0)=\"zero\"");
    ASSERT_NE(r, nullptr);
    // The count is the highest index plus one, here 2 + 1, whatever order the entries come in.
    // Index 1 was never given, so it stays null and is described as "?".
    ASSERT_EQ(r->table->crosstabData->count, 3);
    EXPECT_EQ(r->table->crosstabData->texts[1], nullptr);
    EXPECT_EQ(describe(r, u"reportflow.table.crosstabdata(2) reportflow.table.crosstabdata(1)"),
        u"two\n?");
}

TEST_F(TableTest, DescribeAnswers)
{
    // A report retrieving through a procedure, with every property the cases ask for, set against
    // one that is marked unbound and has no statement, sort, filter or arguments.
    RFReportRecord* proc = good(std::u16string(kChar10) +
        u"procedure=\"exec p\" update=\"t\" updatewhere=1 language=\"sql\" "
        u"arguments=((\"a\", number), (\"b\", datelist)) sort=\"a D\" filter=\"a = 'x'\"");
    RFReportRecord* unbound = good(std::u16string(kChar10) + u"unbound=\"yes\"");
    ASSERT_TRUE(proc && unbound);
    // A request may hold several paths, whose answers are joined by newlines. In these cases "?"
    // stands for a property without a value and "!" for a path that cannot be answered, such as
    // the select of a table that uses a procedure. Arguments come as name, tab and type, one to a
    // line.
    struct Case {
        RFReportRecord* report;
        const char16_t* request;
        const char16_t* answer;
    } cases[] = {
        {proc, u"reportflow.table.select", u"!"},
        {proc, u"reportflow.table.procedure", u"exec p"},
        {proc, u"reportflow.table.updatewhere reportflow.table.arguments",
            u"1\na\tnumber\nb\tdatelist"},
        {proc,
            u"reportflow.table.update reportflow.table.updatetable "
            u"reportflow.table.updatekeyinplace",
            u"t\nt\nno"},
        {proc, u"reportflow.table.delete.type reportflow.table.delete.method", u"SQL\n!"},
        {proc, u"reportflow.table.data.storage reportflow.table.language", u"memory\nsql"},
        {proc, u"reportflow.table.sort reportflow.table.filter", u"a D\na = 'x'"},
        {proc, u"reportflow.table.columns", u"a"},
        {proc, u"reportflow.table.column", u"!"},
        {unbound, u"reportflow.table.select.attribute", u"?"},
        {unbound, u"reportflow.table.sort reportflow.table.filter reportflow.table.arguments",
            u"?\n?\n?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(c.report, c.request), c.answer) << narrow(c.request);
}

TEST_F(TableTest, ModifyChangesWhatItAccepts)
{
    RFReportRecord* r = good(std::u16string(kChar10) +
        u"retrieve=\"select a from t where a = :x\" arguments=((\"x\", string))");
    ASSERT_NE(r, nullptr);
    // All cases run on one report, in this order, so each sees what the earlier ones left. After a
    // refused request the describe path must give the old value: updatewhere=3 fails and leaves 0,
    // then updatewhere=2 is accepted and shows 2. Moving a case can change the answer another one
    // expects.
    struct Case {
        const char16_t* request;
        bool ok;
        const char16_t* describe;
        const char16_t* answer;
    } cases[] = {
        {u"reportflow.table.updatewhere=3", false, u"reportflow.table.updatewhere", u"0"},
        {u"reportflow.table.updatewhere=2", true, u"reportflow.table.updatewhere", u"2"},
        {u"reportflow.table.select=\"select :nosuch\"", false, u"reportflow.table.select.attribute",
            u"select a from t where a = :x"},
        {u"reportflow.table.select=\"select b from t where b = :X\"", true,
            u"reportflow.table.select", u"select b from t where b = :X"},
        // The mark that stands for a reference cannot be part of a statement.
        {u"reportflow.table.select=\"select \x01 from t\"", false, u"reportflow.table.select",
            u"select b from t where b = :X"},
        {u"reportflow.table.insert.method=\"p\"", false, u"reportflow.table.insert.method", u"!"},
        // Without a host that allows it, the method's type cannot be chosen.
        {u"reportflow.table.insert.type=SP", false, u"reportflow.table.insert.type", u"SQL"},
        {u"reportflow.table.crosstabdata(-1)=\"x\"", false, u"reportflow.table.crosstabdata(0)",
            u"?"},
        {u"reportflow.table.crosstabdata(5000)=\"x\"", false, u"reportflow.table.crosstabdata(0)",
            u"?"},
        {u"reportflow.table.crosstabdata(1)=\"one\"", true, u"reportflow.table.crosstabdata(1)",
            u"one"},
        {u"reportflow.table.data.storage=disk", true, u"reportflow.table.data.storage", u"disk"},
        {u"reportflow.table.data.storage=tape", false, u"reportflow.table.data.storage", u"disk"},
        {u"reportflow.table.updatekeyinplace=yes", true, u"reportflow.table.updatekeyinplace",
            u"yes"},
        {u"reportflow.table.sort=\"a D\"", true, u"reportflow.table.sort", u"a D"},
        {u"reportflow.table.filter=\"a = \"", false, u"reportflow.table.filter", u"?"},
        {u"reportflow.table.filter=\"a = 'q'\"", true, u"reportflow.table.filter", u"a = 'q'"},
        {u"reportflow.table.language=\"x\"", true, u"reportflow.table.language", u"x"},
    };
    for (const Case& c : cases) {
        // An empty answer from modify means success; any text is an error message.
        EXPECT_EQ(modify(r, c.request).empty(), c.ok) << narrow(c.request);
        EXPECT_EQ(describe(r, c.describe), c.answer) << narrow(c.request);
    }
    // A crosstab's Modify goes to its source report, but not to the
    // source's crosstab data.
    RFReportRecord* crosstab = good(kChar10);
    ASSERT_NE(crosstab, nullptr);
    // Processing 4 and the source link are set by hand, since no crosstab is compiled here.
    crosstab->processing = 4;
    crosstab->crosstabSource = r;
    // The source was given "one" at index 1 by a case above and must still have it after the
    // refusal.
    EXPECT_FALSE(modify(crosstab, u"reportflow.table.crosstabdata(1)=\"two\"").empty());
    EXPECT_EQ(describe(r, u"reportflow.table.crosstabdata(1)"), u"one");
    // This change is asked of the crosstab, yet the answer is read from the source report, where
    // "x" was set before.
    EXPECT_EQ(modify(crosstab, u"reportflow.table.language=\"y\""), u"");
    EXPECT_EQ(describe(r, u"reportflow.table.language"), u"y");
    // The link was made by hand, so it is taken off again before the fixture destroys both
    // reports.
    crosstab->crosstabSource = nullptr;
}

TEST_F(TableTest, WriterWritesWhatReadsBackTheSame)
{
    // In this source "~" escapes the next character: the dbname reads t."a~ once compiled. The
    // clause brings together keys, escapes, a computed column, a quoted doubled apostrophe and all
    // four kinds of method argument, so that each passes through the writer.
    RFReportRecord* r = good(
        u"column=(type=char(11) name=a dbname=\"t.~\"a~~\" key=yes identity=yes "
        u"validation=\"len(a) > 0\" validationmsg=\"'bad'\" initial=\"x\" values=\"A~tB\") "
        u"column=(type=number name=b dbname=\"b\" updatewhereclause=no criteria.dialog=yes) "
        u"column=(type=datetime name=c dbname=\"c\" update=yes binaryhex=yes) "
        u"column=(type=decimal(2) name=d dbname=\"d\") column=(type=long name=e dbname=\"e\") "
        u"column=(compute=\"b * 2\" name=f) "
        u"retrieve=\"select a from t where a = :x and z = 'it''s'\" arguments=((\"x\", string)) "
        u"insert.method.type=SQL insert.method=\"ins\" "
        u"update.type=SP update.method=\"up\" update.arguments=((\"p1\", column=(\"a\", orig, "
        u"in)), "
        u"(\"p2\", compute=(\"f\")), (\"p3\", expression=(\"1 + 2\")), (\"p4\", unused)) "
        u"update=\"t\" updatewhere=2 updatekeyinplace=yes retrieve.asneeded=yes "
        u"data.storage=disk sort=\"a A, b D\" filter=\"b > 1\"");
    ASSERT_NE(r, nullptr);
    std::u16string first = syntax(r);
    // The writer takes the extra one off the stored length again; without that the size would grow
    // by one with every round.
    EXPECT_NE(first.find(u"type=char(11) "), std::u16string::npos) << narrow(first);
    EXPECT_NE(
        first.find(u" insert.method.type = SQL insert.method = \"ins\"\r\n"), std::u16string::npos);
    EXPECT_NE(first.find(u"dbname=\"t.~\"a~~\" "), std::u16string::npos) << narrow(first);
    RFReportRecord* again = compile(first);
    ASSERT_NE(again, nullptr) << narrow(error) << "\n" << narrow(first);
    // Two written texts are compared, not the text and the source, because the writer has its own
    // spacing and spelling.
    EXPECT_EQ(syntax(again), first);
    // Equal texts could both carry the same mistake, so a few values of the second report are
    // checked directly: the unescaped name, the SQL method type stored as 0, and the argument's
    // column "a" resolved to number 1.
    EXPECT_EQ(std::u16string(again->table->columns[1].dbName), u"t.\"a~");
    EXPECT_EQ(again->table->updateMethods->insertMethod->type, 0);
    EXPECT_EQ(again->table->updateMethods->updateMethod->arguments->args[0].column, 1);
}

TEST_F(TableTest, WriterSkipsDroppedColumnsAndRenumbers)
{
    RFReportRecord* r = good(u"column=(type=char(10) name=a dbname=\"a\") "
                             u"column=(type=long name=b dbname=\"b\") "
                             u"column=(type=long name=c dbname=\"c\")");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->table->columns[1].length, 11);
    // The flag is set by hand to stand for a column that has been dropped but still occupies its
    // slot.
    r->table->columns[2].flags |= RF_COL_DROPPED;
    std::u16string text = syntax(r);
    EXPECT_NE(text.find(u"type=char(10) "), std::u16string::npos);  // the size, not the length
    EXPECT_EQ(text.find(u"name=b "), std::u16string::npos);
    // Writing the syntax also updates the numbers in the record: the dropped column gets 0, and c
    // moves from 3 to 2 to close the gap. The slots themselves do not move, so c is still found at
    // index 3.
    EXPECT_EQ(r->table->columns[2].number, 0);
    EXPECT_EQ(r->table->columns[3].number, 2);
}

}  // namespace
