/*
 * Carries out arithmetic, comparison and number conversion on ShDecimal records. Division,
 * remainder, powers and ordering unpack their operands with decLoad into the wide ShDecWork form,
 * compute there and, where the result is a decimal, pack it with decStore; addition and
 * multiplication hand nonzero operands to the dec_wide routines. Zero operands are settled before
 * any of that. Overflow, underflow and undefined results are reported as flags inside the output
 * record, while a null return only means a null pointer argument. Since an output may be the same
 * record as an input, operands are read or copied before the output is cleared.
 */
#include "runtime/values/decimal.h"

#include <cmath>
#include <cstring>

#include "runtime/values/dec_wide.h"
#include "runtime/values/dec_work.h"

namespace {

// Thirty nines stay below 2^112 (about 5.19 * 10^33), so any 30-digit magnitude fits the record.
// The same number bounds the log10 range tests of shExpDec and shDoubleToDec.
constexpr int kMaxDigits = 30;

// A zero whose sign bit is set counts as not negative.
inline bool isNegative(const ShDecimal& a)
{
    return (a.flags & SHDEC_NEGATIVE) && !decMagIsZero(a);
}

// Spreads the 64 bits over words 0 to 3, so 65541 becomes 5 in word 0 and 1 in word 1. Words 4 to
// 6 and the scale stay zero from the memset, and zero never gets the sign bit.
void setFromUnsigned(ShDecimal* out, uint64_t magnitude, bool negative)
{
    std::memset(out, 0, sizeof *out);
    for (int i = 0; i < 4; ++i)
        out->magnitude[i] = static_cast<uint16_t>(magnitude >> (16 * i));
    if (negative && magnitude != 0)
        out->flags = SHDEC_NEGATIVE;
}

ShDecimal one()
{
    ShDecimal v{};
    v.magnitude[0] = 1;
    return v;
}

// 10^k in double precision by repeated squaring (1 / 10^|k| for negative k).
double pow10Double(int k)
{
    unsigned n = static_cast<unsigned>(k < 0 ? -k : k);
    double result = 1.0;
    double base = 10.0;
    while (n) {
        if (n & 1)
            result *= base;
        base *= base;
        n >>= 1;
    }
    return k < 0 ? 1.0 / result : result;
}

// The value rounded half up to an integer, when it fits in `bits` bits
// (signed or unsigned); false otherwise.
bool toInteger(const ShDecimal& a, int bits, bool isSigned, int64_t& value)
{
    // Works on a copy, so the caller's record keeps its fraction; 2.5 is tested as 3.
    ShDecimal r = a;
    if (r.scale & 0x1F)
        decRescale(&a, &r, 0, true);
    // A bit in words 4 to 6 means at least 2^64, too large for every target width. Checking them
    // first lets the rest work on one 64-bit value.
    for (int i = 4; i < 7; ++i)
        if (r.magnitude[i])
            return false;
    uint64_t m = 0;
    for (int i = 3; i >= 0; --i)
        m = (m << 16) | r.magnitude[i];
    // The width is tested first because shifting a 64-bit value by 64 is undefined.
    if (bits < 64 && (m >> bits) != 0)
        return false;
    const bool negative = (r.flags & SHDEC_NEGATIVE) && m != 0;
    if (!isSigned) {
        // The result travels in an int64_t, so a 64-bit unsigned value must also leave the top bit
        // clear.
        if (negative || (bits == 64 && (m >> 63)))
            return false;
        value = static_cast<int64_t>(m);
        return true;
    }
    // The negative side reaches one further than the positive: with 16 bits the limit is 32768, so
    // -32768 passes and 32768 fails.
    const uint64_t limit = 1ULL << (bits - 1);
    if (m > limit || (m == limit && !negative))
        return false;
    // Negating in unsigned arithmetic keeps the smallest 64-bit value, whose magnitude is 2^63,
    // free of signed overflow.
    value = negative ? static_cast<int64_t>(0 - m) : static_cast<int64_t>(m);
    return true;
}

// Shared body of the shDecTo... integer conversions. A zero result can mean either zero or out of
// range; callers that must tell them apart use the checked forms.
template <typename T>
T* toIntegerOrZero(T* out, const ShDecimal* a, int bits, bool isSigned)
{
    if (!out || !a)
        return nullptr;
    int64_t v = 0;
    *out = toInteger(*a, bits, isSigned, v) ? static_cast<T>(v) : T(0);
    return out;
}

// |a| as a 64-bit integer rounded half up; 0 when it does not fit.
int64_t roundedInt64(const ShDecimal& a)
{
    int64_t v = 0;
    return toInteger(a, 64, true, v) ? v : 0;
}

// The scale test keeps 1.2 from passing because it rounds to 1. A one stored with fraction digits,
// such as 10 with scale 1, also fails and takes the general path of shExpDec.
bool isExactlyOne(const ShDecimal& a) { return (a.scale & 0x1F) == 0 && roundedInt64(a) == 1; }

// Brings the operand of the smaller scale to the larger one.
void alignScales(ShDecWork& x, ShDecWork& y)
{
    // For 1.5 and 0.25, 15 with scale 1 becomes 150 with scale 2, and the magnitudes 150 and 25
    // can then be compared or divided as integers.
    if (x.scale < y.scale) {
        decMulPow10(x, y.scale - x.scale);
        x.scale = y.scale;
    } else if (y.scale < x.scale) {
        decMulPow10(y, x.scale - y.scale);
        y.scale = x.scale;
    }
}

// Division and remainder with a zero operand: zero, marked division by zero
// (b zero) or indeterminate (both zero).  False when neither is zero.
bool zeroOperand(ShDecimal* out, const ShDecimal& a, const ShDecimal& b)
{
    // Both tests are made before the memset, which would wipe an operand that shares the output
    // record.
    const bool aZero = decMagIsZero(a);
    const bool bZero = decMagIsZero(b);
    if (!aZero && !bZero)
        return false;
    std::memset(out, 0, sizeof *out);
    out->flags = aZero ? (bZero ? SHDEC_INDETERMINATE : 0) : SHDEC_DIVBYZERO;
    return true;
}

}  // namespace

ShDecimal* shAbsDec(ShDecimal* out, const ShDecimal* a)
{
    if (!out || !a)
        return nullptr;
    *out = *a;
    // A zero is copied with its flags unchanged.
    if (!decMagIsZero(*out))
        out->flags &= static_cast<uint8_t>(~SHDEC_NEGATIVE);
    return out;
}

ShDecimal* shNegateDec(ShDecimal* out, const ShDecimal* a)
{
    if (!out || !a)
        return nullptr;
    *out = *a;
    if (!decMagIsZero(*out))
        out->flags ^= SHDEC_NEGATIVE;
    return out;
}

ShDecimal* shAddDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b)
{
    if (!out || !a || !b)
        return nullptr;
    // With one operand zero the other is copied whole, scale and flags included, so 0.00 + 5 gives
    // 5 with scale 0. When both are zero the result is a copy of b.
    if (decMagIsZero(*a)) {
        *out = *b;
        return out;
    }
    if (decMagIsZero(*b)) {
        *out = *a;
        return out;
    }
    decWideAdd(out, *a, *b);
    return out;
}

ShDecimal* shSubDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b)
{
    if (!out || !a || !b)
        return nullptr;
    // The sign is flipped in a copy, so the caller's b stays as it was.
    ShDecimal negated = *b;
    negated.flags ^= SHDEC_NEGATIVE;
    return shAddDec(out, a, &negated);
}

ShDecimal* shMultDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b)
{
    if (!out || !a || !b)
        return nullptr;
    // A zero product is a plain zero with scale 0 and no flags, whatever the operands carried.
    if (decMagIsZero(*a) || decMagIsZero(*b)) {
        std::memset(out, 0, sizeof *out);
        return out;
    }
    decWideMultiply(out, *a, *b);
    return out;
}

ShDecimal* shDivDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b)
{
    if (!out || !a || !b)
        return nullptr;
    if (zeroOperand(out, *a, *b))
        return out;
    // Both operands are unpacked before decStore writes the output, so out may be a or b.
    ShDecWork x = decLoad(*a);
    decDivide(x, decLoad(*b));
    decStore(x, out, false);
    return out;
}

// The exact remainder a - trunc(a / b) * b: both sides at the larger scale,
// then the remainder of the integer division, with the sign of a.
ShDecimal* shModDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b)
{
    if (!out || !a || !b)
        return nullptr;
    if (zeroOperand(out, *a, *b))
        return out;
    ShDecWork x = decLoad(*a);
    ShDecWork y = decLoad(*b);
    alignScales(x, y);
    uint32_t q[DEC_WORDS];
    // The remainder replaces x's words while x keeps its scale and sign; the quotient is not used.
    // For -7.5 and 2 the aligned magnitudes are 75 and 20, the remainder is 15, and the result is
    // -1.5.
    decLongDiv(x.w, y.w, q, x.w);
    decStore(x, out, false);
    return out;
}

ShDecimal* shExpDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b)
{
    if (!out || !a || !b)
        return nullptr;
    // Both operands are copied because the output is cleared next and may be one of them.
    const ShDecimal base = *a;
    const ShDecimal exponent = *b;
    std::memset(out, 0, sizeof *out);
    const bool negativeBase = isNegative(base);
    const bool integerExponent = (exponent.scale & 0x1F) == 0;
    // A negative base has no real power for a general fraction. The test looks at the stored
    // scale, so an exponent of 2.0 held as 20 with scale 1 is refused too.
    if (negativeBase && !integerExponent) {
        out->flags = SHDEC_INDETERMINATE;
        return out;
    }
    // This comes before the test for a zero base, so zero to the power zero gives 1.
    if (decMagIsZero(exponent) || isExactlyOne(base)) {
        *out = one();
        return out;
    }
    if (decMagIsZero(base))
        return out;
    if (isExactlyOne(exponent)) {
        *out = base;
        return out;
    }
    double x = 0, y = 0;
    shDecToDouble(&x, &base);
    shDecToDouble(&y, &exponent);
    // The decimal logarithm of the result gives its size before any multiplication. For 2 to the
    // 100 it is about 30.1, which is over the limit and gives the null flag; for 2 to the -100 it
    // is about -30.1 and gives underflow.
    const double p = std::log10(std::fabs(x)) * y;
    if (p < -kMaxDigits) {
        out->flags = SHDEC_UNDERFLOW;
        return out;
    }
    if (p >= kMaxDigits) {
        out->flags = SHDEC_NULL;
        return out;
    }
    // The exact path multiplies by the bits of the exponent's integer value;
    // a fraction, a base of 2^32 or more or an exponent of 2^32 or more
    // (a base very close to 1) take the floating path.
    ShDecWork e = decLoad(exponent);
    // A 112-bit magnitude reaches no further than word 3, so these three words are all that can
    // lie above 32 bits.
    const bool smallExponent = e.w[1] == 0 && e.w[2] == 0 && e.w[3] == 0;
    if (!integerExponent || roundedInt64(base) >= (int64_t{1} << 32) || !smallExponent) {
        const double power = std::pow(10.0, p);
        shDoubleToDec(out, &power);
    } else {
        ShDecWork w = decLoad(base);
        // Powers are computed on the magnitude; the sign is put back at the end for odd exponents.
        w.sign = 0;
        ShDecWork r{};
        r.w[0] = 1;
        const uint32_t bits = e.w[0];
        // Squares w once per exponent bit and multiplies it into r where the bit is set: for 5,
        // binary 101, r collects the base and its fourth power. The mask has 64 bits because a
        // 32-bit one would wrap to zero after bit 31 and the loop would never end.
        for (uint64_t mask = 1; mask <= bits; mask <<= 1) {
            if (bits & mask) {
                decMulMag(r.w, r.w, w.w);
                r.scale = static_cast<int16_t>(r.scale + w.scale);
                // Normalizing with a limit of 30 digits after each product keeps the next one in
                // range: two 30-digit magnitudes give at most 60 digits, which 224 bits can hold.
                decNormalize(r, kMaxDigits);
            }
            // The square is skipped after the highest set bit, as no later step would use it.
            if ((mask << 1) <= bits) {
                decMulMag(w.w, w.w, w.w);
                w.scale = static_cast<int16_t>(w.scale * 2);
                decNormalize(w, kMaxDigits);
            }
        }
        if (exponent.flags & SHDEC_NEGATIVE) {
            if (decIsZero(r)) {  // 1 / (a power rounded away): too large to hold
                out->flags = SHDEC_NULL;
                return out;
            }
            // A negative exponent is the reciprocal of the positive power: 2 to the -3 first gives
            // 8, then 1 / 8 = 0.125.
            ShDecWork q{};
            q.w[0] = 1;
            decDivide(q, r);
            r = q;
        }
        decStore(r, out, false);
    }
    // A negative base only gets here with an exponent of scale 0, so the lowest magnitude bit
    // tells odd from even. The zero test avoids a negative zero.
    if (negativeBase && (exponent.magnitude[0] & 1) && !decMagIsZero(*out))
        out->flags |= SHDEC_NEGATIVE;
    return out;
}

ShDecimal* shRoundDec(ShDecimal* out, const ShDecimal* a, int16_t n)
{
    if (!out || !a)
        return nullptr;
    decRescale(a, out, n, true);
    return out;
}

ShDecimal* shTruncDec(ShDecimal* out, const ShDecimal* a, int16_t n)
{
    if (!out || !a)
        return nullptr;
    decRescale(a, out, n, false);
    return out;
}

// Answers -1, 0 or 1 by value, so 1.0 equals 1. Of the flags only the sign is read; null and error
// marks play no part. A null pointer also gives 0, the same answer as equality.
int16_t shCompareDec(const ShDecimal* a, const ShDecimal* b)
{
    if (!a || !b)
        return 0;
    const int ca = decMagIsZero(*a) ? 0 : isNegative(*a) ? -1 : 1;
    const int cb = decMagIsZero(*b) ? 0 : isNegative(*b) ? -1 : 1;
    if (ca != cb)
        return ca < cb ? -1 : 1;
    if (ca == 0)
        return 0;
    ShDecWork x = decLoad(*a);
    ShDecWork y = decLoad(*b);
    // Digits minus scale is the place of the leading digit: 3 for 123.4 and -1 for 0.05. When the
    // places differ the order is known without scaling. For two negatives the longer one is
    // smaller, hence the factor ca.
    const int ix = decDigitCount(x) - x.scale;
    const int iy = decDigitCount(y) - y.scale;
    if (ix != iy)
        return static_cast<int16_t>(ix > iy ? ca : -ca);
    alignScales(x, y);
    return static_cast<int16_t>(decCompareMag(x.w, y.w) * ca);
}

// On a tie this returns b and shMinDec returns a, which matters when equal values have different
// scales.
ShDecimal* shMaxDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b)
{
    if (!out || !a || !b)
        return nullptr;
    *out = shCompareDec(a, b) == 1 ? *a : *b;
    return out;
}

ShDecimal* shMinDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b)
{
    if (!out || !a || !b)
        return nullptr;
    *out = shCompareDec(a, b) == 1 ? *b : *a;
    return out;
}

// Moves the decimal point without touching the magnitude, so the value changes: 12345 with n = 2
// becomes 123.45. An n outside 0 to 30 is ignored. The pointer must not be null.
void shSetDecFractions(ShDecimal* a, int16_t n)
{
    if (n >= 0 && n <= kMaxDigits)
        a->scale = static_cast<uint8_t>(n);
}

// Zero refuses the sign and answers 0, whatever the flag asked for.
BOOL shSetDecNegative(ShDecimal* a, BOOL flag)
{
    if (decMagIsZero(*a))
        return 0;
    a->flags = static_cast<uint8_t>((a->flags & ~SHDEC_NEGATIVE) | (flag ? SHDEC_NEGATIVE : 0));
    return flag;
}

// Only the flag bit changes; magnitude and scale remain, so clearing it brings the former value
// back.
void shSetDecNull(ShDecimal* a, BOOL flag)
{
    a->flags = static_cast<uint8_t>((a->flags & ~SHDEC_NULL) | (flag ? SHDEC_NULL : 0));
}

const ShDecimal* shDecMaxValue()
{
    // Built once, on the first call, as 10^30 - 1, which is thirty nines. All callers share this
    // record and must not free it.
    static const ShDecimal maxValue = [] {
        ShDecWork v{};
        v.w[0] = 1;
        decMulPow10(v, kMaxDigits);
        uint32_t oneWord[DEC_WORDS] = {1};
        decSubMag(v.w, oneWord);
        ShDecimal d{};
        decStore(v, &d, true);
        return d;
    }();
    return &maxValue;
}

// Signed types pass through shLonglongToDec, which splits off the sign; unsigned ones go straight
// to the magnitude.
ShDecimal* shIntToDec(ShDecimal* out, int16_t value) { return shLongToDec(out, value); }

ShDecimal* shUintToDec(ShDecimal* out, uint16_t value) { return shUlongToDec(out, value); }

ShDecimal* shByteToDec(ShDecimal* out, uint8_t value) { return shUlongToDec(out, value); }

ShDecimal* shLongToDec(ShDecimal* out, int32_t value)
{
    const int64_t wide = value;
    return shLonglongToDec(out, &wide);
}

ShDecimal* shUlongToDec(ShDecimal* out, uint32_t value)
{
    if (!out)
        return nullptr;
    setFromUnsigned(out, value, false);
    return out;
}

ShDecimal* shLonglongToDec(ShDecimal* out, const int64_t* value)
{
    if (!out || !value)
        return nullptr;
    // The subtraction is unsigned because negating the smallest int64_t would overflow; its
    // magnitude becomes 2^63.
    const uint64_t magnitude =
        *value < 0 ? 0 - static_cast<uint64_t>(*value) : static_cast<uint64_t>(*value);
    setFromUnsigned(out, magnitude, *value < 0);
    return out;
}

ShDecimal* shFloatToDec(ShDecimal* out, const float* value)
{
    if (!out || !value)
        return nullptr;
    // Widening is exact, so the float's own binary error shows in the digits: 0.1f arrives as
    // about 0.1000000015.
    const double wide = *value;
    return shDoubleToDec(out, &wide);
}

// 18 significant digits of the double, cut toward zero, then the 30-digit rule.
ShDecimal* shDoubleToDec(ShDecimal* out, const double* value)
{
    if (!out || !value)
        return nullptr;
    std::memset(out, 0, sizeof *out);
    double x = *value;
    if (x == 0)
        return out;
    if (std::isnan(x)) {  // no number: the null result
        out->flags = SHDEC_NULL;
        return out;
    }
    const bool negative = x < 0;
    x = std::fabs(x);
    const double d = std::log10(x);
    if (d < -kMaxDigits) {
        out->flags = SHDEC_UNDERFLOW;
        return out;
    }
    // Infinity is caught here too, since its logarithm is infinite.
    if (d >= kMaxDigits) {
        out->flags = SHDEC_NULL;
        return out;
    }
    // Scales x so that its integer part holds about 18 digits. For 123.45, f is 3 and g is -15,
    // giving 123450000000000000 with scale 15. An exact power of ten such as 100 gives 10^18,
    // which still fits 64 bits.
    const int f = static_cast<int>(std::ceil(d));
    const int g = f - 18;
    double h = x;
    if (f <= 17)
        h = x * pow10Double(-g);
    else if (f >= 19)
        h = x / pow10Double(g);
    const uint64_t digits = static_cast<uint64_t>(h);
    ShDecWork v{};
    v.w[0] = static_cast<uint32_t>(digits);
    v.w[1] = static_cast<uint32_t>(digits >> 32);
    v.sign = negative ? 1 : 0;
    // A negative g becomes fraction digits. Otherwise the digits were divided by 10^g, and the
    // magnitude is multiplied back at scale 0.
    if (g < 0)
        v.scale = static_cast<int16_t>(-g);
    else
        decMulPow10(v, g);
    decStore(v, out, false);
    return out;
}

int16_t* shDecToInt(int16_t* out, const ShDecimal* a) { return toIntegerOrZero(out, a, 16, true); }
uint16_t* shDecToUint(uint16_t* out, const ShDecimal* a)
{
    return toIntegerOrZero(out, a, 16, false);
}
uint8_t* shDecToByte(uint8_t* out, const ShDecimal* a) { return toIntegerOrZero(out, a, 8, false); }
int32_t* shDecToLong(int32_t* out, const ShDecimal* a) { return toIntegerOrZero(out, a, 32, true); }
uint32_t* shDecToUlong(uint32_t* out, const ShDecimal* a)
{
    return toIntegerOrZero(out, a, 32, false);
}
int64_t* shDecToLonglong(int64_t* out, const ShDecimal* a)
{
    return toIntegerOrZero(out, a, 64, true);
}

// Unlike shDecToLonglong, tells an out-of-range value from a real zero, and leaves out unchanged
// on failure.
bool decToInt64Checked(const ShDecimal& a, int64_t& out)
{
    int64_t v = 0;
    if (!toInteger(a, 64, true, v))
        return false;
    out = v;
    return true;
}

bool decToInt32Checked(const ShDecimal& a, int32_t& out)
{
    int64_t v = 0;
    if (!toInteger(a, 32, true, v))
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

double* shDecToDouble(double* out, const ShDecimal* a)
{
    if (!out || !a)
        return nullptr;
    // Adds up the words from the most significant down. A double holds 53 bits, so longer
    // magnitudes are rounded.
    double sum = 0;
    for (int i = 6; i >= 0; --i)
        sum = sum * 65536.0 + a->magnitude[i];
    // Zero skips the sign step and so comes out as positive zero.
    if (sum != 0) {
        const int scale = a->scale & 0x1F;
        if (scale > 0)
            sum /= pow10Double(scale);
        if (a->flags & SHDEC_NEGATIVE)
            sum = -sum;
    }
    *out = sum;
    return out;
}

float* shDecToFloat(float* out, const ShDecimal* a)
{
    if (!out || !a)
        return nullptr;
    double wide = 0;
    // The largest magnitude, just under 2^112, is within float range, so narrowing loses only
    // precision.
    shDecToDouble(&wide, a);
    *out = static_cast<float>(wide);
    return out;
}
