#include "engine/controls/bitmap_gob.h"

#include <cstddef>

#include "engine/model/value_cells.h"

namespace {

const RFKeywordEntry kKeywords[30] = {
    {u"ACCESSIBLEDESCRIPTION", 0, 1},
    {u"ACCESSIBLENAME", 1, 1},
    {u"ACCESSIBLEROLE", 2, 1},
    {u"ATTRIBUTES", 3, 1},
    {u"BAND", 10, 1},
    {u"BORDER", 5, 1},
    {u"FILENAME", 7, 1},
    {u"HEIGHT", 8, 1},
    {u"HIDESNAKED", 21, 0},
    {u"HTML.APPENDEDHTML", 29, 1},
    {u"HTML.LINK", 26, 1},
    {u"HTML.LINKARGS", 28, 1},
    {u"HTML.LINKTARGET", 27, 1},
    {u"INVERT", 9, 1},
    {u"MOVEABLE", 18, 1},
    {u"NAME", 6, 1},
    {u"PAGE", 23, 1},
    {u"POINTER", 4, 1},
    {u"RESIZEABLE", 17, 1},
    {u"ROTATION", 22, 1},
    {u"SLIDELEFT", 19, 1},
    {u"SLIDEUP", 20, 1},
    {u"STRETCH", 11, 0},
    {u"TAG", 12, 1},
    {u"TRANSPARENTCOLOR", 24, 1},
    {u"TYPE", 13, 1},
    {u"VISIBLE", 25, 1},
    {u"WIDTH", 14, 1},
    {u"X", 15, 1},
    {u"Y", 16, 1},
};

constexpr int16_t kStretch = 11;

#define AT(member) static_cast<uint32_t>(offsetof(RFBitmapRecord, member))

// The picture's frame is drawn around its rectangle: x, width and border
// widen the report.
constexpr RFAttrRow kAttrs[] = {
    rfGobCell(
        0, rfAttrField<&RFBitmapRecord::accessibleDescription>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobCell(1, rfAttrField<&RFBitmapRecord::accessibleName>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobAccessibleRole(2, rfAttrField<&RFBitmapRecord::accessibleRole>()),
    rfGobCell(5, rfAttrField<&RFBitmapRecord::border>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_EXTENT),
    rfGobCell(7, rfAttrField<&RFBitmapRecord::filename>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobCell(8, rfAttrField<&RFBitmapRecord::height>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(9, rfAttrField<&RFBitmapRecord::invert>(), RF_KIND_NUMBER, RF_UNIT_NONE, 0),
    rfGobCell(11, rfAttrField<&RFBitmapRecord::stretch>(), RF_KIND_NUMBER, RF_UNIT_NONE, 0),
    rfGobCell(
        14, rfAttrField<&RFBitmapRecord::width>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(15, rfAttrField<&RFBitmapRecord::x>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(16, rfAttrField<&RFBitmapRecord::y>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(22, rfAttrField<&RFBitmapRecord::rotation>(), RF_KIND_NUMBER, RF_UNIT_NONE, 0),
    rfGobCell(23, rfAttrField<&RFBitmapRecord::page>(), RF_KIND_NUMBER, RF_UNIT_NONE, 0),
    rfGobCell(
        24, rfAttrField<&RFBitmapRecord::transparentColor>(), RF_KIND_NUMBER, RF_UNIT_NONE, 0),
    rfGobRow(26, RFGobAttr::HtmlLink, rfAttrField<&RFBitmapRecord::link>()),
    rfGobRow(27, RFGobAttr::HtmlLinkTarget, rfAttrField<&RFBitmapRecord::link>()),
    rfGobRow(28, RFGobAttr::HtmlLinkArgs, rfAttrField<&RFBitmapRecord::link>()),
    rfGobCell(29, rfAttrField<&RFBitmapRecord::appendedHtml>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
};

// The file name is optional: a picture without one shows nothing.
int finishBitmap(RFParseContext*, RFObjectRecord* record)
{
    auto* b = rfGobRecordAs<RFBitmapRecord>(record);
    return b->x && b->y && b->width && b->height ? 0 : 1;
}

}  // namespace

const RFGobKind kRFBitmapKind = {
    RF_GOB_BITMAP,
    kKeywords,
    30,
    kAttrs,
    static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    sizeof(RFBitmapRecord),
    0,
    0,
    {AT(x), AT(y), AT(width), AT(height), AT(border)},
    nullptr,
    finishBitmap,
    nullptr,
    nullptr,
    0,
    0,
    nullptr,
    nullptr,
    false,
    true,
};

int rfParseBitmap(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFBitmapKind, out);
}

RFGob* rfMakeBitmapGob(RFObjectRecord* record) { return new RFBitmapGob(record); }

RFBitmapGob::RFBitmapGob(RFObjectRecord* record) : RFGob(record, kRFBitmapKind) { }

int16_t RFBitmapGob::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    if (rfKeywordSearch(attribute, kKeywords, 30) == kStretch)
        return 1;
    return RFGob::Describe(ctx, attribute);
}

// Invert, transparentcolor, rotation and page are written too, so that a
// written report reads back with them.
void RFBitmapGob::WriteSyntax(RFParseContext* ctx)
{
    auto* b = rfGobRecordAs<RFBitmapRecord>(record_);
    rfContextAppend(ctx, u"bitmap(");
    WriteCommon(ctx);
    WriteAttr(ctx, b->filename, u"filename");
    WriteAttr(ctx, b->x, u"x");
    WriteAttr(ctx, b->y, u"y");
    WriteAttr(ctx, b->height, u"height");
    WriteAttr(ctx, b->width, u"width");
    WriteAttr(ctx, b->stretch, u"stretch");
    WriteAttr(ctx, b->border, u"border");
    WriteAttr(ctx, b->invert, u"invert");
    WriteAttr(ctx, b->transparentColor, u"transparentcolor");
    WriteAttr(ctx, b->rotation, u"rotation");
    WriteAttr(ctx, b->page, u"page");
    WriteHtmlLink(ctx, b->link);
    WriteAttr(ctx, b->appendedHtml, u"html.appendedhtml");
    WriteAttr(ctx, b->accessibleDescription, u"accessibledescription");
    WriteAttr(ctx, b->accessibleName, u"accessiblename");
    WriteRole(ctx, AT(accessibleRole));
    rfContextAppend(ctx, u")\r\n");
}

// The picture never takes its height from the file.
int32_t RFBitmapGob::AutosizeHeight(RFReportRecord*, HDC, int32_t) { return 0; }
