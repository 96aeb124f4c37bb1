#include "engine/controls/brush_block.h"

#include "engine/model/value_cells.h"

const RFKeywordEntry kRFBrushKeywords[2] = {
    {u"BRUSH.COLOR", 0, 1},
    {u"BRUSH.HATCH", 1, 1},
};

namespace {

const RFBlockCell kCells[2] = {
    {1, u"brush.hatch", RF_KIND_NUMBER, RF_UNIT_NONE},
    {0, u"brush.color", RF_KIND_NUMBER, RF_UNIT_NONE},
};

}  // namespace

RFBrush::RFBrush(RFObjectRecord* record, RFBrushCells* cells)
    : RFAttributeBlock(record, kRFBrushKeywords, 2, kCells, 2), data_(cells)
{
}

RFValueCell** RFBrush::Slot(int32_t index)
{
    if (!data_)
        return nullptr;
    return index == 0 ? &data_->hatch : &data_->color;
}

bool RFBrush::BeforeChange(RFParseContext*, int32_t)
{
    data_->realized = nullptr;  // painting makes the brush again
    return true;
}

void RFBrush::AfterChange(RFParseContext*, int32_t) { data_->changed = 1; }

int16_t RFBrush::Parse(RFParseContext* ctx, RFBrushCells* cells)
{
    RFValueCell* slots[2] = {cells->hatch, cells->color};
    int16_t answer = ParsePair(ctx, kRFBrushKeywords, 2, kCells, 2, slots);
    cells->hatch = slots[0];
    cells->color = slots[1];
    return answer;
}
