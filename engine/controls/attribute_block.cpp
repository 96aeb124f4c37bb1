/*
 * Implements the common work of the attribute blocks on top of two tables: the keyword table turns
 * a name into an id, and the cell table turns the id into a position, a kind and a unit. Derived
 * blocks supply only Slot and, where needed, the two change hooks. Describe and Modify work on a
 * record's live cells, while ParsePair fills a caller's slot array during the compile. A stored
 * cell belongs to its slot, so the old one is freed when it is replaced.
 */
#include "engine/controls/attribute_block.h"

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/model/value_cells.h"

RFAttributeBlock::RFAttributeBlock(RFObjectRecord* record, const RFKeywordEntry* table,
    int32_t count, const RFBlockCell* cells, int32_t cellCount)
    : record_(record), table_(table), count_(count), cells_(cells), cellCount_(cellCount)
{
}

int32_t RFAttributeBlock::IndexOf(const WCHAR* attribute) const
{
    int16_t id = rfKeywordSearch(attribute, table_, count_);
    if (id < 0)
        return -1;
    // The position in the cell table need not equal the keyword id: background.color has id 0 but
    // stands at position 1.
    for (int32_t i = 0; i < cellCount_; ++i)
        if (cells_[i].id == id)
            return i;
    return -1;
}

int16_t RFAttributeBlock::ParsePair(RFParseContext* ctx, const RFKeywordEntry* table, int32_t count,
    const RFBlockCell* cells, int32_t cellCount, RFValueCell** slots)
{
    RFLexer* lx = ctx->lexer;
    RFToken* token = rfLexGetToken(lx, TK_NAME);
    if (!token)
        return -1;
    int16_t id = rfKeywordSearch(token->text(), table, count);
    int32_t index = -1;
    for (int32_t i = 0; id >= 0 && i < cellCount; ++i)
        if (cells[i].id == id)
            index = i;
    if (index < 0) {
        // The name goes back to the lexer, so with -1 the caller can offer the same token to
        // another parser.
        rfLexPushBack(lx, token, TK_NAME);
        return -1;
    }
    rfTokenRelease(lx->context, token);
    if (!rfParseEquals(ctx))
        return 0;
    int error = 0;
    RFValueCell* cell = rfParseExpression(ctx, &error, cells[index].kind);
    if (error || !cell)
        return 0;
    if (cells[index].unit != RF_UNIT_NONE)
        cell->unit = cells[index].unit;
    // The unit must be set before this call: interning can answer a constant cell that has other
    // owners, and a later write would change theirs too.
    cell = rfInternValue(ctx, cell);
    RFObject::FreeValue(ctx, slots[index]);
    slots[index] = cell;
    return 1;
}

int16_t RFAttributeBlock::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    int32_t index = IndexOf(attribute);
    if (index < 0)
        return -1;
    RFValueCell** slot = Slot(index);
    DescribeValue(ctx, slot ? *slot : nullptr);
    return 1;
}

bool RFAttributeBlock::BeforeChange(RFParseContext*, int32_t) { return true; }
void RFAttributeBlock::AfterChange(RFParseContext*, int32_t) { }

int16_t RFAttributeBlock::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    int32_t index = IndexOf(attribute);
    if (index < 0)
        return -1;
    if (!record_)
        return 0;
    int error = 0;
    RFValueCell* cell = ParseAttrValue(ctx, &error, cells_[index].kind);
    if (error || !cell)
        return 0;
    if (cells_[index].unit != RF_UNIT_NONE)
        cell->unit = cells_[index].unit;
    // The hook runs before Slot is asked, since it may exchange the data that the slot lies in.
    // Until the cell is stored it is still owned here, so both refusals free it.
    if (!BeforeChange(ctx, index)) {
        FreeValue(ctx, cell);
        return 0;
    }
    RFValueCell** slot = Slot(index);
    if (!slot) {
        FreeValue(ctx, cell);
        return 0;
    }
    FreeValue(ctx, *slot);
    *slot = cell;
    AfterChange(ctx, index);
    return 1;
}

void RFAttributeBlock::WriteSyntax(RFParseContext* ctx)
{
    for (int32_t i = 0; i < cellCount_; ++i)
        if (RFValueCell** slot = Slot(i))
            WriteAttr(ctx, *slot, cells_[i].name);
}

void RFAttributeBlock::Release(RFParseContext* ctx)
{
    for (int32_t i = 0; i < cellCount_; ++i) {
        if (RFValueCell** slot = Slot(i)) {
            // Clearing the slot keeps a later Release or Modify from freeing the same cell twice.
            FreeValue(ctx, *slot);
            *slot = nullptr;
        }
    }
}

void RFAttributeBlock::Rebind(RFReportRecord* report)
{
    for (int32_t i = 0; i < cellCount_; ++i)
        if (RFValueCell** slot = Slot(i))
            CompileValue(report, slot, true);
}
