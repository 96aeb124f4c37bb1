// Formatting numbers through a compiled number format: the section is
// chosen by the value's sign, the value's digits are rounded to what the
// section shows, and the section's opcodes are walked.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/format/number_formatter_support.h"
#include "runtime/locale/intl_settings.h"

using namespace vx::format;

namespace {

// The unit after the body unit at p (an opcode with its parameters, a colour
// with its digits, or one literal).
const WCHAR* nextUnit(const WCHAR* p)
{
    // Parameter units are skipped by count, so a parameter whose value equals an opcode or the end
    // unit is never read as one. All the loops stop at the terminating 0, so a cut-off unit cannot
    // carry the walk past the string. Callers must not pass a pointer to that 0, as at least one
    // unit is stepped over.
    if (*p == FMT_NUM_COLOR) {
        ++p;
        while (*p != 0 && *p != FMT_NUM_COLOR_END)
            ++p;
        return *p != 0 ? p + 1 : p;
    }
    const int params = *p < 32 ? fmtNumberParameterCount(*p) : 0;
    ++p;
    for (int k = 0; k < params && *p != 0; ++k)
        ++p;
    return p;
}

// The section of a number format that starts with `marker`, or null.
const WCHAR* findSection(const WCHAR* format, WCHAR marker)
{
    // Sections lie one after another, each as marker, kind unit, kind parameter, body and end
    // unit. The search passes over whole sections and gives up with null when one ends early or
    // the next unit is no section marker.
    const WCHAR* p = format;
    while (*p >= FMT_SECTION_POSITIVE && *p <= FMT_SECTION_LAST) {
        if (*p == marker)
            return p;
        if (p[1] == 0 || p[2] == 0)
            return nullptr;
        // Three header units come before the body, which is why the body walks elsewhere begin at
        // kindUnit + 2.
        p += 3;
        while (*p != 0 && *p != FMT_NUM_END)
            p = nextUnit(p);
        if (*p == 0)
            return nullptr;
        ++p;
    }
    return nullptr;
}

// Bounded output. n never passes room, and characters beyond it are dropped. The terminator is
// stored at out[n] after the walk, which can be out[room], so the buffer needs room + 1 units.
struct Writer {
    WCHAR* out;
    int room;
    int n = 0;

    bool full() const { return n >= room; }
    void put(WCHAR c)
    {
        if (n < room)
            out[n++] = c;
    }
};

// What must be known about a section before the digits are made: how many fraction digits to round
// to, and whether that rounding applies at all.
struct SectionShape {
    int fraction = 0;  // f
    bool scientific = false;
    bool general = false;
    bool percent = false;
    bool picture = false;
};

// Runs ahead of the digit conversion because rounding depends on the whole body, while the walk
// that writes meets the fraction opcode only after the integer digits are out.
SectionShape preScan(const WCHAR* kindUnit)
{
    SectionShape s;
    s.percent = *kindUnit == FMT_NUM_KIND_PERCENT;
    s.picture = *kindUnit == FMT_NUM_KIND_TEXT;
    s.scientific = *kindUnit == FMT_NUM_KIND_SCIENTIFIC;
    bool afterPoint = false;
    int pictureFraction = 0;
    for (const WCHAR* p = kindUnit + 2; *p != 0 && *p != FMT_NUM_END; p = nextUnit(p)) {
        switch (*p) {
        case FMT_NUM_FRACTION:
            // Both counts are stored one higher than they are, so a count of zero does not look
            // like the terminator. Units 3 and 2 mean two required and one optional digit: 3 + 2 -
            // 2 = 3.
            s.fraction = p[1] + p[2] - 2;
            break;
        case FMT_NUM_MANT_FRACTION:
            s.fraction = p[1] + p[2] - 2;
            s.scientific = true;
            break;
        case FMT_NUM_MANT_GROUPED:
        case FMT_NUM_MANT:
            s.scientific = true;
            break;
        case FMT_NUM_GENERAL:
            s.general = true;
            break;
        case FMT_NUM_POINT:
            afterPoint = true;
            break;
        case FMT_NUM_PICTURE_RUN:
            // Only picture runs after the point count as fraction; those before it belong to the
            // integer part.
            if (afterPoint)
                pictureFraction += p[1] + p[2] - 2;
            break;
        default:
            break;
        }
    }
    if (s.picture)
        s.fraction = pictureFraction;
    return s;
}

int length(const fmtDigitRecord& r) { return static_cast<int>(std::strlen(r.digits)); }

// The digits read as 0.digits times ten to the power of position, so dropping trailing zeros
// leaves the value alone: "1200" at position 4 becomes "12" at position 4. One digit is always
// kept, and a lone zero gets position 0 so that it claims no integer digits.
void stripTrailingZeros(fmtDigitRecord& r)
{
    int n = length(r);
    while (n > 1 && r.digits[n - 1] == '0')
        r.digits[--n] = 0;
    if (n == 1 && r.digits[0] == '0')
        r.position = 0;
}

double powerOfTen(int n)
{
    // The powers up to 1e22 are exactly representable as doubles, so scaling by them adds no error
    // from the power itself.
    static const double table[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n >= 0 && n <= 22 ? table[n] : std::pow(10.0, n);
}

// Digits of a binary floating-point value with `significant` digits, as
// printed in exponential form.
void digitsFromBinary(fmtDigitRecord& r, double x, int significant)
{
    // For 1234.5 and 16 digits the text is 1.234500000000000e+03. The digits are gathered without
    // the point, the position is 3 + 1 = 4, and stripping leaves "12345". An infinite value prints
    // no digits, which leaves the digit string empty; fmtFormatNumber tests for that.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(x),
        std::chars_format::scientific, significant - 1);
    *result.ptr = 0;
    int n = 0;
    const char* p = buffer;
    for (; *p != 0 && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            r.digits[n++] = *p;
    r.digits[n] = 0;
    r.position = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    stripTrailingZeros(r);
}

// Rounds half up on the decimal digits, looking only at the first digit dropped. At least one
// digit is kept, and a string that is already short enough is left untouched.
void roundToSignificant(fmtDigitRecord& r, int n)
{
    n = std::max(n, 1);
    int len = length(r);
    if (len <= n)
        return;
    const bool up = r.digits[n] >= '5';
    r.digits[n] = 0;
    if (up) {
        int k = n - 1;
        for (; k >= 0; --k) {
            if (r.digits[k] == '9') {
                r.digits[k] = '0';
            } else {
                ++r.digits[k];
                break;
            }
        }
        // The carry ran through every kept digit. "996" at position 2 cut to two digits becomes
        // "00", then "100" at position 3, so 99.6 turns into 100. The string grows by one here, so
        // the record needs space for n + 1 digits and the terminator.
        if (k < 0) {
            std::memmove(r.digits + 1, r.digits, static_cast<size_t>(n) + 1);
            r.digits[0] = '1';
            r.digits[n + 1] = 0;
            ++r.position;
        }
    }
    stripTrailingZeros(r);
}

// Plain formats round the value before its digits are taken. Scientific ones round later, in
// mantissa(), once the number of mantissa positions is known, and the general form is not rounded
// to a fraction length.
void fromDouble(fmtDigitRecord& r, double x, const SectionShape& shape)
{
    if (!shape.scientific && !shape.general) {
        const double scale = powerOfTen(shape.fraction);
        // The small addition lifts products that fall just short of a half. 1.005 * 100 gives
        // 100.49999999999999, which would round to 100; with the addition it reaches 101 and shows
        // as 1.01. It is applied to the magnitude, so negative values round alike.
        const double y = std::round(std::copysign(std::fabs(x * scale) + 1e-13, x));
        // If scaling overflows, x keeps its unrounded value.
        if (std::isfinite(y) && scale != 0)
            x = y / scale;
    }
    r.source = 2;
    digitsFromBinary(r, x, 16);
    const int len = length(r);
    // A full 16 digits ending in 99 or 01 is taken as binary noise and cut to 15:
    // "1234567890123499" becomes "12345678901235". A shorter string had trailing zeros stripped
    // and needs no such step.
    if (len == 16 &&
        (std::strcmp(r.digits + 14, "99") == 0 || std::strcmp(r.digits + 14, "01") == 0))
        roundToSignificant(r, 15);
}

// Works like fromDouble with limits for the lower precision: a larger nudge, 8 digits cut to 7,
// and endings one step further from a round number. "12345602" becomes "123456".
void fromFloat(fmtDigitRecord& r, float x, const SectionShape& shape)
{
    if (!shape.scientific && !shape.general) {
        const long double scale = std::pow(10.0L, shape.fraction);
        const long double y = std::round(std::copysign(
            std::fabs(static_cast<long double>(x) * scale) + 1e-6L, static_cast<long double>(x)));
        if (std::isfinite(y) && scale != 0)
            x = static_cast<float>(y / scale);
    }
    r.source = 4;
    digitsFromBinary(r, x, 8);
    const int len = length(r);
    if (len == 8) {
        const char* last = r.digits + 6;
        if (!std::strcmp(last, "99") || !std::strcmp(last, "98") || !std::strcmp(last, "01") ||
            !std::strcmp(last, "02"))
            roundToSignificant(r, 7);
    }
}

void fromLonglong(fmtDigitRecord& r, int64_t v, bool percent)
{
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude does not
    // fit the signed type.
    uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), magnitude);
    const int n = static_cast<int>(result.ptr - buffer);
    std::memcpy(r.digits, buffer, static_cast<size_t>(n));
    r.digits[n] = 0;
    r.position = n;
    r.source = 2;
    // Moving the position multiplies by 100 without any overflow: 5 is "5" at position 1, then at
    // position 3, which reads as 500.
    if (percent && magnitude != 0)
        r.position += 2;
    stripTrailingZeros(r);
}

// One section walk with its state.
class SectionWriter {
public:
    // The writer and the shape are held by reference and must outlive this object. The record is
    // copied because mantissa() rounds it.
    SectionWriter(Writer& w, const fmtDigitRecord& r, const SectionShape& shape, bool zero,
        bool leadingMinus, int form)
        : w_(w), r_(r), shape_(shape), zero_(zero), minus_(leadingMinus), form_(form),
          len_(length(r)), position_(r.position)
    {
        const IntlSettings& intl = intlSettings();
        decimal_ = intl.decimal;
        thousand_ = intl.thousand;
        grouping_ = intl.grouping;
    }

    int32_t walk(const WCHAR* kindUnit)
    {
        // The picture string must exist before the first run, since runs only copy successive
        // pieces of it.
        if (*kindUnit == FMT_NUM_KIND_TEXT)
            buildPicture(kindUnit[1]);
        for (const WCHAR* p = kindUnit + 2; *p != 0 && *p != FMT_NUM_END; p = nextUnit(p)) {
            if (w_.full())
                break;
            const WCHAR u = *p;
            // Opcodes are all below 32, so everything from there up is literal text.
            if (u >= 32) {
                w_.put(u);
                continue;
            }
            switch (u) {
            case FMT_NUM_INT_GROUPED:
            case FMT_NUM_INT:
                integerDigits(p[1], u == FMT_NUM_INT_GROUPED);
                break;
            case FMT_NUM_POINT:
                if (decimal_ != 0)
                    w_.put(decimal_);
                break;
            case FMT_NUM_FRACTION:
                fractionDigits(p[1], p[2]);
                break;
            case FMT_NUM_GENERAL:
                general();
                break;
            case FMT_NUM_MANT_GROUPED:
            case FMT_NUM_MANT:
                mantissa(p[1] + p[2] - 2, u == FMT_NUM_MANT_GROUPED);
                break;
            case FMT_NUM_MANT_FRACTION:
                // Continues at cursor_, where mantissa() stopped. The first count is required and
                // filled with zeros past the last digit; the second is optional and ends with the
                // digits.
                for (int k = 0; k < p[1] - 1; ++k)
                    w_.put(digitAt(cursor_++));
                for (int k = 0; k < p[2] - 1 && cursor_ < len_; ++k)
                    w_.put(digitAt(cursor_++));
                break;
            case FMT_NUM_EXP_SIGN:
                // By now position_ holds the exponent, because mantissa() has replaced it. The
                // exponent opcodes therefore depend on a mantissa opcode coming first.
                w_.put(position_ < 0 ? u'-' : u'+');
                break;
            case FMT_NUM_EXP_NEG:
                if (position_ < 0)
                    w_.put(u'-');
                break;
            case FMT_NUM_EXP_DIGITS:
                exponentDigits(p[1]);
                break;
            case FMT_NUM_PICTURE_RUN:
                for (int k = 0; k < p[1] + p[2] - 2; ++k, ++pictureCursor_)
                    if (pictureCursor_ < picture_.size())
                        w_.put(static_cast<WCHAR>(picture_[pictureCursor_]));
                break;
            case FMT_NUM_COLOR:
                // Reset for each colour unit, so the last one reached decides the result; without
                // one the result is 0.
                color_ = 0;
                for (const WCHAR* d = p + 1; *d >= u'0' && *d <= u'9'; ++d)
                    color_ = color_ * 10 + static_cast<uint32_t>(*d - u'0');
                break;
            default:
                break;  // [ENGLISH] and anything else without text
            }
        }
        return static_cast<int32_t>(color_);
    }

private:
    // Positions outside the string read as '0'. This restores stripped zeros: "12" at position 4
    // is written as 1200.
    char digitAt(int i) const { return i >= 0 && i < len_ ? r_.digits[i] : '0'; }

    // Writes the minus once, before the first digits, however many digit opcodes follow. minus_ is
    // set only when a negative value is shown through the positive section.
    void sign()
    {
        if (minus_) {
            w_.put(u'-');
            minus_ = false;
        }
    }

    // `count` digits, from `first` on in the digit string, with separators
    // after every digit that has a multiple of the grouping size to its right.
    void digitRun(int leadingZeros, int first, int count, bool grouped)
    {
        const bool separate = grouped && grouping_ > 0 && thousand_ != 0;
        for (int k = 0; k < count; ++k) {
            w_.put(k < leadingZeros ? u'0' : static_cast<WCHAR>(digitAt(first + k - leadingZeros)));
            // With grouping 3 and seven digits, right is 6 after the first digit and 3 after the
            // fourth, which gives 1,234,567 where the separator is a comma.
            const int right = count - 1 - k;
            if (separate && right > 0 && right % grouping_ == 0)
                w_.put(thousand_);
        }
    }

    void integerDigits(int z, bool grouped)
    {
        sign();
        // z - 1 is the least number of digits. 5 with z = 4 gives count 3 and two leading zeros,
        // so 005. 0.5 with z = 1 writes no integer digit at all.
        const int count = position_ > 0 ? std::max(position_, z - 1) : z - 1;
        digitRun(count - std::max(position_, 0), 0, count, grouped);
    }

    // The fraction digits: those after the first p, or -p zeros and all digits.
    int fractionLength() const
    {
        // 0.05 is "5" at position -1, so its length is 1 + 1 = 2, and fractionAt gives '0' and
        // then '5'.
        return position_ > 0 ? std::max(len_ - position_, 0) : len_ - position_;
    }
    char fractionAt(int i) const
    {
        if (position_ > 0)
            return digitAt(position_ + i);
        return i < -position_ ? '0' : digitAt(i + position_);
    }

    // Writes z - 1 required digits, padded with zeros, then up to h - 1 more. Trailing zeros are
    // trimmed before the optional part, so with z = 2 and h = 3 the value 1.5 ends in 5 while 1.25
    // ends in 25.
    void fractionDigits(int z, int h)
    {
        int available = fractionLength();
        for (int k = 0; k < z - 1; ++k)
            w_.put(k < available ? static_cast<WCHAR>(fractionAt(k)) : u'0');
        while (available > 0 && fractionAt(available - 1) == '0')
            --available;
        for (int k = z - 1; k < available && k < z - 1 + h - 1; ++k)
            w_.put(static_cast<WCHAR>(fractionAt(k)));
    }

    // Takes the sign from the record and not from minus_, so a negative value gets its minus here
    // whichever section was chosen.
    void general()
    {
        if (r_.sign == u'-')
            w_.put(u'-');
        if (zero_) {
            w_.put(u'0');
            return;
        }
        const int p = position_;
        if (form_ == FMT_FORM_LONGLONG) {
            // The position can exceed the digit count, as trailing zeros were stripped; the larger
            // of the two restores them.
            digitRun(0, 0, std::max(p, len_), false);
            return;
        }
        // Very large and very small binary values switch to exponent form. 1e15 has position 16
        // and stays plain, while 1e16 has 17 and becomes 1.0E+16. At the other end 1e-5 stays
        // plain and 1e-6 becomes 1.0E-6.
        if (form_ != FMT_FORM_DECIMAL && (p > 16 || p < -4)) {
            w_.put(static_cast<WCHAR>(r_.digits[0]));
            putDecimal();
            if (len_ > 1)
                digitRun(0, 1, len_ - 1, false);
            else
                w_.put(u'0');
            w_.put(u'E');
            w_.put(p >= 1 ? u'+' : u'-');
            putNumber(static_cast<uint32_t>(std::abs(p - 1)), 0);
            return;
        }
        if (p < 1) {
            w_.put(u'0');
            putDecimal();
            // For 0.05 p is -1, so one zero comes before the digit: a run of two with one leading
            // zero.
            digitRun(-p, 0, len_ - p, false);
            return;
        }
        digitRun(0, 0, p, false);
        if (len_ > p) {
            putDecimal();
            digitRun(0, p, len_ - p, false);
        }
    }

    void putDecimal()
    {
        if (decimal_ != 0)
            w_.put(decimal_);
    }

    void putNumber(uint32_t value, int minimumDigits)
    {
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        for (int k = static_cast<int>(result.ptr - buffer); k < minimumDigits; ++k)
            w_.put(u'0');
        for (const char* c = buffer; c < result.ptr; ++c)
            w_.put(static_cast<WCHAR>(*c));
    }

    // The rounding comes before the exponent is derived, because a carry can raise the position.
    // With one mantissa position and two fraction digits, 9.996 rounds to "1" at position 2, so
    // the exponent is 2 - 1 = 1 and the result reads 1.00E+01.
    void mantissa(int positions, bool grouped)
    {
        roundToSignificant(r_, positions + shape_.fraction);
        len_ = length(r_);
        position_ = r_.position;
        // A zero value is left out, or its exponent would come out as minus the number of mantissa
        // positions.
        if (!zero_)
            position_ -= positions;
        sign();
        digitRun(0, cursor_, positions, grouped);
        cursor_ += positions;
    }

    void exponentDigits(int z) { putNumber(static_cast<uint32_t>(std::abs(position_)), z - 1); }

    // The digit string of a text picture: exactly c - 1 digits, the integer
    // part right-aligned before the last f digits.
    void buildPicture(int count)
    {
        const int want = count - 1;
        const int f = shape_.fraction;
        std::string s;
        if (f > 0) {
            // For 12.5 with f = 2 the total is 2 + 2 = 4 and the digits are "1250"; a want of 6
            // makes that "001250". A negative position shortens the total, so 0.05 gives just "5"
            // and the padding supplies the zeros before it.
            const int total = position_ + f;
            for (int k = 0; k < total; ++k)
                s += digitAt(k);
        } else if (position_ > 0) {
            for (int k = 0; k < position_; ++k)
                s += digitAt(k);
        }
        if (static_cast<int>(s.size()) < want)
            s.insert(0, static_cast<size_t>(want) - s.size(), '0');
        picture_ = std::move(s);
    }

    Writer& w_;
    fmtDigitRecord r_;
    const SectionShape& shape_;
    bool zero_;
    bool minus_;
    int form_;
    int len_;
    // At first the decimal point's place in the digits; after mantissa() it is the exponent to
    // print.
    int position_;
    // The next digit to write, shared by the mantissa and its fraction.
    int cursor_ = 0;
    WCHAR decimal_, thousand_;
    int grouping_;
    uint32_t color_ = 0;
    std::string picture_;
    size_t pictureCursor_ = 0;
};

}  // namespace

int32_t fmtFormatNumber(
    WCHAR* out, int room, const CompiledFormat* format, const void* value, int form, int kind)
{
    if (out == nullptr)
        return 0;
    room = std::max(room, 0);
    // Set before any other check, so every early return below leaves an empty string.
    out[0] = 0;
    if (format == nullptr || (value == nullptr && kind == FMT_KIND_VALUE))
        return 0;

    int sign = 0;  // -1, 0 or 1
    if (kind == FMT_KIND_VALUE) {
        switch (form) {
        case FMT_FORM_DOUBLE: {
            const double x = *static_cast<const double*>(value);
            // The section is chosen from the value before rounding: 0.001 uses the positive
            // section even where two fraction digits show it as 0.00.
            sign = x < 0 ? -1 : x > 0 ? 1 : 0;
            break;
        }
        case FMT_FORM_FLOAT: {
            const float x = *static_cast<const float*>(value);
            sign = x < 0 ? -1 : x > 0 ? 1 : 0;
            break;
        }
        case FMT_FORM_LONGLONG: {
            const int64_t x = *static_cast<const int64_t*>(value);
            sign = x < 0 ? -1 : x > 0 ? 1 : 0;
            break;
        }
        case FMT_FORM_DECIMAL:
            sign = decimalSign(value);
            break;
        default:
            return 0;
        }
    }
    WCHAR marker = kind == FMT_KIND_NULL ? FMT_SECTION_NULL
        : kind == FMT_KIND_LAST          ? FMT_SECTION_LAST
        : sign < 0                       ? FMT_SECTION_NEGATIVE
        : sign == 0                      ? FMT_SECTION_VALUE
                                         : FMT_SECTION_POSITIVE;
    const WCHAR* section = findSection(format, marker);
    bool leadingMinus = false;
    if (section == nullptr) {
        // The null and last sections have no substitute and give empty text. A negative or zero
        // value falls back to the positive section, and a negative one then needs its minus added.
        if (marker == FMT_SECTION_NULL || marker == FMT_SECTION_LAST)
            return 0;
        section = findSection(format, FMT_SECTION_POSITIVE);
        if (section == nullptr)
            return 0;
        leadingMinus = sign < 0;
    }
    const WCHAR* kindUnit = section + 1;
    const SectionShape shape = preScan(kindUnit);
    // Follows the marker and not the section found, so a zero shown through the positive section
    // is still treated as zero.
    const bool zero = marker == FMT_SECTION_VALUE;

    // Zero-initialised, so the digit string stays empty for an infinite value, which the check
    // after the switch relies on.
    fmtDigitRecord r{};
    r.sign = sign < 0 ? u'-' : u' ';
    if (kind != FMT_KIND_VALUE || zero) {
        r.digits[0] = '0';
        r.source = form == FMT_FORM_DECIMAL ? 1 : form == FMT_FORM_FLOAT ? 4 : 2;
        if (kind == FMT_KIND_VALUE && form == FMT_FORM_DECIMAL)
            decimalDigits(
                r, value, shape.fraction, shape.scientific || shape.general, shape.percent);
    } else {
        switch (form) {
        case FMT_FORM_DOUBLE: {
            double x = *static_cast<const double*>(value);
            if (!std::isfinite(x))
                break;
            // Multiplying by 100 can itself overflow to infinity. No digits result, and the value
            // is then shown as infinite too.
            fromDouble(r, shape.percent ? x * 100 : x, shape);
            break;
        }
        case FMT_FORM_FLOAT: {
            float x = *static_cast<const float*>(value);
            if (!std::isfinite(x))
                break;
            fromFloat(r, shape.percent ? x * 100 : x, shape);
            break;
        }
        case FMT_FORM_LONGLONG:
            fromLonglong(r, *static_cast<const int64_t*>(value), shape.percent);
            break;
        case FMT_FORM_DECIMAL:
            decimalDigits(
                r, value, shape.fraction, shape.scientific || shape.general, shape.percent);
            break;
        }
    }
    if (r.digits[0] == 0) {
        // An infinite binary value has no digits: it is shown as the
        // run-time library prints it.
        const WCHAR* text = sign < 0 ? u"-inf" : u"inf";
        int n = 0;
        for (; text[n] != 0 && n < room; ++n)
            out[n] = text[n];
        out[n] = 0;
        return 0;
    }
    Writer w{out, room};
    const int32_t color = SectionWriter(w, r, shape, zero, leadingMinus, form).walk(kindUnit);
    out[w.n] = 0;
    return color;
}

int32_t fmtFormatDouble(WCHAR* out, int room, const CompiledFormat* format, double value, int kind)
{
    // The address of the parameter is enough, as the value is read only during the call. It is
    // never null, unlike the pointers the float and decimal entries pass on, for which a null
    // value gives empty text.
    return fmtFormatNumber(out, room, format, &value, FMT_FORM_DOUBLE, kind);
}

int32_t fmtFormatLonglong(
    WCHAR* out, int room, const CompiledFormat* format, int64_t value, int kind)
{
    return fmtFormatNumber(out, room, format, &value, FMT_FORM_LONGLONG, kind);
}

int32_t fmtFormatFloat(
    WCHAR* out, int room, const CompiledFormat* format, const float* value, int kind)
{
    return fmtFormatNumber(out, room, format, value, FMT_FORM_FLOAT, kind);
}

int32_t fmtFormatDecimal(
    WCHAR* out, int room, const CompiledFormat* format, const ShDecimal* value, int kind)
{
    return fmtFormatNumber(out, room, format, value, FMT_FORM_DECIMAL, kind);
}
