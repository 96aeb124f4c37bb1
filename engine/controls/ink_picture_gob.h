#pragma once
// The ink picture control (type 15, clause "inkpic"): for each row a
// picture the user writes on with a pen, the strokes kept as the value of a
// blob column of the report's table.  The control binds itself to that
// column, keeps the database table and key clause that locate the stored
// value, as written, and carries the settings of the hosted ink picture
// object of each row.

#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

struct RFInkPicRecord {
    RFObjectRecord head;
    RFValueCell* x;       // unit selector 1
    RFValueCell* y;       // unit selector 2
    RFValueCell* height;  // unit selector 2
    RFValueCell* width;   // unit selector 1
    // The database table and the key clause, as written (blob_location.h).
    WCHAR* table;
    WCHAR* keyClause;
    RFValueCell* backImage;  // 37: the picture behind the ink
    RFValueCell* border;
    int16_t id;         // the report column (from 1) that holds the ink
    int16_t rowOffset;  // a label copy's label index (its row in the detail); else 0
    int32_t autoErase;
    int32_t backColor;
    int16_t collectionMode;
    int16_t editMode;
    int32_t dynamicRendering;  // 1 by default
    int32_t enabled;           // 1 by default
    int32_t eraserWidth;       // 212 by default
    int32_t highContrastInk;   // 1 by default
    int32_t inkEnabled;        // 1 by default
    int32_t marginX;
    int32_t marginY;
    // The header's pointer cell again, for the ink objects' mouse pointer.
    RFValueCell* pointer;
    int16_t eraserMode;
    int16_t pictureSizeMode;
    int32_t antialiased;
    int32_t ignorePressure;
    int32_t inkColor;
    int32_t inkHeight;
    int32_t inkWidth;
    int16_t penTip;
    int16_t transparency;
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
    RFValueCell* templateFile;  // 37: kept so that the clause writes back whole
};

extern const RFGobKind kRFInkPicKind;

// The clause parser: 0 and the linked record, or 1 and null.
int rfParseInkPic(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeInkPicGob(RFObjectRecord* record);

class RFInkPicGob : public RFGob {
public:
    explicit RFInkPicGob(RFObjectRecord* record);

    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitInkPicture(this); }

    // The accessible attributes, "template" and "hidesnaked" are read and
    // written but not answered; "template" and "hidesnaked" are not changed.
    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;
    void DestroyRecord(RFParseContext* ctx) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
    int16_t Border(RFReportRecord* report) override;

protected:
    int16_t DescribeOwn(RFParseContext* ctx, int16_t id) override;
    int16_t ModifyOwn(RFParseContext* ctx, int16_t id) override;
    void CellChanged(RFParseContext* ctx, int16_t id) override;

private:
    RFInkPicRecord* Ink() const { return rfGobRecordAs<RFInkPicRecord>(record_); }
};
