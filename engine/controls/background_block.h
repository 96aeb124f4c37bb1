#pragma once
// The background block: background.mode and background.color, two cells
// inside the control record.

#include "engine/controls/attribute_block.h"

extern const RFKeywordEntry kRFBackgroundKeywords[2];

class RFBackground : public RFAttributeBlock {
public:
    RFBackground(RFObjectRecord* record, RFBackgroundCells* cells);
    static int16_t Parse(RFParseContext* ctx, RFBackgroundCells* cells);

protected:
    RFValueCell** Slot(int32_t index) override;

private:
    RFBackgroundCells* data_;
};
