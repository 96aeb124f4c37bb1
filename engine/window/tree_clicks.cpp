// Clicks on the tree presentation: a click on a node's expand or collapse
// button toggles the node; a click elsewhere in a node's rows selects the
// node when the tree lets the mouse select nodes.  The host may refuse
// each step; it hears of each one done.

#include <algorithm>

#include "engine/base/band_record.h"
#include "engine/base/clause_keywords.h"
#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/expr/window_coords.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/model/tree.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_service.h"
#include "engine/window/window_hooks.h"
#include "platform/window/paint.h"

namespace {

// The report's tree when it shows one with levels.
RFTree* treeOf(RFReportflow* report)
{
    auto* tree = report ? static_cast<RFTree*>(report->Part(RF_CLAUSE_TREE)) : nullptr;
    return tree && tree->Record() && tree->LevelCount() > 0 ? tree : nullptr;
}

// Calls `visit` for every shown node of the rows on the screen, row by
// row and outer levels first, until it answers true; that node, or null.
template <typename Visit>
RFTreeNode* findShownNode(RFReportRecord* report, RFTree* tree, Visit visit)
{
    const RFOutputState* output = report->output;
    if (!output || output->firstVisibleRow < 0)
        return nullptr;
    const int32_t last = std::min(output->lastVisibleRow + 1, tree->RowCount() - 1);
    for (int32_t row = output->firstVisibleRow; row <= last; ++row) {
        for (int32_t level = 0; level <= tree->LevelCount(); ++level) {
            RFTreeNode* node = tree->FindNode(row, level);
            if (!node)
                continue;
            if (!tree->IsNodeShown(row, level))
                break;
            if (visit(node))
                return node;
        }
    }
    return nullptr;
}

}  // namespace

bool RFReportflowCtrl::TreeButtonClick(int32_t x, int32_t y)
{
    RFReportRecord* r = record_;
    RFTree* tree = treeOf(report_);
    if (!tree || (r->stateA & RF_A_PRINT_PREVIEW))
        return false;
    const int32_t pane = rfPaneAtX(r, x);
    const int32_t b = rfScalePixelsByZoom(r, RF_TREE_BUTTON_PIXELS);
    // The button is drawn b by b pixels centred on the node's connector
    // point; the detail level has none.
    RFTreeNode* node = findShownNode(r, tree, [&](RFTreeNode* n) {
        if (n->level == tree->LevelCount())
            return false;
        int32_t cx = 0, cy = 0;
        rfTreeNodeGeometry(r, n, pane, &cx, &cy);
        return x >= cx - b / 2 && x < cx - b / 2 + b && y >= cy - b / 2 && y < cy - b / 2 + b;
    });
    if (!node)
        return false;
    const int32_t row = node->row, level = node->level;
    const bool expand = node->collapsed != 0;
    const int go = expand ? report_->NotifyTreeNodeExpanding(row + 1, level + 1)
                          : report_->NotifyTreeNodeCollapsing(row + 1, level + 1);
    if (!go)
        return true;
    if (expand)
        tree->Expand(row, level);
    else
        tree->Collapse(row, level);
    rfRelayoutReport(r);
    if (viewService_)
        viewService_->LayoutScrollBars(0);
    rfInvalidateReport(record_, nullptr, TRUE);
    if (expand)
        report_->NotifyTreeNodeExpanded(row + 1, level + 1);
    else
        report_->NotifyTreeNodeCollapsed(row + 1, level + 1);
    return true;
}

void RFReportflowCtrl::TreeNodeClick(int32_t y, bool columnFocused)
{
    RFReportRecord* r = record_;
    RFTree* tree = treeOf(report_);
    if (!tree || (r->stateA & RF_A_PRINT_PREVIEW))
        return;
    // A click that focused a column takes the selection off the tree.
    if (columnFocused) {
        if (RFTreeNode* selected = tree->Selected()) {
            tree->Select(selected->row, selected->level, 0);
            rfInvalidateReport(record_, nullptr, FALSE);
        }
        return;
    }
    const RFTreeOptions* options = tree->Record()->options;
    if (!options || !options->selectNodeByMouse || !r->detail)
        return;
    // The node whose rows hold the point: a group level's header, or the
    // detail level's row.
    const int32_t at = y - r->detail->area.top + r->vScrollPosition;
    RFTreeNode* node = findShownNode(r, tree, [&](RFTreeNode* n) {
        const int32_t height = n->level == tree->LevelCount() ? n->height : n->headerHeight;
        return at >= n->y && at < n->y + height;
    });
    if (!node || tree->IsSelectedNode(node->row, node->level))
        return;
    const int32_t row = node->row, level = node->level;
    if (!report_->NotifyTreeNodeSelecting(row + 1, level + 1))
        return;
    tree->Select(row, level, 1);
    rfInvalidateReport(record_, nullptr, FALSE);
    report_->NotifyTreeNodeSelected(row + 1, level + 1);
    if (row != r->focus.row)
        rfWindowMoveTo(r, row, 0);
}
