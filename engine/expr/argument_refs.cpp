// Retrieval-argument references.  A list argument becomes the text that
// goes into the retrieve statement, so quoted elements double the quotes
// they hold.

#include "engine/expr/argument_refs.h"

#include <cstdio>
#include <string>

#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "platform/settings/profile.h"
#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"
#include "runtime/values/date_profile.h"

namespace {

const RFRetrieveArg* argumentOf(const RFExprNode* node, const RFEvalContext* context)
{
    RFTableRecord* table = rfEvalTable(context);
    int16_t index = static_cast<const RFExprArgRef*>(node)->index;
    // The index comes from the compiled node and the list from the current table, so it is checked
    // against this list at each use. The valid range is 0 to count - 1.
    if (!table || !table->arguments || index < 0 || index >= table->arguments->count)
        return nullptr;
    return &table->arguments->args[index];
}

// The value of a single (not list) argument of one of the given types.
const void* singleValue(const RFRetrieveArg* arg, int16_t low, int16_t high)
{
    // The type range is inclusive. Callers cast the untyped result according to the range they
    // pass, so every type in it must store its value in the same layout. The result is also null
    // when the argument has no value.
    if (!arg || arg->list || arg->type < low || arg->type > high)
        return nullptr;
    return arg->value;
}

constexpr int kNumberRoom = 50;

// A number or decimal element with the default number format; null
// elements in the format's null form.
void appendNumber(std::u16string& out, int16_t type, const void* element)
{
    WCHAR program[128];
    // One unit more than the room passed to the formatter, all zero at first, so the text appended
    // below always has an end. If the format does not compile, nothing is appended.
    WCHAR text[kNumberRoom + 1] = {};
    if (fmtCompileNumber(program, u"[General]", 128) != 0)
        return;
    if (type == RF_TYPE_DECIMAL) {
        ShDecimal value = element ? *static_cast<const ShDecimal*>(element) : rfNullDecimal();
        fmtFormatDecimal(text, kNumberRoom, program, &value,
            rfEvalIsNullDecimal(value) ? FMT_KIND_NULL : FMT_KIND_VALUE);
    } else {
        double value = element ? *static_cast<const double*>(element) : RF_NULL_NUMBER;
        fmtFormatDouble(text, kNumberRoom, program, value,
            value == RF_NULL_NUMBER ? FMT_KIND_NULL : FMT_KIND_VALUE);
    }
    out += text;
}

// A date, datetime or time element in the order of the locale's "iDate"
// setting; a missing element is the all-zero value.
void appendDate(std::u16string& out, int16_t type, const void* element)
{
    ShDateTime v = element ? *static_cast<const ShDateTime*>(element) : ShDateTime{};
    char text[64];
    int n = 0;
    if (type != RF_TYPE_TIME) {
        // The record counts years from 1900 and months from 0: year 126, month 0, day 5 is 5
        // January 2026, written 05-01-2026 in day-month-year order.
        int y = v.year + 1900, m = v.month + 1, d = v.day;
        switch (GetProfileIntW(u"intl", u"iDate", 0)) {
        case DT_ORDER_DAY_MONTH_YEAR:
            n = std::snprintf(text, sizeof text, "%02d-%02d-%04d", d, m, y);
            break;
        case DT_ORDER_YEAR_MONTH_DAY:
            n = std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
            break;
        default:
            n = std::snprintf(text, sizeof text, "%02d-%02d-%04d", m, d, y);
            break;
        }
    }
    // The time goes behind the date at offset n, or to the start of the buffer for a plain time,
    // where n is still 0. One of the two writes runs for each type, so the buffer is filled before
    // it is read.
    if (type != RF_TYPE_DATE)
        std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%s%02d:%02d:%02d",
            type == RF_TYPE_DATETIME ? " " : "", v.hour, v.minute, v.second);
    out += u'\'';
    for (const char* c = text; *c; ++c)
        out += static_cast<char16_t>(*c);
    out += u'\'';
}

void appendQuoted(std::u16string& out, const char16_t* text)
{
    out += u'\'';
    // The text O'Neil becomes 'O''Neil'. A null element skips the loop and gives an empty pair of
    // quotes.
    for (; text && *text; ++text) {
        if (*text == u'\'')
            out += u'\'';
        out += *text;
    }
    out += u'\'';
}

}  // namespace

long double rfEvalArgNumber(const RFExprNode* node, const RFEvalContext* context)
{
    auto* value = static_cast<const double*>(singleValue(argumentOf(node, context), 2, 2));
    return value ? *value : RF_NULL_NUMBER;
}

ShDateTime* rfEvalArgDateTime(
    ShDateTime* result, const RFExprNode* node, const RFEvalContext* context)
{
    // Types 3 to 5 share the ShDateTime layout, so one cast serves them all. The caller's record
    // is filled in every case, with the null value when there is no match.
    auto* value = static_cast<const ShDateTime*>(singleValue(argumentOf(node, context), 3, 5));
    *result = value ? *value : rfNullDateTime();
    return result;
}

ShDecimal* rfEvalArgDecimal(ShDecimal* result, const RFExprNode* node, const RFEvalContext* context)
{
    auto* value = static_cast<const ShDecimal*>(singleValue(argumentOf(node, context), 10, 10));
    *result = value ? *value : rfNullDecimal();
    return result;
}

RFExprString* rfEvalArgString(const RFExprNode* node, const RFEvalContext* context)
{
    const RFRetrieveArg* arg = argumentOf(node, context);
    if (!arg || !arg->value)
        return nullptr;
    if (!arg->list) {
        if (arg->type != RF_TYPE_CHAR)
            return nullptr;
        // For a single argument the value is the text itself; for a list it is an array of
        // pointers, one per element.
        auto* text = static_cast<const char16_t*>(arg->value);
        return rfEvalNewString(context, text, std::char_traits<char16_t>::length(text));
    }
    auto* const* elements = static_cast<const void* const*>(arg->value);
    std::u16string out;
    // The numbers 1, 2 and 3 become "1 2 3". A list without elements gives an empty string, not
    // null, while an element type without a case makes the whole result null.
    for (int32_t i = 0; i < arg->elements; ++i) {
        if (i > 0)
            out += u' ';
        switch (arg->type) {
        case RF_TYPE_CHAR:
            appendQuoted(out, static_cast<const char16_t*>(elements[i]));
            break;
        case RF_TYPE_NUMBER:
        case RF_TYPE_DECIMAL:
            appendNumber(out, arg->type, elements[i]);
            break;
        case RF_TYPE_DATETIME:
        case RF_TYPE_DATE:
        case RF_TYPE_TIME:
            appendDate(out, arg->type, elements[i]);
            break;
        default:
            return nullptr;
        }
    }
    return rfEvalNewString(context, out.data(), out.size());
}
