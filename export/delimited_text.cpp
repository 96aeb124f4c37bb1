/*
 * Turns one saved value into the text of a delimited cell and appends it to the caller's string.
 * rfAppendValueText picks the format by field kind, adds a fraction of a second to times and
 * date-times, and passes the finished text to rfAppendQuoted, which applies the quoting rule.
 * Whole numbers of moderate size take a shortcut past both the formatter and the quoting.
 */
#include "export/delimited_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "export/save_as_file.h"
#include "runtime/format/value_formatter.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// Characters a number's text may take, and a date-time's.
constexpr int kNumberRoom = 30;
constexpr int kDateTimeRoom = 299;
constexpr int kFractionDigits = 6;
constexpr double kLargestWhole = 1e15;

bool needsQuotes(std::u16string_view text, RFQuoting rule)
{
    switch (rule) {
    case RFQuoting::None:
        return false;
    case RFQuoting::Tab:
        // Under the tab rule only a leading quote matters: a"b stays as it is, while "a is written
        // as """a".
        if (!text.empty() && text.front() == u'"')
            return true;
        for (char16_t c : text)
            if (c == u'\t' || c == u'\r' || c == u'\n')
                return true;
        return false;
    case RFQuoting::Comma:
        for (char16_t c : text)
            if (c == u'"' || c == u',' || c == u'\r' || c == u'\n')
                return true;
        return false;
    }
    return false;
}

// The microseconds as six digits without their trailing zeros, after the
// separator; nothing for none.
void appendFraction(std::u16string* out, const ShDateTime& value, std::u16string_view separator)
{
    if (value.microseconds == 0)
        return;
    char digits[16];
    // Leading zeros must stay, since they give the digits their place: 5000 microseconds become
    // 005000 and, once trimmed, 005.
    std::snprintf(
        digits, sizeof digits, "%6.6lu", static_cast<unsigned long>(value.microseconds % 1000000));
    int n = kFractionDigits;
    // Stops at one digit, so the separator is never left without a digit after it.
    while (n > 1 && digits[n - 1] == '0')
        --n;
    out->append(separator);
    for (int i = 0; i < n; ++i)
        out->push_back(static_cast<char16_t>(digits[i]));
}

// A whole number of fewer than 16 digits, as "[GENERAL]" writes it: its
// digits with a leading "-" when negative (no separator or sign is
// needed, so no quotes either).  False for any other number.
bool appendWholeNumber(std::u16string* out, double number)
{
    // The negated comparison also turns away NaN, and infinities fail it too, so the cast to
    // int64_t below stays in range. Negative zero is left to the formatter.
    if (!(std::fabs(number) < kLargestWhole) || number != std::trunc(number) ||
        (number == 0 && std::signbit(number)))
        return false;
    char digits[24];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(number)).ptr;
    for (const char* p = digits; p != end; ++p)
        out->push_back(static_cast<char16_t>(*p));
    return true;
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

bool rfAppendValueText(std::u16string* out, const RFSaveAsFile* file, uint8_t kind,
    const void* value, RFQuoting rule, std::u16string_view fraction)
{
    WCHAR text[kDateTimeRoom + 1];
    const CompiledFormat* dateFormat = nullptr;
    switch (kind) {
    case RF_KIND_STRING:
        rfAppendQuoted(out, static_cast<const WCHAR*>(value), rule);
        return true;
    case RF_KIND_NUMBER: {
        const double number = *static_cast<const double*>(value);
        if (appendWholeNumber(out, number))
            return true;
        fmtFormatDouble(text, kNumberRoom, file->general, number, FMT_KIND_VALUE);
        // The formatted text may hold a decimal comma, in which case the comma rule has to quote
        // it: 1,5 becomes "1,5".
        rfAppendQuoted(out, text, rule);
        return true;
    }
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
        // Leaves before anything is appended, so the caller's string is unchanged for an unknown
        // kind.
        return false;
    }
    const auto* when = static_cast<const ShDateTime*>(value);
    fmtFormatDateTime(text, kDateTimeRoom, dateFormat, when, FMT_KIND_VALUE);
    // The cell is put together before quoting, so that a comma brought in by the format or the
    // fraction separator is seen by the rule.
    std::u16string cell(text);
    if (kind != RF_KIND_DATE)
        appendFraction(&cell, *when, fraction);
    rfAppendQuoted(out, cell, rule);
    return true;
}
