/*
 * Maps the three pen attributes to their cells in a control record, so that the shared attribute
 * block code can parse, change and write them. A keyword's id is also its index in kCells and in
 * both slot arrays, so the order style, width, color must agree everywhere.
 */
#include "engine/controls/pen_block.h"

#include "engine/model/value_cells.h"

const RFKeywordEntry kRFPenKeywords[3] = {
    {u"PEN.COLOR", 2, 1},
    {u"PEN.STYLE", 0, 1},
    {u"PEN.WIDTH", 1, 1},
};

namespace {

const RFBlockCell kCells[3] = {
    {0, u"pen.style", RF_KIND_NUMBER, RF_UNIT_NONE},
    {1, u"pen.width", RF_KIND_NUMBER, RF_UNIT_X},
    {2, u"pen.color", RF_KIND_NUMBER, RF_UNIT_NONE},
};

}  // namespace

RFPen::RFPen(RFObjectRecord* record, RFPenCells* cells)
    : RFAttributeBlock(record, kRFPenKeywords, 3, kCells, 3), data_(cells)
{
}

RFValueCell** RFPen::Slot(int32_t index)
{
    if (!data_)
        return nullptr;
    RFValueCell** slots[3] = {&data_->style, &data_->width, &data_->color};
    return slots[index];
}

// Marks the pen cells as changed after any of the three is modified.
void RFPen::AfterChange(RFParseContext*, int32_t) { data_->changed = 1; }

int16_t RFPen::Parse(RFParseContext* ctx, RFPenCells* cells)
{
    RFValueCell* slots[3] = {cells->style, cells->width, cells->color};
    int16_t answer = ParsePair(ctx, kRFPenKeywords, 3, kCells, 3, slots);
    // Copied back whatever the answer, so cells read before a failure still reach the record.
    cells->style = slots[0];
    cells->width = slots[1];
    cells->color = slots[2];
    return answer;
}
