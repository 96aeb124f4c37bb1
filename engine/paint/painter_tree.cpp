// The tree presentation's drawing: the connector lines between the nodes of
// the painted rows (dotted on the screen, solid grey on printers), the
// expand and collapse buttons, the node pictures, and the lines that carry
// on to siblings and children below the painted rows.

#include <algorithm>
#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/output_state.h"
#include "engine/controls/cell_values.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/window_coords.h"
#include "engine/model/report_object.h"
#include "engine/model/tree.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/painter.h"
#include "engine/paint/picture_drawing.h"
#include "platform/gdi/gdi_owners.h"

namespace {

// One shade for all connector lines: the dotted ones on the screen and the solid ones on printers.
constexpr COLORREF kLineColor = RGB(0x7A, 0x7A, 0x7A);

// Sizes before zooming. Each use passes them through rfScalePixelsByZoom first, so drawing code
// must not add them to positions directly.
constexpr int32_t kButton = RF_TREE_BUTTON_PIXELS;
constexpr int32_t kPicture = RF_TREE_PICTURE_PIXELS;

// Walks `level` links from the first level, so 0 gives the first one. A missing tree or a list
// shorter than `level` gives null, which callers have to check.
const RFTreeLevel* levelOf(const RFTreeRecord* tree, int32_t level)
{
    const RFTreeLevel* l = tree ? tree->firstLevel : nullptr;
    for (int32_t i = 0; l && i < level; ++i)
        l = l->next;
    return l;
}

}  // namespace

void RFPainter::NodeGeometry(const RFTreeNode* node, int32_t* x, int32_t* y) const
{
    // A split report (hSplit above 0) measures from the context's right pane; without a split the
    // pane is passed as 0.
    rfTreeNodeGeometry(record_, node, record_->hSplit > 0 ? context_->rightPane : 0, x, y);
}

void RFPainter::LevelGeometry(const RFTreeNode* node, int32_t* x, int32_t* y) const
{
    rfTreeLevelGeometry(record_, node, record_->hSplit > 0 ? context_->rightPane : 0, x, y);
}

// The vertical limits for lines whose other end lies outside the painted rows. For printing and
// preview the detail area is moved by originY - 1: an area top of 100 with originY 51 gives 150.
// Both ends are then held at 0 or more.
void RFPainter::TreeLinesSpan(int32_t* top, int32_t* bottom) const
{
    const RECT& area = record_->detail->area;
    const RFOutputState* output = record_->output;
    *top = area.top;
    *bottom = area.bottom;
    if (Printing() || Preview()) {
        *top += output->originY - 1;
        *bottom += output->originY - 1;
    }
    *top = std::max(*top, 0);
    *bottom = std::max(*bottom, 0);
}

// All connector lines pass through here, so the two visibility switches are tested in one place. A
// leaf line needs both showConnectLines and showLeafConnectLines; other lines need only the first.
void RFPainter::DrawTreeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool leaf)
{
    const RFTreeRecord* tree = record_->tree;
    if (!tree || !tree->showConnectLines || (leaf && !tree->showLeafConnectLines))
        return;
    HDC dc = context_->dc;
    if (Printing()) {
        const vx::gdi::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, kLineColor));
        const vx::gdi::Selection withPen(dc, pen);
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        return;
    }
    if (x1 == x2) {
        // Dots start at the smaller coordinate and take every second pixel, so the order of the
        // two ends makes no difference: 10 to 15 and 15 to 10 both set 10, 12 and 14.
        for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); y += 2)
            SetPixelV(dc, x1, y, kLineColor);
    } else {
        // The dots follow a single y, the smaller one, so a line between different x positions has
        // to be level to reach both of its ends.
        for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); x += 2)
            SetPixelV(dc, x, std::min(y1, y2), kLineColor);
    }
}

void RFPainter::DrawTreeButton(RFTreeNode* node)
{
    // Nodes at level LevelCount() are the detail rows, which cannot be expanded and so carry no
    // button. The line code relies on this when it leaves out the half-button offset for them.
    if (!tree_ || node->level == tree_->LevelCount())
        return;
    HBITMAP bitmap = tree_->StateIcon(node->collapsed);
    if (!bitmap)
        return;
    int32_t x = 0, y = 0;
    NodeGeometry(node, &x, &y);
    const int32_t b = rfScalePixelsByZoom(record_, kButton);
    const vx::gdi::MemoryDc source(CreateCompatibleDC(context_->dc));
    // Declared after `source`, so it is destroyed first and the bitmap's selection ends before its
    // device context goes.
    const vx::gdi::Selection onSource(source, bitmap);
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    // The whole bitmap is stretched to the zoomed button size and centred on the node's point:
    // with b = 9 and x = 20 it covers 16 to 24.
    StretchBlt(context_->dc, x - b / 2, y - b / 2, b, b, source, 0, 0, info.bmWidth, info.bmHeight,
        SRCCOPY);
}

void RFPainter::DrawTreeNodePicture(RFTreeNode* node)
{
    const RFTreeLevel* level = levelOf(record_->tree, node->level);
    RFPictureDrawing* pictures = rfPictureDrawing();
    if (!level || !pictures)
        return;
    // The icon names may depend on the row, so evaluation is moved to the node's row before the
    // name is read. It is still there on return.
    record_->evaluationRow = node->row;
    const std::u16string name = rfCellString(
        record_, node->collapsed ? level->collapsedIcon : level->expandedIcon, node->row);
    if (name.empty())
        return;
    const int32_t size = rfScalePixelsByZoom(record_, kPicture);
    int32_t x = 0, y = 0;
    LevelGeometry(node, &x, &y);
    RFPictureRequest request{
        record_, context_->dc, name.c_str(), RF_PICTURE_ALL_FRAMES, 0, size, size, 0, 0};
    // The name is tried as a picture first, and only when that gives null as an icon. The picture
    // stays with pictures_, while the icon belongs to this method and is destroyed after drawing.
    if (OsPicture* picture = pictures_.Load(pictures, request)) {
        if (Printing())
            pictures->Print(picture, context_->dc, x - size / 2, y - size / 2);
        else
            pictures->Draw(picture, context_->dc, x - size / 2, y - size / 2);
    } else if (HICON icon = pictures->LoadIcon(record_, name.c_str(), size, size)) {
        DrawIconEx(
            context_->dc, x - size / 2, y - size / 2, icon, size, size, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
    }
}

// Draws what belongs to one node: the line from its previous sibling or parent, the button, the
// picture, and the stretches that leave the painted rows. `first` and `last` bound those rows;
// `top` and `bottom` replace the ends of lines whose other node lies outside them. With pictures,
// lines start under the parent's picture; without, under its button.
void RFPainter::DrawTreeNodeLines(
    RFTreeNode* node, int32_t first, int32_t last, int32_t top, int32_t bottom, bool pictures)
{
    const int32_t detailLevel = tree_->LevelCount();
    const bool atDetail = node->level == detailLevel;
    const bool leaf = !node->firstChild;
    const int32_t b = rfScalePixelsByZoom(record_, kButton);
    const int32_t i = rfScalePixelsByZoom(record_, kPicture);
    int32_t x = 0, y = 0;
    NodeGeometry(node, &x, &y);
    if (pictures) {
        int32_t childX = 0, childY = 0;
        LevelGeometry(node, &childX, &childY);
        RFTreeNode* before = node->previousSibling;
        if (before || node->parent) {
            int32_t sx = 0, sy = 0;
            if (before) {
                NodeGeometry(before, &sx, &sy);
                // A sibling with a button is left at the button's lower edge; a detail sibling has
                // none, so the line starts at its centre.
                if (before->level != detailLevel)
                    sy += b / 2;
            } else {
                LevelGeometry(node->parent, &sx, &sy);
                sy += i / 2;
            }
            // The node above was not painted in this pass, so its position is replaced by the top
            // of the span.
            if ((before ? before->row : node->parent->row) < first)
                sy = top;
            if (node->level != 0)
                DrawTreeLine(sx, sy, x, atDetail ? y : y - b / 2, leaf);
        }
        // The short level line from the button's right edge, or from the node's point for detail,
        // to the left edge of the picture.
        DrawTreeLine(x + (atDetail ? 0 : b / 2), y, childX - i / 2, y, leaf);
        DrawTreeButton(node);
        DrawTreeNodePicture(node);
        // The next sibling is below the painted rows and cannot draw its own line up to here, so
        // this node carries it to the bottom. The leaf test looks at that sibling because the line
        // leads to it.
        if (node->nextSibling && node->nextSibling->row > last && node->level != 0)
            DrawTreeLine(x, y + (atDetail ? 0 : b / 2), x, bottom, !node->nextSibling->firstChild);
        if (node->firstChild && node->firstChild->row > last)
            DrawTreeLine(childX, y + i / 2, childX, bottom, !node->firstChild->firstChild);
        return;
    }
    if (node->parent) {
        int32_t px = 0, py = 0;
        NodeGeometry(node->parent, &px, &py);
        int32_t sy = py + b / 2;
        if (node->previousSibling) {
            int32_t ignored = 0;
            // Only the sibling's y is taken. The upright line stays at the parent's x, and the
            // part above the sibling was already drawn with the sibling.
            NodeGeometry(node->previousSibling, &ignored, &sy);
        }
        if ((node->previousSibling ? node->previousSibling->row : node->parent->row) < first)
            sy = top;
        DrawTreeLine(px, sy, px, y, leaf);
        // The level branch stops at the button's left edge, or runs to the node's point for
        // detail.
        DrawTreeLine(px, y, atDetail ? x : x - b / 2, y, leaf);
    }
    DrawTreeButton(node);
    if (node->parent && node->nextSibling && node->nextSibling->row > last) {
        int32_t px = 0, py = 0;
        NodeGeometry(node->parent, &px, &py);
        DrawTreeLine(px, y, px, bottom, !node->nextSibling->firstChild);
    }
    if (node->firstChild && node->firstChild->row > last)
        DrawTreeLine(x, y + b / 2, x, bottom, !node->firstChild->firstChild);
}

// Works in two passes: first the nodes found on the painted rows, then lines of outer levels that
// only pass through. Both ends of the row range are included.
void RFPainter::DrawTreeLines(int32_t first, int32_t last, int32_t top, int32_t bottom)
{
    const RFTreeRecord* tree = record_->tree;
    if (!tree_ || !tree)
        return;
    const int32_t levels = tree_->LevelCount();
    // Levels run from 0 to LevelCount() inclusive, hence one entry more than the count.
    std::vector<bool> seen(static_cast<size_t>(levels) + 1, false);
    const bool pictures = tree->showNodeIcon != 0;
    for (int32_t row = first; row <= last && row < tree_->RowCount(); ++row) {
        for (int32_t level = 0; level <= levels; ++level) {
            RFTreeNode* node = tree_->FindNode(row, level);
            if (!node)
                continue;
            // Once a node is hidden, the deeper levels on that row are skipped too.
            if (!tree_->IsNodeShown(row, level))
                break;
            seen[static_cast<size_t>(level)] = true;
            DrawTreeNodeLines(node, first, last, top, bottom, pictures);
        }
    }
    // Lines that run through the painted rows to siblings below them.
    RFTreeNode* chain = nullptr;
    // The deepest node found on the first row; its parents lead to the groups that row lies in.
    for (int32_t level = levels; level >= 0 && !chain; --level)
        chain = tree_->FindNode(first, level);
    // Only the outer levels before the first painted one are handled, since a painted node draws
    // its own line onward. If just level 3 nodes were painted, levels 1 and 2 are looked at here.
    for (int32_t level = 1; level <= levels && !seen[static_cast<size_t>(level)]; ++level) {
        RFTreeNode* node = chain;
        while (node && node->level > level)
            node = node->parent;
        // A sibling at or above the last painted row needs no line through the whole span.
        if (!node || node->level != level || !node->nextSibling || node->nextSibling->row <= last)
            continue;
        int32_t x = 0, y = 0;
        // The x must match DrawTreeNodeLines, or the passing line would not meet the ones drawn on
        // other rows: the node's own with pictures, its parent's without.
        if (pictures)
            NodeGeometry(node, &x, &y);
        else if (node->parent)
            NodeGeometry(node->parent, &x, &y);
        else
            continue;
        DrawTreeLine(x, top, x, bottom, level == levels);
    }
}
