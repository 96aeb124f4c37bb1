// The inline data clauses: "data(" (rows carried in the source, held until
// the report is made ready), "sparse(" (the names of the sparse list) and
// "combine(" (accepted and ignored); and the "data(" clause written back
// from the primary rows.

#include "engine/model/data_clause.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/token_readers.h"
#include "engine/data/row_buffer.h"
#include "engine/model/definition_classes.h"
#include "engine/model/definition_object.h"
#include "engine/model/report_object.h"
#include "platform/base/wide_string.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/memory/mem_context_dense.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// Reading, writing and restoring all use this test. The clause carries no column names, so values
// are matched to columns by position alone, and the two directions must skip the same columns.
bool isDataColumn(const RFColumnDef& def)
{
    return !def.computeText && !def.compute && def.type != RF_TYPE_BLOB &&
        !(def.flags & RF_COL_DROPPED);
}

// ASCII digits, sign, "." and exponent of a number token (a decimal
// literal's closing "d" left out); false for anything else (so the C
// library reads exactly what was written).
bool narrowNumber(const WCHAR* text, bool negative, std::string* out)
{
    out->clear();
    if (negative)
        out->push_back('-');
    for (const WCHAR* p = text; *p; ++p) {
        WCHAR c = *p;
        // Only a "d" in last place, after at least one character, ends the number: "12.5d" gives
        // "12.5", while "1d2" runs into the check below and is refused.
        if ((c == u'd' || c == u'D') && !p[1] && p != text)
            break;
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' || c == u'+' ||
                c == u'-'))
            return false;
        out->push_back(static_cast<char>(c));
    }
    return out->size() < 400;
}

// Copies `size` bytes into the report's memory, where a row can own them. Null means the
// allocation failed.
void* newValue(RFReportRecord* record, size_t size, const void* bytes)
{
    void* value = memAlloc(record->context, size, nullptr);
    if (value)
        std::memcpy(value, bytes, size);
    return value;
}

// A number token (with its sign) as a value of the column; null when it
// does not fit.
void* numberValue(RFReportRecord* record, const RFColumnDef& def, const WCHAR* text, bool negative)
{
    std::string n;
    if (!narrowNumber(text, negative, &n))
        return nullptr;
    const char* first = n.data();
    const char* last = n.data() + n.size();
    // Each numeric case demands that the whole text is used up: "1.5" for a long column stops at
    // the "." and is refused, and so is 2147483648, which is out of range. The sign is already
    // part of the text, so -2147483648 still fits.
    switch (def.type) {
    case RF_TYPE_NUMBER: {
        double d = 0;
        auto r = std::from_chars(first, last, d);
        if (r.ec != std::errc() || r.ptr != last)
            return nullptr;
        return newValue(record, sizeof(double), &d);
    }
    case RF_TYPE_REAL: {
        // Read as a float, so that the shortest text of a float gives it back.
        float f = 0;
        auto r = std::from_chars(first, last, f);
        if (r.ec != std::errc() || r.ptr != last)
            return nullptr;
        return newValue(record, sizeof(float), &f);
    }
    case RF_TYPE_LONG: {
        int32_t v = 0;
        auto r = std::from_chars(first, last, v, 10);
        if (r.ec != std::errc() || r.ptr != last)
            return nullptr;
        return newValue(record, sizeof(v), &v);
    }
    case RF_TYPE_ULONG: {
        uint32_t v = 0;
        auto r = std::from_chars(first, last, v, 10);
        // A sign is refused here even for "-0".
        if (negative || r.ec != std::errc() || r.ptr != last)
            return nullptr;
        return newValue(record, sizeof(v), &v);
    }
    case RF_TYPE_DECIMAL: {
        // The checked text is widened again because the decimal reader takes WCHAR; it also gets
        // the column's scale. Failure shows only in the null flag of the result.
        std::u16string wide(n.begin(), n.end());
        ShDecimal d{};
        shAsciiToDecRnd(&d, wide.c_str(), def.scale);
        if (d.flags & SHDEC_NULL)
            return nullptr;
        return newValue(record, sizeof(d), &d);
    }
    default:
        return nullptr;
    }
}

void* dateValue(RFReportRecord* record, const RFColumnDef& def, const WCHAR* text, int16_t kind)
{
    // A time token suits time and datetime columns; a date or datetime token suits date and
    // datetime columns.
    bool fits = kind == TK_TIME ? (def.type == RF_TYPE_TIME || def.type == RF_TYPE_DATETIME)
                                : (def.type == RF_TYPE_DATE || def.type == RF_TYPE_DATETIME);
    if (!fits)
        return nullptr;
    int parseKind = kind == TK_TIME ? DT_KIND_TIME
        : kind == TK_DATE           ? DT_KIND_DATE
                                    : DT_KIND_DATETIME;
    ShDateTime value{};
    // The fixed format is tried first and the locale's format only when that fails. The value is
    // cleared in between, so nothing is left over from the first attempt.
    if (dtParse(&value, text, parseKind) != DT_OK) {
        int localeKind = kind == TK_TIME ? DT_LOCALE_TIME
            : kind == TK_DATE            ? DT_LOCALE_DATE
                                         : DT_LOCALE_DATETIME;
        value = ShDateTime{};
        if (dtParseWithLocale(&value, text, localeKind, 1) != 0)
            return nullptr;
    }
    // A date column keeps the date only; a time column the time only.
    if (def.type == RF_TYPE_DATE)
        value.hour = DT_NO_TIME;
    // A datetime token read for a date or time column thus loses the half the column does not
    // hold, marked by the same values the writer tests for.
    if (def.type == RF_TYPE_TIME)
        value.year = DT_NO_DATE;
    return newValue(record, sizeof(value), &value);
}

// End means that the next token does not begin a value and is still there for the caller; Error
// means that a token was not usable for the column.
enum class Read { Value, End, Error };

// Reads one value for column `def`; a null item leaves *value null.
Read readValue(RFParseContext* ctx, const RFColumnDef& def, void** value)
{
    RFLexer* lx = ctx->lexer;
    RFReportRecord* record = ctx->record;
    *value = nullptr;
    int16_t kind = rfLexPeekKind(lx);
    switch (kind) {
    case TK_STRING: {
        // A timestamp item is text, written as a string like a char item.
        if (def.type != RF_TYPE_CHAR && def.type != RF_TYPE_TIMESTAMP)
            return Read::Error;
        RFToken* t = rfLexGetToken(lx, TK_STRING);
        size_t n = crt::wcslen(t->text());
        *value = newValue(record, (n + 1) * sizeof(WCHAR), t->text());
        rfTokenRelease(lx->context, t);
        // A null pointer would be stored as a null item, so a failed allocation has to be reported
        // as an error.
        return *value ? Read::Value : Read::Error;
    }
    case TK_OPERATOR: {
        RFToken* op = rfLexGetToken(lx, TK_OPERATOR);
        if (crt::wcscmp(op->text(), u"-") != 0) {
            // An operator such as ")" goes back to the lexer, since it belongs to whoever parses
            // the end of the clause.
            rfLexPushBack(lx, op, TK_OPERATOR);
            return Read::End;
        }
        rfTokenRelease(lx->context, op);
        int16_t k = rfLexPeekKind(lx);
        // A minus sign has to be followed by a number; "-null" is an error.
        if (k != TK_INTEGER && k != TK_REAL && k != TK_DECIMAL)
            return Read::Error;
        RFToken* t = rfLexGetToken(lx, k);
        *value = numberValue(record, def, t->text(), true);
        rfTokenRelease(lx->context, t);
        return *value ? Read::Value : Read::Error;
    }
    case TK_INTEGER:
    case TK_REAL:
    case TK_DECIMAL: {
        RFToken* t = rfLexGetToken(lx, kind);
        *value = numberValue(record, def, t->text(), false);
        rfTokenRelease(lx->context, t);
        return *value ? Read::Value : Read::Error;
    }
    case TK_DATE:
    case TK_TIME:
    case TK_DATETIME: {
        RFToken* t = rfLexGetToken(lx, kind);
        *value = dateValue(record, def, t->text(), kind);
        rfTokenRelease(lx->context, t);
        return *value ? Read::Value : Read::Error;
    }
    case TK_NAME: {
        RFToken* t = rfLexGetToken(lx, TK_NAME);
        // The word null, in any case, is the only name accepted. *value was cleared at the start,
        // so the result is a Value with a null pointer.
        bool isNull = crt::_wcsicmp(t->text(), u"null") == 0;
        rfTokenRelease(lx->context, t);
        return isNull ? Read::Value : Read::Error;
    }
    default:
        return Read::End;
    }
}

// The rows of the primary buffer become the held rows.
void holdRows(RFTableRecord* table)
{
    // Count and row array are noted before Detach lets the buffer go of them. From then on the
    // table owns the rows, until RestoreHeldRows moves their values back.
    RFDataBuffer* primary = table->primary;
    table->heldRowCount = primary->Count();
    table->heldRows = primary->Rows();
    primary->Detach();
}

int parseData(RFParseContext* ctx, int32_t) { return rfParseData(ctx); }
int parseSparse(RFParseContext* ctx, int32_t) { return rfParseSparse(ctx); }
// Succeeds without taking a token.
int parseCombine(RFParseContext*, int32_t) { return 0; }

void appendNumber(RFParseContext* ctx, const RFColumnDef& def, const void* value)
{
    char buffer[64];
    switch (def.type) {
    case RF_TYPE_NUMBER: {
        auto r = std::to_chars(buffer, buffer + sizeof(buffer), *static_cast<const double*>(value));
        *r.ptr = 0;
        break;
    }
    case RF_TYPE_REAL: {
        // The float overload gives the shortest text that reads back as the same float: 0.1f is
        // written as 0.1, where going through double would give 0.10000000149011612.
        auto r = std::to_chars(buffer, buffer + sizeof(buffer), *static_cast<const float*>(value));
        *r.ptr = 0;
        break;
    }
    case RF_TYPE_LONG:
        std::snprintf(buffer, sizeof(buffer), "%d", *static_cast<const int32_t*>(value));
        break;
    case RF_TYPE_ULONG:
        std::snprintf(buffer, sizeof(buffer), "%u", *static_cast<const uint32_t*>(value));
        break;
    default: {
        WCHAR text[SHDEC_TEXT_SIZE + 1] = {};
        shDecToAscii(text, static_cast<const ShDecimal*>(value));
        // Decimal text is already WCHAR, so it is appended here and bypasses the char buffer
        // formatted at the end.
        rfContextAppend(ctx, u" ");
        rfContextAppend(ctx, text);
        return;
    }
    }
    rfContextAppendFormat(ctx, " %s", buffer);
}

}  // namespace

// Fills the primary buffer from the clause and then moves its rows aside as held rows. Returns 1
// without a primary buffer or on a value that does not fit its column, else 0.
int rfParseData(RFParseContext* ctx)
{
    RFReportRecord* record = ctx->record;
    RFTableRecord* table = record->table;
    if (!table || !table->primary)
        return 1;
    table->primary->Detach();
    std::vector<int32_t> columns;
    for (int32_t n = 1; n < table->columnSlots; ++n)
        if (isDataColumn(table->columns[n]))
            columns.push_back(n);
    if (columns.empty())
        return 0;
    // The hook selector is off while values are stored. No return lies between here and the line
    // that puts it back, and new exits must keep to that.
    int16_t hook = table->hookSelector;
    table->hookSelector = 0;
    table->primary->ClearHook();
    RFLexer* lx = ctx->lexer;
    int32_t dates = lx->datesAllowed;
    // Date and time tokens are wanted only inside this clause, so the lexer's setting is saved and
    // restored around the loop.
    lx->datesAllowed = 1;
    int status = 0;
    // The values and rows of the clause lie together in the report's memory.
    MemDenseScope dense(record->context);
    for (int64_t i = 0;; ++i) {
        // Items run across the data columns and then down the rows: with 3 columns, item 7 is the
        // second column (7 % 3 = 1) of row 2 (7 / 3).
        size_t c = static_cast<size_t>(i % static_cast<int64_t>(columns.size()));
        int32_t row = static_cast<int32_t>(i / static_cast<int64_t>(columns.size()));
        const RFColumnDef& def = table->columns[columns[c]];
        void* value = nullptr;
        Read r = readValue(ctx, def, &value);
        // The list may end in the middle of a row. 7 values for 3 columns make two full rows and a
        // third with only its first value, and the status stays 0.
        if (r == Read::End)
            break;
        if (r == Read::Error || row == INT32_MAX) {
            status = 1;
            break;
        }
        tblSetItemPointer(record, row, columns[c], value);
        // Commas are optional, so "1 2" and "1, 2" read alike.
        rfParseOptionalComma(ctx);
    }
    lx->datesAllowed = dates;
    // This runs after an error too: the rows read so far are held and the primary buffer is left
    // without them.
    holdRows(table);
    table->hookSelector = hook;
    return status;
}

int rfParseSparse(RFParseContext* ctx)
{
    static const RFKeywordEntry kNames[] = {{u"NAMES", 0, 1}};
    WCHAR* names = nullptr;
    while (rfLexPeekKind(ctx->lexer) == TK_NAME) {
        RFToken* t = rfLexGetToken(ctx->lexer, TK_NAME);
        int16_t id = rfKeywordSearch(t->text(), kNames, 1);
        rfTokenRelease(ctx->lexer->context, t);
        WCHAR* text = nullptr;
        // The three steps run in this order and stop at the first failure. `text` is owned here
        // only when all succeed, so the error path frees just the names from an earlier round.
        if (id < 0 || !rfParseEquals(ctx) || !(text = rfParseString(ctx))) {
            if (names)
                memFree(ctx->record->context, names);
            return 1;
        }
        if (names)
            memFree(ctx->record->context, names);
        // A repeated names entry replaces the one before it.
        names = text;
    }
    if (!names)
        return 1;
    // The report's old list is freed only once a complete new one is in hand, so a failed clause
    // leaves it untouched.
    if (ctx->record->sparseNames)
        memFree(ctx->record->context, ctx->record->sparseNames);
    ctx->record->sparseNames = names;
    return 0;
}

// Writes the primary rows in the order rfParseData reads them. Without a table or rows the result
// is an empty "data() " clause.
int16_t rfWriteData(RFParseContext* ctx)
{
    RFTableRecord* table = ctx->record->table;
    if (ctx->length > 0)
        rfContextAppendChar(ctx, u'\n');
    rfContextAppend(ctx, u"data(");
    RFDataBuffer* primary = table ? table->primary : nullptr;
    for (int32_t row = 0; primary && row < primary->Count(); ++row) {
        for (int32_t n = 1; n < table->columnSlots; ++n) {
            const RFColumnDef& def = table->columns[n];
            if (!isDataColumn(def))
                continue;
            const void* value = primary->GetItem(row, n);
            if (!value) {
                // No comma is needed after null, because the reader treats commas as optional and
                // the blank ends the word.
                rfContextAppend(ctx, u"null ");
                continue;
            }
            // The cast is made for all types but read only in the date and time cases.
            const auto* dt = static_cast<const ShDateTime*>(value);
            switch (def.type) {
            case RF_TYPE_CHAR:
            case RF_TYPE_TIMESTAMP: {
                WCHAR* escaped = RFObject::EscapeText(ctx, static_cast<const WCHAR*>(value));
                rfContextAppendChar(ctx, u'"');
                rfContextAppend(ctx, escaped ? escaped : u"");
                rfContextAppendChar(ctx, u'"');
                if (escaped)
                    memFree(ctx->context, escaped);
                break;
            }
            // Years count from 1900 and months from 0: year 124, month 4, day 6 is written as
            // 2024-05-06.
            case RF_TYPE_DATETIME:
                // A date or a time alone is written as the token that reads
                // it back alone.
                if (dt->hour == DT_NO_TIME)
                    rfContextAppendFormat(
                        ctx, "%4.4d-%2.2d-%2.2d", dt->year + 1900, dt->month + 1, dt->day);
                else if (dt->year == DT_NO_DATE)
                    rfContextAppendFormat(ctx, "%2.2d:%2.2d:%2.2d:%6.6u", dt->hour, dt->minute,
                        dt->second, dt->microseconds);
                else
                    rfContextAppendFormat(ctx, "%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d:%6.6u",
                        dt->year + 1900, dt->month + 1, dt->day, dt->hour, dt->minute, dt->second,
                        dt->microseconds);
                break;
            case RF_TYPE_DATE:
                rfContextAppendFormat(
                    ctx, "%4.4d-%2.2d-%2.2d", dt->year + 1900, dt->month + 1, dt->day);
                break;
            case RF_TYPE_TIME:
                // Microseconds are padded to six digits, so 1500 is written as 001500.
                rfContextAppendFormat(ctx, "%2.2d:%2.2d:%2.2d:%6.6u", dt->hour, dt->minute,
                    dt->second, dt->microseconds);
                break;
            default:
                appendNumber(ctx, def, value);
                break;
            }
            // The last value gets a comma as well; the reader takes it and then meets the ")".
            rfContextAppendChar(ctx, u',');
        }
    }
    rfContextAppend(ctx, u") ");
    return 0;
}

// Appends the held rows to the primary buffer by moving their value pointers, without copying the
// values, and frees the emptied rows. With nothing held it simply returns the current row count,
// so calling it again is harmless.
int32_t RFReportflow::RestoreHeldRows()
{
    RFReportRecord* record = Record();
    RFTableRecord* table = record ? record->table : nullptr;
    if (!table || !table->primary)
        return 0;
    int16_t hook = table->hookSelector;
    table->hookSelector = 0;
    table->primary->ClearHook();
    MemContext* mc = record->context;
    // Fixed before the loop, since the count grows as rows are stored: with 4 rows present, the
    // first two held rows become rows 4 and 5.
    int32_t base = table->primary->Count();
    // Noted now because heldRowCount is set to 0 before the crosstab step asks.
    const bool arrived = table->heldRowCount > 0;
    std::optional<MemDenseScope> dense(std::in_place, mc);  // the rows are made in bulk
    for (int32_t i = 0; i < table->heldRowCount; ++i) {
        RFRowRecord* held = table->heldRows[i];
        if (!held)
            continue;
        for (int32_t n = 1; n < table->columnSlots; ++n) {
            void* value = held->item(n);
            // A column can have stopped being a data column since the rows were read; its value
            // then has no place to go and is freed.
            if (!isDataColumn(table->columns[n])) {
                if (value)
                    memFree(mc, value);
                continue;
            }
            tblSetItemPointer(record, base + i, n, value);
        }
        // The values have been moved or freed by now, so only the row's own blocks and record
        // remain to be released.
        tblFreeRowBlocks(table, held);
        memFree(mc, held);
    }
    if (table->heldRows)
        memFree(mc, table->heldRows);
    table->heldRows = nullptr;
    table->heldRowCount = 0;
    table->hookSelector = hook;
    // Ends the bulk allocation scope here, so that what the crosstab allocates falls outside it.
    dense.reset();
    // A crosstab computes its grid from the rows that arrived.
    if (arrived)
        CrosstabCalcData(record->table);
    // Counted after the crosstab step, so this is the buffer's size at that point and not the
    // number of rows restored.
    return record->table && record->table->primary ? record->table->primary->Count() : 0;
}

// Has to run before a source with these clauses is parsed, as the clause parser finds the three
// functions through this registration.
void rfRegisterDataClauses()
{
    rfRegisterClauseParser(RF_CLAUSE_DATA, parseData);
    rfRegisterClauseParser(RF_CLAUSE_SPARSE, parseSparse);
    rfRegisterClauseParser(RF_CLAUSE_COMBINE, parseCombine);
}
