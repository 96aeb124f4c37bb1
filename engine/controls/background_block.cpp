/*
 * Ties the background's two cells to the shared attribute block code, for live records through
 * Slot and for the compile through Parse.
 */
#include "engine/controls/background_block.h"

#include "engine/model/value_cells.h"

const RFKeywordEntry kRFBackgroundKeywords[2] = {
    {u"BACKGROUND.COLOR", 0, 1},
    {u"BACKGROUND.MODE", 1, 1},
};

namespace {

// Position 0 is the mode and 1 the color; Slot and the array in Parse rely on this order.
const RFBlockCell kCells[2] = {
    {1, u"background.mode", RF_KIND_NUMBER, RF_UNIT_NONE},
    {0, u"background.color", RF_KIND_NUMBER, RF_UNIT_NONE},
};

}  // namespace

RFBackground::RFBackground(RFObjectRecord* record, RFBackgroundCells* cells)
    : RFAttributeBlock(record, kRFBackgroundKeywords, 2, kCells, 2), data_(cells)
{
}

RFValueCell** RFBackground::Slot(int32_t index)
{
    if (!data_)
        return nullptr;
    return index == 0 ? &data_->mode : &data_->color;
}

int16_t RFBackground::Parse(RFParseContext* ctx, RFBackgroundCells* cells)
{
    RFValueCell* slots[2] = {cells->mode, cells->color};
    int16_t answer = ParsePair(ctx, kRFBackgroundKeywords, 2, kCells, 2, slots);
    // ParsePair may have freed an old cell and put a new one in the array, so both pointers are
    // copied back whatever it answered.
    cells->mode = slots[0];
    cells->color = slots[1];
    return answer;
}
