// Item and column operations of the control interface.

#include "engine/api/item_operations.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/api/api_guard.h"
#include "engine/api/control_results.h"
#include "engine/api/interface_state.h"
#include "engine/api/report_requests.h"
#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/group_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/compute_text.h"
#include "engine/controls/text_gob.h"
#include "engine/data/accept_text.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/expr/value_text.h"
#include "engine/model/modify_statement.h"
#include "engine/model/report_object.h"
#include "engine/window/item_redraw.h"
#include "platform/base/ascii_case.h"
#include "platform/base/mul_div.h"
#include "platform/base/wide_string.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/paint.h"
#include "runtime/format/value_formatter.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// Only this many characters of a name are compared by rfCtlColumnNumberByName. The rest of a
// longer name is ignored.
constexpr int32_t kNameLimit = 49;
// Cuts an entry when it is read, not when it is stored.
constexpr int32_t kEntryLimit = 255;

// A computed field's number is the base plus its serial, so serial 5 is RF_CTL_COMPUTED_BASE + 5.
// The base itself does not count as computed.
bool isComputed(int32_t column) { return column > RF_CTL_COMPUTED_BASE; }

// Copies at most length - 1 characters and a terminator; the text's length.
int32_t copyOut(const std::u16string& text, WCHAR* out, int32_t length)
{
    if (out && length > 0) {
        // With length 5, "abcdef" is stored as "abcd" and a terminator, while the answer is still
        // 6.
        const size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
        std::copy_n(text.data(), n, out);
        out[n] = 0;
    }
    return static_cast<int32_t>(text.size());
}

// Looks only at the first control in the column's list. If that one is not a column control the
// answer is null, just as for a column that does not exist.
RFColumnRecord* columnControl(RFTableRecord* table, int32_t column)
{
    RFColumnDef* def = rfTableColumn(table, column);
    auto* control = def ? static_cast<RFObjectRecord*>(def->controls) : nullptr;
    return control && control->type == RF_GOB_COLUMN ? reinterpret_cast<RFColumnRecord*>(control)
                                                     : nullptr;
}

std::u16string sourceOf(const RFValueCell* cell)
{
    return cell && cell->source ? std::u16string(cell->source) : std::u16string();
}

// The expression of a rule: its source text after the default value and
// the tab, when it has one.
std::u16string ruleText(const RFValueCell* cell)
{
    std::u16string text = sourceOf(cell);
    const size_t tab = text.find(u'\t');
    // "0<tab>x > 1" gives "x > 1", and a source without a tab is returned whole.
    return tab == std::u16string::npos ? text : text.substr(tab + 1);
}

// The value list's entries: split at a single "/", "//" standing for "/".
std::vector<std::u16string> valueEntries(const WCHAR* values)
{
    // For example "a//b/c/" gives the two entries "a/b" and "c".
    std::vector<std::u16string> entries;
    if (!values || !*values)
        return entries;
    std::u16string entry;
    for (const WCHAR* p = values;; ++p) {
        // The doubled slash has to be tested before the single one, or "a//b" would be split in
        // two.
        if (*p == u'/' && p[1] == u'/') {
            entry += u'/';
            ++p;
        } else if (*p && *p != u'/') {
            entry += *p;
        } else {
            entries.push_back(entry);
            entry.clear();
            // A slash at the very end closes the last entry without opening an empty one: "a/" has
            // one entry, while "a//" has the one entry "a/".
            if (!*p || !p[1])
                break;
        }
    }
    return entries;
}

// Doubles each slash inside an entry so that valueEntries does not split there: "a/b" and "c"
// become "a//b/c".
std::u16string joinEntries(const std::vector<std::u16string>& entries)
{
    std::u16string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i)
            text += u'/';
        for (char16_t c : entries[i]) {
            text += c;
            if (c == u'/')
                text += u'/';
        }
    }
    return text;
}

// The block comes from the given context and must be freed there. Null means memory ran out, and
// callers check for it before they give up an old value.
WCHAR* copyText(MemContext* context, const std::u16string& text)
{
    auto* block =
        static_cast<WCHAR*>(memAlloc(context, (text.size() + 1) * sizeof(WCHAR), nullptr));
    if (block) {
        std::copy(text.begin(), text.end(), block);
        block[text.size()] = 0;
    }
    return block;
}

// The value of a computed field for a row (from 1).
RFCellValue computedValue(RFReportRecord* report, RFComputeRecord* field, int32_t row)
{
    // The evaluation row counts from 0, so row 1 is evaluated as 0. The scope must stay open until
    // the expression has been evaluated. Callers check the row with checkComputedRow beforehand.
    RFEvaluationRowScope at(report, row - 1);
    return rfEvalCellValue(report, field->expression);
}

int32_t checkComputedRow(RFReportRecord* report, int32_t row, int32_t buffer)
{
    // A computed field is evaluated against the primary buffer's rows, so another buffer is
    // refused before the row is looked at.
    if (buffer != RF_BUFFER_PRIMARY)
        return RF_CTL_UNUSABLE;
    // A report without a table or a primary buffer has no rows, which makes any row number a bad
    // one.
    RFDataBuffer* rows = report->table ? report->table->primary : nullptr;
    return rows && rows->HasRow(row) ? 0 : RF_CTL_BAD_ROW;
}

// After a value was stored in a row (from 1) of the primary buffer: the
// report that owns the rows refreshes the item in itself and in every report
// sharing them.
void itemChanged(RFReportRecord* report, int32_t row, int32_t column)
{
    // A report that shows another's rows has sharePrimary set to that other report, and the
    // refresh starts there. Without sharing, the report is its own owner.
    RFReportRecord* owner =
        report->table && report->table->sharePrimary ? report->table->sharePrimary : report;
    if (owner->object)
        owner->object->RefreshChangedItem(nullptr, row - 1, column);
}

// A text's value for a column of `type`: false when it is none.
struct Converted {
    // Each member serves one value type. rfCtlSetItemFromString fills the one its column needs and
    // passes its address to the typed store.
    double number;
    ShDateTime dateTime;
    ShDecimal decimal;
    float real;
    int32_t whole;
    uint32_t unsignedWhole;
};

bool wholeText(const std::u16string& text, long long low, long long high, long long* out)
{
    const std::string narrow(text.begin(), text.end());
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise refuse
    // a good number.
    errno = 0;
    const long long v = std::strtoll(narrow.c_str(), &end, 10);
    // The number must reach the end of the text. Empty text, "12x" and "12 " are refused, while
    // leading blanks and a sign are accepted. The limits are inclusive.
    if (errno || !end || end == narrow.c_str() || *end || v < low || v > high)
        return false;
    *out = v;
    return true;
}

}  // namespace

RFComputeRecord* rfCtlComputedField(RFReportRecord* report, int32_t column)
{
    // Walks the objects of every band gathered below and returns the first computed field with the
    // wanted serial. Null stands both for an ordinary column number and for a serial that no field
    // has, so callers tell them apart with isComputed.
    if (!isComputed(column) || !report)
        return nullptr;
    std::vector<RFBandRecord*> bands;
    // Headers form a list through next, whereas the five bands below are taken singly and each
    // group adds a header and a trailer.
    for (RFBandRecord* band = report->header; band; band = band->next)
        bands.push_back(band);
    for (RFBandRecord* band :
        {report->detail, report->footer, report->summary, report->background, report->foreground})
        bands.push_back(band);
    for (RFGroupRecord* group = report->groups; group; group = group->next) {
        bands.push_back(group->header);
        bands.push_back(group->trailer);
    }
    for (RFBandRecord* band : bands) {
        // Absent bands were gathered as null and count as empty here.
        for (RFObjectRecord* o = band ? band->firstObject : nullptr; o; o = o->next) {
            auto* field = reinterpret_cast<RFComputeRecord*>(o);
            // The type is compared first because serial means something only in a computed field's
            // record.
            if (o->type == RF_GOB_COMPUTE && field->serial == column - RF_CTL_COMPUTED_BASE)
                return field;
        }
    }
    return nullptr;
}

namespace {

// The text of computed field `column` for a row into `out`; 0, or the code
// of a missing field or a bad row.
int32_t computedText(
    RFReportRecord* report, int32_t row, int32_t column, int32_t buffer, std::u16string& out)
{
    // A missing field is reported before a bad row or buffer, so RF_CTL_BAD_COLUMN wins when both
    // are wrong.
    RFComputeRecord* field = rfCtlComputedField(report, column);
    if (!field)
        return RF_CTL_BAD_COLUMN;
    if (int32_t status = checkComputedRow(report, row, buffer))
        return status;
    WCHAR* value = nullptr;
    {
        // The block ends the row scope as soon as the text has been made. The copy below needs no
        // evaluation row.
        RFEvaluationRowScope at(report, row - 1);
        value = rfExprEvalText(report, field->expression);
    }
    // An expression that gives no text becomes an empty text with status 0, not an error.
    out = value ? value : u"";
    if (value)
        memFree(report->context, value);
    return 0;
}

}  // namespace

int32_t rfCtlComputedText(RFReportRecord* report, int32_t row, int32_t column, int32_t buffer,
    WCHAR* text, int32_t length)
{
    std::u16string value;
    // The caller's buffer is written only on status 0. A text too long for it is cut and still
    // answers 0.
    const int32_t status = computedText(report, row, column, buffer, value);
    if (status == 0)
        copyOut(value, text, length);
    return status;
}

int32_t rfCtlGetItemTextAlloc(RFReportRecord* report, int32_t row, int32_t column, WCHAR** text,
    int32_t buffer, bool original, int32_t length, int32_t* lengthOut, MemContext* context)
{
    // Serves two kinds of caller. With a positive length, *text is the caller's own buffer and is
    // filled in place. Otherwise *text receives a new block from the context, which the caller has
    // to free there.
    if (!text)
        return RF_CTL_UNUSABLE;
    if (length > 0)
        return rfCtlGetItemText(report, row, column, buffer, *text, length, original);
    if (!context)
        return RF_CTL_UNUSABLE;
    // Ordinary columns go to the table, where length 0 asks for an allocated text. Only computed
    // fields are handled below.
    if (!isComputed(column))
        return tblGetItemValue(report, buffer, row, column, text, original, 0, lengthOut, context);
    std::u16string value;
    if (int32_t status = computedText(report, row, column, buffer, value))
        return status;
    auto* block =
        static_cast<WCHAR*>(memAlloc(context, (value.size() + 1) * sizeof(WCHAR), nullptr));
    // This interface reports a failed allocation as RF_CTL_BAD_ROW, so that code does not always
    // mean a wrong row.
    if (!block)
        return RF_CTL_BAD_ROW;
    // The length passed includes the terminator: a three-character value is copied with length 4
    // into a block of four.
    copyOut(value, block, static_cast<int32_t>(value.size()) + 1);
    *text = block;
    if (lengthOut)
        *lengthOut = static_cast<int32_t>(value.size());
    return 0;
}

int32_t rfCtlGetItemFormatted(RFReportRecord* report, int32_t row, int32_t column, WCHAR** text,
    int32_t buffer, bool original, int32_t length, int32_t* lengthOut, MemContext* context)
{
    // A positive length needs a buffer in *text, and any other length needs a context to allocate
    // from.
    if (!text || (length > 0 ? !*text : !context))
        return RF_CTL_UNUSABLE;
    WCHAR* value = nullptr;
    // The raw value is fetched whole, with length 0 and from the report's own context, whatever
    // the caller asked for. It is a temporary that is freed there below.
    const int32_t status = rfCtlGetItemTextAlloc(
        report, row, column, &value, buffer, original, 0, nullptr, report->context);
    const RFColumnRecord* control = columnControl(report->table, column);
    std::u16string formatted;
    if (status == 0 && control) {
        // At most as many characters as the format's text has.
        const size_t room = sourceOf(control->format).size();
        // One element larger than the room given to the formatter and filled with zeros, so the
        // text is terminated even when all the room is used.
        std::vector<WCHAR> shown(room + 1, 0);
        fmtFormatString(shown.data(), static_cast<int>(room), rfCellFormat(report, control->format),
            value, FMT_KIND_VALUE);
        formatted = shown.data();
    }
    if (value)
        memFree(report->context, value);
    // RF_CTL_NO_VALUE passes this test: the caller gets an empty text and length 0, and still sees
    // that code as the answer.
    if ((status != 0 && status != RF_CTL_NO_VALUE) || (status == 0 && !control))
        return status;
    if (length > 0) {
        copyOut(formatted, *text, length);
    } else {
        *text = copyText(context, formatted);
        if (!*text)
            return RF_CTL_BAD_ROW;
    }
    if (lengthOut)
        *lengthOut = static_cast<int32_t>(formatted.size());
    return status;
}

int32_t rfCtlGetItemTyped(RFReportRecord* report, int32_t row, int32_t column, void* value,
    int16_t type, int32_t buffer, bool original)
{
    if (!value)
        return RF_CTL_UNUSABLE;
    // Computed fields are evaluated on request, and each value type has its own mark for null.
    // When the value is null the output is left untouched and RF_CTL_NO_VALUE is returned.
    if (RFComputeRecord* field = rfCtlComputedField(report, column)) {
        if (int32_t status = checkComputedRow(report, row, buffer))
            return status;
        const RFCellValue v = computedValue(report, field, row);
        switch (type) {
        case RF_VALUE_DOUBLE:
            if (v.number == RF_NULL_NUMBER)
                return RF_CTL_NO_VALUE;
            *static_cast<double*>(value) = v.number;
            return 0;
        case RF_VALUE_DATETIME:
            // Null only if both parts are missing: a date without a time, or a time without a
            // date, is a value.
            if (v.dateTime.year == DT_NO_DATE && v.dateTime.hour == DT_NO_TIME)
                return RF_CTL_NO_VALUE;
            *static_cast<ShDateTime*>(value) = v.dateTime;
            return 0;
        case RF_VALUE_DECIMAL:
            if ((v.decimal.flags & SHDEC_NULL))
                return RF_CTL_NO_VALUE;
            *static_cast<ShDecimal*>(value) = v.decimal;
            return 0;
        default:
            return 0;
        }
    }
    // Reached for a computed number that no field has, which must not be passed on as a table
    // column.
    if (isComputed(column))
        return RF_CTL_BAD_COLUMN;
    return tblGetItemTyped(report, buffer, type, row, column, value, original);
}

int32_t rfCtlGetItemLength(
    RFReportRecord* report, int32_t row, int32_t column, int32_t buffer, bool original)
{
    if (RFComputeRecord* field = rfCtlComputedField(report, column)) {
        if (int32_t status = checkComputedRow(report, row, buffer))
            return status;
        // Numbers, decimals and dates have fixed sizes in bytes, so the field is not evaluated and
        // a null reports the same length. Only a text has to be evaluated to be measured.
        switch (rfCtlGetItemType(report, column)) {
        case RF_VALUE_DOUBLE:
            return 8;
        case RF_VALUE_DECIMAL:
            return 16;
        case RF_VALUE_DATETIME:
        case RF_VALUE_DATE:
        case RF_VALUE_TIME:
            return 12;
        default:
            // Counts characters without the terminator, so a buffer for the text needs one more.
            return static_cast<int32_t>(computedValue(report, field, row).text.size());
        }
    }
    if (isComputed(column))
        return RF_CTL_BAD_COLUMN;
    return tblGetItemLength(report, buffer, row, column, original);
}

int32_t rfCtlGetItemType(RFReportRecord* report, int32_t column)
{
    if (RFComputeRecord* field = rfCtlComputedField(report, column)) {
        // A field without a format counts as text and ends up as RF_VALUE_STRING.
        switch (field->format ? field->format->valueType : RF_TYPE_CHAR) {
        // The four plain number types all answer double, which is how rfCtlGetItemTyped hands out
        // a computed number.
        case RF_TYPE_NUMBER:
        case RF_TYPE_REAL:
        case RF_TYPE_LONG:
        case RF_TYPE_ULONG:
            return RF_VALUE_DOUBLE;
        case RF_TYPE_DECIMAL:
            return RF_VALUE_DECIMAL;
        case RF_TYPE_DATETIME:
        case RF_TYPE_DATE:
        case RF_TYPE_TIME:
            // The format's type code is returned as a value code, so RF_TYPE_ and RF_VALUE_ must
            // agree for the three date and time types. rfCtlGetItemLength compares the answer with
            // RF_VALUE_ names.
            return field->format->valueType;
        default:
            return RF_VALUE_STRING;
        }
    }
    if (isComputed(column))
        return RF_CTL_BAD_COLUMN;
    return tblGetItemType(report, column);
}

int32_t rfCtlSetItemTyped(RFReportRecord* report, int32_t row, int32_t column, int16_t type,
    int32_t buffer, const void* value)
{
    const int32_t status = tblSetItemTyped(report, buffer, type, row, column, value);
    // Only a successful store into the primary buffer refreshes the item. Stores into other
    // buffers return without it.
    if (status == 0 && buffer == RF_BUFFER_PRIMARY)
        itemChanged(report, row, column);
    return status;
}

int32_t rfCtlSetItemFromString(
    RFReportRecord* report, int32_t row, int32_t column, int32_t buffer, const WCHAR* text)
{
    // Picks the conversion by the column's declared type, and the whole text has to convert. A
    // text that does not fit is refused before anything is stored, so the old value stays.
    RFColumnDef* def = rfTableColumn(report->table, column);
    if (!def)
        return RF_CTL_BAD_COLUMN;
    if (!text)
        return RF_CTL_UNUSABLE;
    const std::u16string s(text);
    Converted c{};
    long long whole = 0;
    switch (def->type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        return rfCtlSetItemTyped(report, row, column, RF_VALUE_STRING, buffer, text);
    case RF_TYPE_NUMBER: {
        WCHAR* end = nullptr;
        c.number = crt::wcstod(text, &end);
        // end == text means no number was found, as with an empty text. Anything left after the
        // number, as in "12x", is refused too.
        if (end == text || *end)
            return RF_CTL_UNUSABLE;
        return rfCtlSetItemTyped(report, row, column, RF_VALUE_DOUBLE, buffer, &c.number);
    }
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME: {
        const int kind = def->type == RF_TYPE_DATETIME ? DT_KIND_DATETIME
            : def->type == RF_TYPE_DATE                ? DT_KIND_DATE
                                                       : DT_KIND_TIME;
        if (dtParse(&c.dateTime, text, kind) != DT_OK)
            return RF_CTL_UNUSABLE;
        // The column's own type code serves as the value code here, under the same agreement that
        // rfCtlGetItemType relies on.
        return rfCtlSetItemTyped(report, row, column, def->type, buffer, &c.dateTime);
    }
    case RF_TYPE_DECIMAL:
        if (!shAsciiToDec(&c.decimal, text))
            return RF_CTL_UNUSABLE;
        return rfCtlSetItemTyped(report, row, column, RF_VALUE_DECIMAL, buffer, &c.decimal);
    case RF_TYPE_REAL: {
        WCHAR* end = nullptr;
        const double d = crt::wcstod(text, &end);
        // The limit is the largest float. A greater double is refused here because the cast below
        // could not represent it.
        if (end == text || *end || std::abs(d) > 3.4028235e38)
            return RF_CTL_UNUSABLE;
        c.real = static_cast<float>(d);
        return rfCtlSetItemTyped(report, row, column, RF_VALUE_FLOAT, buffer, &c.real);
    }
    case RF_TYPE_LONG:
        // "2147483648" is one too large for this type and is refused, but a column of the unsigned
        // type below takes it.
        if (!wholeText(s, INT32_MIN, INT32_MAX, &whole))
            return RF_CTL_UNUSABLE;
        c.whole = static_cast<int32_t>(whole);
        return rfCtlSetItemTyped(report, row, column, RF_VALUE_LONG, buffer, &c.whole);
    case RF_TYPE_ULONG:
        // The low limit of 0 refuses "-1", which would otherwise wrap to a large number in the
        // cast.
        if (!wholeText(s, 0, UINT32_MAX, &whole))
            return RF_CTL_UNUSABLE;
        c.unsignedWhole = static_cast<uint32_t>(whole);
        return rfCtlSetItemTyped(report, row, column, RF_VALUE_ULONG, buffer, &c.unsignedWhole);
    default:
        return RF_ITEM_BAD_TYPE;
    }
}

int32_t rfCtlSetItemFromText(RFReportRecord* report, int32_t row, int32_t column, const WCHAR* text)
{
    // The host may destroy the report during the item events: the store
    // runs under the frame's trap.
    RFApiGuard guard(report, true);
    // In query mode the text is a criterion.
    return guard.RunInPlace([&](RFReportRecord* r) {
        // The checks use r, the report the guard passes in, and run inside the guard together with
        // the store.
        if (!rfTableColumn(r->table, column))
            return RF_CTL_BAD_COLUMN;
        RFDataBuffer* rows = r->table->primary;
        if (!rows || !rows->HasRow(row))
            return RF_CTL_BAD_ROW;
        // Rows count from 1 in this interface and from 0 in the edit state, so row 1 becomes 0.
        RFItemEditState state{column, row - 1, text ? text : u"", true, {nullptr, 0, true}};
        // A null text is passed on as "null!", which keeps it apart from an empty text. Only the
        // answer 1 counts as accepted, and any other becomes RF_CTL_BAD_ROW.
        return rfAcceptText(r, state, text ? text : u"null!") == 1 ? 0 : RF_CTL_BAD_ROW;
    });
}

int32_t rfCtlGetItemStatus(RFReportRecord* report, int32_t row, int32_t column, int32_t buffer)
{
    RFDataBuffer* rows = tblBufferByNumber(report->table, buffer);
    if (!rows)
        return RF_CTL_UNUSABLE;
    if (!rows->HasRow(row))
        return RF_CTL_BAD_ROW;
    // Column 0 stands for the row as a whole, so it must be handled before the column check.
    if (column == 0)
        return rows->RowStatus(row);
    if (!rfTableColumn(report->table, column))
        return RF_CTL_BAD_COLUMN;
    return rows->ItemStatus(row, column);
}

int32_t rfCtlSetItemStatus(
    RFReportRecord* report, int32_t row, int32_t column, int32_t status, int32_t buffer)
{
    RFDataBuffer* rows = tblBufferByNumber(report->table, buffer);
    if (!rows)
        return RF_CTL_UNUSABLE;
    if (!rows->HasRow(row))
        return RF_CTL_BAD_ROW;
    // As in rfCtlGetItemStatus, column 0 addresses the row's status. The buffer's own answer is
    // returned, so a refused change reaches the caller.
    if (column == 0)
        return rows->SetRowStatus(row, status);
    if (!rfTableColumn(report->table, column))
        return RF_CTL_BAD_COLUMN;
    return rows->SetItemStatus(row, column, status);
}

namespace {

bool noValue(const RFCellValue& v)
{
    // Every kind of value must be missing at once, since an expression may fill just one of them.
    // A boolean result counts as a value whatever the other members hold.
    return !v.hasText && v.number == RF_NULL_NUMBER && v.dateTime.year == DT_NO_DATE &&
        v.dateTime.hour == DT_NO_TIME && (v.decimal.flags & SHDEC_NULL) &&
        v.kind != RF_KIND_BOOLEAN;
}

}  // namespace

int32_t rfCtlGetComputedResult(
    RFReportRecord* report, int32_t row, int32_t column, RFCellValue* result)
{
    RFComputeRecord* field = rfCtlComputedField(report, column);
    if (!field)
        return RF_CTL_BAD_COLUMN;
    if (!result)
        return RF_CTL_UNUSABLE;
    if (int32_t status = checkComputedRow(report, row, RF_BUFFER_PRIMARY))
        return status;
    *result = computedValue(report, field, row);
    // The result is filled in both cases: 1 tells that it holds no value, 0 that it does.
    return noValue(*result) ? 1 : 0;
}

int32_t rfCtlIsItemNull(RFReportRecord* report, int32_t row, int32_t column, int32_t buffer,
    bool original, int32_t* isNull)
{
    if (!isNull)
        return RF_CTL_UNUSABLE;
    if (RFComputeRecord* field = rfCtlComputedField(report, column)) {
        if (int32_t status = checkComputedRow(report, row, buffer))
            return status;
        const bool none = noValue(computedValue(report, field, row));
        *isNull = none ? 1 : 0;
        // For a computed field the answer repeats the flag, so 1 here means null and is not a
        // failure.
        return none ? 1 : 0;
    }
    if (isComputed(column))
        return RF_CTL_BAD_COLUMN;
    return tblIsItemNull(report, buffer, row, column, original, isNull);
}

int32_t rfCtlColumnNumberByName(RFReportRecord* report, const WCHAR* name)
{
    if (!name)
        return RF_CTL_UNUSABLE;
    std::u16string key;
    // The key ends at a tab, at the end of the name or at the limit, and its ASCII letters are
    // lowered: "Salary<tab>x" becomes "salary".
    for (const WCHAR* p = name; *p && *p != u'\t' && key.size() < kNameLimit; ++p)
        key += vx::asciiLower(*p);
    if (RFReportflow* object = report->object) {
        // A name the report object knows settles the answer. If it belongs to something other than
        // a column or computed field the result is 0, and the table is not searched.
        if (RFNamedObject* named = object->FindNamed(key.c_str())) {
            RFObjectRecord* control = named->record;
            if (control && control->type == RF_GOB_COLUMN)
                return reinterpret_cast<RFColumnRecord*>(control)->id;
            if (control && control->type == RF_GOB_COMPUTE) {
                const int16_t serial = reinterpret_cast<RFComputeRecord*>(control)->serial;
                // A serial of 0 or less gives no usable number and is answered like an unknown
                // name.
                return serial > 0 ? RF_CTL_COMPUTED_BASE + serial : 0;
            }
            return 0;
        }
    }
    RFTableRecord* table = report->table;
    // Columns count from 1, which leaves 0 free to mean not found. The lowered key is compared
    // exactly, so a column name stored with capitals does not match here.
    for (int32_t n = 1; table && n < table->columnSlots; ++n)
        if (table->columns[n].name && key == table->columns[n].name)
            return n;
    return 0;
}

namespace {

// The column's control, or the code of its absence.
int32_t findColumnControl(RFReportRecord* report, int32_t column, RFColumnRecord** control)
{
    // Tells a column that does not exist (RF_CTL_BAD_COLUMN) from one that exists but has no
    // control in the report (RF_CTL_NO_ENTRY). On the latter *control is set to null.
    if (!rfTableColumn(report->table, column))
        return RF_CTL_BAD_COLUMN;
    *control = columnControl(report->table, column);
    return *control ? 0 : RF_CTL_NO_ENTRY;
}

// Copies a text out: RF_CTL_UNUSABLE without room for it.
int32_t copyAnswer(const std::u16string& value, WCHAR* text, int32_t length)
{
    // There must be room for at least the terminator. A longer text is cut and still answers 0, so
    // callers who need all of it ask the matching length function first and add one.
    if (!text || length < 1)
        return RF_CTL_UNUSABLE;
    copyOut(value, text, length);
    return 0;
}

int32_t lengthOf(const std::u16string& value) { return static_cast<int32_t>(value.size()); }

}  // namespace

int32_t rfCtlGetColumnFormat(RFReportRecord* report, int32_t column, WCHAR* text, int32_t length)
{
    RFColumnRecord* control = nullptr;
    if (int32_t status = findColumnControl(report, column, &control))
        return status;
    return copyAnswer(sourceOf(control->format), text, length);
}

int32_t rfCtlColumnFormatLength(RFReportRecord* report, int32_t column)
{
    RFColumnRecord* control = nullptr;
    if (int32_t status = findColumnControl(report, column, &control))
        return status;
    return lengthOf(sourceOf(control->format));
}

int32_t rfCtlGetColumnBorder(RFReportRecord* report, int32_t column)
{
    RFColumnRecord* control = nullptr;
    if (int32_t status = findColumnControl(report, column, &control))
        return status;
    // A control without a border cell answers 0, the same as border style 0.
    return control->border ? control->border->longValue : 0;
}

namespace {

// Applies one Modify statement: 0, or RF_CTL_BAD_EXPRESSION when refused.
int32_t modifyColumnControl(RFReportRecord* report, const std::u16string& statement)
{
    // rfModify answers null for success and otherwise an error text. Callers get only a code, so
    // the text is freed here in the report's context.
    WCHAR* error = rfModify(report->object, statement.c_str());
    if (!error)
        return 0;
    memFree(report->context, error);
    return RF_CTL_BAD_EXPRESSION;
}

std::u16string columnPath(int32_t column, const char16_t* attribute)
{
    // Column 3 with "format" gives "#3.format". The number has only ASCII characters, so it can be
    // widened one by one.
    const std::string number = std::to_string(column);
    return u"#" + std::u16string(number.begin(), number.end()) + u"." + attribute;
}

}  // namespace

int32_t rfCtlSetColumnFormat(RFReportRecord* report, int32_t column, const WCHAR* format)
{
    RFColumnRecord* control = nullptr;
    if (int32_t status = findColumnControl(report, column, &control))
        return status;
    if (!format)
        return RF_CTL_UNUSABLE;
    // The change goes through a Modify statement and not straight into the record, so a format
    // that Modify refuses comes back as RF_CTL_BAD_EXPRESSION.
    return modifyColumnControl(report, rfModifyStatement(columnPath(column, u"format"), format));
}

int32_t rfCtlSetColumnBorder(RFReportRecord* report, int32_t column, int32_t style)
{
    RFColumnRecord* control = nullptr;
    if (int32_t status = findColumnControl(report, column, &control))
        return status;
    if (style < 0 || style > 6)
        return RF_CTL_UNUSABLE;
    // Style 2 on column 3 makes the statement "#3.border=2".
    const std::string value = "=" + std::to_string(style);
    return modifyColumnControl(
        report, columnPath(column, u"border") + std::u16string(value.begin(), value.end()));
}

namespace {

// The widest of the texts of a column or computed field in the first rows
// and the extra text, measured with its font on the DC: at least 4 pixels.
int32_t widestText(RFReportRecord* report, RFObjectRecord* control, RFFontBlock* font, HDC dc,
    int32_t rows, const WCHAR* extra)
{
    constexpr int32_t kNarrowest = 4;
    // Starting from the minimum means that a report without rows, or with only empty texts, still
    // gets a usable width.
    int32_t width = kNarrowest;
    for (int32_t row = 0; row < rows; ++row) {
        std::u16string text;
        if (control->type == RF_GOB_COLUMN) {
            text = rfColumnDisplayText(report, rfColumnRecord(control), row);
        } else {
            WCHAR* shown = nullptr;
            {
                // The computed text depends on the current row, so the scope covers the call. Rows
                // count from 0 in this loop and are passed on unchanged.
                RFEvaluationRowScope at(report, row);
                int32_t color = 0;
                shown = rfComputeText(report, rfGobRecordAs<RFComputeRecord>(control), &color);
            }
            text = shown ? shown : u"";
            memFree(report->context, shown);
        }
        width = std::max(width, rfGobTextWidth(report, font, dc, row, text, false));
    }
    // The extra text's width is added to the widest row and not compared with it: 80 pixels and an
    // extra of 12 give 92. The sum is made in 64 bits and capped, so it cannot overflow.
    if (extra && *extra)
        width = static_cast<int32_t>(std::min<int64_t>(
            int64_t{width} + rfGobTextWidth(report, font, dc, 0, extra, false), INT32_MAX));
    return width;
}

}  // namespace

int32_t rfCtlAutoSizeColumn(
    RFReportRecord* report, int32_t column, int32_t rows, bool usePrinter, const WCHAR* extra)
{
    RFObjectRecord* control = nullptr;
    RFFontBlock* font = nullptr;
    std::u16string path;
    if (RFComputeRecord* field = rfCtlComputedField(report, column)) {
        // A computed field is reached by its name.
        control = &field->head;
        // The field's own font is used for measuring, because the same text has another width in
        // another font.
        font = field->font;
        // A field without a name leaves the path empty, and the check below then answers
        // RF_CTL_BAD_COLUMN.
        if (control->name)
            path = std::u16string(control->name) + u".width";
    } else if (RFColumnRecord* c = columnControl(report->table, column)) {
        control = &c->head;
        font = c->font;
        path = columnPath(column, u"width");
    }
    if (!control || path.empty())
        return RF_CTL_BAD_COLUMN;
    // Asked for on the printer, the text is measured there or not at all.
    RFPrintService* print = usePrinter && report->object ? report->object->PrintService() : nullptr;
    // Only one of the two owners gets a DC, depending on usePrinter. dc merely borrows it, so both
    // owners must stay in scope until the last measurement and GetDeviceCaps call.
    const vx::gdi::PrinterDc printer(print ? print->CreatePrinterDC(0) : nullptr);
    const vx::gdi::WindowDc window(usePrinter ? nullptr : GetDC(report->window));
    HDC dc = usePrinter ? printer.get() : window.get();
    if (!dc)
        return RF_CTL_UNUSABLE;
    // Brings the row count between 0 and the rows present: 500 asked of a report with 20 gives 20,
    // and a negative count gives 0, which measures only the extra text.
    const int32_t count = report->table && report->table->primary
        ? std::clamp(rows, 0, report->table->primary->Count())
        : 0;
    int32_t width = widestText(report, control, font, dc, count, extra);
    // The report's units are reckoned in screen pixels: a width measured on
    // the printer is brought to the screen's resolution.
    const int deviceDpi = GetDeviceCaps(dc, LOGPIXELSX);
    // Without a known screen resolution the device's own is used, and the width is then left as
    // measured.
    const int screenDpi = report->logPixelsX > 0 ? report->logPixelsX : deviceDpi;
    // For example 1200 pixels on a 600 dpi printer become 1200 * 96 / 600 = 192 on a 96 dpi
    // screen.
    if (deviceDpi > 0 && deviceDpi != screenDpi)
        width = MulDiv(width, screenDpi, deviceDpi);
    // The width is set in the report's units, so the pixels are converted last, after the change
    // of resolution.
    const std::string value =
        "=" + std::to_string(rfPixelsToUnitsX(rfReportUnitScale(report), width));
    // Any refusal by Modify is answered as RF_CTL_UNUSABLE here, unlike in the format and border
    // setters, which pass RF_CTL_BAD_EXPRESSION on.
    return modifyColumnControl(report, path + std::u16string(value.begin(), value.end())) == 0
        ? 0
        : RF_CTL_UNUSABLE;
}

int32_t rfCtlCurrentColumnEditLimit(RFReportRecord* report)
{
    const RFTableRecord* table = report->table;
    // Without a current row in a report that has rows there is nothing to edit. A nested report
    // answers 0 as well.
    if ((report->stateB & RF_B_NESTED) || !table || !table->primary ||
        table->primary->Count() == 0 || rfCurrentRowOf(report) < 0)
        return 0;
    const RFColumnRecord* control = columnControl(report->table, rfCurrentColumnOf(report));
    if (!control)
        return 0;
    // The limit word is a text length only for the styles listed here, so a new style has to be
    // added before its limit is reported.
    switch (rfColumnStyleBit(control->style)) {
    case RF_STYLE_NONE:
    case RF_STYLE_EDIT:
    case RF_STYLE_DDLB:
    case RF_STYLE_DDRF:
    case RF_STYLE_EDITMASK:
    case RF_STYLE_INKEDIT:
        // A negative limit is reported as 0.
        return std::max<int32_t>(control->limit, 0);
    default:
        // A check box has no text; a radio column's word counts its columns.
        return 0;
    }
}

int32_t rfCtlGetColumnValidation(
    RFReportRecord* report, int32_t column, WCHAR* text, int32_t length)
{
    RFColumnDef* def = rfTableColumn(report->table, column);
    // Gives the rule without the default value stored before the tab. rfCtlColumnValidationLength
    // measures the same shortened text, so the two agree.
    return def ? copyAnswer(ruleText(def->validation), text, length) : RF_CTL_BAD_COLUMN;
}

int32_t rfCtlColumnValidationLength(RFReportRecord* report, int32_t column)
{
    RFColumnDef* def = rfTableColumn(report->table, column);
    return def ? lengthOf(ruleText(def->validation)) : RF_CTL_BAD_COLUMN;
}

int32_t rfCtlSetColumnValidation(RFReportRecord* report, int32_t column, const WCHAR* expression)
{
    RFColumnDef* def = rfTableColumn(report->table, column);
    // Crosstab reports refuse a new rule with the same code as a missing column.
    if (!def || report->processing == RF_PROCESSING_CROSSTAB)
        return RF_CTL_BAD_COLUMN;
    if (!expression)
        return RF_CTL_UNUSABLE;
    // An empty expression leaves this null, and storing it below removes the column's rule.
    RFValueCell* rule = nullptr;
    if (*expression) {
        // A rule is a whole boolean expression, false where it gives none.
        rule = rfExprCompileOrWarn(report, expression, RF_KIND_BOOLEAN, 1);
        // The new rule is compiled before the old one is freed, so an expression that does not
        // compile leaves the column as it was.
        if (!rule)
            return RF_CTL_BAD_EXPRESSION;
    }
    // The column owns its compiled rule, which must be released in the report's context before the
    // pointer is replaced.
    if (def->validation)
        rfExprFree(report->context, def->validation);
    def->validation = rule;
    return 0;
}

int32_t rfCtlHasValueList(RFReportRecord* report, int32_t column, int32_t* flag)
{
    RFColumnDef* def = rfTableColumn(report->table, column);
    if (!def)
        return RF_CTL_BAD_COLUMN;
    // An empty list text counts as no list, in agreement with valueEntries, which finds no entries
    // in it.
    if (!flag)
        return RF_CTL_UNUSABLE;
    *flag = def->values && *def->values ? 1 : 0;
    return 0;
}

namespace {

// Entry n's text, or a result code.
int32_t valueEntry(RFReportRecord* report, int32_t column, int32_t entry, std::u16string* text)
{
    RFColumnDef* def = rfTableColumn(report->table, column);
    if (!def)
        return RF_CTL_BAD_COLUMN;
    const std::vector<std::u16string> entries = valueEntries(def->values);
    if (entries.empty())
        return RF_CTL_NO_ENTRY;
    // Entries count from 1. A column without any entries was answered above with RF_CTL_NO_ENTRY,
    // so this code means that only the number is wrong.
    if (entry < 1 || entry > static_cast<int32_t>(entries.size()))
        return RF_CTL_BAD_LIST_ENTRY;
    std::u16string e = entries[static_cast<size_t>(entry - 1)];
    // A tab with nothing after it is dropped, so "Yes<tab>" is read as "Yes". "Yes<tab>Y" keeps
    // its tab and both parts.
    const size_t tab = e.find(u'\t');
    if (tab != std::u16string::npos && tab + 1 == e.size())
        e.resize(tab);
    // The cut is made here, so the text and the length function both see the same shortened entry.
    if (e.size() > static_cast<size_t>(kEntryLimit))
        e.resize(kEntryLimit);
    *text = e;
    return 0;
}

}  // namespace

int32_t rfCtlGetValueListEntry(
    RFReportRecord* report, int32_t column, int32_t entry, WCHAR* text, int32_t length)
{
    std::u16string e;
    if (int32_t status = valueEntry(report, column, entry, &e))
        return status;
    return copyAnswer(e, text, length);
}

int32_t rfCtlValueListEntryLength(RFReportRecord* report, int32_t column, int32_t entry)
{
    std::u16string e;
    // Uses the same lookup as rfCtlGetValueListEntry, so a buffer one character longer than this
    // answer takes the whole entry.
    if (int32_t status = valueEntry(report, column, entry, &e))
        return status;
    return lengthOf(e);
}

int32_t rfCtlSetValueListEntry(
    RFReportRecord* report, int32_t column, const WCHAR* text, int32_t entry)
{
    RFColumnDef* def = rfTableColumn(report->table, column);
    if (!def || report->processing == RF_PROCESSING_CROSSTAB)
        return RF_CTL_BAD_COLUMN;
    if (entry < 1)
        return RF_CTL_BAD_LIST_ENTRY;
    if (!text)
        return RF_CTL_UNUSABLE;
    std::vector<std::u16string> entries = valueEntries(def->values);
    std::u16string e(text);
    // A text without a tab is used for both halves of the entry: "Red" is stored as "Red<tab>Red".
    if (e.find(u'\t') == std::u16string::npos)
        e = e + u'\t' + e;
    // A number past the end appends and leaves no gap: entry 9 in a list of three becomes entry 4.
    if (entry > static_cast<int32_t>(entries.size()))
        entries.push_back(e);
    else
        entries[static_cast<size_t>(entry - 1)] = e;
    // The whole list is rebuilt in a new block before the old one is freed, so the column keeps
    // its list when memory runs out.
    WCHAR* values = copyText(report->context, joinEntries(entries));
    if (!values)
        return RF_CTL_BAD_ROW;
    if (def->values)
        memFree(report->context, def->values);
    def->values = values;
    return 0;
}

int32_t rfCtlClearColumnValues(RFReportRecord* report, int32_t column)
{
    // Crosstab reports are refused before the column is checked, and with RF_CTL_UNUSABLE, not the
    // RF_CTL_BAD_COLUMN of rfCtlSetValueListEntry.
    if (report->processing == RF_PROCESSING_CROSSTAB)
        return RF_CTL_UNUSABLE;
    RFColumnDef* def = rfTableColumn(report->table, column);
    if (!def)
        return RF_CTL_BAD_COLUMN;
    if (!def->values)
        return RF_CTL_NO_ENTRY;
    memFree(report->context, def->values);
    // Cleared before the redraw, so that nothing drawn from here on reads the freed list.
    def->values = nullptr;
    rfRedrawColumn(report, column, false);
    return 0;
}
