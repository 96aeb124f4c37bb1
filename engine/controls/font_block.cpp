/*
 * Holds the twelve font cells of a control from clause to painted font. Parse fills a block owned
 * by the caller, and Intern then swaps it for a listed block with the same cells, so several
 * controls may point at one block. A later change first passes BeforeChange, which splits a shared
 * block, and then AfterChange, which drops the font painting had made. rfFontCreate evaluates the
 * cells for one row and builds a GDI font, its height coming from rfFontHeightPixels.
 */
#include "engine/controls/font_block.h"

#include <algorithm>
#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/cell_values.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/model/value_cells.h"
#include "platform/base/mul_div.h"

const RFKeywordEntry kRFFontKeywords[12] = {
    {u"FONT.CHARSET", 6, 1},
    {u"FONT.ESCAPEMENT", 9, 1},
    {u"FONT.FACE", 11, 1},
    {u"FONT.FAMILY", 8, 1},
    {u"FONT.HEIGHT", 0, 1},
    {u"FONT.ITALIC", 3, 1},
    {u"FONT.ORIENTATION", 10, 1},
    {u"FONT.PITCH", 7, 1},
    {u"FONT.STRIKETHROUGH", 5, 1},
    {u"FONT.UNDERLINE", 4, 1},
    {u"FONT.WEIGHT", 2, 1},
    {u"FONT.WIDTH", 1, 1},
};

namespace {

// Writer order; the slot of each entry is kSlots[i].
const RFBlockCell kCells[RF_FONT_SLOTS] = {
    {6, u"font.charset", RF_KIND_NUMBER, RF_UNIT_NONE},
    {11, u"font.face", RF_KIND_STRING, RF_UNIT_NONE},
    {8, u"font.family", RF_KIND_NUMBER, RF_UNIT_NONE},
    {0, u"font.height", RF_KIND_NUMBER, RF_UNIT_NONE},
    {3, u"font.italic", RF_KIND_NUMBER, RF_UNIT_NONE},
    {7, u"font.pitch", RF_KIND_NUMBER, RF_UNIT_NONE},
    {5, u"font.strikethrough", RF_KIND_NUMBER, RF_UNIT_NONE},
    {2, u"font.weight", RF_KIND_NUMBER, RF_UNIT_NONE},
    {1, u"font.width", RF_KIND_NUMBER, RF_UNIT_X},
    {4, u"font.underline", RF_KIND_NUMBER, RF_UNIT_NONE},
    {9, u"font.escapement", RF_KIND_NUMBER, RF_UNIT_NONE},
    {10, u"font.orientation", RF_KIND_NUMBER, RF_UNIT_NONE},
};
// Runs parallel to kCells, so both lists must change together: kCells[1] is font.face and
// kSlots[1] is RF_FONT_FACE.
const RFFontSlot kSlots[RF_FONT_SLOTS] = {RF_FONT_CHARSET, RF_FONT_FACE, RF_FONT_FAMILY,
    RF_FONT_HEIGHT, RF_FONT_ITALIC, RF_FONT_PITCH, RF_FONT_STRIKETHROUGH, RF_FONT_WEIGHT,
    RF_FONT_WIDTH, RF_FONT_UNDERLINE, RF_FONT_ESCAPEMENT, RF_FONT_ORIENTATION};
// An index into kCells, not a slot; it must follow font.orientation if the rows are reordered.
constexpr int32_t kOrientationIndex = 11;

}  // namespace

RFFont::RFFont(RFObjectRecord* record, RFFontBlock* block)
    : RFAttributeBlock(record, kRFFontKeywords, 12, kCells, RF_FONT_SLOTS), block_(block)
{
}

RFValueCell** RFFont::Slot(int32_t index)
{
    return block_ ? &block_->cells[kSlots[index]] : nullptr;
}

int16_t RFFont::Parse(RFParseContext* ctx, RFFontBlock* block)
{
    RFValueCell* slots[RF_FONT_SLOTS];
    // ParsePair works in writer order, so the cells are copied out and back through kSlots. The
    // copy back also happens when the clause fails, so the caller's block names the cells it has
    // to free.
    for (int32_t i = 0; i < RF_FONT_SLOTS; ++i)
        slots[i] = block->cells[kSlots[i]];
    int16_t answer = ParsePair(ctx, kRFFontKeywords, 12, kCells, RF_FONT_SLOTS, slots);
    for (int32_t i = 0; i < RF_FONT_SLOTS; ++i)
        block->cells[kSlots[i]] = slots[i];
    return answer;
}

RFFontBlock* RFFont::Intern(RFParseContext* ctx, const RFFontBlock& block)
{
    if (!ctx->fontBlocks)
        ctx->fontBlocks = shListCreate(ctx->context, ctx->subPool);
    if (ctx->fontBlocks) {
        for (void* e = shListFirst(ctx->fontBlocks); e; e = shListNext(ctx->fontBlocks)) {
            auto* listed = static_cast<RFFontBlock*>(e);
            // This compares cell pointers, not values: two blocks match only when they hold the
            // very same cell objects.
            if (std::memcmp(listed->cells, block.cells, sizeof(block.cells)) == 0) {
                listed->shared = 1;
                return listed;
            }
        }
    }
    auto* copy =
        static_cast<RFFontBlock*>(memAlloc(ctx->record->context, sizeof(RFFontBlock), nullptr));
    if (!copy)
        return nullptr;
    *copy = block;
    if (ctx->fontBlocks)
        shListAppend(ctx->fontBlocks, copy);
    return copy;
}

bool RFFont::BeforeChange(RFParseContext* ctx, int32_t)
{
    // An unshared block is changed in place; false means there is no block or no memory for a
    // copy. The other controls keep the old block, which stays marked shared.
    if (!block_ || !block_->shared)
        return block_ != nullptr;
    auto* copy =
        static_cast<RFFontBlock*>(memAlloc(ctx->record->context, sizeof(RFFontBlock), nullptr));
    if (!copy)
        return false;
    // The zero fill leaves the copy unshared and without a realized font of its own.
    std::memset(copy, 0, sizeof(RFFontBlock));
    for (int32_t i = 0; i < RF_FONT_SLOTS; ++i) {
        copy->cells[i] = block_->cells[i];
        if (copy->cells[i])
            ++copy->cells[i]->shared;  // both blocks own the cell now
    }
    block_ = copy;
    return true;
}

void RFFont::AfterChange(RFParseContext*, int32_t)
{
    block_->realized = nullptr;  // painting builds the font again
    block_->realizeAgain = 1;
}

void RFFont::WriteSyntax(RFParseContext* ctx)
{
    if (!block_)
        return;
    for (int32_t i = 0; i < RF_FONT_SLOTS; ++i) {
        RFValueCell* cell = block_->cells[kSlots[i]];
        // The orientation is written only when it is not the default 0.
        if (i == kOrientationIndex && cell && !cell->expression && cell->longDefault == 0)
            continue;
        WriteAttr(ctx, cell, kCells[i].name);
    }
}

void RFFont::Release(RFParseContext* ctx)
{
    // Other controls may still point at a shared block, so it is left whole and Block() goes on
    // answering it. After a private block is freed Block() answers null.
    if (!block_ || block_->shared)
        return;
    RFAttributeBlock::Release(ctx);
    memFree(ctx->record->context, block_);
    block_ = nullptr;
}

// At 96 dpi a height of -12 gives -MulDiv(12, 96, 72) = -16; a zoom of 150 makes it -24, and a
// preview zoom of 50 then makes it -12. Heights from 0 up return early and take no zoom here.
int32_t rfFontHeightPixels(RFReportRecord* report, int32_t height, HDC dc)
{
    constexpr int kPointsPerInch = 72;
    constexpr int kScreenDpi = 96;
    // A percentage of 0 counts as not set and leaves the value alone.
    auto percentOf = [](int32_t value, int16_t percent) {
        return percent != 0 ? static_cast<int32_t>(int64_t{value} * percent / 100) : value;
    };
    if (height >= 0)
        return std::min(rfUnitsToPixelsY(rfReportUnitScale(report), height), RF_MAX_FONT_PIXELS);
    const int dpi = (report->stateB & RF_B_METAFILE_OUTPUT) || !dc ? report->logPixelsY
                                                                   : GetDeviceCaps(dc, LOGPIXELSY);
    // Negating in 64 bits keeps the lowest int32_t from overflowing, and the cap bounds what
    // MulDiv receives.
    const auto points =
        static_cast<int32_t>(std::min<int64_t>(-int64_t{height}, RF_MAX_FONT_PIXELS));
    int32_t pixels = -MulDiv(points, dpi > 0 ? dpi : kScreenDpi, kPointsPerInch);
    pixels = percentOf(pixels, report->zoom);
    if (report->stateA & RF_A_PRINT_PREVIEW)
        pixels = percentOf(pixels, report->previewZoom);
    // The value is negative here, so max cuts its size: -3000 becomes -2048.
    return std::max(pixels, -RF_MAX_FONT_PIXELS);
}

HFONT rfFontCreate(RFReportRecord* report, const RFFontBlock* block, int32_t row, HDC dc)
{
    if (!block)
        return nullptr;
    RFUnitScale scale;
    scale.units = report->units;
    if (report->logPixelsX > 0)
        scale.screenX = report->logPixelsX;
    auto value = [&](RFFontSlot slot) { return rfCellLong(report, block->cells[slot], row); };
    LOGFONTW font = {};
    font.lfHeight = rfFontHeightPixels(report, value(RF_FONT_HEIGHT), dc);
    int32_t width = value(RF_FONT_WIDTH);
    font.lfWidth = width < 0 ? -rfUnitsToPixelsX(scale, -width) : rfUnitsToPixelsX(scale, width);
    font.lfEscapement = value(RF_FONT_ESCAPEMENT);
    font.lfOrientation = value(RF_FONT_ORIENTATION);
    font.lfWeight = value(RF_FONT_WEIGHT);
    font.lfItalic = static_cast<BYTE>(value(RF_FONT_ITALIC) != 0);
    font.lfUnderline = static_cast<BYTE>(value(RF_FONT_UNDERLINE) != 0);
    font.lfStrikeOut = static_cast<BYTE>(value(RF_FONT_STRIKETHROUGH) != 0);
    font.lfCharSet = static_cast<BYTE>(value(RF_FONT_CHARSET));
    // Pitch fills the low four bits and family the high four: pitch 2 with family 3 gives 0x32.
    font.lfPitchAndFamily =
        static_cast<BYTE>((value(RF_FONT_PITCH) & 0x0F) | ((value(RF_FONT_FAMILY) & 0x0F) << 4));
    std::u16string face = rfCellString(report, block->cells[RF_FONT_FACE], row);
    // At most LF_FACESIZE - 1 characters are copied, so the zero-filled structure keeps its
    // terminator.
    size_t n = face.size() < LF_FACESIZE - 1 ? face.size() : LF_FACESIZE - 1;
    std::memcpy(font.lfFaceName, face.data(), n * sizeof(WCHAR));
    return CreateFontIndirectW(&font);
}
