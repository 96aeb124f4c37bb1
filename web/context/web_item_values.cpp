/*
 * Checks posted texts against the shape their column type demands, then either writes them as
 * literals for a key search or converts them and stores them in a row. Both paths share
 * rfWebNumberText for numbers, but they part on dates: rfWebKeyLiteral takes the ISO shape alone,
 * while rfWebStoreItem goes straight to the parsers and tries the locale's order too. The shape
 * helpers move a shared position `at` through the text, and their callers decide whether the whole
 * text was used.
 */
#include "web/context/web_item_values.h"

#include <cmath>
#include <limits>

#include "engine/api/handle_functions.h"
#include "engine/base/table_record.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/strings/text_numbers.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"
#include "web/context/web_context.h"

namespace {

constexpr char16_t kEscape = u'~';
// Most digits of a whole number column's text (beyond it the value is out
// of 32 bits anyway).
constexpr size_t kMostWholeDigits = 10;

// Takes ASCII digits alone, which the sum `t[i] - u'0'` in wholeIn relies on.
bool digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits from `at` on: how many were read.
size_t digits(std::u16string_view t, size_t& at)
{
    const size_t start = at;
    while (at < t.size() && digit(t[at]))
        ++at;
    return at - start;
}

// [sign] digits [. digits] [exponent], the fraction and the exponent only
// where allowed.
bool numberShape(std::u16string_view t, bool sign, bool fraction, bool exponent)
{
    size_t at = 0;
    if (sign && at < t.size() && (t[at] == u'-' || t[at] == u'+'))
        ++at;
    const size_t whole = digits(t, at);
    size_t part = 0;
    if (fraction && at < t.size() && t[at] == u'.') {
        ++at;
        part = digits(t, at);
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (whole + part == 0)
        return false;
    if (exponent && at < t.size() && (t[at] == u'e' || t[at] == u'E')) {
        ++at;
        if (at < t.size() && (t[at] == u'-' || t[at] == u'+'))
            ++at;
        if (digits(t, at) == 0)
            return false;
    }
    return at == t.size();
}

// A whole number within [low, high].
bool wholeIn(std::u16string_view t, bool sign, int64_t low, int64_t high)
{
    if (!numberShape(t, sign, false, false))
        return false;
    // Reading t[0] needs no length test, because numberShape has already found at least one digit.
    const bool negative = t[0] == u'-';
    const size_t start = (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
    // Leading zeros count as digits, so "00000000001" is refused although its value is 1. Ten
    // digits reach at most 9999999999, which cannot overflow the 64-bit sum.
    if (t.size() - start > kMostWholeDigits)
        return false;
    int64_t n = 0;
    for (size_t i = start; i < t.size(); ++i)
        n = n * 10 + (t[i] - u'0');
    // The sign is applied in 64 bits, so "-2147483648" passes through 2147483648, which 32 bits
    // could not hold.
    n = negative ? -n : n;
    return n >= low && n <= high;
}

// YYYY-M[M]-D[D] from `at`.
bool dateShape(std::u16string_view t, size_t& at)
{
    if (digits(t, at) != 4 || at >= t.size() || t[at++] != u'-')
        return false;
    const size_t month = digits(t, at);
    if (month < 1 || month > 2 || at >= t.size() || t[at++] != u'-')
        return false;
    // Only the count of digits is tested, so "2024-2-31" has the right shape; isoDateTime leaves
    // the calendar to dtParse.
    const size_t day = digits(t, at);
    return day >= 1 && day <= 2;
}

// H[H]:MM[:SS[.ffffff]] from `at`.
bool timeShape(std::u16string_view t, size_t& at)
{
    const size_t hour = digits(t, at);
    if (hour < 1 || hour > 2 || at >= t.size() || t[at++] != u':' || digits(t, at) != 2)
        return false;
    if (at < t.size() && t[at] == u':') {
        ++at;
        if (digits(t, at) != 2)
            return false;
        // A fraction is looked for only after seconds. In "10:30.5" reading stops at the point,
        // and the caller refuses the text because `at` is short of its end.
        if (at < t.size() && t[at] == u'.') {
            ++at;
            const size_t fraction = digits(t, at);
            if (fraction < 1 || fraction > 6)
                return false;
        }
    }
    return true;
}

// Any type but date-time and date comes out as time, so callers test dateLike first.
int dateKind(uint8_t type)
{
    return type == RF_TYPE_DATETIME ? DT_KIND_DATETIME
        : type == RF_TYPE_DATE      ? DT_KIND_DATE
                                    : DT_KIND_TIME;
}

bool isoDateTime(uint8_t type, std::u16string_view t)
{
    size_t at = 0;
    bool shaped = false;
    if (type == RF_TYPE_DATE)
        shaped = dateShape(t, at);
    else if (type == RF_TYPE_TIME)
        shaped = timeShape(t, at);
    else
        shaped = dateShape(t, at) && at < t.size() && t[at++] == u' ' && timeShape(t, at);
    if (!shaped || at != t.size())
        return false;
    // A view need not end in a zero, and dtParse reads a terminated text.
    const std::u16string own(t);
    ShDateTime value{};
    return dtParse(&value, own.c_str(), dateKind(type)) == DT_OK;
}

// Timestamp columns are not in this group: they get no key literal, and a text posted for one is
// not stored.
bool dateLike(uint8_t type)
{
    return type == RF_TYPE_DATETIME || type == RF_TYPE_DATE || type == RF_TYPE_TIME;
}

}  // namespace

bool rfWebNumberText(uint8_t type, std::u16string_view text)
{
    switch (type) {
    case RF_TYPE_NUMBER:
    case RF_TYPE_REAL:
        return numberShape(text, true, true, true);
    case RF_TYPE_DECIMAL:
        return numberShape(text, true, true, false);
    case RF_TYPE_LONG:
        return wholeIn(
            text, true, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    case RF_TYPE_ULONG:
        // No sign is allowed at all, so even "+5" is refused.
        return wholeIn(text, false, 0, std::numeric_limits<uint32_t>::max());
    default:
        return false;
    }
}

// Each special character gets its own "~", so it's becomes 'it~'s' and an apostrophe in the text
// cannot end the literal early. An empty text gives ''.
std::u16string rfWebStringLiteral(std::u16string_view text)
{
    std::u16string literal = u"'";
    for (char16_t c : text) {
        if (c == kEscape || c == u'\'' || c == u'"')
            literal += kEscape;
        literal += c;
    }
    literal += u'\'';
    return literal;
}

std::optional<std::u16string> rfWebKeyLiteral(uint8_t type, std::u16string_view text)
{
    if (type == RF_TYPE_CHAR)
        return rfWebStringLiteral(text);
    // The text can go into the expression as it stands, since the shape check leaves nothing in it
    // but digits, sign, point and exponent.
    if (rfWebNumberText(type, text))
        return std::u16string(text);
    if (dateLike(type) && isoDateTime(type, text))
        return std::u16string(text);
    return std::nullopt;
}

int32_t rfWebStoreItem(HWND window, int32_t row, uint8_t type, const RFWebItem& item)
{
    const int32_t column = item.column;
    // Null is handled before the type is looked at, so an item without text sets null in a column
    // of any type.
    if (!item.text)
        return rfSetItemNull(window, row, column);
    const std::u16string& text = *item.text;
    if (type != RF_TYPE_CHAR && !dateLike(type) && type != RF_TYPE_NUMBER &&
        type != RF_TYPE_DECIMAL && type != RF_TYPE_REAL && type != RF_TYPE_LONG &&
        type != RF_TYPE_ULONG)
        return 0;
    if (type == RF_TYPE_CHAR)
        return rfSetItemString(window, row, column, text.c_str());
    if (dateLike(type)) {
        ShDateTime value{};
        if (dtParse(&value, text.c_str(), dateKind(type)) != DT_OK &&
            dtParseWithLocale(&value, text.c_str(), dateKind(type), 1) != DT_OK)
            return RF_WEB_BAD_VALUE;
        return rfSetItemDateTime(window, row, column, &value);
    }
    // The converters below return only a value and give no word of leftover characters, so the
    // whole text is checked first.
    if (!rfWebNumberText(type, text))
        return RF_WEB_BAD_VALUE;
    switch (type) {
    case RF_TYPE_NUMBER: {
        const double value = osWcstodNoEnd(text.c_str());
        // A well-formed text such as "1e999" can still lie beyond a double.
        return std::isfinite(value) ? rfSetItemNumber(window, row, column, &value)
                                    : RF_WEB_BAD_VALUE;
    }
    case RF_TYPE_DECIMAL: {
        ShDecimal value{};
        if (!shAsciiToDec(&value, text.c_str()))
            return RF_WEB_BAD_VALUE;
        return rfSetItemDecimal(window, row, column, &value);
    }
    case RF_TYPE_REAL: {
        const double wide = osWcstodNoEnd(text.c_str());
        // The range is compared while the value is still a double: 1e39 is finite there but above
        // the largest float, and converting it would be undefined.
        if (!std::isfinite(wide) || std::fabs(wide) > std::numeric_limits<float>::max())
            return RF_WEB_BAD_VALUE;
        const auto value = static_cast<float>(wide);
        return rfSetItemReal(window, row, column, &value);
    }
    case RF_TYPE_LONG: {
        const int32_t value = osWcstolDec(text.c_str());
        return rfSetItemLong(window, row, column, &value);
    }
    // Only unsigned long columns get here, as the type test at the top has let no other kind
    // through.
    default: {
        const uint32_t value = osParseUInt(text.c_str());
        return rfSetItemULong(window, row, column, &value);
    }
    }
}
