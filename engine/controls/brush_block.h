#pragma once
// The brush block of a shape's fill: brush.hatch and brush.color inside the
// control record, with the brush painting made from them.

#include "engine/controls/attribute_block.h"

extern const RFKeywordEntry kRFBrushKeywords[2];

class RFBrush : public RFAttributeBlock {
public:
    RFBrush(RFObjectRecord* record, RFBrushCells* cells);
    static int16_t Parse(RFParseContext* ctx, RFBrushCells* cells);

protected:
    RFValueCell** Slot(int32_t index) override;
    bool BeforeChange(RFParseContext* ctx, int32_t index) override;
    void AfterChange(RFParseContext* ctx, int32_t index) override;

private:
    RFBrushCells* data_;
};
