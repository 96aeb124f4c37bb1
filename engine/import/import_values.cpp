// Imported values read straight from their field's text.

#include "engine/import/import_values.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/data/text_to_value.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_profile.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// The longest number or date text read here; longer ones are rare enough
// for the full conversion.
constexpr size_t kLongest = 40;

// A number of the form [-]digits[.digits].
struct PlainNumber {
    bool negative = false;
    size_t integerDigits = 0;
};

bool plainNumber(std::u16string_view text, PlainNumber* out)
{
    if (text.empty() || text.size() > kLongest)
        return false;
    size_t at = 0;
    out->negative = text[0] == u'-';
    at += out->negative ? 1 : 0;
    const size_t integerStart = at;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
        ++at;
    out->integerDigits = at - integerStart;
    if (out->integerDigits == 0)
        return false;
    if (at == text.size())
        return true;
    if (text[at] != u'.' || at + 1 == text.size())
        return false;
    for (++at; at < text.size(); ++at) {
        if (text[at] < u'0' || text[at] > u'9')
            return false;
    }
    return true;
}

// Whether a plain number reads as itself in the report's notation: its
// decimal point is the locale's (or numbers are plain anyway), and the
// locale's thousands separator, which the conversion of locale numbers
// removes, is none of its characters (for plain numbers, which it reads
// with "." and ",", only a caution).
bool plainNotation(bool plainNumbers)
{
    const IntlSettings& settings = intlSettings();
    const WCHAR thousand = settings.thousand;
    return (plainNumbers || settings.decimal == u'.') && thousand != u'.' && thousand != u'-' &&
        !(thousand >= u'0' && thousand <= u'9');
}

// The text as a NUL-terminated string in `out` (one unit longer).
void terminated(std::u16string_view text, WCHAR* out)
{
    std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
    out[text.size()] = 0;
}

}  // namespace

RFImportValues::RFImportValues(bool plainNumbers)
    : dateOrder_(dtDateOrder()), plainNotation_(plainNotation(plainNumbers))
{
}

// The value block of the text for the column's type, or null when the text
// is not in a plain form of the type.
void* RFImportValues::ValueOf(
    RFReportRecord* report, const RFColumnDef& def, std::u16string_view text) const
{
    PlainNumber number;
    switch (def.type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP: {
        if (def.length > 1 && text.size() > static_cast<size_t>(def.length - 1))
            return nullptr;
        auto* block = static_cast<WCHAR*>(
            memAlloc(report->context, (text.size() + 1) * sizeof(WCHAR), nullptr));
        if (block)
            terminated(text, block);
        return block;
    }
    case RF_TYPE_NUMBER: {
        if (!plainNumber(text, &number) || !plainNotation_)
            return nullptr;
        char ascii[kLongest];
        for (size_t i = 0; i < text.size(); ++i)
            ascii[i] = static_cast<char>(text[i]);
        double value = 0;
        const auto [stop, error] = std::from_chars(ascii, ascii + text.size(), value);
        if (error != std::errc() || stop != ascii + text.size() ||
            (value != 0 && std::fabs(value) < DBL_MIN))
            return nullptr;
        return rfCopyItemValue(report, def.type, def.length, &value);
    }
    case RF_TYPE_DECIMAL: {
        if (!plainNumber(text, &number) || !plainNotation_)
            return nullptr;
        WCHAR plain[kLongest + 1];
        terminated(text, plain);
        ShDecimal value;
        shAsciiToDecRnd(&value, plain, def.scale);
        return rfCopyItemValue(report, def.type, def.length, &value);
    }
    case RF_TYPE_LONG: {
        // The integer part; a fraction is cut off as the integer reader does.
        // Values at the type's limits go the full way, which tells them from
        // overflows.
        if (!plainNumber(text, &number) || !plainNotation_ || number.integerDigits > 10)
            return nullptr;
        int64_t magnitude = 0;
        for (size_t i = number.negative ? 1 : 0; i < text.size() && text[i] != u'.'; ++i)
            magnitude = magnitude * 10 + (text[i] - u'0');
        if (magnitude >= INT32_MAX)
            return nullptr;
        const auto value = static_cast<int32_t>(number.negative ? -magnitude : magnitude);
        return rfCopyItemValue(report, def.type, def.length, &value);
    }
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME: {
        if (text.size() > kLongest)
            return nullptr;
        WCHAR plain[kLongest + 1];
        terminated(text, plain);
        const int kind = def.type == RF_TYPE_DATETIME ? DT_KIND_DATETIME
            : def.type == RF_TYPE_DATE                ? DT_KIND_DATE
                                                      : DT_KIND_TIME;
        ShDateTime value{};
        if (dtParseInOrder(&value, plain, kind, dateOrder_) != DT_OK)
            return nullptr;
        if (def.type == RF_TYPE_DATE)
            value.hour = DT_NO_TIME;
        if (def.type == RF_TYPE_TIME)
            value.year = DT_NO_DATE;
        return rfCopyItemValue(report, def.type, def.length, &value);
    }
    default:
        return nullptr;
    }
}

bool RFImportValues::Store(RFReportRecord* report, const RFColumnDef& def, int32_t row,
    int32_t column, std::u16string_view text, const RFItemEdit& edit) const
{
    RFTableRecord* table = report->table;
    RFDataBuffer* primary = table->primary;
    // Code tables, a validation, an edit style's code-table rule, item hooks,
    // the rows of another report and an item with a value take the full way.
    if (def.codeTable || (def.values && *def.values) ||
        (def.validation && def.validation->expression) ||
        (edit.editFlags && rfEditMustBeInCodeTable(*edit.editFlags)) || table->hookSelector != 0 ||
        table->sharePrimary || !primary || !primary->Row(row) || primary->GetItem(row, column))
        return false;
    void* value = ValueOf(report, def, text);
    if (!value)
        return false;
    primary->SetItem(row, column, value);
    return true;
}
