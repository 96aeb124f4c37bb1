// What the layout and painting of a tree ask of it: which rows show down to
// which level, the header heights a row shows, and the indent of a level.

#include "engine/base/report_record.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/expr/window_coords.h"
#include "engine/model/tree.h"

namespace {

// Width of the state-icon column and of the gap after it, in pixels at zoom
// 100.
constexpr int32_t kIconColumnPixels = 16;

// The pixels become report units under the plain scale and come back as pixels under the real one.
// The real zoom, preview zoom and printing state therefore act only in the second conversion. The
// plain scale starts as a copy of the real one, so its other settings cancel out.
int32_t scaleByZoom(const RFReportRecord* report, int32_t pixels, bool across)
{
    RFUnitScale real = rfReportUnitScale(report);
    // Pixels meant at zoom 100 on the screen: measured with both zooms at
    // 100 and printing off, then shown at the report's real settings.
    RFUnitScale plain = real;
    plain.zoom = 100;
    plain.previewZoom = 100;
    plain.printing = false;
    if (across)
        return rfUnitsToPixelsX(real, rfPixelsToUnitsX(plain, pixels));
    return rfUnitsToPixelsY(real, rfPixelsToUnitsY(plain, pixels));
}

// The result is in report units, not pixels. A node icon takes the room of one more level: with an
// indent of 100 and level 2 it gives 300, and 200 without the icon.
int32_t indentSteps(const RFTreeRecord* tree, int32_t level)
{
    return ((tree->showNodeIcon ? 1 : 0) + level) * tree->indent;
}

}  // namespace

int32_t rfScalePixelsByZoom(const RFReportRecord* report, int32_t pixels)
{
    return scaleByZoom(report, pixels, true);
}

int32_t rfScalePixelsByZoomY(const RFReportRecord* report, int32_t pixels)
{
    return scaleByZoom(report, pixels, false);
}

int32_t rfTreeIndentPixels(const RFReportRecord* report, int32_t level)
{
    if (!report->tree)
        return 0;
    RFUnitScale scale = rfReportUnitScale(report);
    // The icon column and its gap make up 2 * 16 = 32 pixels at zoom 100. They are added after the
    // conversion because they are already pixels.
    return rfUnitsToPixelsX(scale, indentSteps(report->tree, level)) +
        2 * rfScalePixelsByZoom(report, kIconColumnPixels);
}

int32_t rfTreeIndentUnits(const RFReportRecord* report, int32_t level)
{
    if (!report->tree)
        return 0;
    RFUnitScale scale = rfReportUnitScale(report);
    // Here the levels part is already in units, so only the icon part is converted, with the same
    // real scale that sized it.
    return indentSteps(report->tree, level) +
        rfPixelsToUnitsX(scale, 2 * rfScalePixelsByZoom(report, kIconColumnPixels));
}

// The y given is the middle of the button, not its top edge. Without a tree the indent is 0 and
// the button is centred.
void rfTreeNodeGeometry(
    const RFReportRecord* report, const RFTreeNode* node, int32_t rightPane, int32_t* x, int32_t* y)
{
    const RFTreeRecord* tree = report->tree;
    const RFUnitScale scale = rfReportUnitScale(report);
    const int32_t indent = tree ? tree->indent : 0;
    *x = rfToWindowX(report, rightPane, rfUnitsToPixelsX(scale, node->level * indent), true) +
        rfScalePixelsByZoom(report, RF_TREE_PICTURE_PIXELS);
    const int32_t b = rfScalePixelsByZoom(report, RF_TREE_BUTTON_PIXELS);
    const int32_t m = rfScalePixelsByZoom(report, RF_TREE_MARGIN_PIXELS);
    const int32_t mode = tree ? tree->iconAlignMode : 0;
    int32_t top = node->y + node->height / 2;
    // Take a height of 40, a button of 10 and a margin of 3. Mode 1 gives y + 8, mode 2 gives y +
    // 32, and the centred case y + 20. When the margin does not fit into (height - button) / 2,
    // the row is too low and the button stays centred.
    if (mode == 1 && m < (node->height - b) / 2)
        top = node->y + m + b / 2;
    else if (mode == 2 && m < (node->height - b) / 2)
        top = node->y + node->height - b / 2 - m;
    *y = rfToWindowY(report, report->detail, top, true);
}

void rfTreeLevelGeometry(
    const RFReportRecord* report, const RFTreeNode* node, int32_t rightPane, int32_t* x, int32_t* y)
{
    // A copy is moved one level deeper, so the caller's node keeps its level. The x comes from the
    // copy and the y from the node itself.
    RFTreeNode next = *node;
    ++next.level;
    int32_t ignored = 0;
    rfTreeNodeGeometry(report, &next, rightPane, x, &ignored);
    rfTreeNodeGeometry(report, node, rightPane, &ignored, y);
}

int RFTree::RowShownToLevel(int32_t row, int32_t level) const
{
    RFTreeNode* detail = FindNode(row, detailLevel_);
    if (!detail)
        return 0;
    // With no collapsed ancestor the cut stays at the detail level. If detail is level 3 and the
    // ancestors at levels 2 and 0 are collapsed, the cut ends at 0, so the answer is 1 from level
    // 0 on.
    int32_t cut = detailLevel_;
    for (const RFTreeNode* p = detail->parent; p; p = p->parent)
        if (p->collapsed)
            cut = p->level;  // the last one met is the outermost
    return cut <= level ? 1 : 0;
}

int32_t RFTree::RowHeaderHeight(int32_t row, bool includeDetail) const
{
    RFTreeNode* top = row >= 0 && row < rowCount_ ? nodes_[row] : nullptr;
    if (!Shown(top) || (top->level == detailLevel_ && !includeDetail))
        return 0;
    int32_t height = top->headerHeight;
    // The collapsed test comes before the step, so a collapsed node still counts its own header
    // but nothing below it. Heights 20, 15 and 10 with the second node collapsed give 35.
    for (const RFTreeNode* n = top; !n->collapsed && n->nextInRow;) {
        n = n->nextInRow;
        if (n->level == detailLevel_ && !includeDetail)
            break;
        height += n->headerHeight;
    }
    return height;
}

int32_t RFTree::NodeHeaderHeight(int32_t row, int32_t level) const
{
    RFTreeNode* node = FindNode(row, level);
    return Shown(node) ? node->headerHeight : 0;
}

void RFTree::SetNodeY(int32_t row, int32_t level, int32_t y)
{
    if (RFTreeNode* node = FindNode(row, level))
        node->y = y;
}
