// The tree's nodes: one chain per row with each node's expanded or
// collapsed state, expand and collapse, and the selected node.

#include <utility>
#include <vector>

#include "engine/model/tree.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resource_name.h"
#include "runtime/memory/heap.h"

// Because this is noexcept, a null result makes the new expression yield null without constructing
// a node. The null test in AddNode depends on that.
void* RFTreeNode::operator new(size_t size) noexcept
{
    static const VxTypeRecord record{
        "RFTreeNode", "RFTreeNode::new", "RFTreeNode::delete", __FILE__, __LINE__};
    return VxHeap_alloc(size, &record, nullptr);
}

void RFTreeNode::operator delete(void* block) noexcept { VxHeap_free(block); }

// The row heads and the selection are plain pointers into the nodes that owned_ holds, so they
// must be dropped together with it.
void RFTree::FreeNodes()
{
    nodes_.clear();
    owned_.clear();
    rowCount_ = 0;
    selected_ = nullptr;
    for (vx::gdi::GdiObject<HBITMAP>& icon : icons_)
        icon.reset();
}

// Rows are built in order: a row is either the next new one or an existing one that grows at its
// end. Null means that the position is out of range, already taken or not connected to the tree,
// or that memory ran out.
RFTreeNode* RFTree::AddNode(int32_t row, int32_t level, int32_t y, int32_t headerHeight)
{
    if (row < 0 || row > rowCount_ || level < 0 || level > detailLevel_ || FindNode(row, level))
        return nullptr;
    RFTreeNode* last = nullptr;
    if (row < rowCount_)
        for (last = nodes_[row]; last && last->nextInRow; last = last->nextInRow) {
        }
    // A row's chain goes down one level at a time, so after level 1 only level 2 can follow.
    if (last && level != last->level + 1)
        return nullptr;
    RFTreeNode* q = nullptr;
    if (!last && row > 0) {
        // Place the new top node against the previous row's nodes.
        q = nodes_[row - 1];
        // The previous row starts higher up. If it is a lone node one level above, it becomes the
        // parent. Otherwise its chain must hold a node of the same level to be the sibling: after
        // a row with levels 0, 1 and 2, a new top at level 1 joins the level 1 node.
        if (q->level < level) {
            if (!(level == q->level + 1 && !q->nextInRow)) {
                while (q && q->level != level)
                    q = q->nextInRow;
                if (!q)
                    return nullptr;
            }
        } else if (q->level > level) {
            // The previous row starts deeper, so the sibling is among its ancestors, which may
            // have begun on earlier rows. After a row holding only a level 2 detail, a new level 0
            // node climbs two parents to find it.
            while (q && q->level != level)
                q = q->parent;
            if (!q)
                return nullptr;
        }
    }
    // Nothing in the tree has been touched up to here, so each refusal above leaves it as it was.
    RFOwner<RFTreeNode> made(new RFTreeNode{});
    if (!made)
        return nullptr;
    RFTreeNode* node = made.get();
    node->y = y;
    node->level = level;
    node->headerHeight = headerHeight;
    node->row = row;
    // With expandToLevel 1 and detail level 3, nodes of levels 1 and 2 start collapsed, while
    // levels 0 and 3 start open.
    node->collapsed = record_ && level >= record_->expandToLevel && level != detailLevel_ ? 1 : 0;
    owned_.push_back(std::move(made));
    if (row == rowCount_) {
        nodes_.push_back(nullptr);
        ++rowCount_;
    }
    if (last) {
        last->nextInRow = node;
        last->firstChild = node;
        node->parent = last;
    } else if (!q) {
        // Only the first node of row 0 gets here, and it has neither parent nor sibling.
        nodes_[row] = node;
    } else if (q->level < level) {
        // The previous row ends one level above: the new node is its child.
        q->firstChild = node;
        node->parent = q;
        nodes_[row] = node;
    } else {
        node->nextSibling = q->nextSibling;
        if (q->nextSibling)
            q->nextSibling->previousSibling = node;
        q->nextSibling = node;
        node->previousSibling = q;
        node->parent = q->parent;
        nodes_[row] = node;
    }
    return node;
}

// This finds only nodes that begin on the row. A group that began on an earlier row and still
// covers this one is found by GroupNode instead.
RFTreeNode* RFTree::FindNode(int32_t row, int32_t level) const
{
    if (row < 0 || row >= rowCount_)
        return nullptr;
    for (RFTreeNode* node = nodes_[row]; node; node = node->nextInRow)
        if (node->level == level)
            return node;
    return nullptr;
}

// The node's own flag is not looked at: collapsing hides what lies below a node, not the node.
bool RFTree::Shown(const RFTreeNode* node) const
{
    if (!node)
        return false;
    for (const RFTreeNode* p = node->parent; p; p = p->parent)
        if (p->collapsed)
            return false;
    return true;
}

int RFTree::IsNodeShown(int32_t row, int32_t level) const
{
    return Shown(FindNode(row, level)) ? 1 : 0;
}

int RFTree::IsRowShown(int32_t row) const
{
    return row >= 0 && row < rowCount_ && Shown(nodes_[row]) ? 1 : 0;
}

int RFTree::IsCollapsed(int32_t row, int32_t level) const
{
    RFTreeNode* node = FindNode(row, level);
    return node ? node->collapsed : 0;
}

void RFTree::SetCollapsed(int32_t row, int32_t level, int32_t value)
{
    if (RFTreeNode* node = FindNode(row, level))
        node->collapsed = value;
}

// The climb starts at the row's detail node, so any row of a group can name it, even when the
// group began several rows earlier. A row without a detail node gives null, and so does the detail
// level itself.
RFTreeNode* RFTree::GroupNode(int32_t row, int32_t level) const
{
    if (level < 0 || level >= detailLevel_)
        return nullptr;
    RFTreeNode* node = FindNode(row, detailLevel_);
    while (node && node->level != level)
        node = node->parent;
    return node;
}

int RFTree::Expand(int32_t row, int32_t level)
{
    RFTreeNode* node = GroupNode(row, level);
    if (!node)
        return 0;
    node->collapsed = 0;
    return 1;
}

int RFTree::Collapse(int32_t row, int32_t level)
{
    RFTreeNode* node = GroupNode(row, level);
    if (!node)
        return 0;
    node->collapsed = 1;
    return 1;
}

int RFTree::ExpandAll()
{
    for (int32_t row = 0; row < rowCount_; ++row)
        for (RFTreeNode* node = nodes_[row]; node; node = node->nextInRow)
            node->collapsed = 0;
    return 1;
}

int RFTree::CollapseAll()
{
    for (int32_t row = 0; row < rowCount_; ++row)
        for (RFTreeNode* node = nodes_[row]; node; node = node->nextInRow)
            if (node->level != detailLevel_)
                node->collapsed = 1;
    return 1;
}

// The node itself is changed but its siblings are not, since only child lists are followed. With
// keepDetail, nodes of the detail level keep their flag.
void RFTree::SetSubtree(RFTreeNode* node, int32_t collapsed, bool keepDetail, int32_t detail)
{
    // An explicit stack: subtrees may be as deep as the rows are many.
    std::vector<RFTreeNode*> pending{node};
    while (!pending.empty()) {
        RFTreeNode* n = pending.back();
        pending.pop_back();
        if (!(keepDetail && n->level == detail))
            n->collapsed = collapsed;
        for (RFTreeNode* c = n->firstChild; c; c = c->nextSibling)
            pending.push_back(c);
    }
}

int RFTree::ExpandSubtree(int32_t row, int32_t level)
{
    RFTreeNode* node = GroupNode(row, level);
    if (!node)
        return 0;
    SetSubtree(node, 0, false, detailLevel_);
    return 1;
}

int RFTree::CollapseSubtree(int32_t row, int32_t level)
{
    RFTreeNode* node = GroupNode(row, level);
    if (!node)
        return 0;
    SetSubtree(node, 1, true, detailLevel_);
    return 1;
}

int RFTree::ExpandLevel(int32_t level)
{
    if (level < 0 || level >= detailLevel_)
        return 0;
    // Each group node stands in the chain of exactly one row, so FindNode meets every node of the
    // level once.
    for (int32_t row = 0; row < rowCount_; ++row)
        if (RFTreeNode* node = FindNode(row, level))
            node->collapsed = 0;
    return 1;
}

int RFTree::CollapseLevel(int32_t level)
{
    if (level < 0 || level >= detailLevel_)
        return 0;
    for (int32_t row = 0; row < rowCount_; ++row)
        if (RFTreeNode* node = FindNode(row, level))
            node->collapsed = 1;
    return 1;
}

int RFTree::IsExpanded(int32_t row, int32_t level, int* expanded) const
{
    RFTreeNode* node = GroupNode(row, level);
    if (!node)
        return 0;
    *expanded = node->collapsed ? 0 : 1;
    return 1;
}

// Clearing a node that is not the selected one leaves the selection alone and still returns 1. A
// return of 0 means that there is no such node.
int RFTree::Select(int32_t row, int32_t level, int flag)
{
    if (level < 0 || level > detailLevel_)
        return 0;
    RFTreeNode* node = FindNode(row, level);
    if (!node)
        return 0;
    if (flag)
        selected_ = node;
    else if (selected_ == node)
        selected_ = nullptr;
    return 1;
}

bool RFTree::IsSelectedNode(int32_t row, int32_t level) const
{
    return selected_ && selected_->row == row && selected_->level == level;
}

RFTreeNode* RFTree::NextShown(RFTreeNode* node) const
{
    if (!Shown(node))
        return nullptr;
    if (!node->collapsed && node->firstChild)
        return node->firstChild;
    // With no open child, the next node is the nearest following sibling of the node or of an
    // ancestor. It is shown as well, because every ancestor of a shown node is expanded.
    for (RFTreeNode* n = node; n; n = n->parent)
        if (n->nextSibling)
            return n->nextSibling;
    return nullptr;
}

RFTreeNode* RFTree::PreviousShown(RFTreeNode* node) const
{
    if (!Shown(node))
        return nullptr;
    if (node->parent && node->parent->row == node->row)
        return node->parent;
    if (node->row <= 0)
        return nullptr;
    // The deepest shown node of the previous row.
    RFTreeNode* top = nodes_[node->row - 1];
    // The previous row may lie inside a collapsed group. The climb then ends at that group's own
    // node, and since it is collapsed the loop below does not go down again.
    while (top && !Shown(top))
        top = top->parent;
    RFTreeNode* deepest = top;
    for (RFTreeNode* n = top; n && !n->collapsed && n->nextInRow; n = n->nextInRow)
        deepest = n->nextInRow;
    return deepest;
}

int RFTree::SelectNext()
{
    RFTreeNode* next = selected_ ? NextShown(selected_) : nullptr;
    if (!next)
        return 0;
    selected_ = next;
    return 1;
}

int RFTree::SelectPrevious()
{
    RFTreeNode* previous = selected_ ? PreviousShown(selected_) : nullptr;
    if (!previous)
        return 0;
    selected_ = previous;
    return 1;
}

// The bitmap stays owned by icons_ and lives until FreeNodes, so callers must not delete it. A
// failed load leaves the slot empty and is tried again on the next call.
HBITMAP RFTree::StateIcon(int32_t state)
{
    int index = state ? 1 : 0;
    if (!icons_[index]) {
        // The boxes of the newer look on systems that have it (NT 5.1 on).
        OSVERSIONINFOW version{};
        version.dwOSVersionInfoSize = sizeof version;
        bool newer =
            GetVersionExW(&version) && version.dwMajorVersion == 5 && version.dwMinorVersion > 0;
        WORD id = newer ? (index ? 32 : 31) : (index ? 29 : 28);
        icons_[index].reset(static_cast<HBITMAP>(
            LoadImageW(nullptr, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
    }
    return icons_[index].get();
}
