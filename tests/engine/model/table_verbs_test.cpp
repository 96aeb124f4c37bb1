/*
 * Changes the table of a compiled report through Modify, either by replacing the whole section
 * with a table clause or by adding a column with "create tablecolumn", and checks what must
 * follow. A replacement has to succeed as a whole or leave the old section untouched, and
 * expressions, group keys and controls are bound again to the new column numbers. An added column
 * must extend the rows that exist, including original values and rows still held from a data
 * clause. Rows reach the primary buffer only once a report is made ready, so the tests choose
 * whether to do that first.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/base/value_cell.h"
#include "engine/controls/compute_gob.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/expr_eval.h"
#include "engine/model/group.h"
#include "engine/model/table_section.h"
#include "model_fixture.h"

namespace {

using model_fixture::narrow;

// Two columns and a data clause of two rows, ("one", 1) and ("two", 2).
const char16_t* const kSource =
    u"release 11;\ntable(column=(type=char(10) name=a dbname=\"a\") "
    u"column=(type=long name=b dbname=\"b\") retrieve=\"select a, b from t\")\n"
    u"data(\"one\" 1 \"two\" 2)\n";

class TableVerbsTest : public model_fixture::ReportTest {
protected:
    // Compiles the source and makes the report ready, which moves the rows of the data clause from
    // the held list to the primary buffer. Returns null after a failed compile, so callers check
    // before use.
    RFReportRecord* ready()
    {
        RFReportRecord* r = compile(kSource);
        EXPECT_NE(r, nullptr) << narrow(error);
        if (!r)
            return nullptr;
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
        return r;
    }
    static RFTable* tableOf(RFReportRecord* r)
    {
        return static_cast<RFTable*>(r->object->Part(RF_CLAUSE_TABLE));
    }
};

TEST_F(TableVerbsTest, TableVerbReplacesTheSectionOrLeavesItWhole)
{
    RFReportRecord* r = ready();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->table->primary->Count(), 2);
    ASSERT_NE(tableOf(r)->Strategy(), nullptr);
    // The strategy's kind follows the statement: 0 for the retrieve here, and 1 once a procedure
    // has replaced it below.
    EXPECT_EQ(tableOf(r)->Strategy()->Kind(), 0);

    // A reference without a declared argument fails the clause: the section,
    // its rows and its statement stay.
    RFTableRecord* before = r->table;
    EXPECT_FALSE(modify(r,
        u"table(column=(type=long name=x dbname=\"x\") "
        u"procedure=\"exec p :missing\")")
                     .empty());
    // The same pointer shows that the old section was kept, not rebuilt from its old text.
    EXPECT_EQ(r->table, before);
    EXPECT_EQ(r->table->parseState, -1);
    EXPECT_EQ(r->table->primary->Count(), 2);
    EXPECT_EQ(describe(r, u"reportflow.table.columns reportflow.table.select"),
        u"a\tb\nselect a, b from t");
    // The parenthesis of the table clause is never closed, so this one fails on its syntax.
    EXPECT_FALSE(modify(r, u"table(column=(type=long name=x dbname=\"x\")").empty());
    EXPECT_EQ(r->table, before);

    EXPECT_EQ(modify(r,
                  u"table(column=(type=long name=x dbname=\"x\") "
                  u"column=(type=char(4) name=A dbname=\"a\") "
                  u"arguments=((\"k\", number)) procedure=\"exec p :k\")"),
        u"");
    // Success puts a new record in place, so a pointer to the table taken before the verb must not
    // be used afterwards.
    EXPECT_NE(r->table, before);
    EXPECT_EQ(r->table->object, tableOf(r));
    // Rows are not carried over to the new section, even though one of its columns is again named
    // a.
    EXPECT_EQ(r->table->primary->Count(), 0);
    EXPECT_EQ(
        describe(r, u"reportflow.table.columns reportflow.table.procedure"), u"x\ta\nexec p :k");
    EXPECT_EQ(tableOf(r)->Strategy()->Kind(), 1);
    std::u16string written = describe(r, u"reportflow.syntax");
    EXPECT_NE(written.find(u"column=(type=long updatewhereclause=yes name=x dbname=\"x\"  )"),
        std::u16string::npos)
        << narrow(written);
}

TEST_F(TableVerbsTest, GroupKeysAndControlsFollowTheNewColumns)
{
    // Two expressions use b and one uses a, and each column has a control. After the replacement
    // everything that rests on b must survive and everything that rests on a must go.
    RFReportRecord* r = compile(std::u16string(kSource) +
        u"group(level=1 by=(\"b + 1\" 1))\n"
        u"compute(band=detail expression=\"b * 2\" x=\"1\" y=\"1\" height=\"9\" width=\"9\" "
        u"name=twice)\n"
        u"compute(band=detail expression=\"len(a)\" x=\"1\" y=\"1\" height=\"9\" width=\"9\" "
        u"name=gone)\n"
        u"column(band=detail id=2 x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=col_b)\n"
        u"column(band=detail id=1 x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=col_a)\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    ASSERT_NE(r->object->FindNamed(u"gone"), nullptr);
    // b moves from column 2 to column 1; a goes.
    ASSERT_EQ(modify(r,
                  u"table(column=(type=long name=b dbname=\"b\") "
                  u"column=(type=char(10) name=z dbname=\"z\"))"),
        u"");
    // The computed field and the column control of the dropped column are
    // destroyed with their names; the column control of b follows it.
    EXPECT_EQ(r->object->FindNamed(u"gone"), nullptr);
    EXPECT_EQ(r->object->FindNamed(u"col_a"), nullptr);
    EXPECT_EQ(describe(r, u"col_b.id"), u"1");
    EXPECT_EQ(describe(r, u"reportflow.syntax").find(u"len(a)"), std::u16string::npos);
    // The 41 is put into column 1, where b now lives. An expression still bound to column 2 would
    // read z instead and miss the results expected below: b + 1 = 42 for the group key and b * 2 =
    // 82 for the computed field.
    auto* b = static_cast<int32_t*>(memAlloc(r->context, sizeof(int32_t), nullptr));
    *b = 41;
    r->table->primary->SetItemAt(0, 1, b);
    RFEvalContext at{r, r->table, 0, r->context, nullptr, nullptr};
    RFGroupRecord* group = r->groups;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(rfExprEvalNumber(group->keys[0]->expression, &at), 42);
    EXPECT_EQ(std::u16string(group->keys[1]->source), u"#1");  // a number key stays a number
    RFNamedObject* twice = r->object->FindNamed(u"twice");
    ASSERT_NE(twice, nullptr);
    // The named object offers a general record; the source declares "twice" as a compute, which is
    // what makes the cast hold.
    auto* compute = reinterpret_cast<RFComputeRecord*>(twice->record);
    EXPECT_EQ(rfExprEvalNumber(compute->expression->expression, &at), 82);
}

TEST_F(TableVerbsTest, CreatedColumnsExtendTheRowsOrReuseADroppedEntry)
{
    RFReportRecord* r = ready();
    ASSERT_NE(r, nullptr);
    int32_t five = 5;
    // Row 1 now holds 5 as its current value and 1 as its original, so the new column has to be
    // added to two sets of values.
    ASSERT_EQ(tblSetItemLong(r, 0, 1, 2, &five), 0);  // keeps the original 1
    EXPECT_EQ(modify(r, u"create tablecolumn(type=number name=c dbname=\"c\")"), u"");
    ASSERT_EQ(r->table->columnSlots, 4);
    EXPECT_EQ(r->table->columns[3].number, 3);
    // The rows gained a null item and keep their others; the new item takes
    // values.
    int32_t isNull = 0;
    EXPECT_EQ(tblIsItemNull(r, 0, 2, 3, false, &isNull), 0);
    EXPECT_EQ(isNull, 1);
    double value = 7.5;
    EXPECT_EQ(tblSetItemDouble(r, 0, 2, 3, &value), 0);
    double back = 0;
    EXPECT_EQ(tblGetItemDouble(r, 0, 2, 3, &back, false), 0);
    EXPECT_EQ(back, 7.5);
    // Row 2 was not touched, so its b must still be the 2 of the data clause.
    double two = 0;
    EXPECT_EQ(tblGetItemDouble(r, 0, 2, 2, &two, false), 0);
    EXPECT_EQ(two, 2);
    // The last argument asks for the original value, hence 1 and not the 5 set above.
    double original = 0;
    EXPECT_EQ(tblGetItemDouble(r, 0, 1, 2, &original, true), 0);
    EXPECT_EQ(original, 1);
    // The original values of row 1 gained a null item as well; had only the current ones grown,
    // this read would go past their end.
    EXPECT_EQ(tblIsItemNull(r, 0, 1, 3, true, &isNull), 0);
    EXPECT_EQ(isNull, 1);
    EXPECT_EQ(describe(r, u"reportflow.table.columns"), u"a\tb\tc");

    // Rows of a data clause not yet in the primary buffer grow as well.
    RFReportRecord* held = compile(kSource);
    ASSERT_NE(held, nullptr);
    // This report is compiled but not made ready, so its two rows are still in the held list when
    // the column is created.
    ASSERT_EQ(held->table->heldRowCount, 2);
    EXPECT_EQ(modify(held, u"create tablecolumn(type=long name=c dbname=\"c\")"), u"");
    RFWindowlessSetup setup{held, nullptr};
    rfPrepareWindowless(&setup);
    ASSERT_EQ(held->table->primary->Count(), 2);
    EXPECT_EQ(tblGetItemDouble(held, 0, 2, 2, &two, false), 0);
    EXPECT_EQ(two, 2);
    EXPECT_EQ(tblIsItemNull(held, 0, 2, 3, false, &isNull), 0);
    EXPECT_EQ(isNull, 1);

    // A name the symbols know fails, whatever its case.
    EXPECT_FALSE(modify(r, u"create tablecolumn(type=number name=B dbname=\"b2\")").empty());
    EXPECT_FALSE(modify(r, u"create tablecolumn(type=number name=z)").empty());  // no dbname
    // Neither refused request left a slot behind.
    EXPECT_EQ(r->table->columnSlots, 4);

    // A dropped entry is taken again, with the number its "id" gives.
    r->table->columns[2].flags |= RF_COL_DROPPED;
    // The flag and the count are set together by hand, as both describe the same dropped entry.
    // Reusing the entry must bring the count back to 0 and leave the number of slots at 4.
    r->table->droppedCount = 1;
    EXPECT_EQ(modify(r, u"create tablecolumn(type=long name=d dbname=\"d\" id=2)"), u"");
    EXPECT_EQ(r->table->columnSlots, 4);
    EXPECT_EQ(r->table->droppedCount, 0);
    EXPECT_EQ(r->table->columns[2].number, 2);
    // The new column d stands in the place b had, between a and c, and not at the end.
    EXPECT_EQ(describe(r, u"reportflow.table.columns"), u"a\td\tc");
}

}  // namespace
