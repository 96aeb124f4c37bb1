// Decimal text: output and input, packed BCD and the older stored layout.

#include <algorithm>
#include <cstring>

#include "runtime/values/dec_work.h"
#include "runtime/values/decimal.h"

namespace {

constexpr int kMaxDigits = 30;
constexpr int64_t kExponentLimit = 1000000000;  // saturation bound of a text exponent

inline bool isBlank(WCHAR c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isDigit(WCHAR c) { return c >= '0' && c <= '9'; }

// Writes the digits (least significant first, `count` of them) as text:
// a sign, at least one integer digit, and "." before the last `scale`.
WCHAR* writeDigits(WCHAR* buffer, char* reversed, int count, int scale, bool negative)
{
    while (count < scale + 1)
        reversed[count++] = '0';
    WCHAR* p = buffer;
    if (negative)
        *p++ = '-';
    for (int i = count - 1; i >= 0; --i) {
        if (i == scale - 1)
            *p++ = '.';
        *p++ = static_cast<WCHAR>(reversed[i]);
    }
    *p = 0;
    return buffer;
}

// The number text of a mantissa and an optional exponent, read without
// copying: at most the first 31 significant positions are kept, which is
// all that rounding to 30 digits looks at.
struct DecText {
    char digits[kMaxDigits + 2];  // the significant digits, leading zeros removed
    int64_t count = 0;            // D: digits of that string
    int64_t fraction = 0;         // F: digits after the point
    int64_t trailingZeros = 0;    // zeros at the end of the digit string
    bool anyNonZero = false;
    int64_t exponent = 0;  // E, saturated

    void addDigit(WCHAR c)
    {
        if (count < static_cast<int64_t>(sizeof digits))
            digits[count] = static_cast<char>(c);
        ++count;
        if (c == '0') {
            ++trailingZeros;
        } else {
            trailingZeros = 0;
            anyNonZero = true;
        }
    }
};

bool readMantissa(const WCHAR* p, const WCHAR* end, DecText& t)
{
    bool point = false;
    bool leading = true;  // still in the integer part's leading zeros
    int64_t characters = 0;
    for (; p < end; ++p) {
        const WCHAR c = *p;
        if (c == ',')
            continue;
        ++characters;
        if (c == '.') {
            if (point)
                return false;
            point = true;
            leading = false;
        } else if (isDigit(c)) {
            if (leading && c == '0')
                continue;
            leading = false;
            if (point)
                ++t.fraction;
            // Zeros before the first significant digit only place the point.
            if (c == '0' && !t.anyNonZero)
                continue;
            t.addDigit(c);
        } else {
            return false;
        }
    }
    return characters > 0 && !(point && characters == 1);
}

bool readExponent(const WCHAR* p, const WCHAR* end, DecText& t)
{
    if (p == end)
        return false;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int64_t e = 0;
    for (; p < end; ++p) {
        if (!isDigit(*p))
            return false;
        e = std::min(e * 10 + (*p - '0'), kExponentLimit);
    }
    t.exponent = negative ? -e : e;
    return true;
}

bool parseDecimal(const WCHAR* text, ShDecimal& out)
{
    const WCHAR* p = text;
    while (isBlank(*p))
        ++p;
    if (!*p)
        return false;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
        while (isBlank(*p))
            ++p;
        if (!*p)
            return false;
    }
    const WCHAR* end = p;
    while (*end)
        ++end;
    while (end > p && isBlank(end[-1]))
        --end;
    if (std::find_if(p, end, isBlank) != end)
        return false;
    const WCHAR* e = std::find_if(p, end, [](WCHAR c) { return c == 'e' || c == 'E'; });
    const bool hasExponent = e != end;
    DecText t;
    if (!readMantissa(p, e, t))
        return false;
    if (hasExponent && !readExponent(e + 1, end, t))
        return false;

    // Trailing fraction zeros beyond 30 digits carry nothing.
    if (t.count > kMaxDigits && t.fraction > 0) {
        const int64_t drop = std::min({t.trailingZeros, t.count - kMaxDigits, t.fraction});
        t.count -= drop;
        t.fraction -= drop;
    }
    int64_t scale = t.fraction - t.exponent;
    if (!t.anyNonZero) {  // zero keeps its fraction digits
        out.scale = static_cast<uint8_t>(std::clamp<int64_t>(scale, 0, kMaxDigits));
        return true;
    }
    const int64_t integerDigits = t.exponent + t.count - t.fraction;
    if (integerDigits > kMaxDigits) {
        out.flags = SHDEC_NULL;
        return true;
    }
    if (integerDigits < -kMaxDigits) {
        out.flags = SHDEC_UNDERFLOW;
        return true;
    }

    // Keep at most 30 digits and at most 30 fraction digits, rounding half
    // up on the first digit dropped.
    int64_t keep = t.count;
    const int64_t drop = std::max<int64_t>({t.count - kMaxDigits, scale - kMaxDigits, 0});
    if (drop > 0) {
        keep = t.count - drop;
        scale -= drop;
        const bool roundUp = keep >= 0 && t.digits[keep] >= '5';
        if (keep < 0)
            keep = 0;
        if (roundUp) {
            int64_t i = keep - 1;
            for (; i >= 0 && t.digits[i] == '9'; --i)
                t.digits[i] = '0';
            if (i >= 0) {
                ++t.digits[i];
            } else if (keep == 0) {
                t.digits[0] = '1';
                keep = 1;
            } else {  // all nines: 1 and zeros, one place further left
                t.digits[0] = '1';
                --scale;
            }
        }
    }
    ShDecWork v{};
    bool nonZero = false;
    for (int64_t i = 0; i < keep; i += 9) {
        const int group = static_cast<int>(std::min<int64_t>(9, keep - i));
        uint32_t value = 0;
        for (int j = 0; j < group; ++j)
            value = value * 10 + static_cast<uint32_t>(t.digits[i + j] - '0');
        decMulSmall(v.w, kDecPow10[group]);
        decAddSmall(v.w, value);
        nonZero |= value != 0;
    }
    if (!nonZero) {  // every significant digit lay beyond the 30th fraction place
        out.flags = SHDEC_UNDERFLOW;
        return true;
    }
    if (decDigitCount(v) - scale > kMaxDigits) {  // rounded up past thirty nines
        out.flags = SHDEC_NULL;
        return true;
    }
    if (scale < 0) {
        decMulPow10(v, static_cast<int>(-scale));
        scale = 0;
    }
    v.scale = static_cast<int16_t>(scale);
    v.sign = negative ? 1 : 0;
    decStore(v, &out, true);
    return true;
}

int bcdCode(WCHAR c) { return c == '.' ? 10 : c == '-' ? 13 : c - '0'; }

WCHAR bcdCharacter(int code)
{
    if (code <= 9)
        return static_cast<WCHAR>('0' + code);
    return code == 10 ? u'.' : code == 13 ? u'-' : 0;
}

}  // namespace

WCHAR* shDecToAscii(WCHAR* buffer, const ShDecimal* a)
{
    if (!buffer || !a)
        return nullptr;
    ShDecWork v = decLoad(*a);
    char reversed[64];
    int count = 0;
    while (!decIsZero(v)) {
        uint32_t group = decDivSmallPow10(v.w, 9);
        const bool last = decIsZero(v);
        for (int i = 0; i < 9 && (!last || group); ++i) {
            reversed[count++] = static_cast<char>('0' + group % 10);
            group /= 10;
        }
    }
    return writeDigits(buffer, reversed, count, v.scale, count > 0 && (a->flags & SHDEC_NEGATIVE));
}

ShDecimal* shAsciiToDec(ShDecimal* out, const WCHAR* text)
{
    if (!out || !text)
        return nullptr;
    std::memset(out, 0, sizeof *out);
    if (!parseDecimal(text, *out)) {
        std::memset(out, 0, sizeof *out);
        return nullptr;
    }
    return out;
}

ShDecimal* shAsciiToDecRnd(ShDecimal* out, const WCHAR* text, int16_t n)
{
    if (!shAsciiToDec(out, text))
        return nullptr;
    decRescale(out, out, n, true);
    return out;
}

void shDecToBCD(uint8_t* buffer, int32_t* count, const ShDecimal* a)
{
    WCHAR text[SHDEC_TEXT_SIZE];
    shDecToAscii(text, a);
    int length = 0;
    while (text[length])
        ++length;
    *count = (length + 1) / 2;
    int i = 0;
    uint8_t* out = buffer;
    if (length % 2) {
        *out++ = static_cast<uint8_t>(0xC0 | bcdCode(text[0]));
        i = 1;
    }
    for (; i < length; i += 2)
        *out++ = static_cast<uint8_t>((bcdCode(text[i]) << 4) | bcdCode(text[i + 1]));
}

// Codes that shDecToBCD never writes (11, 14, 15, and 12 anywhere but a
// leading high nibble) and more than 35 bytes make the input not a number.
ShDecimal* shBCDToDec(const uint8_t* bytes, int32_t count, ShDecimal* out)
{
    if (!out)
        return nullptr;
    std::memset(out, 0, sizeof *out);
    if (!bytes || count < 0 || count > 35)
        return nullptr;
    WCHAR text[2 * 35 + 1];
    int length = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int high = bytes[i] >> 4;
        const int low = bytes[i] & 0x0F;
        if (!(high == 12 && i == 0)) {
            if (!(text[length++] = bcdCharacter(high)))
                return nullptr;
        }
        if (!(text[length++] = bcdCharacter(low)))
            return nullptr;
    }
    text[length] = 0;
    return shAsciiToDec(out, text);
}

WCHAR* shLegacyDecToAscii(WCHAR* buffer, const ShLegacyDecimal* old)
{
    if (!buffer || !old || old->scale < 0 || old->scale > 28)
        return nullptr;
    uint16_t words[5];
    std::memcpy(words, old->magnitude, sizeof words);
    char reversed[40];
    int count = 0;
    for (;;) {
        bool nonZero = false;
        uint32_t rem = 0;
        for (int i = 4; i >= 0; --i) {
            const uint32_t cur = (rem << 16) | words[i];
            words[i] = static_cast<uint16_t>(cur / 10);
            rem = cur % 10;
            nonZero |= words[i] != 0;
        }
        reversed[count++] = static_cast<char>('0' + rem);
        if (!nonZero)
            break;
    }
    const bool zero = count == 1 && reversed[0] == '0';
    return writeDigits(buffer, reversed, zero ? 0 : count, old->scale, !zero && (old->flags & 1));
}
