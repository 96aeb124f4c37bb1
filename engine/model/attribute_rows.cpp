/*
 * Reads, stores, describes, copies and writes record fields by following RFAttrRow entries instead
 * of code for one attribute. The generic modify path parses tokens into an RFAttrValue with
 * rfAttrRead, then moves that value into the field with rfAttrStore; a row's own describe or
 * modify function takes the place of the generic path. The kind picks how a value is parsed and
 * described, the storage how the field is accessed, so the two must agree within a row. The
 * generic describe, read and modify steps answer 0 when done and 1 when not.
 */
#include "engine/model/attribute_rows.h"

#include "engine/base/lexer.h"
#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/model/definition_object.h"
#include "engine/model/value_cells.h"
#include "runtime/strings/context_strings.h"

namespace {

// The field's number, for the number and truth kinds.
int32_t numberOf(const RFAttrRow& row, const void* record)
{
    // Storage other than Int32 is read as 16 bits here, so number and truth rows need one of these
    // two storages.
    return row.field.storage == RFAttrStorage::Int32 ? row.field.Of<int32_t>(record)
                                                     : row.field.Of<int16_t>(record);
}

bool bitsOf(const RFAttrRow& row, const void* record)
{
    return row.field.storage == RFAttrStorage::Word32
        ? (row.field.Of<uint32_t>(record) & row.mask) != 0
        : (row.field.Of<uint16_t>(record) & row.mask) != 0;
}

// A row with a none word shows it for null and escapes real text; a row without one hands the text
// on unescaped, null included. The escaped copy is freed through ctx->context, not the record's
// context.
void describeTextField(const RFAttrRow& row, RFParseContext* ctx, const WCHAR* text)
{
    if (!row.none) {
        RFObject::DescribeText(ctx, text);
        return;
    }
    if (!text) {
        RFObject::DescribeText(ctx, row.none);
        return;
    }
    WCHAR* escaped = RFObject::EscapeText(ctx, text);
    RFObject::DescribeText(ctx, escaped);
    memFree(ctx->context, escaped);
}

}  // namespace

// Tries the token kinds in turn, so a name may be bare, quoted or a whole number. The caller owns
// the copy.
WCHAR* rfAttrReadName(RFParseContext* ctx)
{
    RFToken* token = rfLexGetToken(ctx->lexer, TK_NAME);
    if (!token)
        token = rfLexGetToken(ctx->lexer, TK_STRING);
    if (!token)
        token = rfLexGetToken(ctx->lexer, TK_INTEGER);
    if (!token)
        return nullptr;
    WCHAR* copy = rfRecordStrDup(ctx, token->text());
    rfTokenRelease(ctx->lexer->context, token);
    return copy;
}

const RFAttrRow* rfAttrRowOf(std::span<const RFAttrRow> rows, int16_t id)
{
    for (const RFAttrRow& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

int16_t rfAttrDescribeField(const RFAttrRow& row, RFParseContext* ctx, const void* record)
{
    // Rows without a field, like Own rows below, answer 1: only their own describe function can
    // show them.
    if (!row.field.at)
        return 1;
    switch (row.kind) {
    case RFAttrKind::Number:
        RFObject::DescribeLong(ctx, numberOf(row, record));
        return 0;
    case RFAttrKind::Truth:
        RFObject::DescribeYesNo(ctx, numberOf(row, record) != 0);
        return 0;
    case RFAttrKind::Bit:
        RFObject::DescribeYesNo(ctx, bitsOf(row, record));
        return 0;
    case RFAttrKind::Text:
        describeTextField(row, ctx, row.field.Of<WCHAR*>(record));
        return 0;
    case RFAttrKind::Cell:
        RFObject::DescribeValue(ctx, row.field.Of<RFValueCell*>(record));
        return 0;
    case RFAttrKind::Own:
        break;
    }
    return 1;
}

// The row's own function comes before the flag here, while in rfAttrModifiable the flag wins over
// an own modify function.
int16_t rfAttrDescribe(const RFAttrRow& row, const RFAttrCall& call)
{
    if (row.describe)
        return row.describe(call);
    if (row.flags & RF_ATTR_ROW_NO_DESCRIBE)
        return 1;
    return rfAttrDescribeField(row, call.ctx, call.record);
}

bool rfAttrModifiable(const RFAttrRow& row)
{
    return !(row.flags & RF_ATTR_ROW_NO_MODIFY) && (row.modify || row.field.at);
}

int rfAttrRead(const RFAttrRow& row, RFParseContext* ctx, RFAttrValue* value)
{
    *value = {};
    switch (row.kind) {
    case RFAttrKind::Number:
        // Both limits are inclusive: with low 0 and high 100, 100 is taken and 101 answers 1.
        return RFObject::ParseSignedLong(ctx, &value->number) == 1 && value->number >= row.low &&
                value->number <= row.high
            ? 0
            : 1;
    case RFAttrKind::Truth:
    case RFAttrKind::Bit: {
        int error = 0;
        value->number = RFObject::ParseBoolean(ctx, &error) != 0;
        return error ? 1 : 0;
    }
    case RFAttrKind::Text:
        value->text = (row.flags & RF_ATTR_ROW_NAME) ? rfAttrReadName(ctx) : rfReadString(ctx);
        if (!value->text)
            return 1;
        if (row.flags & RF_ATTR_ROW_LOWER)
            rfLowerInPlace(value->text);
        return 0;
    case RFAttrKind::Cell: {
        int error = 0;
        value->cell = RFObject::ParseAttrValue(ctx, &error, row.cellKind);
        if (error || !value->cell) {
            value->cell = nullptr;
            return 1;
        }
        if (row.unit != RF_UNIT_NONE)
            value->cell->unit = row.unit;
        return 0;
    }
    case RFAttrKind::Own:
        break;
    }
    return 1;
}

// Takes over the text or cell in value and answers whether the field changed. Text and cells are
// replaced without comparing, so they count as changed even when equal.
bool rfAttrStore(const RFAttrRow& row, RFParseContext* ctx, void* record, RFAttrValue* value)
{
    bool changed = false;
    switch (row.field.storage) {
    case RFAttrStorage::Int32: {
        int32_t& slot = row.field.Of<int32_t>(record);
        changed = slot != value->number;
        slot = value->number;
        break;
    }
    case RFAttrStorage::Int16: {
        int16_t& slot = row.field.Of<int16_t>(record);
        // Narrowed before comparing, as the slot can hold no more; 65537 would land as 1, so the
        // row's range has to fit 16 bits.
        changed = slot != static_cast<int16_t>(value->number);
        slot = static_cast<int16_t>(value->number);
        break;
    }
    case RFAttrStorage::Word32: {
        uint32_t& word = row.field.Of<uint32_t>(record);
        const uint32_t before = word;
        // Only the row's bits move: clearing mask 4 in a word of 12 leaves 8.
        word = value->number ? (word | row.mask) : (word & ~row.mask);
        changed = word != before;
        break;
    }
    case RFAttrStorage::Word16: {
        uint16_t& word = row.field.Of<uint16_t>(record);
        const uint16_t before = word;
        word = static_cast<uint16_t>(value->number ? (word | row.mask) : (word & ~row.mask));
        changed = word != before;
        break;
    }
    case RFAttrStorage::Text: {
        WCHAR*& slot = row.field.Of<WCHAR*>(record);
        if (slot)
            memFree(ctx->record->context, slot);
        slot = value->text;
        // Cleared because the record owns the text now; otherwise rfAttrDrop below would free it
        // under the record.
        value->text = nullptr;
        changed = true;
        break;
    }
    case RFAttrStorage::Cell: {
        RFValueCell*& slot = row.field.Of<RFValueCell*>(record);
        RFObject::FreeValue(ctx, slot);
        slot = value->cell;
        value->cell = nullptr;
        changed = true;
        break;
    }
    case RFAttrStorage::Block:
    case RFAttrStorage::None:
        break;
    }
    rfAttrDrop(ctx, value);
    return changed;
}

void rfAttrDrop(RFParseContext* ctx, RFAttrValue* value)
{
    if (value->text)
        memFree(ctx->record->context, value->text);
    RFObject::FreeValue(ctx, value->cell);
    *value = {};
}

int16_t rfAttrModify(const RFAttrRow& row, const RFAttrCall& call)
{
    if (!rfAttrModifiable(row))
        return 1;
    if (row.modify)
        return row.modify(call);
    RFAttrValue value;
    if (rfAttrRead(row, call.ctx, &value) != 0)
        return 1;
    rfAttrStore(row, call.ctx, call.record, &value);
    return 0;
}

// Both records must have the layout the row describes, and context must be the one that owns the
// text of to.
void rfAttrCopy(const RFAttrRow& row, const void* from, void* to, MemContext* context)
{
    switch (row.field.storage) {
    case RFAttrStorage::Int32:
        row.field.Of<int32_t>(to) = row.field.Of<int32_t>(from);
        break;
    case RFAttrStorage::Int16:
        row.field.Of<int16_t>(to) = row.field.Of<int16_t>(from);
        break;
    case RFAttrStorage::Word32: {
        uint32_t& word = row.field.Of<uint32_t>(to);
        word = (word & ~row.mask) | (row.field.Of<uint32_t>(from) & row.mask);
        break;
    }
    case RFAttrStorage::Word16: {
        uint16_t& word = row.field.Of<uint16_t>(to);
        word =
            static_cast<uint16_t>((word & ~row.mask) | (row.field.Of<uint16_t>(from) & row.mask));
        break;
    }
    case RFAttrStorage::Text: {
        // The copy is made before the old text is freed, so a failed allocation leaves to with the
        // text it had.
        const WCHAR* text = row.field.Of<WCHAR*>(from);
        WCHAR*& slot = row.field.Of<WCHAR*>(to);
        if (!text) {
            memFree(context, slot);
            slot = nullptr;
        } else if (WCHAR* copy = osStrDup(context, text, nullptr)) {
            memFree(context, slot);
            slot = copy;
        }
        break;
    }
    // Left as they are: copying the pointer alone would give two records one cell to free.
    case RFAttrStorage::Cell:
    case RFAttrStorage::Block:
    case RFAttrStorage::None:
        break;
    }
}

// Writes cell and text fields only; a named row with number or bit storage puts out nothing here.
// A null text also leaves out its leading space.
void rfAttrWrite(const RFAttrRow& row, RFParseContext* ctx, const void* record)
{
    if (!row.written || !row.field.at)
        return;
    if (row.field.storage == RFAttrStorage::Cell) {
        RFObject::WriteAttr(ctx, row.field.Of<RFValueCell*>(record), row.written);
    } else if (row.field.storage == RFAttrStorage::Text) {
        if (const WCHAR* text = row.field.Of<WCHAR*>(record)) {
            rfContextAppend(ctx, u" ");
            RFObject::WriteTextAttr(ctx, row.written, text);
        }
    }
}
