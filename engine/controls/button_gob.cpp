#include "engine/controls/button_gob.h"

#include <cstddef>

#include "engine/base/token_readers.h"
#include "engine/model/value_cells.h"

namespace {

const RFKeywordEntry kKeywords[32] = {
    {u"ACCESSIBLEDESCRIPTION", 1, 1},
    {u"ACCESSIBLENAME", 2, 1},
    {u"ACCESSIBLEROLE", 3, 1},
    {u"ACTION", 4, 1},
    {u"ATTRIBUTES", 5, 1},
    {u"BAND", 19, 1},
    {u"BORDER", 0, 1},
    {u"COLOR", 7, 1},
    {u"DEFAULTPICTURE", 9, 1},
    {u"ENABLED", 10, 1},
    {u"FILENAME", 11, 1},
    {u"HEIGHT", 14, 1},
    {u"HIDESNAKED", 15, 0},
    {u"HTEXTALIGN", 16, 1},
    {u"MOVEABLE", 17, 1},
    {u"NAME", 6, 1},
    {u"PAGE", 18, 1},
    {u"POINTER", 8, 1},
    {u"RESIZEABLE", 20, 1},
    {u"ROTATION", 21, 1},
    {u"SLIDELEFT", 26, 1},
    {u"SLIDEUP", 27, 1},
    {u"SUPPRESSEVENTPROCESSING", 28, 1},
    {u"TAG", 22, 1},
    {u"TEXT", 23, 1},
    {u"TRANSPARENTCOLOR", 24, 1},
    {u"TYPE", 25, 1},
    {u"VISIBLE", 29, 1},
    {u"VTEXTALIGN", 30, 1},
    {u"WIDTH", 31, 1},
    {u"X", 12, 1},
    {u"Y", 13, 1},
};

constexpr int16_t kBorder = 0;
constexpr int16_t kEnabled = 10;

// Marks, while the clause is read, that it named "enabled"; cleared before
// the record is kept.
constexpr uint16_t kEnabledGiven = 0x8000;

#define AT(member) static_cast<uint32_t>(offsetof(RFButtonRecord, member))

// Only x widens the report: the button has no frame outside its rectangle.
constexpr RFAttrRow kAttrs[] = {
    rfGobCell(0, rfAttrField<&RFButtonRecord::border>(), RF_KIND_NUMBER, RF_UNIT_NONE, 0),
    rfGobCell(
        1, rfAttrField<&RFButtonRecord::accessibleDescription>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobCell(2, rfAttrField<&RFButtonRecord::accessibleName>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobAccessibleRole(3, rfAttrField<&RFButtonRecord::accessibleRole>()),
    rfGobCell(4, rfAttrField<&RFButtonRecord::action>(), RF_KIND_NUMBER, RF_UNIT_NONE, 0),
    rfGobCell(7, rfAttrField<&RFButtonRecord::color>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobOwn(9, {}, RF_BUTTON_DEFAULTPICTURE),
    rfGobOwn(10, {}, RF_BUTTON_ENABLED),
    rfGobCell(11, rfAttrField<&RFButtonRecord::filename>(), RF_KIND_STRING, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(12, rfAttrField<&RFButtonRecord::x>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(13, rfAttrField<&RFButtonRecord::y>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(14, rfAttrField<&RFButtonRecord::height>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(16, rfAttrField<&RFButtonRecord::hTextAlign>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(18, rfAttrField<&RFButtonRecord::page>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(21, rfAttrField<&RFButtonRecord::rotation>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(23, rfAttrField<&RFButtonRecord::text>(), RF_KIND_STRING, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(24, rfAttrField<&RFButtonRecord::transparentColor>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobOwn(28, {}, RF_BUTTON_SUPPRESSEVENTS),
    rfGobCell(30, rfAttrField<&RFButtonRecord::vTextAlign>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(31, rfAttrField<&RFButtonRecord::width>(), RF_KIND_NUMBER, RF_UNIT_X, 0),
};

const RFAttrRow& specOf(int16_t id) { return *rfGobSpec(kRFButtonKind, id); }

void setFlag(uint16_t* flags, uint16_t flag, bool on)
{
    if (on)
        *flags |= flag;
    else
        *flags &= static_cast<uint16_t>(~flag);
}

// The three truth values of the button's flag word.
int parseButtonOwn(RFParseContext* ctx, RFObjectRecord* record, int16_t id)
{
    auto* b = rfGobRecordAs<RFButtonRecord>(record);
    int error = 0;
    int16_t value = rfParseBoolean(ctx, &error);
    if (error)
        return 1;
    setFlag(&b->buttonFlags, static_cast<uint16_t>(specOf(id).mask), value != 0);
    if (id == kEnabled)
        b->buttonFlags |= kEnabledGiven;
    return 0;
}

// A button is enabled unless its clause says otherwise.
int finishButton(RFParseContext*, RFObjectRecord* record)
{
    auto* b = rfGobRecordAs<RFButtonRecord>(record);
    if (!(b->buttonFlags & kEnabledGiven))
        b->buttonFlags |= RF_BUTTON_ENABLED;
    b->buttonFlags &= static_cast<uint16_t>(~kEnabledGiven);
    return b->x && b->y && b->width && b->height ? 0 : 1;
}

}  // namespace

const RFGobKind kRFButtonKind = {
    RF_GOB_BUTTON,
    kKeywords,
    32,
    kAttrs,
    static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    sizeof(RFButtonRecord),
    AT(font),
    AT(background),
    {AT(x), AT(y), AT(width), AT(height), 0},
    parseButtonOwn,
    finishButton,
    nullptr,
    nullptr,
};

int rfParseButton(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFButtonKind, out);
}

RFGob* rfMakeButtonGob(RFObjectRecord* record) { return new RFButtonGob(record); }

RFButtonGob::RFButtonGob(RFObjectRecord* record) : RFGob(record, kRFButtonKind) { }

int16_t RFButtonGob::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    if (rfKeywordSearch(attribute, kKeywords, 32) == kBorder)
        return 1;
    return RFGob::Describe(ctx, attribute);
}

int16_t RFButtonGob::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    if (rfKeywordSearch(attribute, kKeywords, 32) == kBorder)
        return 1;
    return RFGob::Modify(ctx, attribute);
}

int16_t RFButtonGob::DescribeOwn(RFParseContext* ctx, int16_t id)
{
    auto* b = record_ ? rfGobRecordAs<RFButtonRecord>(record_) : nullptr;
    DescribeText(ctx, b && (b->buttonFlags & specOf(id).mask) ? u"1" : u"0");
    return 0;
}

int16_t RFButtonGob::ModifyOwn(RFParseContext* ctx, int16_t id)
{
    int error = 0;
    int16_t value = ParseBoolean(ctx, &error);
    if (error)
        return 1;
    setFlag(&rfGobRecordAs<RFButtonRecord>(record_)->buttonFlags,
        static_cast<uint16_t>(specOf(id).mask), value != 0);
    ctx->repaint = 1;
    return 0;
}

// Border, transparentcolor, rotation and page are written too, so that a
// written report reads back with them.
void RFButtonGob::WriteSyntax(RFParseContext* ctx)
{
    auto* b = rfGobRecordAs<RFButtonRecord>(record_);
    rfContextAppend(ctx, u"button(");
    WriteCommon(ctx);
    font_->WriteSyntax(ctx);
    background_->WriteSyntax(ctx);
    WriteAttr(ctx, b->filename, u"filename");
    WriteAttr(ctx, b->action, u"action");
    WriteAttr(ctx, b->vTextAlign, u"vtextalign");
    WriteAttr(ctx, b->hTextAlign, u"htextalign");
    WriteAttr(ctx, b->x, u"x");
    WriteAttr(ctx, b->y, u"y");
    WriteAttr(ctx, b->height, u"height");
    WriteAttr(ctx, b->width, u"width");
    WriteAttr(ctx, b->color, u"color");
    WriteAttr(ctx, b->text, u"text");
    WriteAttr(ctx, b->border, u"border");
    WriteAttr(ctx, b->transparentColor, u"transparentcolor");
    WriteAttr(ctx, b->rotation, u"rotation");
    WriteAttr(ctx, b->page, u"page");
    struct Flag {
        uint16_t bit;
        const WCHAR* yes;
        const WCHAR* no;
    } const flags[] = {
        {RF_BUTTON_DEFAULTPICTURE, u" defaultpicture=yes ", u" defaultpicture=no "},
        {RF_BUTTON_SUPPRESSEVENTS, u"suppresseventprocessing=yes ", u"suppresseventprocessing=no "},
        {RF_BUTTON_ENABLED, u"enabled=yes ", u"enabled=no "},
    };
    for (const Flag& f : flags)
        rfContextAppend(ctx, b->buttonFlags & f.bit ? f.yes : f.no);
    WriteAttr(ctx, b->accessibleDescription, u"accessibledescription");
    WriteAttr(ctx, b->accessibleName, u"accessiblename");
    WriteRole(ctx, AT(accessibleRole));
    rfContextAppend(ctx, u")\r\n");
}

int32_t RFButtonGob::AutosizeHeight(RFReportRecord*, HDC, int32_t) { return 0; }
