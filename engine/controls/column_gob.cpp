/*
 * Answers, changes and measures the attributes of a report column, which are reached by keyword. A
 * keyword becomes an id, and the id leads either to the column definition in the report's table or
 * to the record of one control that shows the column. Describe writes its answer to the parse
 * context and Modify reads the new value from it; 0 means done and 1 means refused. A gob without
 * a record stands for a bare column known by its number: definition attributes still work there,
 * while others get a stock answer or a refusal. Changes have follow-up work that must come after
 * the store, such as rebuilding the key list, the tab order or the code table. The autosize
 * methods measure the row's text in the column's font.
 */
#include "engine/controls/column_gob.h"

#include <cstring>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/token_readers.h"
#include "engine/controls/band_link.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/column_edit_styles.h"
#include "engine/controls/column_keywords.h"
#include "engine/controls/text_gob.h"
#include "engine/data/item_text.h"
#include "engine/data/row_buffer.h"
#include "engine/data/text_to_value.h"
#include "engine/model/attribute_rows.h"
#include "engine/model/report_object.h"
#include "engine/model/tab_order.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

bool richText(const RFReportRecord* report)
{
    return report->processing == RF_PROCESSING_RICH_TEXT;
}

// Takes the pointer by reference and clears it, so the slot never keeps a freed address. The text
// must have come from the report's memory context.
void freeText(RFParseContext* ctx, WCHAR*& text)
{
    if (text)
        memFree(ctx->record->context, text);
    text = nullptr;
}

void setBits(uint32_t& word, uint32_t bits, bool on) { word = on ? word | bits : word & ~bits; }
void setBits16(uint16_t& word, uint16_t bits, bool on)
{
    word = on ? static_cast<uint16_t>(word | bits) : static_cast<uint16_t>(word & ~bits);
}

// Ids kept in the table's column definition and not in a control's record. Describe and Modify
// both route by this list, so an id added here also needs a case in DescribeDefinition, or asking
// for it fails with 1.
constexpr int16_t kDefinitionIds[] = {kColDbname, kColDbalias, kColIdentity, kColInitial, kColKey,
    kColUpdate, kColUpdatewhereclause, kColValidation, kColValidationmsg, kColValues,
    kColCriteriaDialog, kColColtype, kColCompute, kColBinaryhex};

// Entries that no column answers or takes.
bool neverAnswered(int16_t id)
{
    switch (id) {
    case kColRowInDetail:
    case kColCrosstabRepeat:
    case kColInkeditCodetable:
    case kColInkeditFormat:
    case kColInkeditPassword:
    case kColInkeditValidatecode:
        return true;
    default:
        return false;
    }
}

// The table's key list: the numbers of the key columns that are not
// computed, in column order; none when there are none.
bool rebuildKeyList(RFParseContext* ctx, RFTableRecord* table)
{
    MemContext* mc = ctx->record->context;
    // The old list goes first, numbers before the struct that points to them. If an allocation
    // fails later, the table is left with no key list, not with an outdated one.
    if (table->keyColumns) {
        if (table->keyColumns->numbers)
            memFree(mc, table->keyColumns->numbers);
        memFree(mc, table->keyColumns);
        table->keyColumns = nullptr;
    }
    // The first pass counts and the second fills, so both loops must use the same test or the
    // array size would be wrong. Slot 0 is not an ordinary column, and numbering starts at 1.
    int16_t keys = 0;
    for (int32_t c = 1; c < table->columnSlots; ++c)
        if (!table->columns[c].computeText && (table->columns[c].flags & RF_COL_KEY))
            ++keys;
    // Having no keys is a success: keyColumns stays null.
    if (keys == 0 || table->columnSlots < 2)
        return true;
    auto* list = static_cast<RFKeyColumns*>(memAlloc(mc, sizeof(RFKeyColumns), nullptr));
    auto* numbers =
        static_cast<int16_t*>(memAlloc(mc, sizeof(int16_t) * static_cast<size_t>(keys), nullptr));
    // Either allocation may have failed alone, so the one that succeeded is given back.
    if (!list || !numbers) {
        if (list)
            memFree(mc, list);
        if (numbers)
            memFree(mc, numbers);
        return false;
    }
    // The count doubles as the write index. With key flags on columns 1, 3 and 4, and 3 computed,
    // numbers becomes {1, 4} and count ends at 2.
    list->count = 0;
    list->numbers = numbers;
    for (int32_t c = 1; c < table->columnSlots; ++c)
        if (!table->columns[c].computeText && (table->columns[c].flags & RF_COL_KEY))
            numbers[list->count++] = static_cast<int16_t>(c);
    table->keyColumns = list;
    return true;
}

// The row's display text of the column: its item through the display format
// (`color`, when not null, gets the colour of the format's section).
std::u16string displayText(
    RFReportRecord* report, RFColumnRecord* c, int32_t row, int32_t* color = nullptr)
{
    RFItemTextStyle style = {rfCellFormat(report, c->format), 0, color};
    WCHAR* text = rfGetItemText(report, row, c->id, &style);
    // A null item text becomes an empty string. The returned buffer belongs to the caller here and
    // goes back to the report's context once copied.
    std::u16string shown = text ? text : u"";
    if (text)
        memFree(report->context, text);
    return shown;
}

// A drop-down list, and an edit or edit mask with its code-table option,
// show an item through the column's code table.
bool showsCodeTable(uint32_t style)
{
    // The two option ids below must have rows in the option table, because the result of the
    // lookup is dereferenced at once.
    switch (rfColumnStyleBit(style)) {
    case RF_STYLE_DDLB:
        return true;
    case RF_STYLE_EDIT:
        return (style & rfColumnStyleOption(kColEditCodetable)->mask) != 0;
    case RF_STYLE_EDITMASK:
        return (style & rfColumnStyleOption(kColEditmaskCodetable)->mask) != 0;
    default:
        return false;
    }
}

// The text a column shows for a row: through its code table (a drop-down
// list, an edit or edit mask with the code-table option), through its
// drop-down report's child, else its display text.
std::u16string shownText(RFReportRecord* report, RFColumnRecord* c, int32_t row)
{
    RFReportflow* object = report->object;
    // The services come on first use.
    if (object && !object->DropChildService())
        object->CreateServices();
    // Services can still be absent, for instance when the report has no object. The column then
    // shows its formatted item, even if it has a code table.
    RFDropChildService* dropChild = object ? object->DropChildService() : nullptr;
    if (!dropChild)
        return displayText(report, c, row);
    std::u16string text;
    if (showsCodeTable(c->style))
        dropChild->CodeTableDisplayText(&text, row, c->id);
    else if (rfColumnStyleBit(c->style) == RF_STYLE_DDRF)
        dropChild->DisplayText(&text, row, &c->head, 1);
    else
        text = displayText(report, c, row);
    return text;
}

bool rowExists(RFReportRecord* report, int32_t row)
{
    // Rows count from 0, so with three rows in the primary buffer 0 to 2 exist and 3 does not.
    RFTableRecord* table = report->table;
    return table && table->primary && row >= 0 && row < table->primary->Count();
}

}  // namespace

bool rfColumnDefinitionAttribute(int16_t id)
{
    for (int16_t entry : kDefinitionIds)
        if (entry == id)
            return true;
    return false;
}

RFGob* rfMakeColumnGob(RFObjectRecord* record) { return new RFColumnGob(record); }

// With a record the column number comes from the record and the argument is ignored; a null record
// makes a bare column from the argument.
RFColumnGob::RFColumnGob(RFObjectRecord* record, int32_t column)
    : RFGob(record, kRFColumnKind), column_(record ? rfColumnRecord(record)->id : column)
{
}

RFColumnDef* RFColumnGob::Definition(RFParseContext* ctx) const
{
    // The number is read from the record each time, so column_ matters just for a bare column. The
    // result can be null, and callers check for that.
    return rfTableColumn(ctx->record->table, record_ ? Column()->id : column_);
}

// Describe.

int16_t RFColumnGob::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    // -1 is not a column number, so a bare gob keeps the one it already has.
    return Describe(ctx, attribute, -1);
}

int16_t RFColumnGob::Describe(RFParseContext* ctx, const WCHAR* attribute, int32_t column)
{
    // Stored before anything else, since Definition and DescribeOwn find the bare column through
    // this number.
    if (!record_ && column > 0)
        column_ = column;
    // A negative answer means the attribute was not handled as a block attribute and the keyword
    // search goes on; 0 or 1 is final.
    int16_t answer = DescribeBlocks(ctx, attribute);
    if (answer >= 0)
        return answer;
    int16_t id = rfKeywordSearch(attribute, kind_.table, kind_.count);
    if (id < 0 || neverAnswered(id))
        return 1;
    // Tested before the record, so a definition attribute gives the same answer through a control
    // and through a bare column.
    if (rfColumnDefinitionAttribute(id)) {
        RFColumnDef* def = Definition(ctx);
        if (!def)
            return 1;
        return DescribeDefinition(ctx, id, def);
    }
    // A bare column has no record to read, so whatever is not picked out by the switch answers "?"
    // and still succeeds. The method must return before the record is touched further down.
    if (!record_) {
        switch (id) {
        case kColVisible:
            DescribeText(ctx, u"0");
            return 0;
        case kColCriteriaRequired:
        case kColCriteriaOverrideEdit:
        case kColUseinternalleading:
        case kColEditmaskUseformat:
            return 0;  // the item succeeds without an answer
        case kColWidthAutosize:
        case kColLineremove:
        case kColMultiline:
            // Outside rich text reports these three fail; inside them they leave the switch and
            // answer "?".
            if (!richText(ctx->record))
                return 1;
            break;
        case kColId:
        case kColName:
            return DescribeOwn(ctx, id);
        case kColType:
        case kColAttributes:
            return DescribeSpec(ctx, *Spec(id), id);
        default:
            break;
        }
        DescribeText(ctx, u"?");
        return 0;
    }
    if (id == kColName)
        return DescribeOwn(ctx, id);
    if (id == kColProtect) {
        RFValueCell* protect = Column()->protect;
        if (protect)
            DescribeValue(ctx, protect);
        else
            DescribeText(ctx, u"0");
        return 0;
    }
    // The spec is dereferenced unchecked, so each id that gets this far needs one.
    return DescribeSpec(ctx, *Spec(id), id);
}

// Just the id and name cases allow for a missing record. The others read the record directly, so a
// bare column must not be sent to them.
int16_t RFColumnGob::DescribeOwn(RFParseContext* ctx, int16_t id)
{
    RFColumnRecord* c = Column();
    bool rich = richText(ctx->record);
    switch (id) {
    case kColId:
        DescribeLong(ctx, c ? c->id : column_);
        return 0;
    case kColName: {
        RFColumnDef* def = Definition(ctx);
        // The control's own name wins over the definition's, and "?" stands in when neither has
        // one.
        const WCHAR* name = c && c->head.name ? c->head.name : def ? def->name : nullptr;
        DescribeText(ctx, name ? name : u"?");
        return 0;
    }
    case kColWidth:
        DescribeValue(ctx, c->width);
        return 0;
    case kColFormat:
        DescribeValue(ctx, c->format);
        return 0;
    case kColTabsequence:
        // The marker for "no tab stop" is shown as 0, the same number that ModifyOwn turns into
        // the marker, so an answer can be written back unchanged.
        DescribeLong(ctx, c->tabOrder == RF_NO_TAB_STOP ? 0 : c->tabOrder);
        return 0;
    case kColAccelerator:
        if (c->accelerator) {
            // The accelerator is a bare character code, so it gets a terminator to pass as text.
            // Code 0 means there is none.
            WCHAR text[2] = {static_cast<WCHAR>(c->accelerator), 0};
            DescribeText(ctx, text);
        } else {
            DescribeText(ctx, u"?");
        }
        return 0;
    case kColBitmapname:
        DescribeYesNo(ctx, c->columnFlags & RF_COLF_BITMAPNAME);
        return 0;
    case kColCriteriaRequired:
        DescribeYesNo(ctx, c->columnFlags & RF_COLF_CRITERIA_REQUIRED);
        return 0;
    case kColCriteriaOverrideEdit:
        DescribeYesNo(ctx, c->columnFlags & RF_COLF_OVERRIDE_EDIT);
        return 0;
    case kColUseinternalleading:
        DescribeYesNo(ctx, c->columnFlags & RF_COLF_INTERNAL_LEADING);
        return 0;
    case kColWidthAutosize:
        // In other kinds of report the request fails with 1 and does not answer "?".
        if (!rich)
            return 1;
        DescribeText(ctx, (c->head.flags & RF_GOB_WIDTH_AUTOSIZE) ? u"1" : u"0");
        return 0;
    case kColLineremove:
    case kColMultiline:
        if (!rich)
            return 1;
        DescribeYesNo(
            ctx, c->columnFlags & (id == kColLineremove ? RF_COLF_LINEREMOVE : RF_COLF_MULTILINE));
        return 0;
    case kColEditName:
        DescribeText(ctx, c->editName ? c->editName : u"?");
        return 0;
    case kColEditStyle: {
        const WCHAR* name = rfColumnStyleName(c->style);
        DescribeText(ctx, name ? name : u"?");
        return 0;
    }
    default:
        return DescribeStyle(ctx, id);
    }
}

// Tries the lookups one after the other; each yields null or 0 when the id is not of its kind. An
// attribute that belongs to a different edit style than the current one mostly answers "?" with
// success, while an id unknown to all the lookups returns 1. Asking for an edit mask option on a
// drop-down list column therefore gives "?" and 0.
int16_t RFColumnGob::DescribeStyle(RFParseContext* ctx, int16_t id)
{
    RFColumnRecord* c = Column();
    uint32_t style = rfColumnStyleBit(c->style);
    auto question = [ctx]() {
        DescribeText(ctx, u"?");
        return int16_t{0};
    };
    // Taken ahead of the option lookup, so the bit is reported whatever the current edit style is.
    if (id == kColEditmaskUseformat) {
        DescribeYesNo(ctx, c->style & 0x04000000);
        return 0;
    }
    if (const RFAttrRow* option = rfColumnStyleOption(id)) {
        if (style != option->group)
            return question();
        return rfAttrDescribeField(*option, ctx, c);
    }
    if (const RFStyleCase* cases = rfColumnStyleCase(id)) {
        if (style != cases->style)
            return question();
        // Upper is tested first; "any" means that neither bit is set.
        DescribeText(ctx,
            (c->style & cases->upper)       ? u"upper"
                : (c->style & cases->lower) ? u"lower"
                                            : u"any");
        return 0;
    }
    // The limit attributes share one field of the record. Radio buttons alone check the current
    // style; the rest give the stored number even under another style.
    if (uint32_t limitStyle = rfColumnLimitStyle(id)) {
        if (limitStyle == RF_STYLE_RADIO && style != RF_STYLE_RADIO)
            return question();
        DescribeLong(ctx, c->limit);
        return 0;
    }
    // The IME mode is one shared field too, but here the style must match.
    if (uint32_t imeStyle = rfColumnImeStyle(id)) {
        if (style != imeStyle)
            return question();
        DescribeLong(ctx, c->imeMode);
        return 0;
    }
    // The ink block is made by the first successful ModifyInk, so null means that no ink attribute
    // has been set, and the answer is "?".
    RFInkBlock* ink = c->ink;
    auto inkFlag = [&](uint16_t bit) {
        if (!ink)
            return question();
        DescribeYesNo(ctx, ink->flags & bit);
        return int16_t{0};
    };
    auto inkNumber = [&](int32_t value) {
        if (!ink)
            return question();
        DescribeLong(ctx, value);
        return int16_t{0};
    };
    switch (id) {
    case kColInkAntialiased:
        return inkFlag(RF_INK_ANTIALIASED);
    case kColInkFittocurve:
        return inkFlag(RF_INK_FITTOCURVE);
    case kColInkIgnorepressure:
        return inkFlag(RF_INK_IGNOREPRESSURE);
    // The argument is evaluated before inkNumber tests the block, so the null check has to be
    // repeated in each call.
    case kColInkColor:
        return inkNumber(ink ? ink->color : 0);
    case kColInkHeight:
        return inkNumber(ink ? ink->height : 0);
    case kColInkWidth:
        return inkNumber(ink ? ink->width : 0);
    case kColInkPentip:
        return inkNumber(ink ? ink->penTip : 0);
    case kColInkTransparency:
        return inkNumber(ink ? ink->transparency : 0);
    case kColInkRasteroperation:
        return inkNumber(ink ? ink->rasterOperation : 0);
    case kColInkeditStatus:
        // Without an open ink edit field there is no recognition going on.
        DescribeText(ctx, u"0");
        return 0;
    case kColInkeditFactoid: {
        // What styleBlock points to depends on the edit style, so the cast is valid just under
        // this style.
        auto* b = style == RF_STYLE_INKEDIT ? static_cast<RFInkEditBlock*>(c->styleBlock) : nullptr;
        if (!b || !b->factoid) {
            DescribeText(ctx, u"DEFAULT");
            return 0;
        }
        // The escaped copy is freed to the parse context's own memory, not to the report's as
        // elsewhere here.
        WCHAR* escaped = EscapeText(ctx, b->factoid);
        DescribeText(ctx, escaped);
        memFree(ctx->context, escaped);
        return 0;
    }
    default:
        break;
    }
    const RFAttrRow* field = rfColumnBlockField(id);
    if (!field)
        return 1;
    // The group check keeps a field description from being applied to the block of another style,
    // whose layout differs.
    if (style != field->group || !c->styleBlock)
        return question();
    return DescribeBlockField(ctx, *field);
}

int16_t RFColumnGob::DescribeBlockField(RFParseContext* ctx, const RFAttrRow& field)
{
    RFColumnRecord* c = Column();
    // Calendar fields count just while the drop-down calendar bit is on, the one named kCalendar
    // in ModifyStyle. Without it the answer is "?", even if the block holds a value.
    if ((field.flags & RF_STYLE_FIELD_CALENDAR) && !(c->style & 0x02000000)) {
        DescribeText(ctx, u"?");
        return 0;
    }
    return rfAttrDescribeField(field, ctx, c->styleBlock);
}

int16_t RFColumnGob::DescribeDefinition(RFParseContext* ctx, int16_t id, RFColumnDef* def)
{
    switch (id) {
    case kColCompute:
        DescribeValue(ctx, def->compute);
        return 0;
    case kColDbname:
        DescribeText(ctx, def->dbName ? def->dbName : u"?");
        return 0;
    case kColDbalias:
        DescribeText(ctx, def->dbAlias ? def->dbAlias : u"?");
        return 0;
    case kColInitial:
        DescribeText(ctx, def->initial ? def->initial : u"null");
        // A missing initial value answers "null", unlike the other texts, which answer "?".
        return 0;
    case kColIdentity:
        DescribeYesNo(ctx, def->flags & RF_COL_IDENTITY);
        return 0;
    case kColKey:
        DescribeYesNo(ctx, def->flags & RF_COL_KEY);
        return 0;
    case kColUpdate:
        DescribeYesNo(ctx, def->flags & RF_COL_UPDATE);
        return 0;
    case kColCriteriaDialog:
        DescribeYesNo(ctx, def->flags & RF_COL_CRITERIA_DIALOG);
        return 0;
    case kColBinaryhex:
        DescribeYesNo(ctx, def->flags & RF_COL_BINARYHEX);
        return 0;
    case kColUpdatewhereclause:
        // The flag is stored the other way round: set means the column stays out of the where
        // clause, so a clear flag answers yes. ModifyDefinition inverts it again when it writes.
        DescribeYesNo(ctx, !(def->flags & RF_COL_NO_WHERECLAUSE));
        return 0;
    case kColValidation:
        DescribeValue(ctx, def->validation);
        return 0;
    case kColValidationmsg:
        DescribeValue(ctx, def->validationMsg);
        return 0;
    case kColValues:
        DescribeText(ctx, def->values && *def->values ? def->values : u"?");
        return 0;
    case kColColtype: {
        std::string answer;
        switch (def->type) {
        case RF_TYPE_CHAR:
            // The stored length is one more than the length reported: 11 answers char(10). Zero or
            // less answers char(0), not a negative number.
            answer = "char(" + std::to_string(def->length > 0 ? def->length - 1 : 0) + ")";
            break;
        case RF_TYPE_NUMBER:
            answer = "number";
            break;
        case RF_TYPE_DATETIME:
            answer = "datetime";
            break;
        case RF_TYPE_DATE:
            answer = "date";
            break;
        case RF_TYPE_TIME:
            answer = "time";
            break;
        case RF_TYPE_TIMESTAMP:
            answer = "timestamp";
            break;
        case RF_TYPE_BLOB:
            answer = "blob";
            break;
        case RF_TYPE_DECIMAL:
            answer = "decimal(" + std::to_string(def->scale) + ")";
            break;
        case RF_TYPE_REAL:
            answer = "real";
            break;
        case RF_TYPE_LONG:
            answer = "long";
            break;
        case RF_TYPE_ULONG:
            answer = "ulong";
            break;
        default:
            answer = "?";
            break;
        }
        // The answer is plain ASCII, so widening it byte by byte is enough.
        DescribeText(ctx, std::u16string(answer.begin(), answer.end()).c_str());
        return 0;
    }
    default:
        return 1;
    }
}

// Modify.

int16_t RFColumnGob::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    return Modify(ctx, attribute, -1);
}

int16_t RFColumnGob::Modify(RFParseContext* ctx, const WCHAR* attribute, int32_t column)
{
    if (!record_ && column > 0)
        column_ = column;
    // Block attributes are tried just for a control; a bare column goes straight to the keyword
    // search.
    if (record_) {
        int16_t answer = ModifyBlocks(ctx, attribute);
        if (answer >= 0)
            return answer;
    }
    int16_t id = rfKeywordSearch(attribute, kind_.table, kind_.count);
    if (id < 0)
        return 1;
    // Column type, compute and binaryhex can be asked for but not set. Leaving them out here sends
    // them to the refusal further down.
    bool definition = rfColumnDefinitionAttribute(id) && id != kColColtype && id != kColCompute &&
        id != kColBinaryhex;
    if (definition) {
        RFColumnDef* def = Definition(ctx);
        const int16_t answer = def ? ModifyDefinition(ctx, id, def) : 1;
        // The new values text must be in the definition before the table is rebuilt from it, and a
        // refused change leaves the table alone.
        if (answer == 0 && id == kColValues)
            RebuildCodeTable(ctx);
        return answer;
    }
    if (!record_ || rfColumnDefinitionAttribute(id))
        return 1;
    const int16_t answer = ModifySpec(ctx, *Spec(id), id);
    // The code table follows the values text and the edit style, and the
    // column's field is made again.
    if (answer == 0 && (rfColumnAttributeStyle(id) != 0 || id == kColEditStyle)) {
        RebuildCodeTable(ctx);
        rfNoteChangedObject(ctx, record_);
    }
    return answer;
}

void RFColumnGob::RebuildCodeTable(RFParseContext* ctx)
{
    RFColumnDef* def = Definition(ctx);
    // The code table goes by the definition's column number, not by the control. Without a report
    // object there is nothing to rebuild.
    if (def && ctx->record->object)
        ctx->record->object->RebuildCodeTable(def->number);
}

// Follow-up for changed cells: alignment affects the edit controls, which are marked for
// rebuilding, and x matters here when the report has grid columns.
void RFColumnGob::CellChanged(RFParseContext* ctx, int16_t id)
{
    if (id == kColAlignment)
        rfModifyListEditRebuild(ctx, record_);
    if (id == kColX && ctx->record->gridColumns)
        MarkGridMoved(ctx);
}

int16_t RFColumnGob::ModifyOwn(RFParseContext* ctx, int16_t id)
{
    RFColumnRecord* c = Column();
    int error = 0;
    switch (id) {
    case kColWidth:
    case kColFormat: {
        bool width = id == kColWidth;
        // The new cell is parsed before the old one is freed, so a value that does not parse
        // leaves the column as it was.
        RFValueCell* cell = ParseAttrValue(ctx, &error, width ? RF_KIND_NUMBER : 38);
        if (error || !cell)
            return 1;
        if (width) {
            cell->unit = RF_UNIT_X;
        } else {
            RFColumnDef* def = Definition(ctx);
            // A format is tied to the type of the value it formats. Rebind sets this again after
            // compiling, and 0 stands for a column without a definition.
            cell->valueType = def ? def->type : 0;
            ctx->repaint = 1;
        }
        RFValueCell*& slot = width ? c->width : c->format;
        FreeValue(ctx, slot);
        slot = cell;
        if (width) {
            // Runs after the slot holds the new cell, so that the extent check sees the new width.
            CheckExtent(ctx);
            if (ctx->record->gridColumns)
                ctx->gridArrange = 1;
            // AutosizeHeight measures the text within the column's width, so a new width can
            // change the height.
            if (record_->flags & RF_GOB_HEIGHT_AUTOSIZE)
                ctx->relayout = 1;
        }
        return 0;
    }
    case kColBitmapname:
    case kColCriteriaRequired:
    case kColCriteriaOverrideEdit:
    case kColUseinternalleading: {
        int16_t value = ParseBoolean(ctx, &error);
        if (error)
            return 1;
        uint16_t flag = id == kColBitmapname ? RF_COLF_BITMAPNAME
            : id == kColCriteriaRequired     ? RF_COLF_CRITERIA_REQUIRED
            : id == kColCriteriaOverrideEdit ? RF_COLF_OVERRIDE_EDIT
                                             : RF_COLF_INTERNAL_LEADING;
        setBits16(c->columnFlags, flag, value);
        return 0;
    }
    case kColTabsequence: {
        int32_t value = 0;
        // A crosstab is refused before the value is read. The number is narrowed to 16 bits when
        // stored.
        if (ctx->record->processing == RF_PROCESSING_CROSSTAB || !ParseSignedLong(ctx, &value))
            return 1;
        c->tabOrder = static_cast<int16_t>(value == 0 ? RF_NO_TAB_STOP : value);
        // The tab order is derived from the controls' numbers, so it is rebuilt after the number
        // is in place.
        rfBuildTabOrder(ctx->record);
        return 0;
    }
    case kColAccelerator: {
        WCHAR* text = rfReadString(ctx);
        if (!text)
            return 1;
        // Just the first character is kept. An empty text stores 0, which removes the accelerator.
        c->accelerator = text[0];
        memFree(ctx->record->context, text);
        return 0;
    }
    case kColEditName: {
        WCHAR* text = rfReadString(ctx);
        if (!text)
            return 1;
        freeText(ctx, c->editName);
        // The record takes over the string that was read, so it is not freed here.
        c->editName = text;
        ctx->repaint = 1;
        return 0;
    }
    default:
        return ModifyStyle(ctx, id);
    }
}

int16_t RFColumnGob::ModifyStyleFlag(
    RFParseContext* ctx, RFColumnRecord* record, uint32_t style, uint32_t bit)
{
    if (!record)
        return 1;
    int error = 0;
    int16_t value = ParseBoolean(ctx, &error);
    if (error)
        return 1;
    // Setting an option of another edit style moves the column to that style, even when the value
    // is no. The boolean is parsed first, so a bad one does not switch anything, and the bit is
    // set last, in the word that the switch leaves.
    if (!(record->style & style))
        rfColumnSetEditStyle(ctx, record, style);
    setBits(record->style, bit, value);
    rfModifyListEditRebuild(ctx, &record->head);
    return 0;
}

// Unlike the options, a limit never switches the edit style. It is stored in 16 bits.
int16_t RFColumnGob::ModifyLimit(RFParseContext* ctx, RFColumnRecord* record)
{
    int32_t value = 0;
    if (!record || !ParseSignedLong(ctx, &value))
        return 1;
    record->limit = static_cast<int16_t>(value);
    return 0;
}

int16_t RFColumnGob::ModifyStyle(RFParseContext* ctx, int16_t id)
{
    RFColumnRecord* c = Column();
    int16_t result = 1;
    constexpr uint32_t kSpin = 0x20000000;
    constexpr uint32_t kCalendar = 0x02000000;
    auto list = [&]() { rfModifyListEditRebuild(ctx, record_); };
    if (const RFAttrRow* option = rfColumnStyleOption(id)) {
        // Kept because ModifyStyleFlag changes the word, and the code table branch needs to know
        // whether spin was on before.
        uint32_t before = c->style;
        result = ModifyStyleFlag(ctx, c, option->group, option->mask);
        // Turning one part on clears the other; turning it off leaves the other alone. With the
        // calendar on, spin set to yes leaves just spin, while spin set to no keeps the calendar.
        if (result == 0 && option->group == RF_STYLE_EDITMASK) {
            // Spin and drop-down calendar exclude each other; a code table
            // shows through the spin part.
            if (id == kColEditmaskDdcalendar && (c->style & kCalendar))
                c->style &= ~kSpin;
            else if (id == kColEditmaskSpin && (c->style & kSpin))
                c->style &= ~kCalendar;
            else if (id == kColEditmaskCodetable && !(before & kSpin) &&
                (c->style & RF_STYLE_EDITMASK)) {
                c->style |= kSpin;
                c->style &= ~kCalendar;
            }
        }
    } else if (const RFStyleCase* cases = rfColumnStyleCase(id)) {
        WCHAR* text = rfAttrReadName(ctx);
        if (!text)
            return 1;
        // Edit and ink edit also take the digits 0, 1 and 2 for any, upper and lower. For the
        // other styles a digit gives -1 and is refused.
        bool digits = cases->style == RF_STYLE_EDIT || cases->style == RF_STYLE_INKEDIT;
        int which = crt::_wcsicmp(text, u"any") == 0 || (digits && crt::wcscmp(text, u"0") == 0) ? 0
            : crt::_wcsicmp(text, u"upper") == 0 || (digits && crt::wcscmp(text, u"1") == 0)     ? 1
            : crt::_wcsicmp(text, u"lower") == 0 || (digits && crt::wcscmp(text, u"2") == 0)     ? 2
                                                                                             : -1;
        memFree(ctx->record->context, text);
        // An unknown word is refused before SwitchStyle, so the edit style stays.
        if (which < 0)
            return 1;
        SwitchStyle(ctx, cases->style);
        // Both bits are cleared before one is set, so upper and lower are not left on together;
        // "any" leaves both clear.
        c->style &= ~(cases->upper | cases->lower);
        c->style |= which == 1 ? cases->upper : which == 2 ? cases->lower : 0;
        list();
        result = 0;
    } else if (rfColumnLimitStyle(id)) {
        result = ModifyLimit(ctx, c);
    } else if (uint32_t ime = rfColumnImeStyle(id)) {
        int32_t value = 0;
        // The IME mode of an ink edit can be asked for but not set.
        if (ime == RF_STYLE_INKEDIT || !ParseSignedLong(ctx, &value))
            return 1;
        SwitchStyle(ctx, ime);
        c->imeMode = static_cast<int16_t>(value);
        list();
        result = 0;
    } else if (id >= kColInkAntialiased && id <= kColInkWidth) {
        // The range test relies on the ink ids being numbered in one run from kColInkAntialiased
        // to kColInkWidth. An id placed inside that run without its own case in ModifyInk would be
        // stored as the raster operation.
        result = ModifyInk(ctx, id);
    } else if (id == kColInkeditStatus) {
        // Read-only: the value is taken and dropped, nothing changes.
        WCHAR* text = rfAttrReadName(ctx);
        if (text)
            memFree(ctx->record->context, text);
        result = 0;
    } else {
        result = ModifyStyleBlock(ctx, id);
    }
    // Early returns above skip this, since a refused change needs no repaint.
    if (result == 0)
        ctx->repaint = 1;
    return result;
}

bool RFColumnGob::SwitchStyle(RFParseContext* ctx, uint32_t style)
{
    RFColumnRecord* c = Column();
    if (rfColumnEnsureStyle(ctx, c, style))
        rfModifyListEditRebuild(ctx, record_);
    bool blockless = style == RF_STYLE_DDLB || style == RF_STYLE_RADIO;
    // Drop-down lists and radio buttons work without a style block, so they always count as ready.
    // For other styles false means there is no block to write to. The letter case and IME branches
    // ignore the result because they write to the record itself.
    return blockless || c->styleBlock;
}

// The value is read before the style changes, so a bad value changes nothing.
int16_t RFColumnGob::ModifyStyleBlock(RFParseContext* ctx, int16_t id)
{
    const RFAttrRow* field = rfColumnBlockField(id);
    if (!field)
        return 1;
    RFColumnRecord* c = Column();
    RFAttrValue value;
    if (rfAttrRead(*field, ctx, &value) != 0)
        return 1;
    if (!SwitchStyle(ctx, field->group)) {
        // The value was read but has no place to go, so it must be dropped here or it would leak.
        rfAttrDrop(ctx, &value);
        return 1;
    }
    // An edit format needs the column's value type, just as the display format does in ModifyOwn.
    if (field->id == kColEditFormat) {
        RFColumnDef* def = Definition(ctx);
        value.cell->valueType = def ? def->type : 0;
    }
    const bool changed = rfAttrStore(*field, ctx, c->styleBlock, &value);
    // Setting a spin field turns spin on and the calendar off, the same exclusion that ModifyStyle
    // keeps.
    if (field->flags & RF_STYLE_FIELD_SPIN)
        c->style = (c->style | 0x20000000) & ~0x02000000u;
    // A number that stays the same leaves the lists as they are.
    if ((field->flags & RF_STYLE_FIELD_LIST) && (changed || field->kind != RFAttrKind::Number))
        rfModifyListEditRebuild(ctx, record_);
    if (field->group == RF_STYLE_CHECKBOX)
        return CheckboxChanged(ctx, field->id);
    return 0;
}

// The code table follows the box, so stored values match the states shown.
int16_t RFColumnGob::CheckboxChanged(RFParseContext* ctx, int16_t id)
{
    RFColumnRecord* c = Column();
    auto* box = static_cast<RFCheckboxBlock*>(c->styleBlock);
    // Setting the third value also turns on the bit that lets it into the code table built below.
    if (id == kColCheckboxOther)
        c->style |= 0x40000000;
    RFColumnDef* def = Definition(ctx);
    // The table needs the label and both values. They can be set in any order: until the last one
    // arrives the old values text stays and the call still succeeds.
    if (def && box->text && box->on && box->off) {
        WCHAR* table = rfCheckboxCodeTable(
            ctx, box->text, box->on, box->off, (c->style & 0x40000000) ? box->other : nullptr);
        if (!table)
            return 1;
        // The old text is freed after the new one has been built, so a failed build keeps it. The
        // definition then owns the new text.
        freeText(ctx, def->values);
        def->values = table;
    }
    return 0;
}

int16_t RFColumnGob::ModifyInk(RFParseContext* ctx, int16_t id)
{
    RFColumnRecord* c = Column();
    int error = 0;
    int32_t value = 0;
    bool flag = id == kColInkAntialiased || id == kColInkFittocurve || id == kColInkIgnorepressure;
    // The value is read before the block is made, so a bad value does not leave an empty ink block
    // behind.
    if (flag) {
        value = ParseBoolean(ctx, &error);
        if (error)
            return 1;
    } else if (!ParseSignedLong(ctx, &value)) {
        return 1;
    }
    if (!c->ink) {
        c->ink =
            static_cast<RFInkBlock*>(memAlloc(ctx->record->context, sizeof(RFInkBlock), nullptr));
        if (!c->ink)
            return 1;
        // Zeroed so that ink attributes not yet set answer 0 or no, not stray memory.
        std::memset(c->ink, 0, sizeof(RFInkBlock));
    }
    RFInkBlock* ink = c->ink;
    rfModifyListEditRebuild(ctx, record_);
    switch (id) {
    case kColInkAntialiased:
        setBits16(ink->flags, RF_INK_ANTIALIASED, value);
        break;
    case kColInkFittocurve:
        setBits16(ink->flags, RF_INK_FITTOCURVE, value);
        break;
    case kColInkIgnorepressure:
        setBits16(ink->flags, RF_INK_IGNOREPRESSURE, value);
        break;
    case kColInkColor:
        ink->color = value;
        break;
    case kColInkHeight:
        ink->height = value;
        break;
    case kColInkWidth:
        ink->width = value;
        break;
    case kColInkPentip:
        ink->penTip = static_cast<int16_t>(value);
        break;
    case kColInkTransparency:
        ink->transparency = static_cast<int16_t>(value);
        break;
    // The raster operation is the one ink id left over, so it has no case of its own.
    default:
        ink->rasterOperation = static_cast<int16_t>(value);
        break;
    }
    return 0;
}

int16_t RFColumnGob::ModifyDefinition(RFParseContext* ctx, int16_t id, RFColumnDef* def)
{
    int error = 0;
    RFTableRecord* table = ctx->record->table;
    switch (id) {
    case kColDbname:
    case kColDbalias:
    case kColInitial:
    case kColValues: {
        WCHAR* text = rfReadString(ctx);
        if (!text)
            return 1;
        WCHAR*& slot = id == kColDbname ? def->dbName
            : id == kColDbalias         ? def->dbAlias
            : id == kColInitial         ? def->initial
                                        : def->values;
        freeText(ctx, slot);
        // The definition takes over the string that was read. For the values text, Modify then
        // rebuilds the code table.
        slot = text;
        return 0;
    }
    case kColIdentity:
    case kColUpdate:
    case kColUpdatewhereclause:
    case kColKey:
    case kColCriteriaDialog: {
        int16_t value = ParseBoolean(ctx, &error);
        if (error)
            return 1;
        uint16_t flag = id == kColIdentity ? RF_COL_IDENTITY
            : id == kColUpdate             ? RF_COL_UPDATE
            : id == kColUpdatewhereclause  ? RF_COL_NO_WHERECLAUSE
            : id == kColKey                ? RF_COL_KEY
                                           : RF_COL_CRITERIA_DIALOG;
        // The where clause flag means exclusion, so yes clears it and no sets it.
        setBits16(def->flags, flag, id == kColUpdatewhereclause ? !value : value != 0);
        if (id == kColKey)
            return rebuildKeyList(ctx, table) ? 0 : 1;
        // Slot 0 carries a summary: set while at least one column has the flag. It is found by a
        // full scan, because clearing one column says nothing about the rest. With columns 2 and 3
        // on, clearing 2 keeps the summary set, and clearing 3 as well clears it.
        if (id == kColCriteriaDialog && table->columnSlots > 0) {
            bool any = false;
            for (int32_t n = 1; n < table->columnSlots; ++n)
                any = any || (table->columns[n].flags & RF_COL_CRITERIA_DIALOG);
            setBits16(table->columns[0].flags, RF_COL_CRITERIA_DIALOG, any);
        }
        return 0;
    }
    case kColValidation: {
        WCHAR* text = rfReadString(ctx);
        if (!text)
            return 1;
        // An empty text leaves the cell null, which removes the validation.
        RFValueCell* cell = nullptr;
        if (*text) {
            cell = rfCompileText(ctx->record, text, RF_KIND_ANY);
            // A validation must compile to a boolean expression. A refusal comes before the old
            // rule is freed, so that rule stays in force.
            if (!cell || cell->kind != RF_KIND_BOOLEAN) {
                FreeValue(ctx, cell);
                memFree(ctx->record->context, text);
                return 1;
            }
        }
        memFree(ctx->record->context, text);
        FreeValue(ctx, def->validation);
        def->validation = cell;
        return 0;
    }
    case kColValidationmsg: {
        RFValueCell* cell = ParseAttrValue(ctx, &error, RF_KIND_STRING);
        if (error || !cell)
            return 1;
        // An empty message is stored as null, that is, as no message.
        if (!cell->source || !*cell->source) {
            FreeValue(ctx, cell);
            cell = nullptr;
        }
        FreeValue(ctx, def->validationMsg);
        def->validationMsg = cell;
        return 0;
    }
    default:
        return 1;
    }
}

// Life cycle.

void RFColumnGob::DestroyRecord(RFParseContext* ctx)
{
    if (!record_)
        return;
    // A tab stop leaves the tab order first, so that the focus moves off it.
    const RFColumnRecord* c = Column();
    // Both 0 and the marker mean that the control is not a tab stop, so there is no focus to move.
    if (c->tabOrder != 0 && c->tabOrder != RF_NO_TAB_STOP && ctx->record->object)
        ctx->record->object->SetColumnFocus(c->id, 0, record_);
    // Looked up before the base class destroys the record, because the column number is read from
    // it.
    RFColumnDef* def = Definition(ctx);
    // rfColumnRequest follows this pointer for "#n", so it must not outlive the record.
    if (def && def->controls == record_)
        def->controls = nullptr;
    RFGob::DestroyRecord(ctx);
    // The tab-order list held the control: it is made again from the
    // controls that remain in the bands.
    rfBuildTabOrder(ctx->record);
}

void RFColumnGob::Rebind(RFReportRecord* report)
{
    RFGob::Rebind(report);
    if (!record_)
        return;
    RFColumnRecord* c = Column();
    CompileValue(report, &c->width, true);
    CompileValue(report, &c->format, true);
    // Uses the table of the report passed in, since there is no parse context here. The type is
    // set after compiling, on the cell that the compile leaves in the slot.
    const RFColumnDef* def = rfTableColumn(report->table, c->id);
    if (c->format)
        c->format->valueType = def ? def->type : 0;
}

void RFColumnGob::Release(RFParseContext* ctx)
{
    RFColumnRecord* c = Column();
    ReleaseBlocks(ctx);
    for (RFValueCell** cell : {&c->color, &c->alignment, &c->border, &c->format, &c->valueIsHtml}) {
        // Each pointer is cleared after it is freed, so the record holds no address of a released
        // cell.
        FreeValue(ctx, *cell);
        *cell = nullptr;
    }
    rfGobFreeLink(ctx, &c->link);
    if (c->ink)
        memFree(ctx->record->context, c->ink);
    c->ink = nullptr;
    rfColumnFreeStyleBlock(ctx, c);
}

// Geometry.

int32_t RFColumnGob::AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row)
{
    RFColumnRecord* c = Column();
    std::u16string text = displayText(report, c, row);
    // Under this setting a tab is measured as four spaces: "a", tab, "b" counts as six characters
    // instead of three.
    if (report->stateC & RF_C_REPLACETAB) {
        std::u16string spaced;
        for (char16_t ch : text)
            spaced += ch == u'\t' ? std::u16string(u"    ") : std::u16string(1, ch);
        text = spaced;
    }
    return rfGobTextHeight(report, c->font, dc, row, rfCellLong(report, c->width, row),
        rfCellLong(report, c->height, row), rfCellLong(report, c->alignment, row), text,
        (c->columnFlags & RF_COLF_INTERNAL_LEADING) != 0);
}

int32_t RFColumnGob::AutosizeWidth(RFReportRecord* report, HDC dc, int32_t row, int32_t)
{
    RFColumnRecord* c = Column();
    int32_t width = rfCellLong(report, c->width, row);
    int32_t alignment = rfCellLong(report, c->alignment, row);
    // With alignment 1 to 3 the column keeps its set width and no text is measured.
    if (alignment >= 1 && alignment <= 3)
        return width;
    // The control can show a row further down than the one passed in. For row 4 with rowInDetail 1
    // it is row 5, so the buffer needs at least six rows; past the end the set width is kept.
    if (!rowExists(report, row + c->rowInDetail))
        return width;
    uint32_t style = rfColumnStyleBit(c->style);
    // Check boxes and radio buttons are not measured by their text; they take the constant part of
    // the width cell, not the value worked out for the row.
    if (style == RF_STYLE_CHECKBOX || style == RF_STYLE_RADIO)
        return rfCellConstLong(c->width);
    const std::u16string text = shownText(report, c, row + c->rowInDetail);
    return rfGobTextWidth(report, c->font, dc, row, text, false);
}

// Returns -1 when there is no such column, and otherwise the 0 or 1 of Describe or Modify. A name,
// when given, replaces the number.
int16_t rfColumnRequest(
    RFParseContext* ctx, const WCHAR* name, int16_t number, const WCHAR* attribute, bool modify)
{
    RFTableRecord* table = ctx->record->table;
    int32_t column = number;
    if (name) {
        // A name without a match leaves 0, which is below the first column number. Names are
        // compared without regard to case, and the first match wins.
        column = 0;
        for (int32_t n = 1; table && n < table->columnSlots; ++n) {
            const WCHAR* own = table->columns[n].name;
            if (own && crt::_wcsicmp(own, name) == 0) {
                column = n;
                break;
            }
        }
    }
    RFColumnDef* def = rfTableColumn(table, column);
    if (!def)
        return -1;
    // "#n" reaches the column's first control when it has one.
    auto* control = static_cast<RFObjectRecord*>(def->controls);
    // A request by name goes to the bare column even if a control shows it, so it can change
    // definition attributes but not those of a control. A request by number does the same when the
    // column has no control.
    RFGob* gob = !name && control ? rfGobOf(ctx->record, control) : nullptr;
    if (gob)
        return modify ? gob->Modify(ctx, attribute) : gob->Describe(ctx, attribute);
    // Lives for this call alone; changes last because they are made in the definition, not in the
    // gob.
    RFColumnGob bare(nullptr, column);
    return modify ? bare.Modify(ctx, attribute, column) : bare.Describe(ctx, attribute, column);
}

std::u16string rfColumnDisplayText(
    RFReportRecord* report, RFColumnRecord* column, int32_t row, int32_t* color)
{
    return displayText(report, column, row, color);
}

// Differs from rfColumnDisplayText in that it goes through the code table or the drop-down child
// where the edit style has one.
std::u16string rfColumnShownText(RFReportRecord* report, RFColumnRecord* column, int32_t row)
{
    return shownText(report, column, row);
}
