/*
 * Implements the rectangle, round rectangle and ellipse controls on one record type and one class,
 * RFShapeGob. Each kind has its own keyword ids, from which the keyword and attribute tables are
 * built at compile time and handed to the shared gob code through shapeKind. Parsing goes through
 * rfGobParse with the kind's table, and the kind's type later decides whether the corner cells are
 * written and marked stale.
 */
#include "engine/controls/shape_gob.h"

#include <array>
#include <cstddef>

#include "engine/controls/cell_values.h"
#include "engine/model/value_cells.h"

namespace {

#define AT(member) static_cast<uint32_t>(offsetof(RFShapeRecord, member))

// The keyword ids of one member of the family; the ellipse fields are -1
// where the kind has none.
struct ShapeIds {
    int16_t attributes, band, height, hidesnaked, moveable, name, pointer, resizeable, slideleft,
        slideup, tag, type, visible, width, x, y, ellipseHeight, ellipseWidth;
};

// The same attribute has a different id in each kind: x is 6 for the rectangle, 1 for the ellipse
// and 8 for the round rectangle. The values are matched to the fields by position, so they must
// follow the order in ShapeIds.
constexpr ShapeIds kRectangleIds = {0, 3, 8, 14, 11, 1, 2, 10, 12, 13, 4, 5, 15, 9, 6, 7, -1, -1};
constexpr ShapeIds kEllipseIds = {0, 6, 3, 14, 11, 4, 5, 10, 12, 13, 7, 8, 15, 9, 1, 2, -1, -1};
constexpr ShapeIds kRoundIds = {0, 3, 10, 16, 7, 1, 2, 6, 14, 15, 4, 5, 17, 11, 8, 9, 12, 13};

// Sorted by name, as the keyword search needs; "hidesnaked" is not listed.
constexpr std::array<RFKeywordEntry, 18> keywords(const ShapeIds& k)
{
    return {{
        {u"ATTRIBUTES", k.attributes, 1},
        {u"BAND", k.band, 1},
        {u"ELLIPSEHEIGHT", k.ellipseHeight, 1},
        {u"ELLIPSEWIDTH", k.ellipseWidth, 1},
        {u"HEIGHT", k.height, 1},
        {u"HIDESNAKED", k.hidesnaked, 0},
        {u"MOVEABLE", k.moveable, 1},
        {u"NAME", k.name, 1},
        {u"POINTER", k.pointer, 1},
        {u"RESIZEABLE", k.resizeable, 1},
        {u"SLIDELEFT", k.slideleft, 1},
        {u"SLIDEUP", k.slideup, 1},
        {u"TAG", k.tag, 1},
        {u"TYPE", k.type, 1},
        {u"VISIBLE", k.visible, 1},
        {u"WIDTH", k.width, 1},
        {u"X", k.x, 1},
        {u"Y", k.y, 1},
    }};
}

// The rectangle and the ellipse have no corner ellipse: their tables drop
// those two entries.
constexpr std::array<RFKeywordEntry, 16> withoutCorners(const std::array<RFKeywordEntry, 18>& all)
{
    // Dropping the two entries with id -1 from 18 leaves exactly 16, and the rest keep their
    // sorted order. Another entry with a negative id, or one fewer, would no longer fit this size.
    std::array<RFKeywordEntry, 16> table = {};
    size_t n = 0;
    for (const RFKeywordEntry& entry : all)
        if (entry.id >= 0)
            table[n++] = entry;
    return table;
}

// The corner rows come last so that a kind without corners can pass a count of 4 and never show
// its two rows with id -1.
constexpr std::array<RFAttrRow, 6> attrs(const ShapeIds& k)
{
    return {{
        rfGobCell(k.height, rfAttrField<&RFShapeRecord::height>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
        rfGobCell(k.width, rfAttrField<&RFShapeRecord::width>(), RF_KIND_NUMBER, RF_UNIT_X,
            RF_GOB_MARK_EXTENT),
        rfGobCell(
            k.x, rfAttrField<&RFShapeRecord::x>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
        rfGobCell(k.y, rfAttrField<&RFShapeRecord::y>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
        rfGobCell(k.ellipseHeight, rfAttrField<&RFShapeRecord::ellipseHeight>(), RF_KIND_NUMBER,
            RF_UNIT_Y, 0),
        rfGobCell(k.ellipseWidth, rfAttrField<&RFShapeRecord::ellipseWidth>(), RF_KIND_NUMBER,
            RF_UNIT_X, 0),
    }};
}

// The kinds below keep pointers into these tables, so the tables must live as long as the program.
constexpr auto kRoundKeywords = keywords(kRoundIds);
constexpr auto kRectangleKeywords = withoutCorners(keywords(kRectangleIds));
constexpr auto kEllipseKeywords = withoutCorners(keywords(kEllipseIds));
constexpr auto kRoundAttrs = attrs(kRoundIds);
constexpr auto kRectangleAttrs = attrs(kRectangleIds);
constexpr auto kEllipseAttrs = attrs(kEllipseIds);

// Refuses a shape that lacks its position or size. The corner cells are not tested, so a round
// rectangle may come without them.
int finishShape(RFParseContext*, RFObjectRecord* record)
{
    auto* s = rfGobRecordAs<RFShapeRecord>(record);
    return s->x && s->y && s->width && s->height ? 0 : 1;
}

// Fills in what the three kinds share: the record size, the offsets of the background, pen and
// brush blocks and of the placement cells, and finishShape as the check. The counts must match the
// tables passed in, since only bare pointers are kept.
constexpr RFGobKind shapeKind(int16_t type, const RFKeywordEntry* table, int32_t count,
    const RFAttrRow* specs, int32_t specCount)
{
    return {
        type,
        table,
        count,
        specs,
        specCount,
        sizeof(RFShapeRecord),
        0,
        AT(background),
        {AT(x), AT(y), AT(width), AT(height), 0},
        nullptr,
        finishShape,
        nullptr,
        nullptr,
        AT(pen),
        AT(brush),
        nullptr,
    };
}

}  // namespace

// The rectangle's and the ellipse's specs stop before the corner cells.
const RFGobKind kRFRectangleKind =
    shapeKind(RF_GOB_RECTANGLE, kRectangleKeywords.data(), 16, kRectangleAttrs.data(), 4);
// The one kind with corners, so it passes all 18 keywords and all 6 rows.
const RFGobKind kRFRoundRectangleKind =
    shapeKind(RF_GOB_ROUNDRECTANGLE, kRoundKeywords.data(), 18, kRoundAttrs.data(), 6);
const RFGobKind kRFEllipseKind =
    shapeKind(RF_GOB_ELLIPSE, kEllipseKeywords.data(), 16, kEllipseAttrs.data(), 4);

int rfParseRectangle(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFRectangleKind, out);
}
int rfParseRoundRectangle(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFRoundRectangleKind, out);
}
int rfParseEllipse(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFEllipseKind, out);
}

RFGob* rfMakeRectGob(RFObjectRecord* record) { return new RFRectGob(record); }
RFGob* rfMakeRoundRectGob(RFObjectRecord* record) { return new RFRoundRectGob(record); }
RFGob* rfMakeEllipseGob(RFObjectRecord* record) { return new RFEllipseGob(record); }

RFShapeGob::RFShapeGob(RFObjectRecord* record, const RFGobKind& kind) : RFGob(record, kind) { }

// One method serves the three shapes because the clause word is looked up from the kind's type.
void RFShapeGob::WriteSyntax(RFParseContext* ctx)
{
    auto* s = rfGobRecordAs<RFShapeRecord>(record_);
    rfContextAppend(ctx, rfGobClauseWord(kind_.type));
    rfContextAppend(ctx, u"(");
    WriteCommon(ctx);
    pen_->WriteSyntax(ctx);
    brush_->WriteSyntax(ctx);
    background_->WriteSyntax(ctx);
    WriteAttr(ctx, s->x, u"x");
    WriteAttr(ctx, s->y, u"y");
    WriteAttr(ctx, s->height, u"height");
    WriteAttr(ctx, s->width, u"width");
    // The keyword tables of the rectangle and the ellipse lack these two names, so they belong in
    // the round rectangle's clause alone.
    if (kind_.type == RF_GOB_ROUNDRECTANGLE) {
        WriteAttr(ctx, s->ellipseHeight, u"ellipseheight");
        WriteAttr(ctx, s->ellipseWidth, u"ellipsewidth");
    }
    rfContextAppend(ctx, u")\r\n");
}

// Answers 0 for every row: a shape has no content to take a height from.
int32_t RFShapeGob::AutosizeHeight(RFReportRecord*, HDC, int32_t) { return 0; }

// Adds the two corner cells to what the base marks. They are not among the placement cells that
// shapeKind lists, so a new cell of this sort would need its own line here.
void RFShapeGob::MarkStale()
{
    RFGob::MarkStale();
    if (kind_.type == RF_GOB_ROUNDRECTANGLE) {
        auto* s = rfGobRecordAs<RFShapeRecord>(record_);
        rfCellMarkStale(s->ellipseHeight);
        rfCellMarkStale(s->ellipseWidth);
    }
}
