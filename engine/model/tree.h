#pragma once
// The tree presentation: a grouped report shown as an outline whose group
// levels expand and collapse.  The "tree(" clause fills the tree record; the
// RFTree object (made with every report object) answers Describe and Modify
// of "tree." attributes and writes the clause back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/heap_owner.h"
#include "engine/model/definition_object.h"
#include "platform/base/handles.h"
#include "platform/gdi/gdi_owners.h"

struct RFReportRecord;
struct RFValueCell;

struct RFTreeLevel {
    RFValueCell* expandedIcon;    // kind 37
    RFValueCell* collapsedIcon;   // kind 37
    RFValueCell* expandedColor;   // kind 36
    RFValueCell* collapsedColor;  // kind 36
    RFTreeLevel* next;
    RFTreeLevel* previous;
};

struct RFTreeOptions {
    int32_t selectNodeByMouse;
    int32_t rtolLayout;
};

struct RFTreeRecord {
    int32_t levelCount;
    int32_t showConnectLines;
    int32_t showLeafConnectLines;
    int32_t indent;  // report units per level
    int32_t showNodeIcon;
    RFTreeLevel* firstLevel;
    RFTreeLevel* lastLevel;
    int32_t type;  // 1: the tree levels are the report's groups
    RFTreeOptions* options;
    int32_t expandToLevel;  // "defaultexpandtolevel" minus 1, never below 0
    int16_t iconAlignMode;
};

// One node per row and level: a row's nodes form a chain from its top node
// down to its detail-level node; the parent of a row's top node is a node
// of an earlier row.
struct RFTreeNode {
    RFTreeNode* parent;
    RFTreeNode* nextSibling;
    RFTreeNode* firstChild;
    RFTreeNode* nextInRow;  // one level deeper in the same row
    RFTreeNode* previousSibling;
    int32_t y;       // pixels: the top of the node's row span, kept by the layout
    int32_t height;  // pixels: the height of the row span
    int32_t level;
    int32_t collapsed;
    int32_t headerHeight;
    int32_t row;

    // Nodes come from the engine's heap, held by the tree (RFOwner); null
    // when memory runs out.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

class RFTree : public RFVisualObject {
public:
    // `detailLevel` is the report's number of groups.
    RFTree(RFReportRecord* report, RFTreeRecord* record, int32_t detailLevel = 0);
    ~RFTree() override;

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;

    bool IsGroupTree() const { return record_ && record_->type == 1; }
    int32_t LevelCount() const { return detailLevel_; }
    // The rows that hold nodes.
    int32_t RowCount() const { return rowCount_; }
    RFTreeRecord* Record() const { return record_; }

    // Nodes; rows and levels count from 0.  Rows are added in order, top
    // level first; null when the node cannot be placed.
    RFTreeNode* AddNode(int32_t row, int32_t level, int32_t y, int32_t headerHeight);
    RFTreeNode* FindNode(int32_t row, int32_t level) const;
    int IsNodeShown(int32_t row, int32_t level) const;
    int IsRowShown(int32_t row) const;
    int IsCollapsed(int32_t row, int32_t level) const;
    void SetCollapsed(int32_t row, int32_t level, int32_t value);
    // 1 when the row's detail node exists and the level where the row is cut
    // off (that of the outermost collapsed node above it, else the detail
    // level) is `level` or a smaller number.
    int RowShownToLevel(int32_t row, int32_t level) const;
    // The header heights a row shows: its top node's and those of the next
    // nodes of its chain down to the first collapsed one (the detail node
    // only with `includeDetail`); 0 for a row that is not shown.
    int32_t RowHeaderHeight(int32_t row, bool includeDetail) const;
    // A node's header height, 0 when it is not shown.
    int32_t NodeHeaderHeight(int32_t row, int32_t level) const;
    void SetNodeY(int32_t row, int32_t level, int32_t y);
    // Each answers 1 when done, 0 for a row or level out of range or no node.
    int Expand(int32_t row, int32_t level);
    int Collapse(int32_t row, int32_t level);
    int ExpandAll();
    int CollapseAll();
    int ExpandSubtree(int32_t row, int32_t level);
    int CollapseSubtree(int32_t row, int32_t level);
    int ExpandLevel(int32_t level);
    int CollapseLevel(int32_t level);
    int IsExpanded(int32_t row, int32_t level, int* expanded) const;
    int Select(int32_t row, int32_t level, int flag);
    int SelectNext();
    int SelectPrevious();
    RFTreeNode* Selected() const { return selected_; }
    bool IsSelectedNode(int32_t row, int32_t level) const;
    // The next and previous shown node in row order, or null.
    RFTreeNode* NextShown(RFTreeNode* node) const;
    RFTreeNode* PreviousShown(RFTreeNode* node) const;
    // The bitmap of the state icon (the plus box for 1, collapsed; the
    // minus box for 0), loaded once per tree; null when it cannot be had.
    HBITMAP StateIcon(int32_t state);
    // Frees the nodes and the state icons and clears the selection.
    void FreeNodes();

private:
    bool Shown(const RFTreeNode* node) const;
    // The ancestor at `level` of the row's detail-level node.
    RFTreeNode* GroupNode(int32_t row, int32_t level) const;
    static void SetSubtree(RFTreeNode* node, int32_t collapsed, bool keepDetail, int32_t detail);

    int16_t DescribeLevel(RFParseContext* ctx, const WCHAR* attribute, RFTreeLevel* level);
    int16_t ModifyLevel(RFParseContext* ctx, const WCHAR* attribute, RFTreeLevel* level);
    // A "level.N.attr" or "leaf.attr" path: N and the attribute, or false.
    bool LevelPath(const WCHAR* path, int32_t* n, const WCHAR** attribute) const;

    RFReportRecord* report_;
    RFTreeRecord* record_;
    int32_t detailLevel_;
    int32_t rowCount_ = 0;
    std::vector<RFTreeNode*> nodes_;          // per row, its top node
    std::vector<RFOwner<RFTreeNode>> owned_;  // every node, in the order made
    RFTreeNode* selected_ = nullptr;
    std::array<vx::gdi::GdiObject<HBITMAP>, 2> icons_;
};

int rfParseTree(RFParseContext* ctx);

// Sizes of the tree's drawing in pixels at zoom 100: the expand and
// collapse button, the node picture, the margin.
inline constexpr int32_t RF_TREE_BUTTON_PIXELS = 9;
inline constexpr int32_t RF_TREE_PICTURE_PIXELS = 16;
inline constexpr int32_t RF_TREE_MARGIN_PIXELS = 4;

// A node's connector point in window pixels (the centre of its expand and
// collapse button), in the right pane of a split window with `rightPane`:
// x after the indent of the node's level, y within the node's row span as
// the tree's icon alignment says.
void rfTreeNodeGeometry(const RFReportRecord* report, const RFTreeNode* node, int32_t rightPane,
    int32_t* x, int32_t* y);
// The node's child point: x as for a node one level deeper, y as above.
void rfTreeLevelGeometry(const RFReportRecord* report, const RFTreeNode* node, int32_t rightPane,
    int32_t* x, int32_t* y);

// A size in pixels meant at zoom 100 on the screen, at the report's zoom.
int32_t rfScalePixelsByZoom(const RFReportRecord* report, int32_t pixels);
int32_t rfScalePixelsByZoomY(const RFReportRecord* report, int32_t pixels);
// The indent of a tree level (the indent per level times the level, one
// more with node icons, and the state-icon column); 0 without a tree.
int32_t rfTreeIndentPixels(const RFReportRecord* report, int32_t level);
int32_t rfTreeIndentUnits(const RFReportRecord* report, int32_t level);
void rfRegisterTree();
