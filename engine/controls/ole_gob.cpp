/*
 * Describes the OLE control to the shared gob code through one keyword table, one attribute table
 * and a few hooks, and adds what those tables cannot express. Reading a clause runs through
 * rfGobParse and the hooks in kRFOleKind; a live control then goes through RFOleGob, which
 * describes, modifies and writes the same record. Both paths share setClientName, numberAt and
 * bindTarget. The target list's aggregates are bound when the record is linked, when the target
 * changes and on Rebind, and each binding records anew which of the report's object aggregates
 * belong to the control.
 */
#include "engine/controls/ole_gob.h"

#include <cstddef>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/controls/cell_values.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/model/value_cells.h"

namespace {

// The rows stay sorted by name for the keyword search, so the ids do not follow the row order. An
// id ties a keyword to its row in kAttrs and to the constants below.
const RFKeywordEntry kKeywords[30] = {
    {u"ACCESSIBLEDESCRIPTION", 0, 1},
    {u"ACCESSIBLENAME", 1, 1},
    {u"ACCESSIBLEROLE", 2, 1},
    {u"ACTIVATION", 22, 0},
    {u"ATTRIBUTES", 3, 1},
    {u"BAND", 6, 1},
    {u"BINARYINDEX", 21, 1},
    {u"BORDER", 12, 1},
    {u"CLIENTNAME", 28, 1},
    {u"CONTENTSALLOWED", 24, 1},
    {u"DISPLAYTYPE", 23, 1},
    {u"GROUPBY", 26, 1},
    {u"HEIGHT", 10, 1},
    {u"HIDESNAKED", 20, 0},
    {u"LINKUPDATEOPTIONS", 25, 1},
    {u"MOVEABLE", 15, 1},
    {u"NAME", 4, 1},
    {u"POINTER", 5, 1},
    {u"RANGE", 13, 1},
    {u"RESIZEABLE", 14, 1},
    {u"SIZETODISPLAY", 18, 1},
    {u"SLIDELEFT", 17, 1},
    {u"SLIDEUP", 19, 1},
    {u"TAG", 7, 1},
    {u"TARGET", 27, 1},
    {u"TYPE", 29, 1},
    {u"VISIBLE", 16, 1},
    {u"WIDTH", 11, 1},
    {u"X", 8, 1},
    {u"Y", 9, 1},
};

// These repeat ids from kKeywords and must change together with it.
constexpr int16_t kRange = 13;
constexpr int16_t kBinaryIndex = 21;
constexpr int16_t kTarget = 27;
constexpr int16_t kClientName = 28;
constexpr int16_t kType = 29;

constexpr int16_t kExpressionList = 182;

#define AT(member) static_cast<uint32_t>(offsetof(RFOleRecord, member))

// The plain numbers, the client name and the type are the kind's own; the
// highest value Modify takes of a setting is its row's `high`.
constexpr RFAttrRow kAttrs[] = {
    rfGobCell(
        0, rfAttrField<&RFOleRecord::accessibleDescription>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobCell(1, rfAttrField<&RFOleRecord::accessibleName>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobAccessibleRole(2, rfAttrField<&RFOleRecord::accessibleRole>()),
    rfGobCell(8, rfAttrField<&RFOleRecord::x>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(9, rfAttrField<&RFOleRecord::y>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(10, rfAttrField<&RFOleRecord::height>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(
        11, rfAttrField<&RFOleRecord::width>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(12, rfAttrField<&RFOleRecord::border>(), RF_KIND_NUMBER, RF_UNIT_NONE, 0),
    rfGobOwn(13, rfAttrField<&RFOleRecord::range>()),
    rfGobFlag(18, RFGobAttr::FlagNumber, RF_GOB_SIZETODISPLAY),
    rfGobOwn(21, rfAttrField<&RFOleRecord::binaryIndex>()),
    rfGobOwn(22, rfAttrField<&RFOleRecord::activation>(), 0, 1),
    rfGobOwn(23, rfAttrField<&RFOleRecord::displayType>(), 0, 1),
    rfGobOwn(24, rfAttrField<&RFOleRecord::contentsAllowed>(), 0, 2),
    rfGobOwn(25, rfAttrField<&RFOleRecord::linkUpdateOptions>(), 0, 1),
    rfGobCell(26, rfAttrField<&RFOleRecord::groupBy>(), kExpressionList, RF_UNIT_NONE, 0),
    rfGobCell(27, rfAttrField<&RFOleRecord::target>(), kExpressionList, RF_UNIT_NONE, 0),
    rfGobOwn(28, rfAttrField<&RFOleRecord::clientName>()),
    rfGobOwn(29, rfAttrField<&RFOleRecord::type>()),
};

// The 32-bit field behind an id. The id must have a row in kAttrs whose field is an int32_t; range
// and type are 16 bits wide, so the callers handle them before they come here.
int32_t& numberAt(RFObjectRecord* record, int16_t id)
{
    return rfGobSpec(kRFOleKind, id)->field.Of<int32_t>(record);
}

// The count of the report's object aggregates.
int32_t objectAggregates(RFReportRecord* report)
{
    // A report without aggregate state, or without an object list in it, counts as 0.
    RFAggrState* state = rfAggrState(report);
    return state && state->object ? state->object->count : 0;
}

// Binds the aggregates of the target list; the report's object aggregates
// that this added are the control's.
void bindTarget(RFReportRecord* report, RFOleRecord* ole)
{
    // The count is taken before and after binding, which gives a half-open range. With 3 object
    // aggregates in the report and 2 added by the list, first is 3 and end is 5, so 3 and 4 are
    // the control's. Without a target both are equal and the range is empty.
    ole->firstAggregate = objectAggregates(report);
    if (RFValueCell* list = ole->target)
        for (uint16_t i = 0; i < list->count; ++i)
            if (RFValueCell* element = list->elements[i])
                element->expression = rfExprBindAggregates(report, element->expression);
    ole->endAggregate = objectAggregates(report);
}

// Replaces the client name by a text just read; 1 when none was read.
int setClientName(RFParseContext* ctx, RFOleRecord* ole, WCHAR* text)
{
    // Tested before the old name is freed, so a failed read leaves the control's name as it was.
    // On success the record takes over the text, and discardOle or the next change frees it.
    if (!text)
        return 1;
    if (ole->clientName)
        memFree(ctx->record->context, ole->clientName);
    ole->clientName = text;
    return 0;
}

// Reads the value of one attribute marked as the kind's own. Unlike ModifyOwn it accepts
// binaryindex and type, which a clause may set but Modify may not.
int parseOleOwn(RFParseContext* ctx, RFObjectRecord* record, int16_t id)
{
    auto* ole = rfGobRecordAs<RFOleRecord>(record);
    if (id == kClientName)
        return setClientName(ctx, ole, rfParseString(ctx));
    int32_t value = 0;
    if (rfParseLong(ctx, &value) != 0)
        return 1;
    // Range and type have 16-bit fields and are stored by name; numberAt would write 32 bits over
    // them and their neighbours.
    if (id == kRange)
        ole->range = static_cast<int16_t>(value);
    else if (id == kType)
        ole->type = static_cast<int16_t>(value);
    else
        numberAt(record, id) = value;
    return 0;
}

// Sets the values that hold when a clause leaves these settings out. Three of them are not 0,
// which is why WriteSyntax writes the numbers even when they are 0.
void startOle(RFObjectRecord* record)
{
    auto* ole = rfGobRecordAs<RFOleRecord>(record);
    ole->activation = 1;
    ole->displayType = 1;
    ole->contentsAllowed = 2;
    ole->linkUpdateOptions = 0;
}

int finishOle(RFParseContext* ctx, RFObjectRecord* record)
{
    auto* ole = rfGobRecordAs<RFOleRecord>(record);
    // Position and size are required; border, groupby, target and the client name may be missing.
    if (!(ole->x && ole->y && ole->width && ole->height))
        return 1;
    // Derived from the parsed index, so it has to wait until the attributes are read:
    // binaryindex=3 sets the flag, 0 leaves the whole flag word 0.
    ole->oleFlags = ole->binaryIndex ? RF_OLE_BINARYINDEX : 0;
    ole->self = record;
    ole->report = ctx->record;
    return 0;
}

// The first binding of the target list; CellChanged and Rebind repeat it later.
void linkedOle(RFParseContext* ctx, RFObjectRecord* record)
{
    bindTarget(ctx->record, rfGobRecordAs<RFOleRecord>(record));
}

void discardOle(RFParseContext* ctx, RFObjectRecord* record)
{
    auto* ole = rfGobRecordAs<RFOleRecord>(record);
    if (ole->clientName)
        memFree(ctx->record->context, ole->clientName);
    // Cleared so that the freed name cannot be reached or freed again through the record.
    ole->clientName = nullptr;
}

}  // namespace

// The 30 must equal the number of rows in kKeywords, while the attribute count follows kAttrs by
// itself. The hooks are parseOleOwn, finishOle, linkedOle, discardOle and startOle.
const RFGobKind kRFOleKind = {
    RF_GOB_OLE,
    kKeywords,
    30,
    kAttrs,
    static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    sizeof(RFOleRecord),
    0,
    0,
    {AT(x), AT(y), AT(width), AT(height), 0},
    parseOleOwn,
    finishOle,
    linkedOle,
    discardOle,
    0,
    0,
    nullptr,
    nullptr,
    false,
    false,
    startOle,
};

int rfParseOle(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFOleKind, out);
}

RFGob* rfMakeOleGob(RFObjectRecord* record) { return new RFOleGob(record); }

RFOleGob::RFOleGob(RFObjectRecord* record) : RFGob(record, kRFOleKind) { }

// Answers for the attributes marked as the kind's own. Without a record the client name reads "?"
// and the numbers read 0. The type is answered as the word "ole", not as the number in the record.
int16_t RFOleGob::DescribeOwn(RFParseContext* ctx, int16_t id)
{
    RFOleRecord* ole = record_ ? Ole() : nullptr;
    switch (id) {
    case kClientName:
        DescribeText(ctx, ole && ole->clientName ? ole->clientName : u"?");
        return 0;
    case kType:
        DescribeText(ctx, u"ole");
        return 0;
    case kRange:
        DescribeLong(ctx, ole ? ole->range : 0);
        return 0;
    default:
        DescribeLong(ctx, ole ? numberAt(record_, id) : 0);
        return 0;
    }
}

// Returns 0 when the value was stored and 1 when it was refused, in which case the field keeps its
// old value.
int16_t RFOleGob::ModifyOwn(RFParseContext* ctx, int16_t id)
{
    RFOleRecord* ole = Ole();
    if (id == kBinaryIndex || id == kType)
        return 1;
    if (id == kClientName)
        return setClientName(ctx, ole, rfReadString(ctx));
    int32_t value = 0;
    if (!ParseSignedLong(ctx, &value))
        return 1;
    // Range skips the limit check below because its negative values have a meaning.
    if (id == kRange) {
        ole->range = static_cast<int16_t>(value);
        return 0;
    }
    // The limit comes from the attribute's row: contentsallowed takes 0 to 2, so 3 is refused.
    int32_t highest = rfGobSpec(kRFOleKind, id)->high;
    if (value < 0 || value > highest)
        return 1;
    numberAt(record_, id) = value;
    return 0;
}

// A new target list binds its aggregates again.
void RFOleGob::CellChanged(RFParseContext* ctx, int16_t id)
{
    if (id == kTarget)
        bindTarget(ctx->record, Ole());
}

// Only attributes that the parser reads are written, the type among them.
void RFOleGob::WriteSyntax(RFParseContext* ctx)
{
    RFOleRecord* ole = Ole();
    rfContextAppend(ctx, u"ole(");
    WriteCommon(ctx);
    WriteAttr(ctx, ole->x, u"x");
    WriteAttr(ctx, ole->y, u"y");
    WriteAttr(ctx, ole->height, u"height");
    WriteAttr(ctx, ole->width, u"width");
    WriteAttr(ctx, ole->border, u"border");
    WriteAttr(ctx, ole->groupBy, u"groupby");
    WriteAttr(ctx, ole->target, u"target");
    if (ole->clientName) {
        // The name stands between quotes in the clause, so it is escaped first. The escaped copy
        // belongs to this method and is freed once it has been appended.
        WCHAR* escaped = EscapeText(ctx, ole->clientName);
        rfContextAppend(ctx, u"clientname=\"");
        rfContextAppend(ctx, escaped);
        rfContextAppend(ctx, u"\" ");
        memFree(ctx->context, escaped);
    }
    rfContextAppendFormat(ctx,
        "range=%d displaytype=%d activation=%d contentsallowed=%d linkupdateoptions=%d ",
        ole->range, ole->displayType, ole->activation, ole->contentsAllowed,
        ole->linkUpdateOptions);
    rfContextAppendFormat(ctx, "binaryindex=%d ", ole->binaryIndex);
    // Unlike the numbers above, a type of 0 is left out.
    if (ole->type != 0)
        rfContextAppendFormat(ctx, "type=%d ", ole->type);
    WriteAttr(ctx, ole->accessibleDescription, u"accessibledescription");
    WriteAttr(ctx, ole->accessibleName, u"accessiblename");
    WriteRole(ctx, AT(accessibleRole));
    rfContextAppend(ctx, u")\r\n");
}

// Every cell compiles again, and the target list binds its aggregates anew.
void RFOleGob::Rebind(RFReportRecord* report)
{
    // The base call comes first because bindTarget works on the expressions it compiles; in the
    // other order the new expressions would be left unbound.
    RFGob::Rebind(report);
    if (record_)
        bindTarget(report, Ole());
}

// Answers 0 for every row: no height is worked out from the object.
int32_t RFOleGob::AutosizeHeight(RFReportRecord*, HDC, int32_t) { return 0; }

// The border may be an expression, so it is evaluated for the report's current runtime row.
int16_t RFOleGob::Border(RFReportRecord* report)
{
    return static_cast<int16_t>(rfCellLong(report, Ole()->border, report->runtimeRow));
}
