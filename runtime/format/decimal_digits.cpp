// The digits of a decimal value for the number formatter.

#include <algorithm>

#include "runtime/format/number_formatter_support.h"
#include "runtime/values/decimal.h"

namespace vx::format {

// Breaks a decimal into what the number formatter works on: a sign, and significant digits with
// the position of the decimal point. decimalDigits works on a copy, which it scales, rounds and
// turns into text before stripping the zeros at both ends. It drops the minus, so the sign has to
// come from decimalSign.
int decimalSign(const void* value)
{
    const ShDecimal zero{};
    return shCompareDec(static_cast<const ShDecimal*>(value), &zero);
}

void decimalDigits(fmtDigitRecord& r, const void* value, int fraction, bool ownScale, bool percent)
{
    ShDecimal d = *static_cast<const ShDecimal*>(value);
    if (percent) {
        ShDecimal hundred;
        shLongToDec(&hundred, 100);
        shMultDec(&d, &d, &hundred);
    }
    // Rounding follows the percent scaling, so `fraction` counts digits of the scaled value:
    // 0.12345 with 1 gives 12.3.
    if (!ownScale)
        shRoundDec(&d, &d, static_cast<int16_t>(std::clamp(fraction, 0, 30)));
    WCHAR text[SHDEC_TEXT_SIZE];
    shDecToAscii(text, &d);

    // "-123.4500" -> digits "12345", position 3; "0.05" -> "5", position -1.
    int n = 0;
    int position = 0;
    bool point = false;
    for (const WCHAR* p = text; *p != 0; ++p) {
        if (*p == u'.') {
            point = true;
            continue;
        }
        if (*p < u'0' || *p > u'9')
            continue;
        if (n == 0 && *p == u'0') {
            if (point)
                --position;  // a leading zero of the fraction
            continue;
        }
        if (!point)
            ++position;
        if (n < static_cast<int>(sizeof(r.digits)) - 1)
            r.digits[n++] = static_cast<char>(*p);
    }
    while (n > 0 && r.digits[n - 1] == '0')
        --n;
    // Zero keeps one digit; "0.00" had moved the position to -2, which is reset.
    if (n == 0) {
        r.digits[n++] = '0';
        position = 0;
    }
    r.digits[n] = 0;
    r.position = position;
    r.source = 1;
}

}  // namespace vx::format
