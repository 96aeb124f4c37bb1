#pragma once
// The filled shapes: the rectangle (type 5, clause "rectangle"), the rounded
// rectangle (type 6, "roundrectangle") and the ellipse (type 3, "ellipse",
// also read after "oval").  One family: the same record, blocks, parser,
// Describe, Modify and writer over three keyword tables; the rounded
// rectangle adds the size of its corner ellipse.

#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

struct RFShapeRecord {
    RFObjectRecord head;
    RFPenCells pen;
    RFBrushCells brush;
    RFBackgroundCells background;
    RFValueCell* x;       // unit selector 1
    RFValueCell* y;       // unit selector 2
    RFValueCell* height;  // unit selector 2
    RFValueCell* width;   // unit selector 1
    // The rounded rectangle's corner ellipse; the other two end before it.
    RFValueCell* ellipseHeight;  // unit selector 2
    RFValueCell* ellipseWidth;   // unit selector 1
};

extern const RFGobKind kRFRectangleKind;
extern const RFGobKind kRFRoundRectangleKind;
extern const RFGobKind kRFEllipseKind;

// The clause parsers: 0 and the linked record, or 1 and null.
int rfParseRectangle(RFParseContext* ctx, RFObjectRecord** out);
int rfParseRoundRectangle(RFParseContext* ctx, RFObjectRecord** out);
int rfParseEllipse(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeRectGob(RFObjectRecord* record);
RFGob* rfMakeRoundRectGob(RFObjectRecord* record);
RFGob* rfMakeEllipseGob(RFObjectRecord* record);

class RFShapeGob : public RFGob {
public:
    RFShapeGob(RFObjectRecord* record, const RFGobKind& kind);

    void WriteSyntax(RFParseContext* ctx) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
    void MarkStale() override;
};

class RFRectGob : public RFShapeGob {
public:
    explicit RFRectGob(RFObjectRecord* record) : RFShapeGob(record, kRFRectangleKind) { }
    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitRectangle(this); }
};

class RFRoundRectGob : public RFShapeGob {
public:
    explicit RFRoundRectGob(RFObjectRecord* record) : RFShapeGob(record, kRFRoundRectangleKind) { }
    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitRoundRectangle(this); }
};

class RFEllipseGob : public RFShapeGob {
public:
    explicit RFEllipseGob(RFObjectRecord* record) : RFShapeGob(record, kRFEllipseKind) { }
    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitEllipse(this); }
};
