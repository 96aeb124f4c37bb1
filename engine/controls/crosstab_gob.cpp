/*
 * Reads, holds and writes back the crosstab clause, which takes part in parsing and syntax but not
 * in layout. The keyword table turns a name into an id, and the attribute table says for that id
 * whether the value is an expression cell or is read by the clause's own parser. The gob writes
 * the same keywords out again, and its geometry methods are empty or return zero.
 */
#include "engine/controls/crosstab_gob.h"

#include <cstddef>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/model/value_cells.h"

namespace {

// The rows stand in alphabetical order, so SOURCENAMES (8) comes before VALUES (7). The id, not
// the position, links a name to kAttrs, parseOwn and Describe.
const RFKeywordEntry kKeywords[9] = {
    {u"ACCESSIBLEDESCRIPTION", 0, 1},
    {u"ACCESSIBLENAME", 1, 1},
    {u"ACCESSIBLEROLE", 2, 1},
    {u"BAND", 3, 0},
    {u"COLUMNS", 4, 1},
    {u"CROSSTABONLY", 5, 0},
    {u"ROWS", 6, 1},
    {u"SOURCENAMES", 8, 0},
    {u"VALUES", 7, 1},
};

enum : int16_t { kBand = 3, kCrosstabOnly = 5, kSourceNames = 8 };
constexpr int16_t kExprList = 182;

#define AT(member) static_cast<uint32_t>(offsetof(RFCrosstabRecord, member))

constexpr RFAttrRow kAttrs[] = {
    rfGobCell(0, rfAttrField<&RFCrosstabRecord::accessibleDescription>(), RF_KIND_STRING,
        RF_UNIT_NONE, 0),
    rfGobCell(1, rfAttrField<&RFCrosstabRecord::accessibleName>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobAccessibleRole(2, rfAttrField<&RFCrosstabRecord::accessibleRole>()),
    rfGobRow(kBand, RFGobAttr::Band),
    rfGobCell(4, rfAttrField<&RFCrosstabRecord::columns>(), kExprList, RF_UNIT_NONE, 0),
    rfGobOwn(kCrosstabOnly),
    rfGobCell(6, rfAttrField<&RFCrosstabRecord::rows>(), kExprList, RF_UNIT_NONE, 0),
    rfGobCell(7, rfAttrField<&RFCrosstabRecord::values>(), kExprList, RF_UNIT_NONE, 0),
    rfGobOwn(kSourceNames),
};

// Reads the two values that are not expression cells, the rfGobOwn rows of kAttrs. Returns 0 when
// the value was read and 1 on a parse error or for another id.
int parseOwn(RFParseContext* ctx, RFObjectRecord* record, int16_t id)
{
    auto* c = rfGobRecordAs<RFCrosstabRecord>(record);
    if (id == kCrosstabOnly) {
        int error = 0;
        int16_t value = rfParseBoolean(ctx, &error);
        c->crosstabOnly = static_cast<uint8_t>(value != 0);
        return error ? 1 : 0;
    }
    if (id == kSourceNames) {
        WCHAR* names = rfParseString(ctx);
        if (!names)
            return 1;
        // The record owns this string, so a repeated sourcenames frees the earlier one. That
        // happens only after the new string was read; a failed read leaves the old one in place.
        if (c->sourceNames)
            memFree(ctx->record->context, c->sourceNames);
        c->sourceNames = names;
        return 0;
    }
    return 1;
}

int finishCrosstab(RFParseContext* ctx, RFObjectRecord* record)
{
    rfGobRecordAs<RFCrosstabRecord>(record)->mark = ctx->crosstabMark ? 1 : 0;
    return 0;
}

void discardCrosstab(RFParseContext* ctx, RFObjectRecord* record)
{
    auto* c = rfGobRecordAs<RFCrosstabRecord>(record);
    if (c->sourceNames)
        memFree(ctx->record->context, c->sourceNames);
    // Cleared so that a second discard finds nothing to free.
    c->sourceNames = nullptr;
}

}  // namespace

// The keyword count 9 is written by hand here and in Describe and must change with kKeywords; the
// attribute count follows the array.
const RFGobKind kRFCrosstabKind = {
    RF_GOB_CROSSTAB,
    kKeywords,
    9,
    kAttrs,
    static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    sizeof(RFCrosstabRecord),
    0,
    0,
    {0, 0, 0, 0, 0},
    parseOwn,
    finishCrosstab,
    nullptr,
    discardCrosstab,
};

int rfParseCrosstab(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFCrosstabKind, out);
}

RFGob* rfMakeCrosstabGob(RFObjectRecord* record) { return new RFCrosstabGob(record); }

RFCrosstabGob::RFCrosstabGob(RFObjectRecord* record) : RFGob(record, kRFCrosstabKind) { }

// Band, crosstabonly and sourcenames return 1 at once with nothing written to the context; other
// names, unknown ones included, go to the base class.
int16_t RFCrosstabGob::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    switch (rfKeywordSearch(attribute, kKeywords, 9)) {
    case kBand:
    case kCrosstabOnly:
    case kSourceNames:
        return 1;
    default:
        return RFGob::Describe(ctx, attribute);
    }
}

int16_t RFCrosstabGob::Modify(RFParseContext*, const WCHAR*) { return 1; }

// Writes the clause in the keywords that kKeywords reads. Crosstabonly is written for either value
// and the band is a fixed text, not taken from the record, while sourcenames is left out when
// there is none.
void RFCrosstabGob::WriteSyntax(RFParseContext* ctx)
{
    auto* c = rfGobRecordAs<RFCrosstabRecord>(record_);
    rfContextAppend(ctx, u"crosstab(");
    WriteAttr(ctx, c->columns, u"columns");
    WriteAttr(ctx, c->rows, u"rows");
    WriteAttr(ctx, c->values, u"values");
    if (c->sourceNames) {
        // Escaped, so that a name with a double quote reads back.
        WCHAR* escaped = EscapeText(ctx, c->sourceNames);
        rfContextAppend(ctx, u"sourcenames = \"");
        rfContextAppend(ctx, escaped);
        rfContextAppend(ctx, u"\" ");
        memFree(ctx->context, escaped);
    }
    rfContextAppend(ctx, c->crosstabOnly ? u"crosstabonly=yes " : u"crosstabonly=no ");
    rfContextAppend(ctx, u" band=foreground ");
    WriteAttr(ctx, c->accessibleDescription, u"accessibledescription");
    WriteAttr(ctx, c->accessibleName, u"accessiblename");
    WriteRole(ctx, AT(accessibleRole));
    rfContextAppend(ctx, u")\r\n");
}

void RFCrosstabGob::DestroyRecord(RFParseContext*) { }
void RFCrosstabGob::Rebind(RFReportRecord*) { }
// The rectangle keeps whatever the caller put in it.
void RFCrosstabGob::BoundingRect(RFReportRecord*, RECT*) { }
int32_t RFCrosstabGob::AutosizeHeight(RFReportRecord*, HDC, int32_t) { return 0; }
int32_t RFCrosstabGob::AutosizeWidth(RFReportRecord*, HDC, int32_t, int32_t) { return 0; }
int32_t RFCrosstabGob::SlideLeftX(RFReportRecord*, HDC, int32_t) { return 0; }
int32_t RFCrosstabGob::SlideUpY(RFReportRecord*, HDC, int32_t) { return 0; }
int32_t RFCrosstabGob::Height(RFReportRecord*, HDC, int32_t, int32_t, int32_t) { return 0; }
void RFCrosstabGob::MarkStale() { }
