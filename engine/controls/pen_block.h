#pragma once
// The pen block of a shape's outline: pen.style, pen.width and pen.color
// inside the control record, with the pen painting made from them.

#include "engine/controls/attribute_block.h"

extern const RFKeywordEntry kRFPenKeywords[3];

class RFPen : public RFAttributeBlock {
public:
    RFPen(RFObjectRecord* record, RFPenCells* cells);
    static int16_t Parse(RFParseContext* ctx, RFPenCells* cells);

protected:
    RFValueCell** Slot(int32_t index) override;
    void AfterChange(RFParseContext* ctx, int32_t index) override;

private:
    RFPenCells* data_;
};
