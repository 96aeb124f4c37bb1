/*
 * Converts values between the engine's typed memory and DriverValue, the neutral form the drivers
 * exchange with their databases. driverBindValue takes a parameter in that direction and
 * driverStoreFetched writes a result value into a column's buffer; the text, number, hexadecimal
 * and date-time helpers serve both. Decimals and date-times travel as text, in a fixed form that
 * driverParseDateTime reads back. Conversions that can fail return false, and the two entry points
 * also explain the failure in `error`.
 */
#include "drivers/common/driver_value.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/base/utf.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Replaces `out` with the decimal's text (its storage is kept).
void putDecimalText(const ShDecimal& value, std::string& out)
{
    WCHAR text[SHDEC_TEXT_SIZE];
    shDecToAscii(text, &value);
    out.clear();
    utf16ToUtf8(text, out);
}

// Appends `value` with at least `width` digits, zeros before (printf's
// "%0*u").
void putDigits(std::string& out, uint32_t value, int width)
{
    // Ten places hold the largest 32-bit value, 4294967295. The digits are produced last first and
    // written out in reverse.
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    // Each zero written lowers the width still owed: 7 with width 2 has one digit, so one zero is
    // added and the result is "07". A value longer than the width is written in full.
    for (; n < width; --width)
        out += '0';
    while (n > 0)
        out += digits[--n];
}

// Appends the text form of a date-time (see driverDateTimeText); a year
// before 0 is written as printf's "%04d" writes it.
void putDateTimeText(const ShDateTime& value, std::string& out)
{
    // Either half may be absent, marked by DT_NO_DATE in the year or DT_NO_TIME in the hour. With
    // both marks set the text is empty.
    const bool date = value.year != DT_NO_DATE;
    if (date) {
        // Years are stored relative to 1900 and months from 0: year 124, month 0, day 5 becomes
        // "2024-01-05".
        const int year = value.year + 1900;
        if (year < 0)
            out += '-';
        // The minus sign takes one of the four places, so year -1 is written as "-001".
        putDigits(out, static_cast<uint32_t>(year < 0 ? -year : year), year < 0 ? 3 : 4);
        out += '-';
        putDigits(out, value.month + 1u, 2);
        out += '-';
        putDigits(out, value.day, 2);
    }
    if (value.hour != DT_NO_TIME) {
        if (date)
            out += ' ';
        putDigits(out, value.hour, 2);
        out += ':';
        putDigits(out, value.minute, 2);
        out += ':';
        putDigits(out, value.second, 2);
        // A whole second has no fraction; 1500 microseconds are written as ".001500", where the
        // leading zeros carry the scale.
        if (value.microseconds) {
            out += '.';
            putDigits(out, value.microseconds, 6);
        }
    }
}

// The value as a double, when it is a number.
bool asDouble(const DriverValue& value, double& out)
{
    switch (value.kind) {
    case DriverValue::Integer:
        out = static_cast<double>(value.integer);
        return true;
    case DriverValue::Real:
        out = value.real;
        return true;
    case DriverValue::Text: {
        const char* begin = value.bytes.data();
        const char* end = begin + value.bytes.size();
        while (begin < end && *begin == ' ')
            ++begin;
        // from_chars ignores the locale but does not skip blanks itself, hence the loop above. The
        // whole rest must be used up: "12.5" passes, while "12 ", "12abc" and empty text are
        // refused.
        auto [p, ec] = std::from_chars(begin, end, out);
        return ec == std::errc() && p == end;
    }
    default:
        return false;
    }
}

bool asInteger(const DriverValue& value, int64_t low, int64_t high, int64_t& out)
{
    // Integers skip the way through double, which cannot hold every value above 2^53 exactly.
    if (value.kind == DriverValue::Integer) {
        out = value.integer;
    } else {
        double d = 0;
        // Text and real values count only when they are whole: "3.0" gives 3, "3.5" is refused.
        // The limits lie just inside the 64-bit range, because casting a double beyond that range
        // is undefined.
        if (!asDouble(value, d) || !std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 ||
            d > 9.2e18)
            return false;
        out = static_cast<int64_t>(d);
    }
    return out >= low && out <= high;
}

std::string valueText(const DriverValue& value)
{
    switch (value.kind) {
    case DriverValue::Integer:
        return std::to_string(value.integer);
    case DriverValue::Real:
        return driverDoubleText(value.real);
    case DriverValue::Blob:
        return driverHexText(value.bytes);
    default:
        return value.bytes;
    }
}

// A UTF-16 text into `capacity` bytes, cut at a whole character.
void storeText(const std::string& utf8, DBIColumnDesc& desc)
{
    const std::u16string text = utf8ToUtf16(utf8);
    // `size` counts bytes including the terminator: 80 bytes hold 40 units, which leaves 39 for
    // text.
    const size_t room = desc.size >= 2 ? static_cast<size_t>(desc.size) / 2 - 1 : 0;
    size_t n = std::min(text.size(), room);
    // If the cut falls between the halves of a surrogate pair, the first half is dropped too; a
    // lone half is not valid UTF-16.
    if (n > 0 && n < text.size() && isHighSurrogate(text[n - 1]))
        --n;
    auto* out = static_cast<char16_t*>(desc.data);
    std::memcpy(out, text.data(), n * sizeof(char16_t));
    out[n] = 0;
}

}  // namespace

std::string driverDoubleText(double value)
{
    char text[32];
    // to_chars without a precision gives the shortest text that reads back as the same double, so
    // 0.1 stays "0.1"; the buffer is large enough for any such result.
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

std::string driverDateTimeText(const ShDateTime& value)
{
    std::string out;
    putDateTimeText(value, out);
    return out;
}

bool driverParseDateTime(const std::string& text, ShDateTime& value)
{
    // Both halves start out absent, so a text with only a date or only a time leaves the other one
    // marked. After a failure `value` may be partly filled.
    value = {};
    value.year = DT_NO_DATE;
    value.hour = DT_NO_TIME;
    const char* p = text.c_str();
    // Reads exactly `digits` digits and moves `p` past them. The terminating zero is no digit, so
    // a short text fails here before `p` can run beyond it.
    auto number = [&](int digits, int& out) {
        out = 0;
        for (int i = 0; i < digits; ++i, ++p) {
            if (*p < '0' || *p > '9')
                return false;
            out = out * 10 + (*p - '0');
        }
        return true;
    };
    int a = 0, b = 0, c = 0;
    // The dash at the fifth place tells a date from a time: "12:30:00.5" also has ten characters,
    // but a digit stands there.
    if (std::strlen(p) >= 10 && p[4] == '-') {
        if (!number(4, a) || *p++ != '-' || !number(2, b) || *p++ != '-' || !number(2, c))
            return false;
        // The month is checked first, so dtDaysInMonth is only asked about months 1 to 12.
        if (b < 1 || b > 12 || c < 1 || c > dtDaysInMonth(a, b))
            return false;
        value.year = static_cast<int16_t>(a - 1900);
        value.month = static_cast<uint8_t>(b - 1);
        value.day = static_cast<uint8_t>(c);
        // A date alone ends here and keeps the DT_NO_TIME mark; anything longer needs a blank or
        // "T" and then a full time with seconds.
        if (*p == 0)
            return true;
        if (*p != ' ' && *p != 'T')
            return false;
        ++p;
    }
    if (!number(2, a) || *p++ != ':' || !number(2, b) || *p++ != ':' || !number(2, c))
        return false;
    if (a > 23 || b > 59 || c > 59)
        return false;
    value.hour = static_cast<uint8_t>(a);
    value.minute = static_cast<uint8_t>(b);
    value.second = static_cast<uint8_t>(c);
    if (*p == '.') {
        ++p;
        uint32_t micro = 0;
        int digits = 0;
        // All digits are passed over but only six count, so ".1234567" gives 123456, cut and not
        // rounded.
        for (; *p >= '0' && *p <= '9'; ++p, ++digits)
            if (digits < 6)
                micro = micro * 10 + static_cast<uint32_t>(*p - '0');
        if (digits == 0)
            return false;
        // Short fractions are scaled up: ".5" becomes 500000.
        for (; digits < 6; ++digits)
            micro *= 10;
        value.microseconds = micro;
    }
    // A time zone offset ("+02", "+05:30", "Z") is accepted and dropped.
    return *p == 0 || *p == '+' || *p == '-' || *p == 'Z';
}

std::string driverHexText(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

bool driverHexBytes(std::u16string_view text, std::string& bytes)
{
    bytes.clear();
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        text.remove_prefix(2);
    // Two digits make one byte, so an odd count fails. Empty text, or "0x" alone, succeeds with no
    // bytes.
    if (text.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        // Bytes converted before a bad digit remain in `bytes`, so the result may be used only
        // after a true return.
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

bool driverBindValue(const DBIBindParam& parameter, DriverValue& value, std::string& error)
{
    // The value starts as Null and changes kind only when there is something to carry, so the
    // early returns mean Null. Clearing the bytes keeps their storage for the next row.
    value.kind = DriverValue::Null;
    value.bytes.clear();
    if (parameter.length < 0 || !parameter.value)
        return true;
    switch (parameter.bindType) {
    case DBI_TYPE_VARCHAR:
    case DBI_TYPE_CHAR: {
        // The text is taken by its length in characters, not up to a terminator. Length 0 is
        // therefore an empty text, while a negative length is Null.
        std::u16string_view text(
            static_cast<const char16_t*>(parameter.value), static_cast<size_t>(parameter.length));
        if (parameter.binaryHex == DBI_BINARY_HEX) {
            value.kind = DriverValue::Blob;
            if (!driverHexBytes(text, value.bytes)) {
                error = "The value of " + utf16ToUtf8(parameter.name) + " is no hexadecimal text.";
                return false;
            }
            return true;
        }
        value.kind = DriverValue::Text;
        utf16ToUtf8(text, value.bytes);
        return true;
    }
    case DBI_TYPE_NUMBER:
        value.kind = DriverValue::Real;
        // Copying the bytes out places no alignment demand on the caller's buffer; the other
        // fixed-size types are read the same way.
        std::memcpy(&value.real, parameter.value, sizeof(double));
        return true;
    case DBI_TYPE_REAL: {
        float f = 0;
        std::memcpy(&f, parameter.value, sizeof f);
        value.kind = DriverValue::Real;
        value.real = static_cast<double>(f);
        return true;
    }
    case DBI_TYPE_LONG: {
        int32_t n = 0;
        std::memcpy(&n, parameter.value, sizeof n);
        value.kind = DriverValue::Integer;
        value.integer = n;
        return true;
    }
    case DBI_TYPE_ULONG: {
        uint32_t n = 0;
        std::memcpy(&n, parameter.value, sizeof n);
        value.kind = DriverValue::Integer;
        value.integer = n;
        return true;
    }
    case DBI_TYPE_DECIMAL: {
        ShDecimal d;
        std::memcpy(&d, parameter.value, sizeof d);
        // A decimal carries its own null mark, so it can be Null even when the length is not
        // negative.
        if (d.flags & SHDEC_NULL)
            return true;
        // Sent as text, because a double would lose decimal digits.
        value.kind = DriverValue::Text;
        putDecimalText(d, value.bytes);
        return true;
    }
    case DBI_TYPE_DATE:
    case DBI_TYPE_TIME:
    case DBI_TYPE_DATETIME: {
        ShDateTime dt;
        std::memcpy(&dt, parameter.value, sizeof dt);
        // Only the local copy is marked, so that the text of a DATE has no time part and that of a
        // TIME no date part.
        if (parameter.bindType == DBI_TYPE_DATE)
            dt.hour = DT_NO_TIME;
        else if (parameter.bindType == DBI_TYPE_TIME)
            dt.year = DT_NO_DATE;
        value.kind = DriverValue::Text;
        putDateTimeText(dt, value.bytes);
        return true;
    }
    default:
        error = "The bind type " + std::to_string(parameter.bindType) + " of " +
            utf16ToUtf8(parameter.name) + " is not supported.";
        return false;
    }
}

bool driverStoreFetched(const DriverValue& value, DBIColumnDesc& desc, std::string& error)
{
    auto* indicator = static_cast<int32_t*>(desc.fetchBuffer);
    if (!indicator || !desc.data) {
        error = "A result column has no fetch buffer.";
        return false;
    }
    // For Null only the indicator is written; the data buffer keeps what it held before.
    if (value.kind == DriverValue::Null) {
        *indicator = -1;
        return true;
    }
    *indicator = 0;
    const std::string name = desc.name ? utf16ToUtf8(desc.name) : std::string("?");
    auto refuse = [&](const char* what) {
        error = "The value of column " + name + " is no " + what + ".";
        return false;
    };
    switch (desc.type) {
    case DBI_TYPE_CHAR:
    case DBI_TYPE_VARCHAR:
    case DBI_TYPE_NOWHERE_CHAR:
    case DBI_TYPE_TIMESTAMP:
        // Any kind fits a text column: numbers are formatted and binary data arrives as
        // hexadecimal digits. Text that is too long is cut without an error.
        storeText(valueText(value), desc);
        return true;
    case DBI_TYPE_NUMBER: {
        double d = 0;
        if (!asDouble(value, d))
            return refuse("number");
        std::memcpy(desc.data, &d, sizeof d);
        return true;
    }
    case DBI_TYPE_REAL: {
        double d = 0;
        if (!asDouble(value, d))
            return refuse("number");
        const float f = static_cast<float>(d);
        std::memcpy(desc.data, &f, sizeof f);
        return true;
    }
    case DBI_TYPE_LONG: {
        int64_t n = 0;
        // The range is checked before narrowing: 2147483648 is refused instead of wrapping to a
        // negative number.
        if (!asInteger(value, INT32_MIN, INT32_MAX, n))
            return refuse("32-bit integer");
        const int32_t v = static_cast<int32_t>(n);
        std::memcpy(desc.data, &v, sizeof v);
        return true;
    }
    case DBI_TYPE_ULONG: {
        int64_t n = 0;
        if (!asInteger(value, 0, UINT32_MAX, n))
            return refuse("unsigned 32-bit integer");
        const uint32_t v = static_cast<uint32_t>(n);
        std::memcpy(desc.data, &v, sizeof v);
        return true;
    }
    case DBI_TYPE_DECIMAL: {
        ShDecimal d{};
        // Goes through the value's text, so a decimal that came as text is not rounded by a double
        // on the way.
        const std::u16string text = utf8ToUtf16(valueText(value));
        if (!shAsciiToDec(&d, text.c_str()))
            return refuse("decimal number");
        std::memcpy(desc.data, &d, sizeof d);
        return true;
    }
    case DBI_TYPE_DATE:
    case DBI_TYPE_TIME:
    case DBI_TYPE_DATETIME: {
        ShDateTime dt;
        // Only text is accepted. Unlike binding, nothing is masked here: a DATE column given a
        // full timestamp also receives its time part.
        if (value.kind != DriverValue::Text || !driverParseDateTime(value.bytes, dt))
            return refuse("date or time");
        std::memcpy(desc.data, &dt, sizeof dt);
        return true;
    }
    default:
        error = "The fetch type " + std::to_string(desc.type) + " of column " + name +
            " is not supported.";
        return false;
    }
}
