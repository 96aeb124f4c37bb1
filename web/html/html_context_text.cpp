// The context text of a web report page (the page and the rows the user
// deleted, inserted, changed or selected), as the page posts it back with
// an action, and the values of rows in context form and as JavaScript
// literals.

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/api/current_cell.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"
#include "web/html/html_escape.h"
#include "web/html/html_renderer.h"

namespace {

// Row status bits that make a row part of the context.
constexpr uint16_t kChangedBits = RF_ROW_MODIFIED | RF_ROW_KEY_CHANGED;
// Tested only on the delete buffer: writeRowActions posts a DeleteRow for rows there that carry
// this bit and passes over the others.
constexpr uint16_t kDeletedFromDatabase = RF_ROW_DELETED;

// Column type codes of the row data.
enum ColumnType : int32_t {
    kString = 1,
    kNumber = 2,
    kDatetime = 3,
    kDate = 4,
    kTime = 5,
    kBoolean = 9,
    kDecimal = 10,
    kReal = 11,
    kLong = 12,
    kUnsignedLong = 13,
};

// Each byte becomes one char16_t with no decoding, so this is right for ASCII only. The callers
// here pass digits and printf output.
std::u16string widen(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string number(int64_t value) { return widen(std::to_string(value).c_str()); }

// Arguments go through C varargs, so each must match its conversion exactly; that is why
// microseconds are cast to long for %6.6ld. Output is cut at 127 characters. The longest pattern
// here, the RF_DatetimeClass call, needs at most 105 with seven ints of 11 characters.
template <typename... Values>
std::u16string format(const char* pattern, Values... values)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, values...);
    return widen(text);
}

// An item as text (strings as they are, other types by their default
// formats); empty for a null item or one that cannot be read.
std::u16string itemText(
    RFReportRecord* report, int32_t buffer, int32_t row1, int32_t column, bool original)
{
    WCHAR* text = nullptr;
    int32_t length = 0;
    tblGetItemValue(report, buffer, row1, column, &text, original, 0, &length, report->context);
    // The text is copied up to its first NUL before the buffer goes back to the report's context,
    // the same one that was passed to the getter. The getter's result is not looked at: a pointer
    // still null gives an empty string.
    std::u16string value = text ? std::u16string(text) : std::u16string();
    if (text)
        memFree(report->context, text);
    return value;
}

// Any code other than delete or filter selects the primary buffer. The result can be null, so
// callers test it before they loop.
RFDataBuffer* bufferOf(RFReportRecord* report, int32_t buffer)
{
    RFTableRecord* table = report->table;
    if (!table)
        return nullptr;
    switch (buffer) {
    case RF_BUFFER_DELETE:
        return table->deleteBuffer;
    case RF_BUFFER_FILTER:
        return table->filterBuffer;
    default:
        return table->primary;
    }
}

// Takes a row counted from 0, while the tbl functions take it from 1. A missing buffer, row or
// trailer gives 0, which writeRowActions treats as an untouched row.
uint16_t statusOf(RFDataBuffer* buffer, int32_t row)
{
    RFRowRecord* r = buffer ? buffer->Row(row) : nullptr;
    return r && r->trailer ? r->trailer->status : 0;
}

}  // namespace

// The tilde is the escape character of the context text, so it is doubled itself; otherwise a
// typed "~n" would read back as a line feed. For example, it's ~n becomes it~'s ~~n.
void RFHTMLRenderer::writeEscapedText(std::u16string& out, std::u16string_view text)
{
    for (char16_t c : text) {
        switch (c) {
        case u'\n':
            out += u"~n";
            break;
        case u'\r':
            out += u"~r";
            break;
        case u'"':
            out += u"~\"";
            break;
        case u'\'':
            out += u"~'";
            break;
        case u'~':
            out += u"~~";
            break;
        default:
            out += c;
        }
    }
}

// Writes one "(column nullflag 'value')" group: text it's in column 3 gives (3 0 'it~'s'), and a
// null gives (3 1 ). An item whose null state cannot be read is written as null too. With
// `original` set the value is the one from before the user's edits, which writeRowKey depends on.
void RFHTMLRenderer::writeContextValue(
    std::u16string& out, int32_t buffer, int32_t row1, int32_t column, bool original)
{
    RFReportRecord* report = reportRecord_;
    out += u"(" + number(column);
    int32_t isNull = 0;
    if (tblIsItemNull(report, buffer, row1, column, original, &isNull) < 0 || isNull) {
        out += u" 1 )";
        return;
    }
    out += u" 0 ";
    switch (tblGetItemType(report, column)) {
    case kString:
        out += u"'";
        writeEscapedText(out, itemText(report, buffer, row1, column, original));
        out += u"'";
        break;
    case kNumber: {
        double value = 0;
        tblGetItemDouble(report, buffer, row1, column, &value, original);
        // A double needs 17 significant digits to be read back unchanged, so 20 lose nothing,
        // though 0.1 shows as 0.10000000000000000555.
        out += format("'%.20g'", value);
        break;
    }
    case kDatetime:
    case kDate:
    case kTime: {
        ShDateTime t{};
        tblGetItemDateTime(report, buffer, row1, column, &t, original);
        const int32_t type = tblGetItemType(report, column);
        // ShDateTime counts years from 1900 and months from 0, so year 124 and month 2 are written
        // as 2024-03. The day is used as it is.
        const int year = t.year + 1900, month = t.month + 1;
        if (type == kDatetime)
            out += format("'%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d:%6.6ld'", year, month, t.day,
                t.hour, t.minute, t.second, static_cast<long>(t.microseconds));
        else if (type == kDate)
            out += format("'%4.4d-%2.2d-%2.2d'", year, month, t.day);
        else
            out += format("'%2.2d:%2.2d:%2.2d:%6.6ld'", t.hour, t.minute, t.second,
                static_cast<long>(t.microseconds));
        break;
    }
    case kBoolean: {
        double value = 0;
        tblGetItemDouble(report, buffer, row1, column, &value, original);
        out += value != 0 ? u"'1'" : u"'0'";
        break;
    }
    // Decimals are taken as text because a double keeps only about 15 to 17 digits and would
    // change longer ones.
    case kDecimal:
        out += u"'";
        writeEscapedText(out, itemText(report, buffer, row1, column, original));
        out += u"'";
        break;
    case kReal: {
        double value = 0;
        tblGetItemDouble(report, buffer, row1, column, &value, original);
        // Ten significant digits, fewer than for kNumber: 0.100000001490116 is written as
        // '0.1000000015'.
        out += format("'%.10g'", value);
        break;
    }
    case kLong:
    case kUnsignedLong: {
        // A double holds every 32-bit integer exactly, so reading both types through it loses
        // nothing. The casts need a value within the target's range, and the unsigned branch is
        // what lets 4294967295 through.
        double value = 0;
        tblGetItemDouble(report, buffer, row1, column, &value, original);
        out += tblGetItemType(report, column) == kLong
            ? format("'%d'", static_cast<int32_t>(value))
            : format("'%u'", static_cast<uint32_t>(value));
        break;
    }
    default:
        break;
    }
    out += u")";
}

// Writes the current value of a primary buffer item as a JavaScript expression. Null items, and
// items whose null state cannot be read, become null. Strings, dates and decimals return early;
// the numeric types share the double read further down.
void RFHTMLRenderer::writeScriptValue(std::u16string& out, int32_t row1, int32_t column)
{
    RFReportRecord* report = reportRecord_;
    int32_t isNull = 0;
    if (tblIsItemNull(report, RF_BUFFER_PRIMARY, row1, column, false, &isNull) < 0 || isNull) {
        out += u"null";
        return;
    }
    const int32_t type = tblGetItemType(report, column);
    double value = 0;
    switch (type) {
    case kString:
        // Data reach the script as a string literal escaped for it, so
        // that no value ends the string or the script element.
        out += u"\"";
        rfScriptStringEscape(out, itemText(report, RF_BUFFER_PRIMARY, row1, column, false));
        out += u"\"";
        return;
    case kDatetime:
    case kDate:
    case kTime: {
        ShDateTime t{};
        tblGetItemDateTime(report, RF_BUFFER_PRIMARY, row1, column, &t, false);
        // Year and month are passed as stored, without the shifts writeContextValue makes: 5 March
        // 2024 becomes new RF_DateClass(124,2,5).
        if (type == kDatetime)
            out += format("new RF_DatetimeClass(%d,%d,%d,%d,%d,%d,%d)", t.year, t.month, t.day,
                t.hour, t.minute, t.second, static_cast<int>(t.microseconds));
        else if (type == kDate)
            out += format("new RF_DateClass(%d,%d,%d)", t.year, t.month, t.day);
        else
            out += format("new RF_TimeClass(%d,%d,%d,%d)", t.hour, t.minute, t.second,
                static_cast<int>(t.microseconds));
        return;
    }
    case kDecimal: {
        // A decimal's text holds digits, a sign and the separator only;
        // anything else would not be a literal.
        const std::u16string text = itemText(report, RF_BUFFER_PRIMARY, row1, column, false);
        std::u16string literal;
        for (char16_t c : text)
            if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'.')
                literal += c;
        // With no usable character left, an empty literal would leave a gap in the script and
        // break its syntax, so 0 is written.
        out += literal.empty() ? u"0" : literal;
        return;
    }
    default:
        break;
    }
    tblGetItemDouble(report, RF_BUFFER_PRIMARY, row1, column, &value, false);
    // An infinite or undefined number has no literal: the script sees null.
    if (!std::isfinite(value)) {
        out += u"null";
        return;
    }
    // The value is finite from here on. printf would write inf or nan as bare words, and casting
    // such a value to an integer is undefined, so the check has to stay ahead of these cases.
    switch (type) {
    case kNumber:
        out += format("%.20g", value);
        break;
    case kBoolean:
        out += value != 0 ? u"true" : u"false";
        break;
    case kReal:
        out += format("%.10g", value);
        break;
    case kLong:
        out += format("%d", static_cast<int32_t>(value));
        break;
    case kUnsignedLong:
        out += format("%u", static_cast<uint32_t>(value));
        break;
    default:
        break;
    }
}

// Key values are the originals, so a row whose key was edited is still identified by its old key.
// String key columns 1 and 3 give ((1 0 '7')(3 0 'A')). Without a table or key columns, or in
// query mode, the result is an empty "()".
void RFHTMLRenderer::writeRowKey(std::u16string& out, int32_t buffer, int32_t row1)
{
    out += u"(";
    const RFTableRecord* table = reportRecord_->table;
    const bool queryMode = (reportRecord_->stateA & RF_A_QUERYMODE) != 0;
    if (table && table->keyColumns && !queryMode) {
        for (int16_t i = 0; i < table->keyColumns->count; ++i)
            writeContextValue(out, buffer, row1, table->keyColumns->numbers[i], true);
    }
    out += u")";
}

// The page group comes first and the action group follows directly: object orders, first row 1,
// generation 4 and no actions give (orders 1)(4 ).
void RFHTMLRenderer::writeContext(std::u16string& out)
{
    out += u"(" + args_.objectName + u" " + number(args_.firstRowOnPage) + u")";
    writeRowActions(out);
}

// All actions nest inside one group that opens with the generation number: deletions first, then
// insertions and changes in row order, then selections. With the data context disabled or no
// table, the group holds only the number, as in (4 ).
void RFHTMLRenderer::writeRowActions(std::u16string& out)
{
    out += u"(" + number(args_.generationNumber) + u" ";
    RFReportRecord* report = reportRecord_;
    RFTableRecord* table = report->table;
    if (!args_.disableDataContext && table) {
        // Slot 0 is not a column: columns run from 1 to this count, and the originals array is
        // indexed the same way.
        const int32_t columns = table->columnSlots - 1;
        RFDataBuffer* deleted = bufferOf(report, RF_BUFFER_DELETE);
        for (int32_t i = 0; deleted && i < deleted->Count(); ++i) {
            if (!(statusOf(deleted, i) & kDeletedFromDatabase))
                continue;
            out += u"(DeleteRow ";
            writeRowKey(out, RF_BUFFER_DELETE, i + 1);
            out += u")";
        }
        RFDataBuffer* primary = bufferOf(report, RF_BUFFER_PRIMARY);
        for (int32_t i = 0; primary && i < primary->Count(); ++i) {
            const uint16_t status = statusOf(primary, i);
            // Untouched rows and rows marked as written post nothing here, but the selection pass
            // below still considers them.
            if (status == 0 || (status & RF_ROW_WRITTEN))
                continue;
            const int32_t row1 = i + 1;
            // Tested before the changed bits, so a new row that was also edited is posted once, as
            // an insertion. It carries every column's current value and no key: (InsertRow 3 ((1 0
            // '5')(2 1 ))).
            if (status & RF_ROW_NEW) {
                out += u"(InsertRow " + number(row1) + u" (";
                bool anySet = false;
                for (int32_t c = 1; c <= columns; ++c) {
                    int32_t isNull = 0;
                    tblIsItemNull(report, RF_BUFFER_PRIMARY, row1, c, false, &isNull);
                    anySet = anySet || !isNull;
                    writeContextValue(out, RF_BUFFER_PRIMARY, row1, c, false);
                }
                out += u"))";
                // Follows the insertion when the new row holds some value but has neither changed
                // bit. A row of nulls gets no such entry.
                if (anySet && !(status & kChangedBits))
                    out += u"(UnModifyRow " + number(row1) + u" )";
            } else if (status & kChangedBits) {
                // The old key comes first, then the current values of just the columns that have
                // an original stored. With key column 1 and an edit in column 2: (ModifyRow 4 ((1
                // 0 '7')) ((2 0 'new'))). An edited key column appears in both lists, old value
                // first and new value second.
                out += u"(ModifyRow " + number(row1) + u" ";
                writeRowKey(out, RF_BUFFER_PRIMARY, row1);
                out += u" (";
                RFRowRecord* row = primary->Row(i);
                void** originals = row && row->trailer ? row->trailer->originals : nullptr;
                for (int32_t c = 1; c <= columns; ++c)
                    if (originals && originals[c] != RF_NO_ORIGINAL)
                        writeContextValue(out, RF_BUFFER_PRIMARY, row1, c, false);
                out += u"))";
            }
        }
        if (!args_.disableRowSelectedState) {
            // A second pass keeps selections behind all insertions and changes. SelectRow carries
            // the original key, the row's index from 0 (InsertRow and ModifyRow count from 1) and
            // the trailer's row id, or 0 without a trailer.
            for (int32_t i = 0; primary && i < primary->Count(); ++i) {
                if (rfCtlIsRowSelected(report, i + 1) <= 0)
                    continue;
                RFRowRecord* row = primary->Row(i);
                out += u"(SelectRow ";
                writeRowKey(out, RF_BUFFER_PRIMARY, i + 1);
                out += u" " + number(i) + u" " +
                    number(row && row->trailer ? row->trailer->rowId : 0) + u" 1)";
            }
        }
    }
    out += u")";
}
