#pragma once
// The picture control (type 0, clause "bitmap"): a picture loaded from a
// file whose name, like every other attribute, may be an expression
// evaluated per row.

#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

struct RFBitmapRecord {
    RFObjectRecord head;
    RFValueCell* filename;  // 37
    RFValueCell* x;         // unit selector 1
    RFValueCell* y;         // unit selector 2
    RFValueCell* height;    // unit selector 2
    RFValueCell* width;     // unit selector 1
    RFValueCell* stretch;
    RFValueCell* invert;
    RFValueCell* border;
    RFValueCell* transparentColor;
    RFValueCell* rotation;
    RFValueCell* page;
    // The picture the painter loaded for the record; null in a new record
    // and in one read from or written to a compiled image.
    void* loadedPicture;
    RFHtmlLink* link;
    RFValueCell* appendedHtml;  // 37
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
};

extern const RFGobKind kRFBitmapKind;

// The clause parser: 0 and the linked record, or 1 and null.
int rfParseBitmap(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeBitmapGob(RFObjectRecord* record);

class RFBitmapGob : public RFGob {
public:
    explicit RFBitmapGob(RFObjectRecord* record);

    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitBitmap(this); }

    // "stretch" is read and written but not answered.
    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
};
