#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "engine/model/tree.h"
#include "platform/gdi/gdi.h"

namespace {

// Two group levels and the detail level 2.  Rows 0 and 1 share the group
// nodes of row 0; row 2 starts a new inner group; row 3 a new outer group.
class TreeNodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        record.expandToLevel = 5;  // every node starts expanded
        add(0, {0, 1, 2});
        add(1, {2});
        add(2, {1, 2});
        add(3, {0, 1, 2});
    }
    void add(int32_t row, std::initializer_list<int32_t> levels)
    {
        for (int32_t level : levels)
            ASSERT_NE(tree.AddNode(row, level, row * 10, 5), nullptr) << row << "/" << level;
    }

    RFTreeRecord record{};
    RFTree tree{nullptr, &record, 2};
};

TEST_F(TreeNodesTest, NodesChainAndPlace)
{
    EXPECT_EQ(tree.FindNode(1, 2)->parent, tree.FindNode(0, 1));
    EXPECT_EQ(tree.FindNode(0, 2)->nextSibling, tree.FindNode(1, 2));
    EXPECT_EQ(tree.FindNode(2, 1)->parent, tree.FindNode(0, 0));
    EXPECT_EQ(tree.FindNode(3, 0)->previousSibling, tree.FindNode(0, 0));
    EXPECT_EQ(tree.FindNode(1, 0), nullptr);
    // Rows are added in order and levels one below another.
    EXPECT_EQ(tree.AddNode(5, 0, 0, 0), nullptr);
    EXPECT_EQ(tree.AddNode(3, 2, 0, 0), nullptr);  // the row has that level
    EXPECT_EQ(tree.AddNode(4, 3, 0, 0), nullptr);  // beyond the detail level
}

TEST_F(TreeNodesTest, ExpandCollapseAndShownRows)
{
    EXPECT_EQ(tree.Collapse(0, 2), 0);  // the detail level does not collapse
    EXPECT_EQ(tree.Collapse(1, 1), 1);  // the group node above row 1
    EXPECT_EQ(tree.IsRowShown(1), 0);
    EXPECT_EQ(tree.IsNodeShown(0, 1), 1);
    EXPECT_EQ(tree.IsNodeShown(0, 2), 0);
    EXPECT_EQ(tree.IsRowShown(2), 1);
    int expanded = -1;
    EXPECT_EQ(tree.IsExpanded(1, 1, &expanded), 1);
    EXPECT_EQ(expanded, 0);

    EXPECT_EQ(tree.CollapseAll(), 1);
    EXPECT_EQ(tree.IsCollapsed(0, 2), 0);  // detail nodes stay expanded
    EXPECT_EQ(tree.IsRowShown(2), 0);
    EXPECT_EQ(tree.ExpandSubtree(0, 0), 1);
    EXPECT_EQ(tree.IsRowShown(2), 1);
    EXPECT_EQ(tree.IsRowShown(3), 1);  // a top node is always shown
    EXPECT_EQ(tree.CollapseLevel(0), 1);
    EXPECT_EQ(tree.IsRowShown(2), 0);
    EXPECT_EQ(tree.CollapseLevel(2), 0);
    EXPECT_EQ(tree.ExpandAll(), 1);
    EXPECT_EQ(tree.IsRowShown(2), 1);
}

TEST_F(TreeNodesTest, NewNodesStartCollapsedFromTheDefaultLevel)
{
    RFTreeRecord shallow{};
    shallow.expandToLevel = 1;  // "defaultexpandtolevel" 2
    RFTree t{nullptr, &shallow, 2};
    ASSERT_NE(t.AddNode(0, 0, 0, 0), nullptr);
    ASSERT_NE(t.AddNode(0, 1, 0, 0), nullptr);
    ASSERT_NE(t.AddNode(0, 2, 0, 0), nullptr);
    EXPECT_EQ(t.IsCollapsed(0, 0), 0);
    EXPECT_EQ(t.IsCollapsed(0, 1), 1);
    EXPECT_EQ(t.IsCollapsed(0, 2), 0);
}

TEST_F(TreeNodesTest, SelectionMovesOverShownNodes)
{
    EXPECT_EQ(tree.SelectNext(), 0);     // nothing selected yet
    ASSERT_EQ(tree.Select(0, 2, 1), 1);  // the detail level may be selected
    EXPECT_TRUE(tree.IsSelectedNode(0, 2));
    ASSERT_EQ(tree.SelectNext(), 1);
    EXPECT_TRUE(tree.IsSelectedNode(1, 2));
    ASSERT_EQ(tree.SelectPrevious(), 1);
    EXPECT_TRUE(tree.IsSelectedNode(0, 2));
    ASSERT_EQ(tree.SelectPrevious(), 1);
    EXPECT_TRUE(tree.IsSelectedNode(0, 1));
    // A collapsed group is stepped over as one node.
    tree.Collapse(2, 1);
    ASSERT_EQ(tree.Select(2, 1, 1), 1);
    ASSERT_EQ(tree.SelectNext(), 1);
    EXPECT_TRUE(tree.IsSelectedNode(3, 0));
    ASSERT_EQ(tree.Select(3, 2, 1), 1);
    EXPECT_EQ(tree.SelectNext(), 0);  // the last shown node
    EXPECT_EQ(tree.Select(3, 2, 0), 1);
    EXPECT_EQ(tree.Selected(), nullptr);
    tree.FreeNodes();
    EXPECT_EQ(tree.FindNode(0, 0), nullptr);
}

TEST_F(TreeNodesTest, HeaderHeightsAndShownDepthFollowTheCollapsedNodes)
{
    // Every node has header height 5; row 0 holds levels 0, 1 and 2.
    EXPECT_EQ(tree.RowHeaderHeight(0, false), 10);
    EXPECT_EQ(tree.RowHeaderHeight(0, true), 15);
    EXPECT_EQ(tree.RowHeaderHeight(1, false), 0);  // its top node is a detail node
    EXPECT_EQ(tree.RowHeaderHeight(1, true), 5);
    EXPECT_EQ(tree.RowShownToLevel(0, 1), 0);  // shown down to the detail level
    EXPECT_EQ(tree.RowShownToLevel(0, 2), 1);

    tree.Collapse(0, 1);
    EXPECT_EQ(tree.RowHeaderHeight(0, true), 10);  // stops at the collapsed node
    EXPECT_EQ(tree.RowHeaderHeight(1, true), 0);   // hidden
    EXPECT_EQ(tree.NodeHeaderHeight(0, 2), 0);
    EXPECT_EQ(tree.NodeHeaderHeight(0, 1), 5);
    EXPECT_EQ(tree.RowShownToLevel(1, 1), 1);
    EXPECT_EQ(tree.RowShownToLevel(1, 0), 0);
    tree.Collapse(0, 0);  // the outermost collapsed node decides
    EXPECT_EQ(tree.RowShownToLevel(1, 0), 1);
    EXPECT_EQ(tree.RowShownToLevel(9, 2), 0);
}

TEST_F(TreeNodesTest, StateIconsAreNineByNineBoxesLoadedOnce)
{
    HBITMAP plus = tree.StateIcon(1);
    HBITMAP minus = tree.StateIcon(0);
    ASSERT_NE(plus, nullptr);
    ASSERT_NE(minus, nullptr);
    EXPECT_NE(plus, minus);
    EXPECT_EQ(tree.StateIcon(1), plus);
    BITMAP info{};
    ASSERT_NE(GetObjectW(plus, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 9);
    EXPECT_EQ(info.bmHeight, 9);
    // The centre shows the bar of both boxes; the plus box also the stem.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, plus);
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 2), RGB(0, 0, 0));
    SelectObject(dc, minus);
    EXPECT_NE(GetPixel(dc, 4, 2), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    tree.FreeNodes();  // gives the bitmaps back with the nodes
    EXPECT_NE(tree.StateIcon(1), nullptr);
}

TEST(TreeIndent, LevelIndentAndIconColumnFollowTheZoom)
{
    RFTreeRecord record{};
    record.indent = 18;
    RFReportRecord report{};
    report.units = 1;  // pixels
    report.logPixelsX = report.logPixelsY = 96;
    EXPECT_EQ(rfTreeIndentPixels(&report, 2), 0);  // no tree
    report.tree = &record;
    report.zoom = 100;
    EXPECT_EQ(rfScalePixelsByZoom(&report, 16), 16);
    EXPECT_EQ(rfTreeIndentPixels(&report, 2), 2 * 18 + 32);
    record.showNodeIcon = 1;
    EXPECT_EQ(rfTreeIndentPixels(&report, 2), 3 * 18 + 32);
    report.zoom = 200;
    EXPECT_EQ(rfScalePixelsByZoom(&report, 16), 32);
    EXPECT_EQ(rfScalePixelsByZoomY(&report, 9), 18);
    // Printing does not change a size meant for the screen at zoom 100.
    report.zoom = 100;
    report.stateA |= RF_A_PRINTING;
    EXPECT_EQ(rfScalePixelsByZoom(&report, 16), 16);
}

}  // namespace
