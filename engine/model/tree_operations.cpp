// The report object's tree operations: each wraps one operation of the tree
// between the host's cancellable "before" event and its "after" event, and
// shows the report again.  Rows and levels count from 1 here and from 0 in
// the tree.

#include "engine/base/host_events.h"
#include "engine/base/rendering_engine.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "engine/model/tree.h"
#include "platform/window/paint.h"

namespace {

constexpr int32_t kNoTree = -16;
constexpr int32_t kTreeFailed = -5;

// The tree object when the report has a tree presentation.
RFTree* presentation(RFReportflow* report)
{
    auto* tree = static_cast<RFTree*>(report->Part(RF_CLAUSE_TREE));
    return tree && tree->Record() ? tree : nullptr;
}

int32_t sendEvent(RFReportflow* report, int32_t event, int32_t row, int32_t level)
{
    RFHostEvents* events = report->HostEvents();
    return events ? events->Send(event, row, level) : 0;
}

// One expand or collapse: the before event (a cancel changes nothing), the
// tree operation, the report shown again, the after event.
template <typename Operation>
int32_t changeNodes(
    RFReportflow* report, bool expand, int32_t row, int32_t level, Operation operation)
{
    RFTree* tree = presentation(report);
    if (!tree)
        return kNoTree;
    int go = expand ? report->NotifyTreeNodeExpanding(row, level)
                    : report->NotifyTreeNodeCollapsing(row, level);
    if (!go)
        return 0;
    int result = operation(tree);
    if (!result)
        return kTreeFailed;
    report->TreeChanged();
    if (expand)
        report->NotifyTreeNodeExpanded(row, level);
    else
        report->NotifyTreeNodeCollapsed(row, level);
    return result;
}

// Repaints the rows of the selection before and after a change: the report
// window is invalidated once, whether one row or two changed.
void repaintSelection(RFReportflow* report, const RFTreeNode* before, const RFTreeNode* after)
{
    if (before || after)
        rfInvalidateReport(report->Record(), nullptr, TRUE);
}

}  // namespace

int RFReportflow::NotifyTreeNodeExpanding(int32_t row, int32_t level)
{
    return sendEvent(this, RF_EVENT_TREE_EXPANDING, row, level) ? 0 : 1;
}

int RFReportflow::NotifyTreeNodeCollapsing(int32_t row, int32_t level)
{
    return sendEvent(this, RF_EVENT_TREE_COLLAPSING, row, level) ? 0 : 1;
}

int RFReportflow::NotifyTreeNodeSelecting(int32_t row, int32_t level)
{
    return sendEvent(this, RF_EVENT_TREE_SELECTING, row, level) ? 0 : 1;
}

void RFReportflow::NotifyTreeNodeExpanded(int32_t row, int32_t level)
{
    sendEvent(this, RF_EVENT_TREE_EXPANDED, row, level);
}

void RFReportflow::NotifyTreeNodeCollapsed(int32_t row, int32_t level)
{
    sendEvent(this, RF_EVENT_TREE_COLLAPSED, row, level);
}

void RFReportflow::NotifyTreeNodeSelected(int32_t row, int32_t level)
{
    sendEvent(this, RF_EVENT_TREE_SELECTED, row, level);
}

void RFReportflow::TreeChanged() { rfInvalidateReport(Record(), nullptr, TRUE); }

int32_t RFReportflow::TreeExpand(int32_t row, int32_t level)
{
    return changeNodes(
        this, true, row, level, [&](RFTree* t) { return t->Expand(row - 1, level - 1); });
}

int32_t RFReportflow::TreeCollapse(int32_t row, int32_t level)
{
    return changeNodes(
        this, false, row, level, [&](RFTree* t) { return t->Collapse(row - 1, level - 1); });
}

int32_t RFReportflow::TreeExpandAll()
{
    return changeNodes(this, true, -1, -1, [](RFTree* t) { return t->ExpandAll(); });
}

int32_t RFReportflow::TreeCollapseAll()
{
    return changeNodes(this, false, -1, -1, [](RFTree* t) { return t->CollapseAll(); });
}

int32_t RFReportflow::TreeExpandSubtree(int32_t row, int32_t level)
{
    return changeNodes(
        this, true, row, level, [&](RFTree* t) { return t->ExpandSubtree(row - 1, level - 1); });
}

int32_t RFReportflow::TreeCollapseSubtree(int32_t row, int32_t level)
{
    return changeNodes(
        this, false, row, level, [&](RFTree* t) { return t->CollapseSubtree(row - 1, level - 1); });
}

int32_t RFReportflow::TreeExpandLevel(int32_t level)
{
    return changeNodes(this, true, -1, level, [&](RFTree* t) { return t->ExpandLevel(level - 1); });
}

int32_t RFReportflow::TreeCollapseLevel(int32_t level)
{
    return changeNodes(
        this, false, -1, level, [&](RFTree* t) { return t->CollapseLevel(level - 1); });
}

int32_t RFReportflow::TreeIsExpanded(int32_t row, int32_t level, int* expanded)
{
    RFTree* tree = presentation(this);
    if (!tree)
        return kNoTree;
    return tree->IsExpanded(row - 1, level - 1, expanded) ? 0 : kTreeFailed;
}

int32_t RFReportflow::TreeSelectNode(int32_t row, int32_t level, int select)
{
    RFTree* tree = presentation(this);
    if (!tree)
        return kNoTree;
    RFTreeNode* before = tree->Selected();
    if (select && !NotifyTreeNodeSelecting(row, level))
        return 0;
    int result = tree->Select(row - 1, level - 1, select);
    if (!result)
        return kTreeFailed;
    if (select)
        NotifyTreeNodeSelected(row, level);
    repaintSelection(this, before, tree->Selected());
    return result;
}

namespace {

// Moves the selection to the next or previous shown node, with the host's
// events; nothing happens without a selection or a node to move to.
int32_t moveSelection(RFReportflow* report, bool forward)
{
    RFTree* tree = presentation(report);
    if (!tree)
        return kNoTree;
    RFTreeNode* before = tree->Selected();
    RFTreeNode* target = !before ? nullptr
        : forward                ? tree->NextShown(before)
                                 : tree->PreviousShown(before);
    if (!target || target == before)
        return 0;
    if (!report->NotifyTreeNodeSelecting(target->row + 1, target->level + 1))
        return 0;
    if (!(forward ? tree->SelectNext() : tree->SelectPrevious()))
        return 0;
    RFTreeNode* after = tree->Selected();
    report->NotifyTreeNodeSelected(after->row + 1, after->level + 1);
    repaintSelection(report, before, after);
    return 1;
}

}  // namespace

int32_t RFReportflow::TreeSelectNext() { return moveSelection(this, true); }

int32_t RFReportflow::TreeSelectPrevious() { return moveSelection(this, false); }
