/*
 * Reads, writes, describes, changes and frees the attributes of one text part of a graph, held as
 * value cells in a block. A name goes through the keyword table to an id and through kCellOf to a
 * cell number, and that number also decides whether the value is text or a number. The free
 * functions work on a bare block, while RFGraphDisp applies the same mapping to Describe and
 * Modify for a block that lives inside a control record.
 */
#include "engine/controls/graph_display_block.h"

#include <string>

#include "engine/base/keyword_table.h"
#include "engine/base/token_readers.h"
#include "engine/model/value_cells.h"

namespace {

// The middle number is the id that indexes kCellOf, not the position: ALIGNMENT stands first, has
// id 1 and so lands in cell 17.
const RFKeywordEntry kKeywords[18] = {
    {u"ALIGNMENT", 1, 1},
    {u"AUTOSIZE", 2, 1},
    {u"BACKCOLOR", 0, 1},
    {u"DISPLAYEXPRESSION", 3, 1},
    {u"FONT.CHARSET", 4, 1},
    {u"FONT.ESCAPEMENT", 5, 1},
    {u"FONT.FACE", 6, 1},
    {u"FONT.FAMILY", 7, 1},
    {u"FONT.HEIGHT", 8, 1},
    {u"FONT.ITALIC", 9, 1},
    {u"FONT.ORIENTATION", 10, 1},
    {u"FONT.PITCH", 11, 1},
    {u"FONT.STRIKETHROUGH", 12, 1},
    {u"FONT.UNDERLINE", 13, 1},
    {u"FONT.WEIGHT", 14, 1},
    {u"FONT.WIDTH", 15, 1},
    {u"FORMAT", 16, 1},
    {u"TEXTCOLOR", 17, 1},
};

// The cell of each keyword id.
constexpr int kCellOf[18] = {15, 17, 19, 20, 0, 11, 1, 2, 3, 4, 10, 5, 6, 9, 7, 8, 18, 16};

constexpr int kFontWidth = 8;

bool isText(int cell) { return cell == 1 || cell == 18 || cell == 20; }
int16_t kindOf(int cell) { return isText(cell) ? RF_KIND_STRING : RF_KIND_NUMBER; }

struct Written {
    int cell;
    const WCHAR* name;
};

// Syntax comes out in this order, not in cell order; the reserved cells have no row here and so
// are never written.
const Written kWriteOrder[18] = {
    {17, u"alignment"},
    {19, u"autosize"},
    {15, u"backcolor"},
    {0, u"font.charset"},
    {1, u"font.face"},
    {2, u"font.family"},
    {3, u"font.height"},
    {4, u"font.italic"},
    {5, u"font.pitch"},
    {6, u"font.strikethrough"},
    {7, u"font.weight"},
    {8, u"font.width"},
    {9, u"font.underline"},
    {11, u"font.escapement"},
    {10, u"font.orientation"},
    {18, u"format"},
    {16, u"textcolor"},
    {20, u"displayexpression"},
};

int cellOf(const WCHAR* name)
{
    int16_t id = rfKeywordSearch(name, kKeywords, 18);
    return id < 0 || id >= 18 ? -1 : kCellOf[id];
}

}  // namespace

int16_t rfGraphDispParse(RFParseContext* ctx, const WCHAR* name, RFGraphDispRecord* block)
{
    int cell = cellOf(name);
    if (cell < 0 || !rfParseEquals(ctx))
        return 1;
    int error = 0;
    RFValueCell* value = rfParseExpression(ctx, &error, kindOf(cell));
    if (error || !value)
        return static_cast<int16_t>(error ? error : 1);
    // The unit is set before interning, because the cell that interning returns is the one stored.
    if (cell == kFontWidth)
        value->unit = RF_UNIT_X;
    value = rfInternValue(ctx, value);
    // The old value is freed only once its successor is ready, so a parse error keeps it and a
    // repeated name ends with the last value.
    RFObject::FreeValue(ctx, block->cells[cell]);
    block->cells[cell] = value;
    return 0;
}

void rfGraphDispWrite(RFParseContext* ctx, const RFGraphDispRecord* block, const WCHAR* prefix)
{
    std::u16string name;
    for (const Written& w : kWriteOrder) {
        if (!block->cells[w.cell])
            continue;
        name = prefix ? prefix : u"";
        name += w.name;
        RFObject::WriteAttr(ctx, block->cells[w.cell], name.c_str());
    }
}

void rfGraphDispFree(RFParseContext* ctx, RFGraphDispRecord* block)
{
    for (RFValueCell*& cell : block->cells) {
        RFObject::FreeValue(ctx, cell);
        cell = nullptr;
    }
}

void rfGraphDispRebind(RFReportRecord* report, RFGraphDispRecord* block)
{
    // Each cell is passed by address, so compiling can replace the pointer in the block.
    for (RFValueCell*& cell : block->cells)
        if (cell)
            RFObject::CompileValue(report, &cell, true);
}

void rfGraphDispDescribeNames(RFParseContext* ctx, const WCHAR* prefix)
{
    RFVisualObject::DescribeAttributeNames(ctx, kKeywords, 18, false, prefix);
}

int16_t RFGraphDisp::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    int cell = cellOf(attribute);
    if (cell < 0)
        return 1;
    DescribeValue(ctx, block_->cells[cell]);
    return 0;
}

int16_t RFGraphDisp::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    int cell = cellOf(attribute);
    // Without a control nothing is changed; a failed parse below also leaves the old cell and the
    // repaint flag as they were.
    if (cell < 0 || !control_)
        return 1;
    int error = 0;
    RFValueCell* value = ParseAttrValue(ctx, &error, kindOf(cell));
    if (error || !value)
        return static_cast<int16_t>(error ? error : 1);
    if (cell == kFontWidth)
        value->unit = RF_UNIT_X;
    FreeValue(ctx, block_->cells[cell]);
    block_->cells[cell] = value;
    ctx->repaint = 1;
    return 0;
}

void RFGraphDisp::WriteSyntax(RFParseContext* ctx) { rfGraphDispWrite(ctx, block_, nullptr); }
