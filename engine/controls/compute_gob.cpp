/*
 * Parses, describes, changes, measures and writes back the computed field, an object that shows an
 * expression's value through a display format. kRFComputeKind gives the shared gob code a keyword
 * table, an attribute table and callbacks, so parsing itself is one call of rfGobParse. A format
 * must carry the type of its expression's result, but that type may still be open when the field
 * is finished. Such fields wait on ctx->computedFields until rfSettleComputedTypes walks the list,
 * sets the types and swaps default formats. RFComputeGob then works on the same record for
 * describing, modifying, rebinding, autosizing and release.
 */
#include "engine/controls/compute_gob.h"

#include <cstddef>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/controls/band_link.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/text_gob.h"
#include "engine/expr/field_refs.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

// Sorted by keyword; keep a new entry in order. The second value is the attribute id that kAttrs
// and the enum below use, and two keywords may share one: ACCENT and BORDER are both 18. The
// length is repeated in kRFComputeKind.
const RFKeywordEntry kKeywords[36] = {
    {u"ACCENT", 18, 0},
    {u"ACCESSIBLEDESCRIPTION", 0, 1},
    {u"ACCESSIBLENAME", 1, 1},
    {u"ACCESSIBLEROLE", 2, 1},
    {u"ALIGNMENT", 16, 1},
    {u"ATTRIBUTES", 3, 1},
    {u"BAND", 17, 1},
    {u"BORDER", 18, 1},
    {u"COLOR", 5, 1},
    {u"COLTYPE", 6, 1},
    {u"CROSSTAB.REPEAT", 27, 0},
    {u"EXPRESSION", 4, 1},
    {u"FORMAT", 15, 1},
    {u"HEIGHT", 11, 1},
    {u"HEIGHT.AUTOSIZE", 12, 1},
    {u"HIDESNAKED", 26, 0},
    {u"HTML.APPENDEDHTML", 34, 1},
    {u"HTML.LINK", 30, 1},
    {u"HTML.LINKARGS", 32, 1},
    {u"HTML.LINKTARGET", 31, 1},
    {u"HTML.VALUEISHTML", 33, 1},
    {u"LINEREMOVE", 28, 1},
    {u"MOVEABLE", 21, 1},
    {u"MULTILINE", 29, 1},
    {u"NAME", 7, 1},
    {u"POINTER", 8, 1},
    {u"RESIZEABLE", 22, 1},
    {u"SLIDELEFT", 23, 1},
    {u"SLIDEUP", 24, 1},
    {u"TAG", 19, 1},
    {u"TYPE", 20, 1},
    {u"VISIBLE", 25, 1},
    {u"WIDTH", 13, 1},
    {u"WIDTH.AUTOSIZE", 14, 1},
    {u"X", 9, 1},
    {u"Y", 10, 1},
};

// Ids from kKeywords that the code below needs by name. The numbers must stay equal to those in
// the table.
enum : int16_t {
    kExpression = 4,
    kColType = 6,
    kX = 9,
    kWidth = 13,
    kWidthAutosize = 14,
    kFormat = 15,
    kCrosstabRepeat = 27,
    kLineRemove = 28,
    kMultiLine = 29,
};

// Byte offset of a field in RFComputeRecord, for shared code that reaches the field without
// knowing the record's type.
#define AT(member) static_cast<uint32_t>(offsetof(RFComputeRecord, member))

// A cell row ties an id to a record field with its value kind, its unit and the marks for a
// change. An rfGobOwn row has no field here: its id is left to parseOwn, DescribeOwn and
// ModifyOwn. The three link rows name the same link field, each for a different part of it.
constexpr RFAttrRow kAttrs[] = {
    rfGobCell(
        0, rfAttrField<&RFComputeRecord::accessibleDescription>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobCell(1, rfAttrField<&RFComputeRecord::accessibleName>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobAccessibleRole(2, rfAttrField<&RFComputeRecord::accessibleRole>()),
    rfGobOwn(kExpression),
    rfGobCell(5, rfAttrField<&RFComputeRecord::color>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobOwn(kColType),
    rfGobCell(
        kX, rfAttrField<&RFComputeRecord::x>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(10, rfAttrField<&RFComputeRecord::y>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(11, rfAttrField<&RFComputeRecord::height>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobFlag(12, RFGobAttr::FlagBoolean, RF_GOB_HEIGHT_AUTOSIZE),
    rfGobCell(kWidth, rfAttrField<&RFComputeRecord::width>(), RF_KIND_NUMBER, RF_UNIT_X,
        RF_GOB_MARK_EXTENT),
    rfGobOwn(kWidthAutosize),
    rfGobOwn(kFormat),
    rfGobCell(16, rfAttrField<&RFComputeRecord::alignment>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(18, rfAttrField<&RFComputeRecord::border>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT | RF_GOB_MARK_EXTENT),
    rfGobOwn(kCrosstabRepeat),
    rfGobOwn(kLineRemove),
    rfGobOwn(kMultiLine),
    rfGobRow(30, RFGobAttr::HtmlLink, rfAttrField<&RFComputeRecord::link>()),
    rfGobRow(31, RFGobAttr::HtmlLinkTarget, rfAttrField<&RFComputeRecord::link>()),
    rfGobRow(32, RFGobAttr::HtmlLinkArgs, rfAttrField<&RFComputeRecord::link>()),
    rfGobCell(33, rfAttrField<&RFComputeRecord::valueIsHtml>(), RF_KIND_BOOLEAN, RF_UNIT_NONE, 0),
    rfGobCell(34, rfAttrField<&RFComputeRecord::appendedHtml>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
};

constexpr int16_t kUndetermined = 247;

bool richText(const RFReportRecord* report)
{
    return report->processing == RF_PROCESSING_RICH_TEXT;
}

bool openType(const RFValueCell* expression)
{
    // An open kind means that the result type is not known yet; a missing expression does not
    // count as open.
    return expression && (expression->kind == RF_KIND_ANY || expression->kind == kUndetermined);
}

// A number expression that gives no value shows null, not 0.
void nullWhenNoValue(RFValueCell* expression)
{
    // Value and default are set together. Only a cell that is already a number is touched, so one
    // whose kind is still open keeps what the parser gave it.
    if (expression->kind == RF_KIND_REAL)
        expression->realValue = expression->realDefault = RF_NULL_NUMBER;
}

void listComputed(RFParseContext* ctx, RFObjectRecord* record)
{
    // The list is made for the first field that needs it, so a null list means that there is
    // nothing to settle.
    if (!ctx->computedFields)
        ctx->computedFields = shListCreate(ctx->context, ctx->subPool);
    shListAppend(ctx->computedFields, record);
}

// Reads the value of one own attribute and returns 0, or 1 on failure. The old cell is freed only
// once the new one has parsed, so a bad value leaves the record as it was and a repeated attribute
// replaces the earlier one.
int parseOwn(RFParseContext* ctx, RFObjectRecord* record, int16_t id)
{
    RFComputeRecord* c = rfGobRecordAs<RFComputeRecord>(record);
    int error = 0;
    switch (id) {
    case kExpression: {
        RFValueCell* cell = rfParseExpression(ctx, &error, RF_KIND_ANY);
        if (error || !cell)
            return 1;
        nullWhenNoValue(cell);
        RFObject::FreeValue(ctx, c->expression);
        c->expression = cell;
        return 0;
    }
    case kFormat: {
        RFValueCell* cell = rfParseExpression(ctx, &error, 38);
        if (error || !cell)
            return 1;
        RFObject::FreeValue(ctx, c->format);
        c->format = cell;
        return 0;
    }
    case kCrosstabRepeat:
    case kLineRemove:
    case kMultiLine:
    case kWidthAutosize: {
        // One boolean read serves four attributes. Three have a field in the compute record;
        // width.autosize is a bit in the object's flags, so a no has to clear it.
        int16_t value = rfParseBoolean(ctx, &error);
        if (error)
            return 1;
        if (id == kCrosstabRepeat)
            c->crosstabRepeat = value;
        else if (id == kLineRemove)
            c->lineRemove = value;
        else if (id == kMultiLine)
            c->multiLine = value;
        else if (value)
            record->flags |= RF_GOB_WIDTH_AUTOSIZE;
        else
            record->flags &= static_cast<uint16_t>(~RF_GOB_WIDTH_AUTOSIZE);
        return 0;
    }
    default:
        return 1;  // coltype is answered, never read
    }
}

// A format cell of the result type: a shared cell is not changed in place.
RFValueCell* typedFormat(RFParseContext* ctx, RFValueCell* format, uint8_t type)
{
    if (format->valueType == type)
        return format;
    // No other holder uses this cell, so its type can be changed in place.
    if (format->shared == 0) {
        format->valueType = type;
        return format;
    }
    // Other holders rely on the type of a shared cell, so the field gets its own copy, compiled
    // again from the source text. If that fails, the old cell stays with its old type.
    RFValueCell* fresh = rfCompileText(ctx->record, format->source, 38);
    if (!fresh)
        return format;
    fresh->valueType = type;
    RFObject::FreeValue(ctx, format);
    // A constant format is interned, one with an expression is not. The result can be another cell
    // than the one passed in, so the caller must store it.
    return fresh->expression ? fresh : rfInternValue(ctx, fresh);
}

// Checks a parsed field and gives its format a type; 1 rejects the field. An expression is
// required in every report, and x, y, width and height in all but rich text.
int finishCompute(RFParseContext* ctx, RFObjectRecord* record)
{
    RFComputeRecord* c = rfGobRecordAs<RFComputeRecord>(record);
    if (!c->expression)
        return 1;
    if (richText(ctx->record)) {
        if (c->width && c->width->unit != RF_UNIT_NONE && c->width->source) {
            // Rich-text widths carry no unit selector.
            RFValueCell* plain = rfCompileText(ctx->record, c->width->source, RF_KIND_NUMBER);
            // The old width goes only when its text has compiled again; otherwise the field keeps
            // the width with its unit.
            if (plain) {
                plain->unit = RF_UNIT_NONE;
                RFObject::FreeValue(ctx, c->width);
                c->width = plain->expression ? plain : rfInternValue(ctx, plain);
            }
        }
    } else if (!c->x || !c->y || !c->width || !c->height) {
        return 1;
    }
    // An open kind has no type of its own yet: 247, for example, falls to the default and gives 1.
    // The field is therefore listed, and the type is worked out again later.
    uint8_t type = rfComputeResultType(c->expression->kind);
    if (openType(c->expression))
        listComputed(ctx, record);
    if (c->format) {
        if (c->format->expression) {
            // A format with an expression stays this field's own cell, and the field is listed
            // even when its type is known. The test below keeps a field that was listed above from
            // being added twice.
            c->format->valueType = type;
            if (!openType(c->expression))
                listComputed(ctx, record);
        } else {
            // The type is set before interning, because the interned cell may be shared and must
            // not be changed afterwards.
            c->format->valueType = type;
            c->format = rfInternValue(ctx, c->format);
        }
    } else {
        // Without a written format the field takes the default one of its type, so a finished
        // field has a format.
        c->format = rfGobDefaultFormat(ctx, type);
        if (!c->format)
            return 1;
    }
    return 0;
}

void linkedCompute(RFParseContext* ctx, RFObjectRecord* record)
{
    RFReportRecord* report = ctx->record;
    RFComputeRecord* c = rfGobRecordAs<RFComputeRecord>(record);
    // Serials count from 1 up to RF_MAX_COMPUTED_FIELDS. Fields beyond that get 0 and the counter
    // stands still, but they are still noted with the report.
    if (report->computedFields < RF_MAX_COMPUTED_FIELDS)
        c->serial = ++report->computedFields;
    else
        c->serial = 0;
    rfExprNoteField(report, c);
}

void discardCompute(RFParseContext* ctx, RFObjectRecord* record)
{
    RFComputeRecord* c = rfGobRecordAs<RFComputeRecord>(record);
    RFObject::FreeValue(ctx, c->expression);
    RFObject::FreeValue(ctx, c->format);
    // Cleared so that nothing later reaches the freed cells through the record.
    c->expression = c->format = nullptr;
}

}  // namespace

// The values go by position: the offsets of x, y, width, height and border must keep this order,
// as must the parse, finish, link and discard callbacks.
const RFGobKind kRFComputeKind = {
    RF_GOB_COMPUTE,
    kKeywords,
    36,
    kAttrs,
    static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    sizeof(RFComputeRecord),
    AT(font),
    AT(background),
    {AT(x), AT(y), AT(width), AT(height), AT(border)},
    parseOwn,
    finishCompute,
    linkedCompute,
    discardCompute,
};

// There is no error value: an open or unlisted kind also gives 1, so the caller must check for an
// open kind itself.
uint8_t rfComputeResultType(int16_t kind)
{
    switch (kind) {
    case RFK_CELL_REAL:
        return 2;
    case RFK_CELL_DATE:
        return 4;
    case RFK_CELL_TIME:
        return 5;
    case RFK_CELL_DATETIME:
        return 3;
    case RFK_CELL_DECIMAL:
        return 10;
    default:
        return 1;
    }
}

int rfParseCompute(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFComputeKind, out);
}

RFGob* rfMakeComputeGob(RFObjectRecord* record) { return new RFComputeGob(record); }

int rfSettleComputedTypes(RFParseContext* ctx)
{
    if (!ctx->computedFields)
        return 0;
    // The list keeps the walk's position itself, as shListNext gets no element, so the loop body
    // must not start another walk of it.
    for (void* e = shListFirst(ctx->computedFields); e; e = shListNext(ctx->computedFields)) {
        auto* record = static_cast<RFObjectRecord*>(e);
        if (record->type != RF_GOB_COMPUTE)
            continue;
        RFComputeRecord* c = rfGobRecordAs<RFComputeRecord>(record);
        if (!c->expression || !c->format)
            continue;
        uint8_t type = rfComputeResultType(c->expression->kind);
        const WCHAR* source = c->format->source;
        // A default format is known only by its text: a constant equal to one of these three
        // counts as defaulted even if the source spelled it out.
        bool defaulted = !c->format->expression && source &&
            (crt::wcscmp(source, u"[general]") == 0 ||
                crt::wcscmp(source, u"[shortdate] [time]") == 0 ||
                crt::wcscmp(source, u"[time]") == 0);
        // A field finished with type 1 and "[general]" whose expression turns out to be a datetime
        // (kind 41) now has type 3, so it gets the default format for 3. If none can be made, the
        // old format stays.
        if (defaulted && c->format->valueType != type) {
            RFValueCell* format = rfGobDefaultFormat(ctx, type);
            if (format) {
                RFObject::FreeValue(ctx, c->format);
                c->format = format;
            }
        } else {
            c->format = typedFormat(ctx, c->format, type);
        }
    }
    return 0;
}

RFComputeGob::RFComputeGob(RFObjectRecord* record) : RFGob(record, kRFComputeKind) { }

// Returns 0 when the attribute was answered and 1 when not. It also works without a record: the
// values are then described as null and the column type as "?".
int16_t RFComputeGob::DescribeOwn(RFParseContext* ctx, int16_t id)
{
    RFComputeRecord* c = record_ ? Compute() : nullptr;
    bool rich = richText(ctx->record);
    switch (id) {
    case kExpression:
        DescribeValue(ctx, c ? c->expression : nullptr);
        return 0;
    case kFormat:
        DescribeValue(ctx, c ? c->format : nullptr);
        return 0;
    case kColType: {
        // Kind 0 stands for a missing expression; it matches no case below, so the answer stays
        // "?".
        int16_t kind = c && c->expression ? c->expression->kind : 0;
        const WCHAR* answer = u"?";
        switch (kind) {
        case RFK_CELL_BOOLEAN:
        case RFK_CELL_STRING:
        case RFK_CELL_FORMAT:
        case RFK_CELL_PICTURE:
        case RFK_CELL_POINTER:
            answer = u"char";
            break;
        case RFK_CELL_REAL:
        case RFK_CELL_LONG:
            answer = u"number";
            break;
        case RFK_CELL_DATE:
            answer = u"date";
            break;
        case RFK_CELL_TIME:
            answer = u"time";
            break;
        case RFK_CELL_DATETIME:
            answer = u"datetime";
            break;
        case RFK_CELL_DECIMAL:
            answer = u"decimal";
            break;
        default:
            break;
        }
        DescribeText(ctx, answer);
        return 0;
    }
    case kWidthAutosize:
        // Autosizing the width, lineremove and multiline are answered only in rich-text reports.
        if (!rich)
            return 1;
        DescribeText(ctx, !c ? u"?" : (record_->flags & RF_GOB_WIDTH_AUTOSIZE) ? u"1" : u"0");
        return 0;
    case kLineRemove:
    case kMultiLine:
        if (!rich)
            return 1;
        DescribeYesNo(ctx, c && (id == kLineRemove ? c->lineRemove : c->multiLine));
        return 0;
    default:
        return 1;  // crosstab.repeat is not answered
    }
}

// Returns 0 when the value was changed, 1 when it was refused. As in parseOwn, a value that does
// not parse leaves the old cell in place.
int16_t RFComputeGob::ModifyOwn(RFParseContext* ctx, int16_t id)
{
    RFComputeRecord* c = Compute();
    int error = 0;
    if (id == kExpression) {
        RFValueCell* cell = ParseAttrValue(ctx, &error, RF_KIND_ANY);
        if (error || !cell)
            return 1;
        ctx->aggregates = 1;
        nullWhenNoValue(cell);
        FreeValue(ctx, c->expression);
        c->expression = cell;
        return 0;
    }
    if (id == kFormat) {
        // The format's type comes from the expression, so without one a format cannot be set.
        if (!c->expression)
            return 1;
        RFValueCell* cell = ParseAttrValue(ctx, &error, 38);
        if (error || !cell)
            return 1;
        cell->valueType = rfComputeResultType(c->expression->kind);
        FreeValue(ctx, c->format);
        c->format = cell;
        ctx->repaint = 1;
        return 0;
    }
    return 1;  // coltype, width.autosize, crosstab.repeat, lineremove, multiline
}

void RFComputeGob::CellChanged(RFParseContext* ctx, int16_t id)
{
    RFReportRecord* report = ctx->record;
    // A change of x or width needs more work only where the report has grid columns.
    if (!report->gridColumns)
        return;
    if (id == kX) {
        MarkGridMoved(ctx);
    } else if (id == kWidth) {
        ctx->gridArrange = 1;
    }
}

void RFComputeGob::Rebind(RFReportRecord* report)
{
    RFGob::Rebind(report);
    RFComputeRecord* c = Compute();
    CompileValue(report, &c->expression, false);
    CompileValue(report, &c->format, true);
    // Set last, because compiling again can change the expression's kind and replace the format
    // cell.
    if (c->format && c->expression)
        c->format->valueType = rfComputeResultType(c->expression->kind);
}

void RFComputeGob::Release(RFParseContext* ctx)
{
    RFComputeRecord* c = Compute();
    ReleaseBlocks(ctx);
    // The list holds the addresses of the fields, so the null lands in the record and not in a
    // copy.
    for (RFValueCell** cell : {&c->color, &c->format, &c->alignment, &c->border, &c->valueIsHtml}) {
        FreeValue(ctx, *cell);
        *cell = nullptr;
    }
    rfGobFreeLink(ctx, &c->link);
}

// Writes the field as a compute(...) clause with the keywords that the parser reads.
void RFComputeGob::WriteSyntax(RFParseContext* ctx)
{
    RFComputeRecord* c = Compute();
    rfContextAppend(ctx, u"compute(");
    WriteCommon(ctx);
    if (font_)
        font_->WriteSyntax(ctx);
    if (background_)
        background_->WriteSyntax(ctx);
    WriteAttr(ctx, c->color, u"color");
    WriteAttr(ctx, c->x, u"x");
    WriteAttr(ctx, c->y, u"y");
    WriteAttr(ctx, c->height, u"height");
    WriteAttr(ctx, c->width, u"width");
    WriteAttr(ctx, c->format, u"format");
    WriteAttr(ctx, c->expression, u"expression");
    WriteAttr(ctx, c->alignment, u"alignment");
    WriteAttr(ctx, c->border, u"border");
    WriteHtmlLink(ctx, c->link);
    WriteAttr(ctx, c->valueIsHtml, u"html.valueishtml");
    WriteAttr(ctx, c->appendedHtml, u"html.appendedhtml");
    // Written for yes and no alike, unlike the rich-text attributes below, which appear only when
    // set.
    rfContextAppend(ctx, c->crosstabRepeat ? u"crosstab.repeat=yes " : u"crosstab.repeat=no ");
    WriteAttr(ctx, c->accessibleDescription, u"accessibledescription");
    WriteAttr(ctx, c->accessibleName, u"accessiblename");
    WriteRole(ctx, AT(accessibleRole));
    // The rich-text attributes, so that a written source reads back the same.
    if (c->lineRemove)
        rfContextAppend(ctx, u"lineremove=yes ");
    if (c->multiLine)
        rfContextAppend(ctx, u"multiline=yes ");
    if (record_->flags & RF_GOB_WIDTH_AUTOSIZE)
        rfContextAppend(ctx, u"width.autosize=yes ");
    rfContextAppend(ctx, u")\r\n");
}

int32_t RFComputeGob::AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row)
{
    RFComputeRecord* c = Compute();
    // Width, height and alignment are read for the same row as the text, since each may be an
    // expression whose value differs by row.
    return rfGobTextHeight(report, c->font, dc, row, rfCellLong(report, c->width, row),
        rfCellLong(report, c->height, row), rfCellLong(report, c->alignment, row),
        rfCellString(report, c->expression, row));
}

int32_t RFComputeGob::AutosizeWidth(RFReportRecord* report, HDC dc, int32_t row, int32_t)
{
    RFComputeRecord* c = Compute();
    int32_t alignment = rfCellLong(report, c->alignment, row);
    // Alignments 1 to 3 keep the set width: with alignment 2 and width 400 the answer is 400. With
    // 0, or any value outside that range, the text is measured.
    if (alignment >= 1 && alignment <= 3)
        return rfCellLong(report, c->width, row);
    return rfGobTextWidth(
        report, c->font, dc, row, rfCellString(report, c->expression, row), false);
}
