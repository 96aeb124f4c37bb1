#pragma once
// The pen block of a shape's outline: pen.style, pen.width and pen.color
// inside the control record, with the pen painting made from them.

#include "engine/controls/attribute_block.h"

struct RFPenCells {
    RFValueCell* style;  // 36
    RFValueCell* width;  // 36, unit selector 1
    RFValueCell* color;  // 36
    void* realized;      // painting's pen; not owned here
    int16_t changed;
    int16_t reserved;
};

extern const RFKeywordEntry kRFPenKeywords[3];

class RFPen : public RFAttributeBlock {
public:
    RFPen(RFObjectRecord* record, RFPenCells* cells);
    static int16_t Parse(RFParseContext* ctx, RFPenCells* cells);

protected:
    RFValueCell** Slot(int32_t index) override;
    void AfterChange(RFParseContext* ctx, int32_t index) override;

private:
    RFPenCells* m_data;
};
