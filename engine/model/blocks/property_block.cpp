/*
 * Parses, queries, changes and writes any block whose settings are described by a table of
 * attribute rows. rfParseRecordBlock gathers a clause into local arrays indexed by table row and
 * touches the report's record only once the whole clause has been read. RFRecordBlock later works
 * on that same record, which it fetches through spec_.recordOf on each call, so a record set after
 * the object was built is still seen. Keyword ids link the two sides: a name gives an id, and the
 * id selects the row.
 */
#include "engine/model/blocks/property_block.h"

#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

void* rfNewBlockRecord(RFReportRecord* report, size_t size)
{
    void* record = memAlloc(report->context, size, nullptr);
    if (record)
        std::memset(record, 0, size);
    return record;
}

int16_t rfReadItemKeyword(
    RFParseContext* ctx, const RFKeywordEntry* table, int32_t count, const WCHAR* also)
{
    RFToken* name = rfLexGetToken(ctx->lexer, TK_NAME);
    if (!name)
        return -1;
    int16_t id = rfKeywordSearch(name->text(), table, count);
    // The table wins: `also` is compared only when the table does not have the word.
    if (id < 0 && also && crt::_wcsicmp(name->text(), also) == 0)
        id = RF_ITEM_ALSO;
    // Both lookups read the token's text, so it is released only after them.
    rfTokenRelease(ctx->lexer->context, name);
    // Tests against -1 rather than for a negative id, because RF_ITEM_ALSO is -2 and must also
    // have its "=" read.
    return id != -1 && rfParseEquals(ctx) ? id : -1;
}

const RFAttrRow* RFRecordBlock::FieldOf(const WCHAR* attribute) const
{
    int16_t id = rfKeywordSearch(attribute, spec_.keywords, spec_.keywordCount);
    return id >= 0 ? rfAttrRowOf({spec_.fields, static_cast<size_t>(spec_.fieldCount)}, id)
                   : nullptr;
}

// Returns -1 for an attribute this block does not have, 0 for a failure and 1 for an answer. A
// block without a record answers "?" and counts as answered.
int16_t RFRecordBlock::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    const RFAttrRow* field = FieldOf(attribute);
    if (!field)
        return -1;
    void* record = spec_.recordOf(report_);
    if (!record) {
        DescribeText(ctx, u"?");
        return 1;
    }
    if (field->kind == RFAttrKind::Text) {
        // The text field answers the report as the HTML table generator
        // writes it, not the stored text.
        if (!spec_.describeText)
            return 0;
        RFReportRecord* report = ctx->crosstabRecord ? ctx->crosstabRecord : report_;
        return spec_.describeText(ctx, report) ? 1 : 0;
    }
    // The attribute engine reports success as 0, which is turned into 1 here.
    return rfAttrDescribeField(*field, ctx, record) == 0 ? 1 : 0;
}

int16_t RFRecordBlock::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    const RFAttrRow* field = FieldOf(attribute);
    if (!field)
        return -1;
    void* record = spec_.recordOf(report_);
    // The "=" is tested last, so a missing record or a text field fails before any token is read.
    if (!record || field->kind == RFAttrKind::Text || !rfReadEquals(ctx))
        return 0;
    return rfAttrModify(*field, {ctx, record, this, field->id}) == 0 ? 1 : 0;
}

void RFRecordBlock::WriteSyntax(RFParseContext* ctx)
{
    void* record = spec_.recordOf(report_);
    if (!record)
        return;
    rfContextAppend(ctx, spec_.open);
    for (int32_t i = 0; i < spec_.fieldCount; ++i)
        rfAttrWrite(spec_.fields[i], ctx, record);
    rfContextAppend(ctx, spec_.close);
}

namespace {

// Size of the per-row arrays in rfParseRecordBlock; a spec's fieldCount must not exceed it, since
// rows index them directly.
constexpr int32_t kMaxFields = 8;

// Cells made while compiling are not freed here: a cell whose text did not
// compile yet is listed for a retry at the end of the compile, and every
// cell dies with the report's memory context.
void freeTexts(RFParseContext* ctx, WCHAR** texts, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (texts[i])
            memFree(ctx->record->context, texts[i]);
}

}  // namespace

int rfParseRecordBlock(RFParseContext* ctx, const RFRecordBlockSpec& spec)
{
    RFValueCell* cells[kMaxFields] = {};
    WCHAR* texts[kMaxFields] = {};
    int result = 0;
    // Stops at the first token that is not a name and leaves it for the caller. An empty clause is
    // valid and goes on with all cells null.
    while (result == 0 && rfLexPeekKind(ctx->lexer) == TK_NAME) {
        int16_t id = rfReadItemKeyword(
            ctx, spec.keywords, spec.keywordCount, spec.acceptsPaging ? u"paging" : nullptr);
        if (id == -1) {
            result = 1;
            break;
        }
        if (id == RF_ITEM_ALSO) {
            int32_t dropped = 0;
            result = rfParseLong(ctx, &dropped);
            continue;
        }
        // The arrays follow row order, not id order: with row ids {3, 0}, keyword id 0 gives i =
        // 1.
        int32_t i = 0;
        while (i < spec.fieldCount && spec.fields[i].id != id)
            ++i;
        if (i == spec.fieldCount) {
            result = 1;
            break;
        }
        if (spec.fields[i].kind == RFAttrKind::Text) {
            WCHAR* text = rfParseString(ctx);
            if (!text) {
                result = 1;
                break;
            }
            // A repeated text item replaces the earlier one, which nothing else holds yet.
            if (texts[i])
                memFree(ctx->record->context, texts[i]);
            texts[i] = text;
            continue;
        }
        int error = 0;
        RFValueCell* cell =
            rfInternValue(ctx, rfParseExpression(ctx, &error, spec.fields[i].cellKind));
        if (error) {
            result = error;
            break;
        }
        cells[i] = cell;
    }
    // The record is made only after a successful read, so a failed clause does not leave an empty
    // one on the report.
    void* record = result == 0 ? spec.recordOf(ctx->record) : nullptr;
    if (result == 0 && !record) {
        record = rfNewBlockRecord(ctx->record, spec.recordSize);
        if (record)
            spec.setRecord(ctx->record, record);
        else
            result = 1;
    }
    if (result != 0) {
        freeTexts(ctx, texts, spec.fieldCount);
        return result;
    }
    // Every clause sets every field: what it does not give becomes empty;
    // only the plain text stays when the clause does not give it.
    for (int32_t i = 0; i < spec.fieldCount; ++i) {
        const RFAttrRow& field = spec.fields[i];
        if (field.kind == RFAttrKind::Text) {
            WCHAR*& text = field.field.Of<WCHAR*>(record);
            if (texts[i]) {
                if (text)
                    memFree(ctx->record->context, text);
                // The record takes over the parsed text, so it is not freed here.
                text = texts[i];
            }
            continue;
        }
        field.field.Of<RFValueCell*>(record) = cells[i];
    }
    return 0;
}
