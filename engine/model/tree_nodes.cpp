// The tree's nodes: one chain per row with each node's expanded or
// collapsed state, expand and collapse, and the selected node.

#include <cstdlib>
#include <vector>

#include "engine/model/tree.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resource_name.h"

void RFTree::FreeNodes()
{
    for (int32_t row = 0; row < m_rowCount; ++row) {
        for (RFTreeNode* node = m_nodes[row]; node;) {
            RFTreeNode* next = node->nextInRow;
            delete node;
            node = next;
        }
    }
    std::free(m_nodes);
    m_nodes = nullptr;
    m_rowCount = 0;
    m_selected = nullptr;
    for (HBITMAP& icon : m_icons) {
        if (icon)
            DeleteObject(icon);
        icon = nullptr;
    }
}

RFTreeNode* RFTree::AddNode(int32_t row, int32_t level, int32_t y, int32_t headerHeight)
{
    if (row < 0 || row > m_rowCount || level < 0 || level > m_detailLevel || FindNode(row, level))
        return nullptr;
    RFTreeNode* last = nullptr;
    if (row < m_rowCount)
        for (last = m_nodes[row]; last && last->nextInRow; last = last->nextInRow) {
        }
    if (last && level != last->level + 1)
        return nullptr;
    RFTreeNode* q = nullptr;
    if (!last && row > 0) {
        // Place the new top node against the previous row's nodes.
        q = m_nodes[row - 1];
        if (q->level < level) {
            if (!(level == q->level + 1 && !q->nextInRow)) {
                while (q && q->level != level)
                    q = q->nextInRow;
                if (!q)
                    return nullptr;
            }
        } else if (q->level > level) {
            while (q && q->level != level)
                q = q->parent;
            if (!q)
                return nullptr;
        }
    }
    auto* node = new RFTreeNode{};
    node->y = y;
    node->level = level;
    node->headerHeight = headerHeight;
    node->row = row;
    node->collapsed =
        m_record && level >= m_record->expandToLevel && level != m_detailLevel ? 1 : 0;
    if (row == m_rowCount) {
        auto* grown = static_cast<RFTreeNode**>(
            std::realloc(m_nodes, sizeof(RFTreeNode*) * static_cast<size_t>(m_rowCount + 1)));
        if (!grown) {
            delete node;
            return nullptr;
        }
        m_nodes = grown;
        m_nodes[m_rowCount++] = nullptr;
    }
    if (last) {
        last->nextInRow = node;
        last->firstChild = node;
        node->parent = last;
    } else if (!q) {
        m_nodes[row] = node;
    } else if (q->level < level) {
        // The previous row ends one level above: the new node is its child.
        q->firstChild = node;
        node->parent = q;
        m_nodes[row] = node;
    } else {
        node->nextSibling = q->nextSibling;
        if (q->nextSibling)
            q->nextSibling->previousSibling = node;
        q->nextSibling = node;
        node->previousSibling = q;
        node->parent = q->parent;
        m_nodes[row] = node;
    }
    return node;
}

RFTreeNode* RFTree::FindNode(int32_t row, int32_t level) const
{
    if (row < 0 || row >= m_rowCount)
        return nullptr;
    for (RFTreeNode* node = m_nodes[row]; node; node = node->nextInRow)
        if (node->level == level)
            return node;
    return nullptr;
}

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
    return row >= 0 && row < m_rowCount && Shown(m_nodes[row]) ? 1 : 0;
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

RFTreeNode* RFTree::GroupNode(int32_t row, int32_t level) const
{
    if (level < 0 || level >= m_detailLevel)
        return nullptr;
    RFTreeNode* node = FindNode(row, m_detailLevel);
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
    for (int32_t row = 0; row < m_rowCount; ++row)
        for (RFTreeNode* node = m_nodes[row]; node; node = node->nextInRow)
            node->collapsed = 0;
    return 1;
}

int RFTree::CollapseAll()
{
    for (int32_t row = 0; row < m_rowCount; ++row)
        for (RFTreeNode* node = m_nodes[row]; node; node = node->nextInRow)
            if (node->level != m_detailLevel)
                node->collapsed = 1;
    return 1;
}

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
    SetSubtree(node, 0, false, m_detailLevel);
    return 1;
}

int RFTree::CollapseSubtree(int32_t row, int32_t level)
{
    RFTreeNode* node = GroupNode(row, level);
    if (!node)
        return 0;
    SetSubtree(node, 1, true, m_detailLevel);
    return 1;
}

int RFTree::ExpandLevel(int32_t level)
{
    if (level < 0 || level >= m_detailLevel)
        return 0;
    for (int32_t row = 0; row < m_rowCount; ++row)
        if (RFTreeNode* node = FindNode(row, level))
            node->collapsed = 0;
    return 1;
}

int RFTree::CollapseLevel(int32_t level)
{
    if (level < 0 || level >= m_detailLevel)
        return 0;
    for (int32_t row = 0; row < m_rowCount; ++row)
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

int RFTree::Select(int32_t row, int32_t level, int flag)
{
    if (level < 0 || level > m_detailLevel)
        return 0;
    RFTreeNode* node = FindNode(row, level);
    if (!node)
        return 0;
    if (flag)
        m_selected = node;
    else if (m_selected == node)
        m_selected = nullptr;
    return 1;
}

bool RFTree::IsSelectedNode(int32_t row, int32_t level) const
{
    return m_selected && m_selected->row == row && m_selected->level == level;
}

RFTreeNode* RFTree::NextShown(RFTreeNode* node) const
{
    if (!Shown(node))
        return nullptr;
    if (!node->collapsed && node->firstChild)
        return node->firstChild;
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
    RFTreeNode* top = m_nodes[node->row - 1];
    while (top && !Shown(top))
        top = top->parent;
    RFTreeNode* deepest = top;
    for (RFTreeNode* n = top; n && !n->collapsed && n->nextInRow; n = n->nextInRow)
        deepest = n->nextInRow;
    return deepest;
}

int RFTree::SelectNext()
{
    RFTreeNode* next = m_selected ? NextShown(m_selected) : nullptr;
    if (!next)
        return 0;
    m_selected = next;
    return 1;
}

int RFTree::SelectPrevious()
{
    RFTreeNode* previous = m_selected ? PreviousShown(m_selected) : nullptr;
    if (!previous)
        return 0;
    m_selected = previous;
    return 1;
}

HBITMAP RFTree::StateIcon(int32_t state)
{
    int index = state ? 1 : 0;
    if (!m_icons[index]) {
        // The boxes of the newer look on systems that have it (NT 5.1 on).
        OSVERSIONINFOW version{};
        version.dwOSVersionInfoSize = sizeof version;
        bool newer =
            GetVersionExW(&version) && version.dwMajorVersion == 5 && version.dwMinorVersion > 0;
        WORD id = newer ? (index ? 32 : 31) : (index ? 29 : 28);
        m_icons[index] = static_cast<HBITMAP>(
            LoadImageW(nullptr, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    }
    return m_icons[index];
}
