#pragma once
// The group box control (type 14, clause "groupbox"): a frame with a
// caption along its top, at the left end or, right to left, at the right.

#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

struct RFGroupBoxRecord {
    RFObjectRecord head;
    RFFontBlock* font;
    RFBackgroundCells background;
    RFValueCell* color;  // of the caption
    int32_t reserved;
    RFValueCell* border;  // the frame's border code
    RFValueCell* x;       // unit selector 1
    RFValueCell* y;       // unit selector 2
    RFValueCell* height;  // unit selector 2
    RFValueCell* width;   // unit selector 1
    RFValueCell* text;    // 37: the caption
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
};

extern const RFGobKind kRFGroupBoxKind;

// The clause parser: 0 and the linked record, or 1 and null.
int rfParseGroupBox(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeGroupBoxGob(RFObjectRecord* record);

class RFGroupBoxGob : public RFGob {
public:
    explicit RFGroupBoxGob(RFObjectRecord* record);

    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitGroupBox(this); }
    void WriteSyntax(RFParseContext* ctx) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
};
