#include "export/delimited_text.h"

#include <cstdio>

#include "export/save_as_file.h"
#include "platform/settings/profile.h"
#include "runtime/format/value_formatter.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// Characters a number's text may take, and a date-time's.
constexpr int kNumberRoom = 30;
constexpr int kDateTimeRoom = 299;
constexpr int kFractionDigits = 6;
constexpr DWORD kTimeSeparatorRoom = 10;

bool needsQuotes(std::u16string_view text, RFQuoting rule)
{
    if (rule == RFQuoting::None)
        return false;
    if (rule == RFQuoting::Tab) {
        if (!text.empty() && text.front() == u'"')
            return true;
        return text.find_first_of(u"\t\r\n") != std::u16string_view::npos;
    }
    return text.find_first_of(u"\",\r\n") != std::u16string_view::npos;
}

// The microseconds as six digits without their trailing zeros, after the
// separator; nothing for none.
void appendFraction(std::u16string* out, const ShDateTime& value, std::u16string_view separator)
{
    if (value.microseconds == 0)
        return;
    char digits[16];
    std::snprintf(
        digits, sizeof digits, "%6.6lu", static_cast<unsigned long>(value.microseconds % 1000000));
    int n = kFractionDigits;
    while (n > 1 && digits[n - 1] == '0')
        --n;
    out->append(separator);
    for (int i = 0; i < n; ++i)
        out->push_back(static_cast<char16_t>(digits[i]));
}

}  // namespace

void rfAppendQuoted(std::u16string* out, std::u16string_view text, RFQuoting rule)
{
    if (!needsQuotes(text, rule)) {
        out->append(text);
        return;
    }
    out->push_back(u'"');
    for (char16_t c : text) {
        if (c == u'"')
            out->push_back(u'"');
        out->push_back(c);
    }
    out->push_back(u'"');
}

std::u16string rfDecimalFractionSeparator() { return std::u16string(1, intlSettings().decimal); }

std::u16string rfTimeFractionSeparator()
{
    WCHAR text[kTimeSeparatorRoom] = {};
    const DWORD n = GetProfileStringW(u"intl", u"sTime", u":", text, kTimeSeparatorRoom);
    return std::u16string(text, n);
}

bool rfAppendValueText(std::u16string* out, const RFSaveAsFile* file, uint8_t kind,
    const void* value, RFQuoting rule, std::u16string_view fraction)
{
    WCHAR text[kDateTimeRoom + 1];
    const CompiledFormat* dateFormat = nullptr;
    switch (kind) {
    case RF_KIND_STRING:
        rfAppendQuoted(out, static_cast<const WCHAR*>(value), rule);
        return true;
    case RF_KIND_NUMBER:
        fmtFormatDouble(
            text, kNumberRoom, file->general, *static_cast<const double*>(value), FMT_KIND_VALUE);
        rfAppendQuoted(out, text, rule);
        return true;
    case RF_KIND_DECIMAL:
        fmtFormatDecimal(
            text, kNumberRoom, file->general, static_cast<const ShDecimal*>(value), FMT_KIND_VALUE);
        rfAppendQuoted(out, text, rule);
        return true;
    case RF_KIND_DATETIME:
        dateFormat = file->dateTime;
        break;
    case RF_KIND_DATE:
        dateFormat = file->shortDate;
        break;
    case RF_KIND_TIME:
        dateFormat = file->time;
        break;
    default:
        return false;
    }
    const auto* when = static_cast<const ShDateTime*>(value);
    fmtFormatDateTime(text, kDateTimeRoom, dateFormat, when, FMT_KIND_VALUE);
    std::u16string cell(text);
    if (kind != RF_KIND_DATE)
        appendFraction(&cell, *when, fraction);
    rfAppendQuoted(out, cell, rule);
    return true;
}
