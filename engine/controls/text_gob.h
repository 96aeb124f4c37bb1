#pragma once
// The text control (type 7, clause "text"): a static text, which like every
// other attribute may be an expression evaluated per row.

#include <string>

#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

struct RFTextRecord {
    RFObjectRecord head;
    RFFontBlock* font;
    RFBackgroundCells background;
    RFValueCell* color;
    RFValueCell* alignment;  // 0 left, 1 right, 2 center, 3 justify
    RFValueCell* border;
    RFValueCell* x;       // unit selector 1
    RFValueCell* y;       // unit selector 2
    RFValueCell* height;  // unit selector 2
    RFValueCell* width;   // unit selector 1
    RFValueCell* text;    // 37
    RFHtmlLink* link;
    RFValueCell* valueIsHtml;   // 34
    RFValueCell* appendedHtml;  // 37
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
};

extern const RFGobKind kRFTextKind;

// The clause parser: 0 and the linked record, or 1 and null.
int rfParseText(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeTextGob(RFObjectRecord* record);

class RFTextGob : public RFGob {
public:
    explicit RFTextGob(RFObjectRecord* record);

    void WriteSyntax(RFParseContext* ctx) override;
    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitText(this); }
    void Release(RFParseContext* ctx) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
    int32_t AutosizeWidth(RFReportRecord* report, HDC dc, int32_t row, int32_t x) override;

private:
    RFTextRecord* Text() const { return rfGobRecordAs<RFTextRecord>(record_); }
};

// What text and computed fields share: the flags of the multi-line text
// output for an alignment and the measured height and width of a text in
// the control's font.
uint32_t rfGobDrawTextFlags(int32_t alignment);
int32_t rfGobTextHeight(RFReportRecord* report, RFFontBlock* font, HDC dc, int32_t row,
    int32_t width, int32_t height, int32_t alignment, const std::u16string& text,
    bool externalLeading = false);

// The height of a text laid out `width` wide in the control's font as
// painting lays it out (its fonts and its multi-line text output, with the
// flags of rfGobDrawTextFlags); painting installs it, and until it does the
// height is measured with DrawText.
using RFGobTextMeasure = int32_t (*)(RFReportRecord* report, RFFontBlock* font, HDC dc, int32_t row,
    int32_t width, uint32_t flags, const std::u16string& text);
void rfSetGobTextMeasure(RFGobTextMeasure measure);
RFGobTextMeasure rfGobTextMeasure();
int32_t rfGobTextWidth(RFReportRecord* report, const RFFontBlock* font, HDC dc, int32_t row,
    const std::u16string& text, bool ampersands);
