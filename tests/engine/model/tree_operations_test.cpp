/*
 * Drives the tree operations of a report object and checks both their answers and the events sent
 * to the host. The fixture compiles a report, fills its tree with nodes by hand and installs a
 * recorder, which logs events and can cancel one kind. Operations and events count rows and levels
 * from 1, while direct calls on the tree count from 0, so operation (2, 1) names tree position (1,
 * 0). Tests clear the log before a step whose events must stand alone.
 */
#include <functional>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/host_events.h"
#include "engine/model/tree.h"
#include "model_fixture.h"

namespace {

using Event = std::tuple<int32_t, int32_t, int32_t>;

// Records every event and cancels the one it is told to.
class Recorder : public RFHostEvents {
public:
    int32_t Send(int32_t event, int32_t first, int32_t second) override
    {
        // Logged before the answer is given, so a cancelled event still appears in the list.
        events.emplace_back(event, first, second);
        return event == cancel ? 1 : 0;
    }
    std::vector<Event> events;
    int32_t cancel = 0;
};

const char16_t* const kTable = u"release 11;\ntable(column=(type=char(10) name=a dbname=\"a\"))\n"
                               u"group(level=1 by=(1))\n";

// One group level over three rows: rows 1 and 2 share a group, row 3 starts
// the next one (rows and levels from 1 as the operations take them).
class TreeOperationsTest : public model_fixture::ReportTest {
protected:
    // Compiles the table with the given tree clause appended. An empty clause gives a report
    // without a tree, and then no nodes are added.
    RFReportflow* report(const char16_t* tree)
    {
        RFReportRecord* r = compile(std::u16string(kTable) + tree);
        EXPECT_NE(r, nullptr);
        if (!r)
            return nullptr;
        if (auto* t = treeOf(r->object)) {
            // Rows ascend and parents come before their children, because AddNode refuses other
            // orders. Row 1 gets only level 1, so it hangs under the group node of row 0.
            for (auto [row, level] : {std::pair{0, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}})
                EXPECT_NE(t->AddNode(row, level, 0, 0), nullptr);
        }
        r->object->SetHostEvents(&recorder);
        return r->object;
    }
    RFTree* treeOf(RFReportflow* r) { return static_cast<RFTree*>(r->Part(RF_CLAUSE_TREE)); }

    Recorder recorder;
};

TEST_F(TreeOperationsTest, EveryOperationWithoutATreeAnswersMinus16AndSendsNothing)
{
    RFReportflow* r = report(u"");
    ASSERT_NE(r, nullptr);
    int expanded = 0;
    std::function<int32_t()> operations[] = {
        [&] { return r->TreeExpand(1, 1); },
        [&] { return r->TreeCollapse(1, 1); },
        [&] { return r->TreeExpandAll(); },
        [&] { return r->TreeCollapseAll(); },
        [&] { return r->TreeExpandSubtree(1, 1); },
        [&] { return r->TreeCollapseSubtree(1, 1); },
        [&] { return r->TreeExpandLevel(1); },
        [&] { return r->TreeCollapseLevel(1); },
        [&] { return r->TreeIsExpanded(1, 1, &expanded); },
        [&] { return r->TreeSelectNode(1, 1, 1); },
        [&] { return r->TreeSelectNext(); },
        [&] { return r->TreeSelectPrevious(); },
    };
    for (auto& operation : operations)
        EXPECT_EQ(operation(), -16);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(TreeOperationsTest, ExpandAndCollapseSendTheirEventsAndHonourACancel)
{
    RFReportflow* r = report(u"tree(type=1 defaultexpandtolevel=2)\n");
    ASSERT_NE(r, nullptr);
    RFTree* tree = treeOf(r);
    // Row 2 has no group node of its own, so the collapse lands on the one at tree position (0,
    // 0); the events still carry the row and level as passed in.
    EXPECT_EQ(r->TreeCollapse(2, 1), 1);
    EXPECT_EQ(tree->IsCollapsed(0, 0), 1);
    EXPECT_EQ(recorder.events,
        (std::vector<Event>{{RF_EVENT_TREE_COLLAPSING, 2, 1}, {RF_EVENT_TREE_COLLAPSED, 2, 1}}));

    recorder.events.clear();
    recorder.cancel = RF_EVENT_TREE_EXPANDING;
    EXPECT_EQ(r->TreeExpand(2, 1), 0);
    EXPECT_EQ(tree->IsCollapsed(0, 0), 1);
    EXPECT_EQ(recorder.events, (std::vector<Event>{{RF_EVENT_TREE_EXPANDING, 2, 1}}));

    // The detail level does not collapse: the tree fails and no after event
    // follows.
    recorder.events.clear();
    EXPECT_EQ(r->TreeCollapse(1, 2), -5);
    EXPECT_EQ(recorder.events, (std::vector<Event>{{RF_EVENT_TREE_COLLAPSING, 1, 2}}));

    recorder.cancel = 0;
    recorder.events.clear();
    EXPECT_EQ(r->TreeExpandAll(), 1);
    EXPECT_EQ(r->TreeCollapseLevel(1), 1);
    EXPECT_EQ(tree->IsCollapsed(2, 0), 1);
    // Whole-tree operations send -1 for both row and level; a level operation sends -1 for the row
    // only.
    EXPECT_EQ(recorder.events,
        (std::vector<Event>{{RF_EVENT_TREE_EXPANDING, -1, -1}, {RF_EVENT_TREE_EXPANDED, -1, -1},
            {RF_EVENT_TREE_COLLAPSING, -1, 1}, {RF_EVENT_TREE_COLLAPSED, -1, 1}}));
    int expanded = -1;
    EXPECT_EQ(r->TreeIsExpanded(3, 1, &expanded), 0);
    EXPECT_EQ(expanded, 0);
    EXPECT_EQ(r->TreeIsExpanded(9, 1, &expanded), -5);
}

TEST_F(TreeOperationsTest, SelectionMovesWithEventsAndStopsAtTheEnds)
{
    RFReportflow* r = report(u"tree(type=1 defaultexpandtolevel=2)\n");
    ASSERT_NE(r, nullptr);
    RFTree* tree = treeOf(r);
    EXPECT_EQ(r->TreeSelectNext(), 0);  // nothing selected
    EXPECT_EQ(r->TreeSelectNode(2, 2, 1), 1);
    EXPECT_TRUE(tree->IsSelectedNode(1, 1));
    // After the detail node of row 2 comes the group node of row 3, so the events name (3, 1), the
    // node reached and not the one left.
    EXPECT_EQ(r->TreeSelectNext(), 1);
    EXPECT_TRUE(tree->IsSelectedNode(2, 0));
    EXPECT_EQ(recorder.events,
        (std::vector<Event>{{RF_EVENT_TREE_SELECTING, 2, 2}, {RF_EVENT_TREE_SELECTED, 2, 2},
            {RF_EVENT_TREE_SELECTING, 3, 1}, {RF_EVENT_TREE_SELECTED, 3, 1}}));

    recorder.events.clear();
    EXPECT_EQ(r->TreeSelectNode(3, 2, 1), 1);
    recorder.events.clear();
    // With no next node to move to, not even the selecting event goes out.
    EXPECT_EQ(r->TreeSelectNext(), 0);  // the last shown node
    EXPECT_TRUE(recorder.events.empty());

    recorder.cancel = RF_EVENT_TREE_SELECTING;
    // The cancel keeps the selection on (2, 1), although (2, 0) lies before it.
    EXPECT_EQ(r->TreeSelectPrevious(), 0);
    EXPECT_TRUE(tree->IsSelectedNode(2, 1));
    EXPECT_EQ(r->TreeSelectNode(1, 1, 1), 0);
    // Unselecting asks nobody.
    recorder.events.clear();
    EXPECT_EQ(r->TreeSelectNode(3, 2, 0), 1);
    EXPECT_EQ(tree->Selected(), nullptr);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(r->TreeSelectNode(7, 1, 1), 0);  // cancelled before the tree is asked
    recorder.cancel = 0;
    EXPECT_EQ(r->TreeSelectNode(7, 1, 1), -5);
}

}  // namespace
