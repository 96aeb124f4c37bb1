// The "column(" clause: the column control's keyword roles and its parser.

#include <cstddef>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/token_readers.h"
#include "engine/controls/band_link.h"
#include "engine/controls/column_edit_styles.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/column_keywords.h"
#include "engine/model/source_parser.h"
#include "engine/model/value_cells.h"

namespace {

// Reads a column clause into an RFColumnRecord and ties it to its table column. rfParseColumn
// compiles pending computed columns and then calls rfGobParse with kRFColumnKind, whose table
// lists the attributes the common parser handles and whose hooks supply the rest. parseOwn takes
// the column's own attributes, finishColumn checks the record and fills in defaults, linkedColumn
// registers the control with the table column, and discardColumn releases what the hooks stored.
// The hooks share the state in c->parse, begun on first need and ended by finishColumn or
// discardColumn.
#define AT(member) static_cast<uint32_t>(offsetof(RFColumnRecord, member))

// The entries the common parts serve; every other entry is the column's own.
constexpr RFAttrRow kAttrs[] = {
    rfGobCell(kColAccessibledescription, rfAttrField<&RFColumnRecord::accessibleDescription>(),
        RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobCell(kColAccessiblename, rfAttrField<&RFColumnRecord::accessibleName>(), RF_KIND_STRING,
        RF_UNIT_NONE, 0),
    rfGobAccessibleRole(kColAccessiblerole, rfAttrField<&RFColumnRecord::accessibleRole>()),
    rfGobCell(kColAlignment, rfAttrField<&RFColumnRecord::alignment>(), RF_KIND_NUMBER,
        RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(kColBorder, rfAttrField<&RFColumnRecord::border>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT | RF_GOB_MARK_EXTENT),
    rfGobCell(kColColor, rfAttrField<&RFColumnRecord::color>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(kColHeight, rfAttrField<&RFColumnRecord::height>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobFlag(kColHeightAutosize, RFGobAttr::FlagBoolean, RF_GOB_HEIGHT_AUTOSIZE),
    rfGobCell(kColHtmlAppendedhtml, rfAttrField<&RFColumnRecord::appendedHtml>(), RF_KIND_STRING,
        RF_UNIT_NONE, 0),
    rfGobRow(kColHtmlLink, RFGobAttr::HtmlLink, rfAttrField<&RFColumnRecord::link>()),
    rfGobRow(kColHtmlLinkargs, RFGobAttr::HtmlLinkArgs, rfAttrField<&RFColumnRecord::link>()),
    rfGobRow(kColHtmlLinktarget, RFGobAttr::HtmlLinkTarget, rfAttrField<&RFColumnRecord::link>()),
    rfGobCell(kColHtmlValueishtml, rfAttrField<&RFColumnRecord::valueIsHtml>(), RF_KIND_BOOLEAN,
        RF_UNIT_NONE, 0),
    rfGobCell(
        kColProtect, rfAttrField<&RFColumnRecord::protect>(), RF_KIND_NUMBER, RF_UNIT_NONE, 0),
    rfGobFlag(kColRighttoleft, RFGobAttr::FlagNumber, RF_GOB_RIGHTTOLEFT),
    rfGobCell(
        kColX, rfAttrField<&RFColumnRecord::x>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(kColY, rfAttrField<&RFColumnRecord::y>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
};

bool richText(const RFReportRecord* report)
{
    return report->processing == RF_PROCESSING_RICH_TEXT;
}

// Goes by the id read so far and can give null, which the callers check.
RFColumnDef* definitionOf(RFParseContext* ctx, const RFColumnRecord* c)
{
    return rfTableColumn(ctx->record->table, c->id);
}

// A boolean that does not parse leaves the flags untouched. Otherwise one bit changes, so a later
// multiline=no undoes an earlier multiline=yes.
int parseColumnFlag(RFParseContext* ctx, RFColumnRecord* c, uint16_t flag)
{
    int error = 0;
    int16_t value = rfParseBoolean(ctx, &error);
    if (error)
        return 1;
    c->columnFlags = value ? static_cast<uint16_t>(c->columnFlags | flag) : c->columnFlags & ~flag;
    return 0;
}

int parseOwn(RFParseContext* ctx, RFObjectRecord* record, int16_t id)
{
    RFColumnRecord* c = rfColumnRecord(record);
    // The first own attribute begins the parse state; finishColumn does so for a clause that has
    // none.
    if (!c->parse && !rfColumnParseBegin(ctx, c))
        return 1;
    int error = 0;
    switch (id) {
    case kColId: {
        int32_t value = 0;
        if (rfParseLong(ctx, &value) != 0)
            return 1;
        // The id is kept in 16 bits. An out-of-range number becomes 0 instead of wrapping round:
        // 65537 would otherwise be stored as 1 and pick another column.
        c->id = static_cast<uint16_t>(value < 0 || value > 0xFFFF ? 0 : value);
        return 0;
    }
    case kColTabsequence: {
        int32_t value = 0;
        if (rfParseLong(ctx, &value) != 0)
            return 1;
        c->tabOrder = static_cast<int16_t>(value);
        return 0;
    }
    case kColRowInDetail: {
        // Rows 1 to rows per detail; stored from 0.
        int32_t value = 0;
        // With three rows per detail, 3 is stored as 2, while 0 and 4 fail. The report's rows per
        // detail must therefore be known before its columns are parsed.
        if (rfParseLong(ctx, &value) != 0 || value < 1 || value > ctx->record->rowsPerDetail)
            return 1;
        c->rowInDetail = value - 1;
        return 0;
    }
    case kColWidth:
    case kColFormat: {
        bool width = id == kColWidth;
        RFValueCell* cell = rfParseExpression(ctx, &error, width ? RF_KIND_NUMBER : 38);
        if (error || !cell)
            return 1;
        if (width) {
            cell->unit = richText(ctx->record) ? RF_UNIT_NONE : RF_UNIT_X;
        } else {
            // The type comes from the column that the id names at this point, so id has to precede
            // format in the clause; without a definition the type is 0.
            const RFColumnDef* def = definitionOf(ctx, c);
            cell->valueType = def ? def->type : 0;
        }
        // The unit or type is set before interning, and the cell to keep is the one returned,
        // which need not be the one passed in.
        cell = rfInternValue(ctx, cell);
        RFValueCell*& slot = width ? c->width : c->format;
        // Freeing the earlier cell lets a repeated attribute replace its value without a leak.
        RFObject::FreeValue(ctx, slot);
        slot = cell;
        return 0;
    }
    case kColWidthAutosize: {
        int16_t value = rfParseBoolean(ctx, &error);
        if (error)
            return 1;
        // This bit lives in the common record flags, not in columnFlags, so parseColumnFlag cannot
        // serve it.
        record->flags = value ? record->flags | RF_GOB_WIDTH_AUTOSIZE
                              : record->flags & static_cast<uint16_t>(~RF_GOB_WIDTH_AUTOSIZE);
        return 0;
    }
    case kColBitmapname:
        return parseColumnFlag(ctx, c, RF_COLF_BITMAPNAME);
    case kColCriteriaRequired:
        return parseColumnFlag(ctx, c, RF_COLF_CRITERIA_REQUIRED);
    case kColCriteriaOverrideEdit:
        return parseColumnFlag(ctx, c, RF_COLF_OVERRIDE_EDIT);
    case kColCrosstabRepeat:
        return parseColumnFlag(ctx, c, RF_COLF_CROSSTAB_REPEAT);
    case kColLineremove:
        return parseColumnFlag(ctx, c, RF_COLF_LINEREMOVE);
    case kColMultiline:
        return parseColumnFlag(ctx, c, RF_COLF_MULTILINE);
    case kColUseinternalleading:
        // Set by Modify; read here too, as the writer writes it.
        return parseColumnFlag(ctx, c, RF_COLF_INTERNAL_LEADING);
    case kColEditName: {
        WCHAR* text = rfParseString(ctx);
        if (!text)
            return 1;
        // The new text is already parsed here, so a failed parse keeps the earlier name. The
        // record owns the text from now on.
        if (c->editName)
            memFree(ctx->record->context, c->editName);
        c->editName = text;
        return 0;
    }
    case kColAccelerator: {
        WCHAR* text = rfParseString(ctx);
        // Exactly one code unit is accepted: "A" passes, while an empty text and "AB" fail.
        bool one = text && text[0] && !text[1];
        if (one)
            c->accelerator = text[0];
        if (text)
            memFree(ctx->record->context, text);
        return one ? 0 : 1;
    }
    default: {
        int answer = rfColumnParseStyleAttr(ctx, c, id);
        // Describe-only names and the column definition's attributes.
        return answer < 0 ? 1 : answer;
    }
    }
}

// A column must name an existing table column and, outside rich text, have x, y, height and width;
// a missing name, format or tab order is then filled in. The early failure returns leave the parse
// state for discardColumn to end.
int finishColumn(RFParseContext* ctx, RFObjectRecord* record)
{
    RFColumnRecord* c = rfColumnRecord(record);
    if (!c->parse && !rfColumnParseBegin(ctx, c))
        return 1;
    RFColumnDef* def = definitionOf(ctx, c);
    if (!def)
        return 1;
    if (!richText(ctx->record) && (!c->x || !c->y || !c->height || !c->width))
        return 1;
    if (!record->name && def->name) {
        record->name = rfRecordStrDup(ctx, def->name);
        if (!record->name)
            return 1;
    }
    if (!c->format) {
        c->format = rfGobDefaultFormat(ctx, def->type);
        if (!c->format)
            return 1;
    }
    bool computed = def->computeText || def->compute;
    // A computed column gets no tab stop even if the clause gives it a tab order of 20.
    if (c->tabOrder == 0 || computed)
        c->tabOrder = RF_NO_TAB_STOP;
    if (def->compute && def->compute->kind == 42 && !ctx->deferredPending)
        c->columnFlags |= RF_COLF_BITMAPNAME;
    // The result is held so that the parse state ends on failure as well as on success.
    int failed = rfColumnParseFinishStyle(ctx, c);
    rfColumnParseEnd(ctx, c);
    return failed;
}

void linkedColumn(RFParseContext* ctx, RFObjectRecord* record)
{
    RFColumnDef* def = definitionOf(ctx, rfColumnRecord(record));
    // The first control linked stays the table column's control; a later one for the same column
    // does not replace it.
    if (def && !def->controls)
        def->controls = record;
}

// Frees the parts that parseOwn and finishColumn stored apart from the name. The pointers nulled
// here make a second call find nothing to free in them; the kAttrs cells are not touched.
void discardColumn(RFParseContext* ctx, RFObjectRecord* record)
{
    RFColumnRecord* c = rfColumnRecord(record);
    rfColumnParseEnd(ctx, c);
    RFObject::FreeValue(ctx, c->width);
    RFObject::FreeValue(ctx, c->format);
    c->width = c->format = nullptr;
    rfColumnFreeStyleBlock(ctx, c);
    for (void** owned :
        {reinterpret_cast<void**>(&c->editName), reinterpret_cast<void**>(&c->ink)}) {
        if (*owned)
            memFree(ctx->record->context, *owned);
        *owned = nullptr;
    }
}

// A clause without "band=" goes to the detail band.
RFBandRecord* detailBand(RFParseContext* ctx)
{
    // Starting from null gives the first band. The first detail band found wins, and without one
    // the answer is null.
    for (RFBandRecord* band = rfBandAfter(ctx->record, nullptr); band;
         band = rfBandAfter(ctx->record, band))
        if (rfGobBandKind(ctx->record, band) == RF_BAND_DETAIL)
            return band;
    return nullptr;
}

}  // namespace

// The offsets let the common parser reach the font, background and geometry without knowing the
// record's type.
const RFGobKind kRFColumnKind = {
    RF_GOB_COLUMN,
    kRFColumnKeywords,
    RF_COLUMN_KEYWORDS,
    kAttrs,
    static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    sizeof(RFColumnRecord),
    AT(font),
    AT(background),
    {AT(x), AT(y), AT(width), AT(height), AT(border)},
    parseOwn,
    finishColumn,
    linkedColumn,
    discardColumn,
    0,
    0,
    nullptr,
    detailBand,
    true,
};

// The table's computed columns are compiled first, so that the clause sees
// their types and whether they name pictures.
int rfParseColumn(RFParseContext* ctx, RFObjectRecord** out)
{
    *out = nullptr;
    if (rfCompilePendingColumnExprs(ctx) != 0)
        return 1;
    return rfGobParse(ctx, kRFColumnKind, out);
}
