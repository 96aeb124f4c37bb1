// Clicks on a report window's tree presentation: the expand and collapse
// buttons and the selection of nodes, with the events the host hears and
// may refuse.

#include <algorithm>
#include <vector>

#include "engine/base/clause_keywords.h"
#include "engine/base/row_record.h"
#include "engine/data/row_positions.h"
#include "engine/expr/window_coords.h"
#include "engine/model/report_object.h"
#include "engine/model/tree.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::host;
using window_fixture::ReportWindowTest;

// Six rows of 20 pixels in two groups of three (g 0 and 1), each group
// with a 16-pixel header, under a 40-pixel header; the detail's column n is
// a tab stop.
std::u16string treeReport(const std::u16string& options = u"")
{
    return u"release 11;\r\nreportflow(units=1 processing=0)\r\n"
           u"header(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
           u"table(column=(type=number name=g dbname=\"g\") column=(type=number name=n "
           u"dbname=\"n\"))\r\n"
           u"group(level=1 header.height=16 trailer.height=0 by=(\"g\"))\r\n"
           u"column(band=detail id=2 x=\"100\" y=\"1\" width=\"40\" height=\"18\" name=n "
           u"tabsequence=1)\r\n"
           u"tree(type=1 indent=20 showconnectlines=yes defaultexpandtolevel=2 " +
        options +
        u")\r\n"
        u"data(0, 1, 0, 2, 0, 3, 1, 4, 1, 5, 1, 6,)\r\n";
}

class TreeClicksTest : public ReportWindowTest {
protected:
    static RFTree* treeOf(HWND w)
    {
        return static_cast<RFTree*>(rfReportOfWindow(w)->object->Part(RF_CLAUSE_TREE));
    }
    static void click(HWND w, int x, int y)
    {
        SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // The centre of a group node's button, where the painter draws it.
    static POINT buttonOf(HWND w, int32_t row)
    {
        POINT p{};
        int32_t x = 0, y = 0;
        rfTreeNodeGeometry(rfReportOfWindow(w), treeOf(w)->FindNode(row, 0), 0, &x, &y);
        p.x = x;
        p.y = y;
        return p;
    }
    // The tree events the host saw, in order.
    static std::vector<int32_t> treeEvents()
    {
        std::vector<int32_t> seen;
        for (int32_t code : host().events)
            if (code >= 3073 && code <= 3078)
                seen.push_back(code);
        return seen;
    }
    // A y of the detail's layout in the window.
    static int windowY(HWND w, int32_t y)
    {
        RFReportRecord* r = rfReportOfWindow(w);
        return rfToWindowY(r, r->detail, y, true);
    }
    static int32_t rowHeight(HWND w, int32_t row)
    {
        const RFLayoutEntry* entry = rfLayoutEntryOf(rfReportOfWindow(w), row);
        return entry ? entry->height : -1;
    }
};

TEST_F(TreeClicksTest, AButtonCollapsesAndExpandsItsNode)
{
    HWND w = open(treeReport());
    ASSERT_NE(w, nullptr);
    RFTree* tree = treeOf(w);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(rowHeight(w, 1), 20);
    std::vector<intptr_t> args;
    host().answer = [&](int32_t code, HWND from) {
        if (code == 3074)
            args.assign(rfGetEventArgs(from, nullptr), rfGetEventArgs(from, nullptr) + 2);
        return 0;
    };
    const POINT first = buttonOf(w, 0);
    click(w, first.x, first.y);
    EXPECT_EQ(treeEvents(), (std::vector<int32_t>{3074, 3076}));
    EXPECT_EQ(args, (std::vector<intptr_t>{1, 1})) << "row and level from 1";
    EXPECT_EQ(tree->IsCollapsed(0, 0), 1);
    EXPECT_EQ(rowHeight(w, 1), 0) << "laid out again: the group's rows are hidden";
    EXPECT_GT(rowHeight(w, 3), 0);

    // The second group's button sits where the layout moved it.
    host().events.clear();
    const POINT second = buttonOf(w, 3);
    click(w, second.x, second.y);
    EXPECT_EQ(treeEvents(), (std::vector<int32_t>{3074, 3076}));
    EXPECT_EQ(tree->IsCollapsed(3, 0), 1);

    // A host that refuses the expansion keeps the node collapsed.
    host().events.clear();
    host().answer = [](int32_t code, HWND) { return code == 3073 ? 1 : 0; };
    click(w, first.x, first.y);
    EXPECT_EQ(treeEvents(), (std::vector<int32_t>{3073}));
    EXPECT_EQ(tree->IsCollapsed(0, 0), 1);
    host().answer = nullptr;
    host().events.clear();
    click(w, first.x, first.y);
    EXPECT_EQ(treeEvents(), (std::vector<int32_t>{3073, 3075}));
    EXPECT_EQ(tree->IsCollapsed(0, 0), 0);
    EXPECT_EQ(rowHeight(w, 1), 20);
}

TEST_F(TreeClicksTest, AClickInANodesRowsSelectsItWhenTheTreeAllowsIt)
{
    HWND w = open(treeReport(u"selectnodebymouse=yes"));
    ASSERT_NE(w, nullptr);
    RFTree* tree = treeOf(w);
    ASSERT_NE(tree, nullptr);
    // The second group's header, right of the button and the column.
    const int32_t header = windowY(w, tree->FindNode(3, 0)->y) + 8;
    click(w, 200, header);
    EXPECT_EQ(treeEvents(), (std::vector<int32_t>{3077, 3078}));
    EXPECT_TRUE(tree->IsSelectedNode(3, 0));
    EXPECT_EQ(SendMessageW(w, 1313, 0, 0), 4) << "the current row moved to the node's row";

    // A refused selection changes nothing.
    host().events.clear();
    host().answer = [](int32_t code, HWND) { return code == 3077 ? 1 : 0; };
    click(w, 200, windowY(w, tree->FindNode(0, 0)->y) + 8);
    EXPECT_EQ(treeEvents(), (std::vector<int32_t>{3077}));
    EXPECT_TRUE(tree->IsSelectedNode(3, 0));
    host().answer = nullptr;

    // A click that focuses a column takes the selection off the tree.
    host().events.clear();
    click(w, 110, windowY(w, tree->FindNode(1, 1)->y) + 5);
    EXPECT_EQ(SendMessageW(w, 1313, 0, 0), 2);
    EXPECT_EQ(tree->Selected(), nullptr);
    EXPECT_TRUE(treeEvents().empty());
}

TEST_F(TreeClicksTest, WithoutTheOptionClicksSelectNoNode)
{
    HWND w = open(treeReport());
    ASSERT_NE(w, nullptr);
    RFTree* tree = treeOf(w);
    ASSERT_NE(tree, nullptr);
    click(w, 200, windowY(w, tree->FindNode(3, 0)->y) + 8);
    EXPECT_TRUE(treeEvents().empty());
    EXPECT_EQ(tree->Selected(), nullptr);
}

}  // namespace
