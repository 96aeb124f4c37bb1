// Group breaks over the rows, group aggregates along them and the group
// sort.

#include <vector>

#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/grouping/group_breaks.h"
#include "engine/grouping/sort_keys.h"
#include "engine/model/group.h"
#include "engine/model/tree.h"
#include "platform/base/utf.h"
#include "tests/engine/grouping/aggregate_fixture.h"
#include "tests/engine/model/model_fixture.h"

namespace {

class GroupBreaks : public AggregateFixture {
protected:
    RFGroupRecord outer{};
    RFGroupRecord inner{};
    std::vector<RFValueCell*> outerKeys, innerKeys;

    void SetUp() override
    {
        AggregateFixture::SetUp();
        inner.previous = &outer;
    }

    // One group by `outerKey`, or two with `innerKey` inside.
    void group(const std::u16string& outerKey, const std::u16string& innerKey = u"")
    {
        outerKeys = {compile(outerKey, RFK_CELL_ANY)};
        outer.keys = outerKeys.data();
        outer.keyCount = 1;
        report.groups = &outer;
        if (!innerKey.empty()) {
            innerKeys = {compile(innerKey, RFK_CELL_ANY)};
            inner.keys = innerKeys.data();
            inner.keyCount = 1;
            outer.next = &inner;
        }
    }

    // "b" where a group begins, "e" where one ends, with the level (0 outer).
    std::string breaks()
    {
        std::string out;
        for (int32_t r = 0; r < primary->Count(); ++r) {
            const RFGroupBreakRecord* record = rfGroupBreakOfRow(&report, r);
            out += r ? " " : "";
            out += std::to_string(r) + ":";
            if (record && record->beginning)
                out += "b" + std::to_string(rfGroupLevelOf(&report, record->beginning));
            if (record && record->ending)
                out += "e" + std::to_string(rfGroupLevelOf(&report, record->ending));
        }
        return out;
    }

    std::string column(RFValueCell* cell)
    {
        std::string out;
        for (int32_t r = 0; r < primary->Count(); ++r)
            out += (r ? " " : "") + read(cell, r);
        return out;
    }
};

TEST_F(GroupBreaks, BreaksAndAggregatesOfOneLevel)
{
    numbers(2, {1, 1, 2});
    numbers(1, {1, 2, 4});
    group(u"y");
    RFValueCell* total = bound(u"sum(x for group 1)");
    RFValueCell* first = bound(u"first(x for group 1)");
    rfGroupsRebuild(&report);
    EXPECT_EQ(breaks(), "0:b0 1:e0 2:b0e0");
    EXPECT_EQ(column(total), "3 3 4");
    EXPECT_EQ(column(first), "1 1 4");

    // A changed row moves the break; the first row's ending goes with it.
    setNumber(1, 2, 2.0);
    rfGroupsRebuild(&report);
    EXPECT_EQ(breaks(), "0:b0e0 1:b0 2:e0");
    EXPECT_EQ(column(total), "1 6 6");
    setNumber(1, 2, 1.0);
    setNumber(2, 2, 1.0);
    rfGroupsRebuild(&report);
    EXPECT_EQ(breaks(), "0:b0 1: 2:e0");
    EXPECT_EQ(column(total), "7 7 7");

    // The recalculation along the breaks already there follows the items.
    setNumber(0, 1, 10.0);
    rfAggrRecalcGroups(&report);
    EXPECT_EQ(column(total), "16 16 16");
}

TEST_F(GroupBreaks, GroupResultsOutliveAColumnAddedToTheRows)
{
    // Adding a column moves every row to a larger block; the group results
    // and break records that the rows' layout entries hold move with them.
    numbers(2, {1, 1, 2});
    numbers(1, {1, 2, 4});
    group(u"y", u"x");
    RFValueCell* outerTotal = bound(u"sum(x for group 1)");
    RFValueCell* innerCount = bound(u"count(x for group 2)");
    rfGroupsRebuild(&report);
    ASSERT_EQ(column(outerTotal), "3 3 4");
    ASSERT_TRUE(rfRowsAddColumn(&report, primary->Rows(), primary->Count(), kColumns));
    EXPECT_EQ(column(outerTotal), "3 3 4");
    EXPECT_EQ(column(innerCount), "1 1 1");
    EXPECT_EQ(breaks(), "0:b0e1 1:b1e0 2:b0e0");
    setNumber(2, 2, 1.0);
    rfGroupsRebuild(&report);
    EXPECT_EQ(column(outerTotal), "7 7 7");
}

TEST_F(GroupBreaks, RowsMovedBetweenBuildsReadNoStaleGroupResults)
{
    numbers(2, {1, 1, 2});
    numbers(1, {1, 2, 4});
    group(u"y");
    RFValueCell* total = bound(u"sum(x for group 1)");
    rfGroupsRebuild(&report);
    // Rows taken out or added before the next build are summed, when first
    // read, along the breaks the rows carry: the first row still ends its
    // group, and the added rows, which carry none, join the group before them.
    RFRowRecord* taken = primary->Row(0);
    primary->RemoveAt(0);
    setNumber(2, 2, 2.0);
    setNumber(2, 1, 8.0);
    setNumber(3, 2, 2.0);
    setNumber(3, 1, 16.0);
    EXPECT_EQ(column(total), "2 28 28 28");
    // The build for more rows makes the table of results again; the row
    // taken out and put back is read by its id in the new one, and begins a
    // group, as its break says, until the next build puts it in its own.
    rfGroupsRebuild(&report);
    EXPECT_EQ(column(total), "2 28 28 28");
    primary->Push(taken);
    setNumber(4, 2, 2.0);
    EXPECT_EQ(column(total), "2 28 28 28 1");
    rfGroupsRebuild(&report);
    EXPECT_EQ(column(total), "2 29 29 29 29");
}

TEST_F(GroupBreaks, RowsWithIdsPastTheCounterKeepEveryGroupsResults)
{
    // Rows read back from a file keep their stored ids, past the table's
    // counter: each group's results stay when the table grows for the next.
    numbers(2, {1, 1, 2, 2, 3});
    numbers(1, {1, 2, 4, 8, 16});
    group(u"y");
    RFValueCell* total = bound(u"sum(x for group 1)");
    const int32_t storedIds[] = {7, 9, 40, 41, 1000};
    for (int32_t r = 0; r < primary->Count(); ++r)
        primary->Row(r)->trailer->rowId = storedIds[r];
    report.table->rowCounter = 0;
    rfGroupsRebuild(&report);
    EXPECT_EQ(column(total), "3 3 12 12 16");
    rfGroupsRebuild(&report);
    EXPECT_EQ(column(total), "3 3 12 12 16");
}

TEST_F(GroupBreaks, AnInnerBreakLeavesTheOuterGroupWhole)
{
    numbers(2, {1, 1, 1, 2});
    numbers(4, {5, 5, 6, 6});
    numbers(1, {1, 2, 3, 4});
    group(u"y", u"b");
    RFValueCell* outerSum = bound(u"sum(x for group 1)");
    RFValueCell* innerSum = bound(u"sum(x for group 2)");
    rfGroupsRebuild(&report);
    EXPECT_EQ(breaks(), "0:b0 1:e1 2:b1e0 3:b0e0");
    EXPECT_EQ(column(outerSum), "6 6 6 4");
    EXPECT_EQ(column(innerSum), "3 3 3 4");
}

TEST_F(GroupBreaks, AnInnerKeyUnreadAtAnOuterBreakIsComparedWithItsRow)
{
    // At row 1 the outer key breaks and the inner one is not compared; at
    // row 2 the inner key compares with row 1's value, not with row 0's.
    numbers(2, {1, 2, 2, 2, 2});
    numbers(4, {5, 6, 6, 5, 5});
    group(u"y", u"b");
    rfGroupsRebuild(&report);
    EXPECT_EQ(breaks(), "0:b0e0 1:b0 2:e1 3:b1 4:e0");
}

TEST_F(GroupBreaks, BreakCellsOfEveryType)
{
    // Booleans, strings and nulls: a null and a value differ, two nulls not.
    numbers(1, {1, 2, 3, std::nullopt, std::nullopt});
    group(u"x > 1");
    rfGroupsRebuild(&report);
    EXPECT_EQ(breaks(), "0:b0e0 1:b0 2:e0 3:b0 4:e0");

    setText(0, 3, u"a");
    setText(1, 3, u"a");
    setText(2, 3, std::nullopt);
    setText(3, 3, std::nullopt);
    setText(4, 3, u"b");
    // A plain text column is compared where its items lie, any other text
    // key through the evaluator: the same breaks.
    for (const char16_t* key : {u"name", u"upper(name)"}) {
        group(key);
        rfGroupsRebuild(&report);
        EXPECT_EQ(breaks(), "0:b0 1:e0 2:b0 3:e0 4:b0e0") << utf16ToUtf8(key);
    }
}

TEST_F(GroupBreaks, GroupSortOrdersWholeGroupsByTheirKeys)
{
    // Groups by y: 1 (x 1, 2), 2 (x 10), 3 (x null), 4 (x 1, 2).
    numbers(2, {1, 1, 2, 3, 4, 4});
    numbers(1, {1, 2, 10, std::nullopt, 1, 2});
    group(u"y");
    RFValueCell* total = bound(u"sum(x for group 1)");
    RFValueCell* key = compile(u"max(x for group 1)", RFK_CELL_ANY);
    rfExprBindAggregates(&report, key);
    RFSortKey keys[] = {{key, RF_SORT_DESCENDING}};
    RFSortSpec sort{1, keys};
    outer.sort = &sort;
    RFValueCell* y = compile(u"y", RFK_CELL_ANY);
    RFValueCell* x = compile(u"x", RFK_CELL_ANY);
    rfGroupsRebuild(&report);
    // The null key comes first; equal keys keep their old order, and so do
    // the rows of each group.
    EXPECT_EQ(column(y), "3 2 1 1 4 4");
    EXPECT_EQ(column(x), "null 10 1 2 1 2");
    EXPECT_EQ(column(total), "0 10 3 3 3 3");
    EXPECT_EQ(breaks(), "0:b0e0 1:b0e0 2:b0 3:e0 4:b0 5:e0");
    outer.sort = nullptr;
}

}  // namespace

namespace {

// A report shown as a tree over its groups: the tree's nodes go when the
// breaks change, so that the tree is made again from the new groups.
class GroupTree : public model_fixture::ReportTest { };

TEST_F(GroupTree, NodesAreFreedWhenTheBreaksChange)
{
    RFReportRecord* r =
        compile(u"release 11;\ntable(column=(type=number name=g dbname=\"g\"))\n"
                u"data(1, 1, 2)\ngroup(level=1 header.height=10 trailer.height=10 by=(\"g\"))\n"
                u"tree(type=1)\n");
    ASSERT_NE(r, nullptr) << model_fixture::narrow(error);
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    auto* tree = static_cast<RFTree*>(r->object->Part(RF_CLAUSE_TREE));
    ASSERT_TRUE(tree && tree->IsGroupTree());
    rfGroupsRebuild(r);
    // The set-up's layout made the rows' nodes; the test plants its own.
    tree->FreeNodes();
    auto plant = [&] {
        for (auto [row, level] : {std::pair{0, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}})
            ASSERT_NE(tree->AddNode(row, level, 0, 0), nullptr);
    };
    plant();

    // The same breaks keep the nodes.
    rfGroupsRebuild(r);
    EXPECT_NE(tree->FindNode(2, 0), nullptr);

    // Row 2 joins the first group: the nodes go.
    auto* value = static_cast<double*>(memAlloc(r->context, sizeof(double), nullptr));
    *value = 1;
    r->table->primary->SetItem(2, 1, value);
    rfGroupsRebuild(r);
    EXPECT_EQ(tree->FindNode(0, 0), nullptr);

    // A nested child instance leaves its tree alone.
    plant();
    r->reportFlags |= RF_REPORT_CHILD;
    *value = 2;
    rfGroupsRebuild(r);
    EXPECT_NE(tree->FindNode(0, 0), nullptr);
}

}  // namespace
