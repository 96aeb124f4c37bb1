#pragma once
// The background block: background.mode and background.color, two cells
// inside the control record.

#include "engine/controls/attribute_block.h"

struct RFBackgroundCells {
    RFValueCell* mode;   // 36
    RFValueCell* color;  // 36
};

extern const RFKeywordEntry kRFBackgroundKeywords[2];

class RFBackground : public RFAttributeBlock {
public:
    RFBackground(RFObjectRecord* record, RFBackgroundCells* cells);
    static int16_t Parse(RFParseContext* ctx, RFBackgroundCells* cells);

protected:
    RFValueCell** Slot(int32_t index) override;

private:
    RFBackgroundCells* m_data;
};
