#pragma once
// RFPainter: the visitor that draws a report on a paint context.  One walk
// draws the background band, the header bands, the detail area (rows with
// their group headers and trailers, the summary, the tree's lines and
// buttons), the footer and the foreground band, each band clipped to its
// area; every control draws itself through its kind's operation.  The walk
// never moves anything: every y comes from what the layout pass wrote.

#include <cstdint>

#include "engine/base/visitor.h"
#include "engine/paint/hosted_drawing.h"
#include "engine/paint/walk_pictures.h"
#include "platform/gdi/gdi.h"

class RFReportflow;
class RFTree;
struct RFReportRecord;
struct RFPaintContext;
struct RFBandRecord;
struct RFObjectRecord;
struct RFTreeNode;
struct OsPicture;
struct RFLayoutEntry;
struct RFGroupBreakRecord;
struct RFDetailWalk;
struct RFRowHeaders;

class RFPainter : public RFVisitor {
public:
    RFPainter(RFReportflow* report, RFPaintContext* context);

    int32_t VisitReport(RFReportflow* report) override;
    int32_t VisitBackground(RFBand* band) override;
    int32_t VisitDetail(RFBand* band) override;
    int32_t VisitFooter(RFBand* band) override;
    int32_t VisitForeground(RFBand* band) override;
    int32_t VisitHeader(RFBand* band) override;
    int32_t VisitBitmap(RFGob* control) override;
    int32_t VisitButton(RFGob* control) override;
    int32_t VisitColumn(RFColumnGob* control) override;
    int32_t VisitCompute(RFComputeGob* control) override;
    int32_t VisitEllipse(RFEllipseGob* control) override;
    int32_t VisitGraph(RFGob* control) override;
    int32_t VisitGroupBox(RFGroupBoxGob* control) override;
    int32_t VisitInkPicture(RFGob* control) override;
    int32_t VisitLine(RFLineGob* control) override;
    int32_t VisitOle(RFGob* control) override;
    int32_t VisitRectangle(RFRectGob* control) override;
    int32_t VisitNestedReport(RFGob* control) override;
    int32_t VisitRoundRectangle(RFRoundRectGob* control) override;
    int32_t VisitTableBlob(RFGob* control) override;
    int32_t VisitText(RFTextGob* control) override;

    // The background and controls of a non-detail band.
    int32_t PaintBand(RFBandRecord* band);
    // The controls of a detail or group band for one row.
    int32_t PaintBandRow(RFBandRecord* band, int32_t row);
    // Fills the context's clip region with the band's colour (the system
    // highlight colour when `selected`); nothing while printing.
    void FillBandBackground(RFBandRecord* band, int32_t selected);
    void FillSummaryBackground();
    // Non-zero when a print job must stop.
    int32_t CheckAbort();
    void DrawRowFocusIndicator();
    // The index of the animation entry of (control, row); with `add` a
    // missing one is appended; -1 when missing and not added.
    int32_t FindAnimation(RFObjectRecord* control, int32_t row, OsPicture* picture, int32_t add);

private:
    // Where a control lies for the current row, in window pixels; false
    // when it has a negative size (drawn as nothing).
    bool Place(RFGob* control, RECT* rect, bool autosize, bool clampY = true);
    // Whether a rectangle meets the update region (metafile output: always).
    bool InUpdate(const RECT& rect) const;
    bool Printing() const;
    bool Preview() const;
    bool Metafile() const;
    bool Nested() const;
    int32_t Row() const;
    // The rows' painting (painter_detail.cpp).
    void DrawGrayLine(int32_t left, int32_t right, int32_t y, COLORREF band);
    // The band's controls for the row, in list order: those visible there,
    // not only for query mode (with `queryOnlyTest`) and, past the first
    // newspaper column, not marked "hidesnaked".
    void PaintControls(RFBandRecord* band, int32_t row, bool queryOnlyTest);
    // The horizontal extent of the detail area's rows and group bands.
    void RowSpan(int32_t* left, int32_t* right, bool forRows, const RECT* rowRect) const;
    void SelectArea(HRGN work, const RECT& area);
    // The steps of the detail area's walk, in the order it takes them.
    void ResetSlideMarks(RFBandRecord* detail);
    // The last visible row, or the row after it when that row starts on
    // the same page or, on the screen, within the client area.
    int32_t LastRowShown(int32_t last, int32_t count, bool screen) const;
    RFRowHeaders HeadersAbove(const RFDetailWalk& walk, int32_t row, const RFLayoutEntry* entry,
        const RFGroupBreakRecord* br) const;
    // False when the print job was cancelled while they were drawn.
    bool PaintGroupHeaders(RFDetailWalk& walk, int32_t row, const RFLayoutEntry* entry,
        const RFGroupBreakRecord* br, RFRowHeaders* headers, int32_t spanLeft, int32_t spanRight);
    void PaintDetailRow(
        const RFDetailWalk& walk, int32_t row, const RFLayoutEntry* entry, bool grayDue);
    void PaintGroupTrailers(const RFDetailWalk& walk, int32_t row, const RFGroupBreakRecord* br,
        int32_t spanLeft, int32_t spanRight);
    void PaintSummaryBelow(const RFDetailWalk& walk);
    // The edit field and the tree's lines and buttons over the rows.
    void FinishDetail(const RFDetailWalk& walk);
    // The tree (painter_tree.cpp).
    void TreeLinesSpan(int32_t* top, int32_t* bottom) const;
    void DrawTreeLines(int32_t first, int32_t last, int32_t top, int32_t bottom);
    void DrawTreeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool leaf);
    void DrawTreeNodeLines(
        RFTreeNode* node, int32_t first, int32_t last, int32_t top, int32_t bottom, bool pictures);
    void DrawTreeButton(RFTreeNode* node);
    void DrawTreeNodePicture(RFTreeNode* node);
    void NodeGeometry(const RFTreeNode* node, int32_t* x, int32_t* y) const;
    void LevelGeometry(const RFTreeNode* node, int32_t* x, int32_t* y) const;
    // Text controls (painter_text.cpp).
    int32_t PaintText(RFGob* control, const RECT& rect, const WCHAR* text, int32_t textColor,
        uint32_t flags, int32_t border, bool rightToLeft, bool allowJustified);
    void DrawTextOnReference(const WCHAR* text, const RECT& rect, uint32_t flags);
    void DrawValuePicture(
        RFObjectRecord* control, int32_t row, const WCHAR* name, const RECT& rect);
    bool Highlighted(RFObjectRecord* control, int32_t row) const;
    // A button's own picture for its action, scaled to the area.
    void DrawDefaultButtonPicture(int32_t action, const RECT& area);
    void AfterText();
    // Shapes and hosted objects (painter_shapes.cpp).
    int32_t PaintShape(RFGob* control, int kind);
    // An ink picture or a database blob: its border, and its cell of the
    // current row drawn by the control layer.
    int32_t PaintHostedCell(RFGob* control, RFHostedCellDraw draw);
    bool FillReportRect(RECT* rect) const;

    RFReportflow* report_;
    RFReportRecord* record_;
    RFPaintContext* context_;
    RFTree* tree_;
    RFWalkPictures pictures_;  // the pictures that fields name, for this walk
};

// The paint entry: a painter walks the report on the context; always 1.
int32_t rfPaintReport(RFReportflow* report, RFPaintContext* context);
