/*
 * Implements the ink picture control, which shows a blob column found by its id, table and key
 * clause. Cell attributes go through the shared RFGob code by way of kAttrs, while the plain ink
 * settings are driven by kSettings, which the parser, DescribeOwn, ModifyOwn and WriteSyntax all
 * walk or search. A clause is parsed by rfGobParse with the hooks in kRFInkPicKind: defaults, own
 * attributes, a completeness check, then binding to the column. DestroyRecord undoes that binding.
 * The pointer cell is held twice, in the header and in the ink record, and several methods here
 * keep the two in step.
 */
#include "engine/controls/ink_picture_gob.h"

#include <cstddef>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/controls/blob_location.h"
#include "engine/expr/colors.h"
#include "engine/model/value_cells.h"

namespace {

// Each id equals its row's position, 0 to 46. Inserting a name in alphabetical order therefore
// shifts the ids after it, and the constants below, the literal ids in kAttrs and kSettings, and
// the count in kRFInkPicKind must follow.
const RFKeywordEntry kKeywords[47] = {
    {u"ACCESSIBLEDESCRIPTION", 0, 1},
    {u"ACCESSIBLENAME", 1, 1},
    {u"ACCESSIBLEROLE", 2, 1},
    {u"ATTRIBUTES", 3, 1},
    {u"BACKIMAGE", 4, 1},
    {u"BAND", 5, 1},
    {u"BORDER", 6, 1},
    {u"ENABLED", 7, 1},
    {u"HEIGHT", 8, 1},
    {u"HIDESNAKED", 9, 0},
    {u"ID", 10, 1},
    {u"INK.ANTIALIASED", 11, 1},
    {u"INK.COLOR", 12, 1},
    {u"INK.FITTOCURVE", 13, 1},
    {u"INK.HEIGHT", 14, 1},
    {u"INK.IGNOREPRESSURE", 15, 1},
    {u"INK.PENTIP", 16, 1},
    {u"INK.RASTEROPERATION", 17, 1},
    {u"INK.TRANSPARENCY", 18, 1},
    {u"INK.WIDTH", 19, 1},
    {u"INKPIC.AUTOERASE", 20, 1},
    {u"INKPIC.BACKCOLOR", 21, 1},
    {u"INKPIC.COLLECTIONMODE", 22, 1},
    {u"INKPIC.DYNAMICRENDERING", 23, 1},
    {u"INKPIC.EDITMODE", 24, 1},
    {u"INKPIC.ERASERMODE", 25, 1},
    {u"INKPIC.ERASERWIDTH", 26, 1},
    {u"INKPIC.HIGHCONTRASTINK", 27, 1},
    {u"INKPIC.INKENABLED", 28, 1},
    {u"INKPIC.MARGINX", 29, 1},
    {u"INKPIC.MARGINY", 30, 1},
    {u"INKPIC.PICTURESIZEMODE", 31, 1},
    {u"KEYCLAUSE", 32, 1},
    {u"MOVEABLE", 33, 1},
    {u"NAME", 34, 1},
    {u"POINTER", 35, 1},
    {u"RESIZEABLE", 36, 1},
    {u"SLIDELEFT", 37, 1},
    {u"SLIDEUP", 38, 1},
    {u"TABLE", 39, 1},
    {u"TAG", 40, 1},
    {u"TEMPLATE", 41, 1},
    {u"TYPE", 42, 1},
    {u"VISIBLE", 43, 1},
    {u"WIDTH", 44, 1},
    {u"X", 45, 1},
    {u"Y", 46, 1},
};

// These repeat ids from the keyword table for use in the switches; they must match its numbers.
constexpr int16_t kAccessibleDescription = 0;
constexpr int16_t kAccessibleName = 1;
constexpr int16_t kAccessibleRole = 2;
constexpr int16_t kHideSnaked = 9;
constexpr int16_t kId = 10;
constexpr int16_t kKeyClause = 32;
constexpr int16_t kPointer = 35;
constexpr int16_t kTable = 39;
constexpr int16_t kTemplate = 41;

#define AT(member) static_cast<uint32_t>(offsetof(RFInkPicRecord, member))

// The id, the two texts and the ink settings are the kind's own;
// "ink.fittocurve" and "ink.rasteroperation" are listed by "attributes" but
// have no setting, so the parser, Describe and Modify refuse them.
constexpr RFAttrRow kAttrs[] = {
    rfGobCell(kAccessibleDescription, rfAttrField<&RFInkPicRecord::accessibleDescription>(),
        RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobCell(kAccessibleName, rfAttrField<&RFInkPicRecord::accessibleName>(), RF_KIND_STRING,
        RF_UNIT_NONE, 0),
    rfGobAccessibleRole(kAccessibleRole, rfAttrField<&RFInkPicRecord::accessibleRole>()),
    rfGobCell(4, rfAttrField<&RFInkPicRecord::backImage>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobCell(6, rfAttrField<&RFInkPicRecord::border>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_EXTENT),
    rfGobCell(8, rfAttrField<&RFInkPicRecord::height>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(
        kTemplate, rfAttrField<&RFInkPicRecord::templateFile>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobCell(
        44, rfAttrField<&RFInkPicRecord::width>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(45, rfAttrField<&RFInkPicRecord::x>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(46, rfAttrField<&RFInkPicRecord::y>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
};

// An ink setting: a truth value or a number, 16 or 32 bits wide.
enum class Write : uint8_t {
    WhenSet,  // "name=yes " or "name=%d " when not 0
    YesNo,    // always "name=yes " or "name=no "
    Always,   // always "name=%d "
};

// One row drives reading, changing, describing and writing a setting. The narrow flag must match
// the field's real width: a 16-bit field marked as wide would be accessed as 32 bits and take in
// the bytes next to it.
struct Setting {
    int16_t id;
    uint32_t offset;
    bool narrow;   // 16 bits
    bool boolean;  // TRUE, YES, FALSE, NO
    bool rgb;      // Modify keeps the RGB value of a colour
    Write write;
    const char* name;
};

// In the writer's order.  The two truth values that default to set and the
// eraser width, whose default is not 0, are always written, so that a
// clause read back keeps a cleared or zero value.
const Setting kSettings[] = {
    {20, AT(autoErase), false, true, false, Write::WhenSet, "inkpic.autoerase"},
    {21, AT(backColor), false, false, true, Write::WhenSet, "inkpic.backcolor"},
    {23, AT(dynamicRendering), false, true, false, Write::YesNo, "inkpic.dynamicrendering"},
    {27, AT(highContrastInk), false, true, false, Write::YesNo, "inkpic.highcontrastink"},
    {28, AT(inkEnabled), false, true, false, Write::YesNo, "inkpic.inkenabled"},
    {7, AT(enabled), false, true, false, Write::YesNo, "enabled"},
    {11, AT(antialiased), false, true, false, Write::WhenSet, "ink.antialiased"},
    {15, AT(ignorePressure), false, true, false, Write::WhenSet, "ink.ignorepressure"},
    {22, AT(collectionMode), true, false, false, Write::WhenSet, "inkpic.collectionmode"},
    {24, AT(editMode), true, false, false, Write::WhenSet, "inkpic.editmode"},
    {26, AT(eraserWidth), false, false, false, Write::Always, "inkpic.eraserwidth"},
    {25, AT(eraserMode), true, false, false, Write::WhenSet, "inkpic.erasermode"},
    {29, AT(marginX), false, false, false, Write::WhenSet, "inkpic.marginx"},
    {30, AT(marginY), false, false, false, Write::WhenSet, "inkpic.marginy"},
    {31, AT(pictureSizeMode), true, false, false, Write::WhenSet, "inkpic.picturesizemode"},
    {12, AT(inkColor), false, false, true, Write::WhenSet, "ink.color"},
    {14, AT(inkHeight), false, false, false, Write::WhenSet, "ink.height"},
    {19, AT(inkWidth), false, false, false, Write::WhenSet, "ink.width"},
    {16, AT(penTip), true, false, false, Write::WhenSet, "ink.pentip"},
    {18, AT(transparency), true, false, false, Write::WhenSet, "ink.transparency"},
};

// Null means the id is no plain setting, and callers then try the id, table and key clause. Ids 13
// and 17 have no row, so they fall through to the refusal there.
const Setting* settingOf(int16_t id)
{
    for (const Setting& s : kSettings)
        if (s.id == id)
            return &s;
    return nullptr;
}

// A narrow field is read as signed and widened, so stored bits 0xFFFF come back as -1.
int32_t settingValue(RFObjectRecord* record, const Setting& s)
{
    char* at = reinterpret_cast<char*>(record) + s.offset;
    return s.narrow ? *reinterpret_cast<int16_t*>(at) : *reinterpret_cast<int32_t*>(at);
}

// A 16-bit setting keeps the low 16 bits of the value.
void setSetting(RFObjectRecord* record, const Setting& s, int32_t value)
{
    char* at = reinterpret_cast<char*>(record) + s.offset;
    // For a narrow field 70000 is stored as 4464, and 40000 reads back as -25536; no range error
    // is raised.
    if (s.narrow)
        *reinterpret_cast<int16_t*>(at) = static_cast<int16_t>(value);
    else
        *reinterpret_cast<int32_t*>(at) = value;
}

// Returns a reference so that callers can replace the record's pointer in place. Any id other than
// kTable yields the key clause, so pass only those two ids.
WCHAR*& textAt(RFObjectRecord* record, int16_t id)
{
    auto* ink = rfGobRecordAs<RFInkPicRecord>(record);
    return id == kTable ? ink->table : ink->keyClause;
}

// Gives the settings with a non-zero default their value, for clauses that leave them out. These
// five are exactly the ones kSettings writes even when zero. A new non-zero default needs the same
// treatment, or a zero would be dropped on writing and come back as the default.
void startInk(RFObjectRecord* record)
{
    auto* ink = rfGobRecordAs<RFInkPicRecord>(record);
    ink->dynamicRendering = 1;
    ink->enabled = 1;
    ink->eraserWidth = 212;
    ink->highContrastInk = 1;
    ink->inkEnabled = 1;
}

int parseInkOwn(RFParseContext* ctx, RFObjectRecord* record, int16_t id)
{
    auto* ink = rfGobRecordAs<RFInkPicRecord>(record);
    if (const Setting* s = settingOf(id)) {
        int32_t value = 0;
        int error = 0;
        // The two readers report failure differently: the boolean one through its second argument,
        // the number one through its result. Both end up in error, so nothing is stored from a
        // failed read.
        if (s->boolean)
            value = rfParseBoolean(ctx, &error);
        else
            error = rfParseLong(ctx, &value);
        if (error)
            return 1;
        // Colours are stored as read; the rgb flag is applied only in ModifyOwn.
        setSetting(record, *s, value);
        return 0;
    }
    switch (id) {
    case kId:
        return rfGobParseBlobId(ctx, &ink->id);
    case kTable:
    case kKeyClause:
        // The helper's true means success, while this hook returns 0 for success.
        return rfGobReplaceText(ctx, textAt(record, id), rfParseString(ctx)) ? 0 : 1;
    default:
        return 1;
    }
}

// Accepts the record only if its id names a blob column of the report and the position, size,
// table, key clause and back image are all present. Border and template may be missing.
int finishInk(RFParseContext* ctx, RFObjectRecord* record)
{
    auto* ink = rfGobRecordAs<RFInkPicRecord>(record);
    if (!rfGobBlobColumn(ctx->record, ink->id))
        return 1;
    if (!(ink->x && ink->y && ink->height && ink->width && ink->table && ink->keyClause &&
            ink->backImage))
        return 1;
    // Copies the header's pointer cell, so both words refer to one cell. CellChanged repeats this
    // copy when the pointer attribute changes.
    ink->pointer = record->pointer;
    return 0;
}

// Ties the finished record to its blob column; DestroyRecord makes the matching unbind call with
// the same id.
void linkedInk(RFParseContext* ctx, RFObjectRecord* record)
{
    rfGobBindBlobColumn(ctx->record, record, rfGobRecordAs<RFInkPicRecord>(record)->id);
}

// The kind's own parts of a record: the two texts.  The second pointer
// word holds the header's cell, which the header frees.
void discardInk(RFParseContext* ctx, RFObjectRecord* record)
{
    auto* ink = rfGobRecordAs<RFInkPicRecord>(record);
    rfGobFreeBlobLocation(ctx, &ink->table, &ink->keyClause);
    // Only the second reference is dropped. Freeing through it as well would free the header's
    // cell twice.
    ink->pointer = nullptr;
}

}  // namespace

// The border offset is part of the geometry here, in line with its extent mark in kAttrs: changing
// the border can change the report's width.
const RFGobKind kRFInkPicKind = {
    .type = RF_GOB_INKPIC,
    .table = kKeywords,
    .count = 47,
    .attrs = kAttrs,
    .attrCount = static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    .nativeSize = sizeof(RFInkPicRecord),
    .fontOffset = 0,
    .backgroundOffset = 0,
    .geometry = {AT(x), AT(y), AT(width), AT(height), AT(border)},
    .parseOwn = parseInkOwn,
    .finish = finishInk,
    .linked = linkedInk,
    .discard = discardInk,
    .penOffset = 0,
    .brushOffset = 0,
    .designExtent = nullptr,
    .othersOwn = true,
    .start = startInk,
};

int rfParseInkPic(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFInkPicKind, out);
}

RFGob* rfMakeInkPicGob(RFObjectRecord* record) { return new RFInkPicGob(record); }

RFInkPicGob::RFInkPicGob(RFObjectRecord* record) : RFGob(record, kRFInkPicKind) { }

// Refuses five names before the base class sees them, although the clause parser accepts the
// accessible texts, the role and the template. Other names, including unknown ones, go on to the
// base class.
int16_t RFInkPicGob::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    switch (rfKeywordSearch(attribute, kind_.table, kind_.count)) {
    case kAccessibleDescription:
    case kAccessibleName:
    case kAccessibleRole:
    case kHideSnaked:
    case kTemplate:
        return 1;
    default:
        return RFGob::Describe(ctx, attribute);
    }
}

// The template can be set only by the clause. Unlike in Describe, the accessible attributes are
// let through, so they can be changed but not read back.
int16_t RFInkPicGob::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kind_.table, kind_.count);
    if (id == kHideSnaked || id == kTemplate)
        return 1;
    return RFGob::Modify(ctx, attribute);
}

// Without a record it still answers: truth values read as no, numbers as 0, even the eraser width,
// whose starting value is 212. The table and key clause are passed to the helper as null.
int16_t RFInkPicGob::DescribeOwn(RFParseContext* ctx, int16_t id)
{
    RFInkPicRecord* ink = record_ ? Ink() : nullptr;
    if (const Setting* s = settingOf(id)) {
        int32_t value = ink ? settingValue(record_, *s) : 0;
        if (s->boolean)
            DescribeYesNo(ctx, value != 0);
        else
            DescribeLong(ctx, value);
        return 0;
    }
    switch (id) {
    case kId:
        DescribeLong(ctx, ink ? ink->id : 0);
        return 0;
    case kTable:
    case kKeyClause:
        rfGobDescribeEscaped(ctx, ink ? textAt(record_, id) : nullptr);
        return 0;
    default:
        return 1;
    }
}

// A setting the hosted ink object knows is kept in the record; the ink
// objects of the rows take it from there.
int16_t RFInkPicGob::ModifyOwn(RFParseContext* ctx, int16_t id)
{
    if (const Setting* s = settingOf(id)) {
        int32_t value = 0;
        if (s->boolean) {
            int error = 0;
            value = ParseBoolean(ctx, &error);
            if (error)
                return 1;
        } else {
            // ParseSignedLong returns true on success, the reverse of the error flag used for
            // truth values above.
            if (!ParseSignedLong(ctx, &value))
                return 1;
            // Converts the colour before storing it, so Describe and WriteSyntax later give the
            // RGB value and not the number passed in.
            if (s->rgb)
                value = static_cast<int32_t>(rfColorToRGB(static_cast<uint32_t>(value)));
        }
        // Reached only after a successful read, so a refused change leaves the old setting in
        // place.
        setSetting(record_, *s, value);
        return 0;
    }
    switch (id) {
    case kTable:
    case kKeyClause:
        return rfGobReplaceText(ctx, textAt(record_, id), rfReadString(ctx)) ? 0 : 1;
    default:  // the id names the bound column for good
        return 1;
    }
}

// Both pointer words hold the new pointer cell.
void RFInkPicGob::CellChanged(RFParseContext*, int16_t id)
{
    // The base class deals with the header's cell only. Without this copy the ink record would go
    // on pointing at the previous cell.
    if (id == kPointer)
        Ink()->pointer = record_->pointer;
}

// Writes the record as a clause that rfParseInkPic can read. The attribute names must stay those
// of the keyword table, in lower case here.
void RFInkPicGob::WriteSyntax(RFParseContext* ctx)
{
    RFInkPicRecord* ink = Ink();
    rfContextAppend(ctx, u"inkpic(");
    WriteCommon(ctx);
    rfContextAppendFormat(ctx, "id=%d ", ink->id);
    WriteAttr(ctx, ink->x, u"x");
    WriteAttr(ctx, ink->y, u"y");
    WriteAttr(ctx, ink->height, u"height");
    WriteAttr(ctx, ink->width, u"width");
    WriteAttr(ctx, ink->border, u"border");
    rfGobWriteBlobLocation(ctx, ink->table, ink->keyClause);
    WriteAttr(ctx, ink->backImage, u"backimage");
    WriteAttr(ctx, ink->templateFile, u"template");
    for (const Setting& s : kSettings) {
        int32_t value = settingValue(record_, s);
        // A zero margin is left out, since a missing one reads back as zero. A zero eraser width
        // gives "inkpic.eraserwidth=0 ", and a cleared enabled flag gives "enabled=no ", because
        // their defaults are not zero.
        if (s.write == Write::WhenSet && value == 0)
            continue;
        if (s.boolean)
            rfContextAppendFormat(ctx, "%s=%s ", s.name, value ? "yes" : "no");
        else
            rfContextAppendFormat(ctx, "%s=%d ", s.name, value);
    }
    WriteAttr(ctx, ink->accessibleDescription, u"accessibledescription");
    WriteAttr(ctx, ink->accessibleName, u"accessiblename");
    WriteRole(ctx, AT(accessibleRole));
    rfContextAppend(ctx, u")\r\n");
}

// Unbinding comes first because it needs the record and its id, which the base class then
// destroys. The null check lets a control without a record pass through unharmed.
void RFInkPicGob::DestroyRecord(RFParseContext* ctx)
{
    if (!record_)
        return;
    rfGobUnbindBlobColumn(ctx->record, record_, Ink()->id);
    RFGob::DestroyRecord(ctx);
}

// Ink never asks for extra height, whatever the row holds.
int32_t RFInkPicGob::AutosizeHeight(RFReportRecord*, HDC, int32_t) { return 0; }

// The border widens the report but draws no frame of the control's own.
int16_t RFInkPicGob::Border(RFReportRecord*) { return 0; }
