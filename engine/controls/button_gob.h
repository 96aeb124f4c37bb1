#pragma once
// The button control (type 13, clause "button"): a push button with a
// caption, an optional picture and an action code that the report window
// runs when the button is clicked.

#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

// The button's own flag word.
inline constexpr uint16_t RF_BUTTON_DEFAULTPICTURE = 0x0080;
inline constexpr uint16_t RF_BUTTON_SUPPRESSEVENTS = 0x0040;
inline constexpr uint16_t RF_BUTTON_ENABLED = 0x0020;

struct RFButtonRecord {
    RFObjectRecord head;
    RFFontBlock* font;
    RFBackgroundCells background;
    RFValueCell* color;  // of the caption
    RFValueCell* action;
    RFValueCell* border;  // read and written, but neither answered nor drawn
    RFValueCell* vTextAlign;
    RFValueCell* hTextAlign;
    RFValueCell* filename;  // 37: the picture's file
    RFValueCell* x;         // unit selector 1
    RFValueCell* y;         // unit selector 2
    RFValueCell* height;    // unit selector 2
    RFValueCell* width;     // unit selector 1
    RFValueCell* text;      // 37: the caption
    RFValueCell* transparentColor;
    RFValueCell* rotation;
    RFValueCell* page;
    // The picture the painter loaded for the record; null in a new record
    // and after reading an image.
    void* loadedPicture;
    uint16_t buttonFlags;
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
};

extern const RFGobKind kRFButtonKind;

// The clause parser: 0 and the linked record, or 1 and null.
int rfParseButton(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeButtonGob(RFObjectRecord* record);

class RFButtonGob : public RFGob {
public:
    explicit RFButtonGob(RFObjectRecord* record);

    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitButton(this); }

    // "border" is neither answered nor changed.
    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;

protected:
    int16_t DescribeOwn(RFParseContext* ctx, int16_t id) override;
    int16_t ModifyOwn(RFParseContext* ctx, int16_t id) override;
};
