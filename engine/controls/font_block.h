#pragma once
// The font block: twelve cells in a record of its own, shared by the
// controls of a report whose font cells are identical; a Modify gives the
// changed control a private copy first.

#include "engine/controls/attribute_block.h"
#include "platform/gdi/gdi.h"

extern const RFKeywordEntry kRFFontKeywords[12];

class RFFont : public RFAttributeBlock {
public:
    RFFont(RFObjectRecord* record, RFFontBlock* block);

    void WriteSyntax(RFParseContext* ctx) override;
    void Release(RFParseContext* ctx) override;
    // The block in use: after a Modify of a shared block, the private copy.
    RFFontBlock* Block() const { return block_; }

    // Clause parser over a block being read (zero-filled by the caller).
    static int16_t Parse(RFParseContext* ctx, RFFontBlock* block);
    // The listed block with the same twelve cells (marked shared), else a
    // copy of `block` kept in the compile's list; null when memory runs out.
    static RFFontBlock* Intern(RFParseContext* ctx, const RFFontBlock& block);

protected:
    RFValueCell** Slot(int32_t index) override;
    bool BeforeChange(RFParseContext* ctx, int32_t index) override;
    void AfterChange(RFParseContext* ctx, int32_t index) override;

private:
    RFFontBlock* block_;
};

struct RFReportRecord;

// The largest font height in pixels a control can ask for; an expression
// that gives more is cut to it.
inline constexpr int32_t RF_MAX_FONT_PIXELS = 2048;

// The LOGFONT height of a font.height value on `dc`: a negative value is a
// size in points (-MulDiv(points, LOGPIXELSY, 72), the screen's resolution
// in metafile output) scaled by the report's zoom and, in print preview, by
// the preview zoom; a positive value is report units made pixels.
int32_t rfFontHeightPixels(RFReportRecord* report, int32_t height, HDC dc);

// A font made from the block's cells for `row` on `dc`, of the height
// painting gives it (widths in the report's units become pixels); the
// caller deletes it.  Null without a block.
HFONT rfFontCreate(RFReportRecord* report, const RFFontBlock* block, int32_t row, HDC dc);
