/*
 * Reads, describes, modifies and writes the tableblob clause, and ties the control to the report
 * column that holds its object. The keyword table turns a word into an id, and the attribute rows
 * turn that id into a record field or hand it to the functions here that deal with the client
 * name, the column id and the two location texts. kRFTableBlobKind bundles the tables and hooks
 * for the shared parser and the gob. The column id links the steps: it is checked when the record
 * is finished, bound when it is linked and unbound before it is destroyed.
 */
#include "engine/controls/table_blob_gob.h"

#include <cstddef>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/controls/blob_location.h"
#include "engine/model/value_cells.h"

namespace {

// The second value is the attribute id that kAttrs and the constants below refer to. The count 26
// is repeated in kRFTableBlobKind, so a new word means changing both.
const RFKeywordEntry kKeywords[26] = {
    {u"ACCESSIBLEDESCRIPTION", 0, 1},
    {u"ACCESSIBLENAME", 1, 1},
    {u"ACCESSIBLEROLE", 2, 1},
    {u"ATTRIBUTES", 3, 1},
    {u"BAND", 13, 1},
    {u"BORDER", 4, 1},
    {u"CLIENTNAME", 6, 1},
    {u"HEIGHT", 8, 1},
    {u"HIDESNAKED", 24, 0},
    {u"ID", 9, 1},
    {u"KEYCLAUSE", 7, 1},
    {u"MOVEABLE", 21, 1},
    {u"NAME", 10, 1},
    {u"OLECLASS", 12, 1},
    {u"POINTER", 11, 1},
    {u"RESIZEABLE", 20, 1},
    {u"SLIDELEFT", 22, 1},
    {u"SLIDEUP", 23, 1},
    {u"TABLE", 14, 1},
    {u"TAG", 15, 1},
    {u"TEMPLATE", 5, 1},
    {u"TYPE", 16, 1},
    {u"VISIBLE", 25, 1},
    {u"WIDTH", 17, 1},
    {u"X", 18, 1},
    {u"Y", 19, 1},
};

// These repeat ids from kKeywords for the switches below; a number changed in one place has to
// change in the other and in kAttrs.
constexpr int16_t kClientName = 6;
constexpr int16_t kKeyClause = 7;
constexpr int16_t kId = 9;
constexpr int16_t kTable = 14;

#define AT(member) static_cast<uint32_t>(offsetof(RFTableBlobRecord, member))

// The id, the two texts and the client name are the kind's own.
constexpr RFAttrRow kAttrs[] = {
    rfGobCell(0, rfAttrField<&RFTableBlobRecord::accessibleDescription>(), RF_KIND_STRING,
        RF_UNIT_NONE, 0),
    rfGobCell(
        1, rfAttrField<&RFTableBlobRecord::accessibleName>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobAccessibleRole(2, rfAttrField<&RFTableBlobRecord::accessibleRole>()),
    rfGobCell(4, rfAttrField<&RFTableBlobRecord::border>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_EXTENT),
    rfGobCell(5, rfAttrField<&RFTableBlobRecord::templateFile>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobOwn(6, rfAttrField<&RFTableBlobRecord::clientName>()),
    rfGobOwn(7, rfAttrField<&RFTableBlobRecord::keyClause>()),
    rfGobCell(8, rfAttrField<&RFTableBlobRecord::height>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobOwn(9),
    rfGobCell(12, rfAttrField<&RFTableBlobRecord::oleClass>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobOwn(14, rfAttrField<&RFTableBlobRecord::table>()),
    rfGobCell(17, rfAttrField<&RFTableBlobRecord::width>(), RF_KIND_NUMBER, RF_UNIT_X,
        RF_GOB_MARK_EXTENT),
    rfGobCell(
        18, rfAttrField<&RFTableBlobRecord::x>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(19, rfAttrField<&RFTableBlobRecord::y>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
};

// The client name in Modify: a string cell.
constexpr RFAttrRow kClientNameCell = rfGobCell(
    kClientName, rfAttrField<&RFTableBlobRecord::clientName>(), RF_KIND_STRING, RF_UNIT_NONE, 0);

// Returns the pointer itself by reference so that a replacement lands in the record. Any id other
// than kTable gives the key clause, so callers must sort out the ids first.
WCHAR*& textAt(RFObjectRecord* record, int16_t id)
{
    auto* b = rfGobRecordAs<RFTableBlobRecord>(record);
    return id == kTable ? b->table : b->keyClause;
}

// The client name compiles as an expression of any type; one that is not a
// string is kept as a string cell compiled again when the definition is
// finished.
RFValueCell* parseClientName(RFParseContext* ctx, int* error)
{
    RFValueCell* cell = rfParseExpression(ctx, error, RF_KIND_ANY);
    // A null cell without an error is passed on as null; finishBlob then refuses the record for
    // want of a client name.
    if (*error || !cell)
        return nullptr;
    if (cell->kind == RF_KIND_STRING)
        return rfInternValue(ctx, cell);
    // The new cell takes its source text from the old one, so it has to be made before the old one
    // is freed.
    RFValueCell* text = rfNewEmptyCell(ctx, RF_KIND_STRING, cell->source);
    RFObject::FreeValue(ctx, cell);
    if (!text)
        *error = 1;
    return text;
}

int parseBlobOwn(RFParseContext* ctx, RFObjectRecord* record, int16_t id)
{
    auto* b = rfGobRecordAs<RFTableBlobRecord>(record);
    int error = 0;
    switch (id) {
    case kClientName: {
        // The new value is parsed before the old one is freed, so a failed parse leaves the
        // record's client name as it was. A repeated keyword replaces the earlier value.
        RFValueCell* cell = parseClientName(ctx, &error);
        if (error)
            return 1;
        RFObject::FreeValue(ctx, b->clientName);
        b->clientName = cell;
        return 0;
    }
    case kId:
        return rfGobParseBlobId(ctx, &b->id);
    case kTable:
    case kKeyClause:
        return rfGobReplaceText(ctx, textAt(record, id), rfParseString(ctx)) ? 0 : 1;
    default:
        return 1;
    }
}

int finishBlob(RFParseContext* ctx, RFObjectRecord* record)
{
    auto* b = rfGobRecordAs<RFTableBlobRecord>(record);
    // The id must name a blob column of the report being parsed, as linkedBlob binds the control
    // to it afterwards.
    if (!rfGobBlobColumn(ctx->record, b->id))
        return 1;
    // Border and the accessible texts may be missing. Of template and class one is enough: a
    // record with only a template passes, one with neither fails.
    return b->x && b->y && b->width && b->height && b->table && b->keyClause && b->clientName &&
            (b->templateFile || b->oleClass)
        ? 0
        : 1;
}

// Binds under the same id that DestroyRecord later unbinds; this pairing holds because ModifyOwn
// refuses to change the id.
void linkedBlob(RFParseContext* ctx, RFObjectRecord* record)
{
    rfGobBindBlobColumn(ctx->record, record, rfGobRecordAs<RFTableBlobRecord>(record)->id);
}

// The kind's own parts of a record: the two texts and the client name.
void discardBlob(RFParseContext* ctx, RFObjectRecord* record)
{
    // The pointer is cleared after the free so that later cleanup of the same record does not meet
    // a dangling client name.
    auto* b = rfGobRecordAs<RFTableBlobRecord>(record);
    rfGobFreeBlobLocation(ctx, &b->table, &b->keyClause);
    RFObject::FreeValue(ctx, b->clientName);
    b->clientName = nullptr;
}

}  // namespace

// The entries go by position. The two zeros stand where the text kind gives its font and
// background offsets, which this record does not have. The offsets in braces run x, y, width,
// height, border, while the record itself stores height before width.
const RFGobKind kRFTableBlobKind = {
    RF_GOB_TABLEBLOB,
    kKeywords,
    26,
    kAttrs,
    static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    sizeof(RFTableBlobRecord),
    0,
    0,
    {AT(x), AT(y), AT(width), AT(height), AT(border)},
    parseBlobOwn,
    finishBlob,
    linkedBlob,
    discardBlob,
};

int rfParseTableBlob(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFTableBlobKind, out);
}

RFGob* rfMakeTableBlobGob(RFObjectRecord* record) { return new RFTableBlobGob(record); }

RFTableBlobGob::RFTableBlobGob(RFObjectRecord* record) : RFGob(record, kRFTableBlobKind) { }

// Answers 0 for an id described here and 1 for one that is not. Without a record the value is
// still described, as a null cell, an id of 0 or a null text.
int16_t RFTableBlobGob::DescribeOwn(RFParseContext* ctx, int16_t id)
{
    RFTableBlobRecord* b = record_ ? Blob() : nullptr;
    switch (id) {
    case kClientName:
        DescribeValue(ctx, b ? b->clientName : nullptr);
        return 0;
    case kId:
        DescribeLong(ctx, b ? b->id : 0);
        return 0;
    case kTable:
    case kKeyClause:
        rfGobDescribeEscaped(ctx, b ? textAt(record_, id) : nullptr);
        return 0;
    default:
        return 1;
    }
}

int16_t RFTableBlobGob::ModifyOwn(RFParseContext* ctx, int16_t id)
{
    switch (id) {
    case kClientName:
        // kAttrs marks the client name as the kind's own and carries no cell type for it, so
        // Modify needs this separate row to treat it as a string cell.
        return ModifySpec(ctx, kClientNameCell, id);
    case kTable:
    case kKeyClause:
        return rfGobReplaceText(ctx, textAt(record_, id), rfReadString(ctx)) ? 0 : 1;
    default:  // the id names the bound column for good
        return 1;
    }
}

void RFTableBlobGob::WriteSyntax(RFParseContext* ctx)
{
    RFTableBlobRecord* b = Blob();
    rfContextAppend(ctx, u"tableblob(");
    WriteCommon(ctx);
    // The id is a plain number in the record, not a value cell, so it is formatted directly
    // instead of going through WriteAttr. The trailing space parts it from the next attribute.
    rfContextAppendFormat(ctx, "id=%d ", b->id);
    WriteAttr(ctx, b->x, u"x");
    WriteAttr(ctx, b->y, u"y");
    WriteAttr(ctx, b->height, u"height");
    WriteAttr(ctx, b->width, u"width");
    WriteAttr(ctx, b->border, u"border");
    rfGobWriteBlobLocation(ctx, b->table, b->keyClause);
    WriteAttr(ctx, b->templateFile, u"template");
    WriteAttr(ctx, b->oleClass, u"oleclass");
    WriteAttr(ctx, b->clientName, u"clientname");
    WriteAttr(ctx, b->accessibleDescription, u"accessibledescription");
    WriteAttr(ctx, b->accessibleName, u"accessiblename");
    WriteRole(ctx, AT(accessibleRole));
    rfContextAppend(ctx, u")\r\n");
}

void RFTableBlobGob::DestroyRecord(RFParseContext* ctx)
{
    if (!record_)
        return;
    // Unbinding reads the id from the record, so it has to come before the base class destroys the
    // record. A gob that has no record returns above.
    rfGobUnbindBlobColumn(ctx->record, record_, Blob()->id);
    RFGob::DestroyRecord(ctx);
}

// The client name compiles again for any type.
void RFTableBlobGob::Rebind(RFReportRecord* report)
{
    // The base class goes first; the client name follows separately because its row in kAttrs is
    // not an ordinary cell row.
    RFGob::Rebind(report);
    if (record_)
        CompileValue(report, &Blob()->clientName, false);
}

// Nothing is measured: the answer is 0 whatever the row.
int32_t RFTableBlobGob::AutosizeHeight(RFReportRecord*, HDC, int32_t) { return 0; }

// The border widens the report but draws no frame of the control's own.
int16_t RFTableBlobGob::Border(RFReportRecord*) { return 0; }
