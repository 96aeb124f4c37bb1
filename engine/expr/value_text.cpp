// Cell values for the value texts, and the value as text in the report's
// default formats.

#include "engine/expr/value_text.h"

#include <cstdio>
#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/expr_eval.h"
#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"

namespace {

constexpr int kNumberRoom = 50;
constexpr int kDateRoom = 90;
constexpr int kProgramRoom = 512;
constexpr size_t kSeparatorChars = 10;

// The report's default formats.
constexpr const char16_t* kNumberFormat = u"[general]";
constexpr const char16_t* kDateFormat = u"[shortdate]";
constexpr const char16_t* kTimeFormat = u"[time]";
constexpr const char16_t* kDateTimeFormat = u"[shortdate] [time]";

std::u16string formatNumber(const RFCellValue& value)
{
    WCHAR program[kProgramRoom];
    WCHAR out[kNumberRoom + 1] = {};
    // A format that does not compile gives an empty text, not an error.
    if (fmtCompileNumber(program, kNumberFormat, kProgramRoom) != 0)
        return {};
    // A decimal carries its own null mark; the other numeric kinds use the null number. A null
    // still goes through the formatter, under its own kind.
    const bool null = value.kind == RFK_CELL_DECIMAL ? rfEvalIsNullDecimal(value.decimal)
                                                     : value.number == RF_NULL_NUMBER;
    const int kind = null ? FMT_KIND_NULL : FMT_KIND_VALUE;
    if (value.kind == RFK_CELL_DECIMAL)
        fmtFormatDecimal(out, kNumberRoom, program, &value.decimal, kind);
    else
        fmtFormatDouble(out, kNumberRoom, program, value.number, kind);
    return out;
}

// ":5" for 10:20:30.500000 with the default separator: the separator and
// the six digits of the microseconds without trailing zeros.
std::u16string fraction(const ShDateTime& value)
{
    if (value.hour == DT_NO_TIME || value.microseconds == 0)
        return {};
    std::u16string separator = intlProfileValue(u"sTime");
    // Without a configured separator the colon stands in; a configured one is cut to ten
    // characters.
    if (separator.empty())
        separator = u":";
    separator.resize(std::min(separator.size(), kSeparatorChars));
    char digits[16];
    // The leading zeros carry the place value: 5000 microseconds become "005000" and then "005",
    // where a plain number would read as half a second.
    std::snprintf(digits, sizeof digits, "%6.6lu", static_cast<unsigned long>(value.microseconds));
    std::string six(digits);
    // Microseconds are not zero here, so at least one digit is left.
    while (!six.empty() && six.back() == '0')
        six.pop_back();
    return separator + std::u16string(six.begin(), six.end());
}

std::u16string formatDateTime(const RFCellValue& value)
{
    const ShDateTime& v = value.dateTime;
    const char16_t* format = kDateTimeFormat;
    // The year decides for dates and for date-times, so a date-time with a time but no date is
    // formatted as null. A plain time is judged by its hour instead.
    bool null = v.year == DT_NO_DATE;
    if (value.kind == RFK_CELL_TIME) {
        format = kTimeFormat;
        null = v.hour == DT_NO_TIME;
    } else if (value.kind == RFK_CELL_DATE || v.hour == DT_NO_TIME) {
        // A date-time whose time is missing is shown as a date alone.
        format = kDateFormat;
    }
    WCHAR program[kProgramRoom];
    WCHAR out[kDateRoom + 1] = {};
    if (fmtCompileDateTime(program, format, kProgramRoom) != 0)
        return {};
    fmtFormatDateTime(out, kDateRoom, program, &v, null ? FMT_KIND_NULL : FMT_KIND_VALUE);
    std::u16string text = out;
    // The formatted text is complete before the fraction is added, so the fraction stands at the
    // very end, after whatever the time format puts there.
    if (value.kind != RFK_CELL_DATE && !null)
        text += fraction(v);
    // The fraction is added outside the formatter's limit, so the total is cut back to 90
    // characters.
    if (text.size() > static_cast<size_t>(kDateRoom))
        text.resize(kDateRoom);
    return text;
}

}  // namespace

int32_t rfValueTextRow(const RFReportRecord* report)
{
    const int32_t row = report->evaluationRow;
    int32_t count = 0;
    rfEvalRows(report->table, &count);
    // With 10 rows, an evaluation row of 12 becomes 9. An empty buffer has no last row, so the
    // evaluation row is returned unchanged, as is a negative one.
    if (count > 0 && row >= count)
        return count - 1;
    return row;
}

RFCellValue rfEvalCellValue(RFReportRecord* report, const RFExprNode* node)
{
    RFCellValue value;
    if (!node)
        return value;
    // Set before the switch, so a node of a kind not handled below still reports its kind, with
    // the other fields at their defaults.
    value.kind = node->kind;
    RFEvalContext context{
        report, report->table, rfValueTextRow(report), report->context, report->subPool, nullptr};
    // The cast does not check the node; `cell` may be used only in the cases of cell kinds.
    auto* cell = static_cast<const RFValueCell*>(node);
    switch (node->kind) {
    case RFK_CELL_BOOLEAN: {
        const int16_t b = cell->expression ? rfExprEvalBool(cell, &context) : RF_BOOL_NULL;
        // A negative result means no value and takes the cell's default; anything else is reduced
        // to 0 or 1.
        value.boolean = b < 0 ? cell->boolDefault : (b ? 1 : 0);
        break;
    }
    case RFK_CELL_REAL:
    case RFK_CELL_LONG:
        value.number = static_cast<double>(rfExprEvalNumber(cell, &context));
        break;
    case RFK_CELL_STRING:
    case RFK_CELL_PICTURE:
        if (RFExprString* text = rfExprEvalString(cell, &context)) {
            // Tells an empty string from no string at all; `text` is empty in both cases.
            value.hasText = true;
            value.text = text->text;
            // The characters are copied into `value` first, because the evaluated string is given
            // back here.
            rfEvalRelease(&context, text);
        }
        break;
    case RFK_CELL_DATE:
    case RFK_CELL_TIME:
    case RFK_CELL_DATETIME:
        rfExprEvalDateTime(&value.dateTime, cell, &context);
        // The default replaces the value only when both parts are missing; a lone date or a lone
        // time is kept.
        if (value.dateTime.year == DT_NO_DATE && value.dateTime.hour == DT_NO_TIME)
            value.dateTime = cell->dateDefault;
        break;
    case RFK_CELL_DECIMAL:
        rfExprEvalDecimal(&value.decimal, cell, &context);
        break;
    default:
        break;
    }
    return value;
}

char16_t* rfExprEvalText(RFReportRecord* report, const RFExprNode* node)
{
    const std::u16string text = rfCellValueText(rfEvalCellValue(report, node));
    // The local string ends with this function, so the caller gets a duplicate made from the
    // report's context and sub-pool.
    return rfExprDupText(report->context, report->subPool, text.data(), text.size());
}

std::u16string rfCellValueText(const RFCellValue& value)
{
    std::u16string text;
    switch (value.kind) {
    case RFK_CELL_BOOLEAN:
        text = value.boolean ? u"true" : u"false";
        break;
    case RFK_CELL_REAL:
    case RFK_CELL_LONG:
    case RFK_CELL_DECIMAL:
        text = formatNumber(value);
        break;
    case RFK_CELL_STRING:
    case RFK_CELL_PICTURE:
        // `hasText` is not consulted, so a missing string reads the same as an empty one.
        text = value.text;
        break;
    case RFK_CELL_DATE:
    case RFK_CELL_TIME:
    case RFK_CELL_DATETIME:
        text = formatDateTime(value);
        break;
    default:
        break;
    }
    return text;
}
