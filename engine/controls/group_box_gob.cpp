/*
 * Describes the group box control as data and leaves most of the work to the shared RFGob code.
 * The keyword table turns attribute names into ids, the attribute rows tie ids to record fields,
 * and the kind joins both with a final check. The clause parser and the control's constructor take
 * the same kind, so both work from one set of tables. Writing is the exception: WriteSyntax lists
 * the fields itself, so a new attribute has to be added there as well.
 */
#include "engine/controls/group_box_gob.h"

#include <cstddef>

#include "engine/model/value_cells.h"

namespace {

// The ids do not follow the row order: BORDER is 0 and BAND is 13. kAttrs repeats these numbers as
// literals, so an id changed here must change there too, and a new row also changes the count in
// kRFGroupBoxKind.
const RFKeywordEntry kKeywords[23] = {
    {u"ACCESSIBLEDESCRIPTION", 1, 1},
    {u"ACCESSIBLENAME", 2, 1},
    {u"ACCESSIBLEROLE", 3, 1},
    {u"ATTRIBUTES", 4, 1},
    {u"BAND", 13, 1},
    {u"BORDER", 0, 1},
    {u"COLOR", 6, 1},
    {u"HEIGHT", 10, 1},
    {u"HIDESNAKED", 11, 0},
    {u"MOVEABLE", 16, 1},
    {u"NAME", 5, 1},
    {u"POINTER", 7, 1},
    {u"RESIZEABLE", 14, 1},
    {u"RIGHTTOLEFT", 15, 1},
    {u"SLIDELEFT", 21, 1},
    {u"SLIDEUP", 22, 1},
    {u"TAG", 18, 1},
    {u"TEXT", 19, 1},
    {u"TYPE", 20, 1},
    {u"VISIBLE", 23, 1},
    {u"WIDTH", 12, 1},
    {u"X", 8, 1},
    {u"Y", 9, 1},
};

#define AT(member) static_cast<uint32_t>(offsetof(RFGroupBoxRecord, member))

// The frame is drawn inside the control's rectangle, so neither the border
// nor its changes widen the report.
constexpr RFAttrRow kAttrs[] = {
    rfGobCell(0, rfAttrField<&RFGroupBoxRecord::border>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(1, rfAttrField<&RFGroupBoxRecord::accessibleDescription>(), RF_KIND_STRING,
        RF_UNIT_NONE, 0),
    rfGobCell(2, rfAttrField<&RFGroupBoxRecord::accessibleName>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobAccessibleRole(3, rfAttrField<&RFGroupBoxRecord::accessibleRole>()),
    rfGobCell(6, rfAttrField<&RFGroupBoxRecord::color>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(
        8, rfAttrField<&RFGroupBoxRecord::x>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(9, rfAttrField<&RFGroupBoxRecord::y>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(10, rfAttrField<&RFGroupBoxRecord::height>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(
        12, rfAttrField<&RFGroupBoxRecord::width>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobFlag(15, RFGobAttr::FlagNumber, RF_GOB_RIGHTTOLEFT),
    rfGobCell(19, rfAttrField<&RFGroupBoxRecord::text>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
};

// Refuses a clause that lacks any of the four position and size cells. Text, colour and border may
// be absent and stay null.
int finishGroupBox(RFParseContext*, RFObjectRecord* record)
{
    auto* g = rfGobRecordAs<RFGroupBoxRecord>(record);
    return g->x && g->y && g->width && g->height ? 0 : 1;
}

}  // namespace

// The entries are positional, so their order matters. The last geometry entry is 0 where a border
// offset could stand, because this frame takes no room outside the rectangle. Of the four hooks
// only the finish check is supplied.
const RFGobKind kRFGroupBoxKind = {
    RF_GOB_GROUPBOX,
    kKeywords,
    23,
    kAttrs,
    static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    sizeof(RFGroupBoxRecord),
    AT(font),
    AT(background),
    {AT(x), AT(y), AT(width), AT(height), 0},
    nullptr,
    finishGroupBox,
    nullptr,
    nullptr,
};

int rfParseGroupBox(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFGroupBoxKind, out);
}

RFGob* rfMakeGroupBoxGob(RFObjectRecord* record) { return new RFGroupBoxGob(record); }

RFGroupBoxGob::RFGroupBoxGob(RFObjectRecord* record) : RFGob(record, kRFGroupBoxKind) { }

void RFGroupBoxGob::WriteSyntax(RFParseContext* ctx)
{
    auto* g = rfGobRecordAs<RFGroupBoxRecord>(record_);
    rfContextAppend(ctx, u"groupbox(");
    WriteCommon(ctx);
    font_->WriteSyntax(ctx);
    background_->WriteSyntax(ctx);
    WriteAttr(ctx, g->color, u"color");
    WriteAttr(ctx, g->border, u"border");
    WriteAttr(ctx, g->x, u"x");
    WriteAttr(ctx, g->y, u"y");
    WriteAttr(ctx, g->height, u"height");
    WriteAttr(ctx, g->width, u"width");
    WriteAttr(ctx, g->text, u"text");
    WriteAttr(ctx, g->accessibleDescription, u"accessibledescription");
    WriteAttr(ctx, g->accessibleName, u"accessiblename");
    WriteRole(ctx, AT(accessibleRole));
    rfContextAppend(ctx, u")\r\n");
}

// The caption and frame never ask for extra height, whatever the row.
int32_t RFGroupBoxGob::AutosizeHeight(RFReportRecord*, HDC, int32_t) { return 0; }
