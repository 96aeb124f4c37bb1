#include "runtime/values/dec_wide.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 DecU128;  // GCC and Clang both have it

struct DecWide {
    uint64_t l[4];  // limb 0 least significant
    int scale;      // 0 to 62
    unsigned sign;  // 0 or 1
};

// The 112-bit magnitude of a stored decimal (words 0 to 6, least
// significant first, in the machine's little-endian order).
inline DecU128 loadMagnitude(const ShDecimal& a)
{
    uint64_t lo, hi;
    std::memcpy(&lo, &a, 8);
    std::memcpy(&hi, reinterpret_cast<const unsigned char*>(&a) + 8, 8);  // with flags and scale
    return (static_cast<DecU128>(hi & 0xFFFFFFFFFFFFu) << 64) | lo;
}

constexpr int kMaxDigits = 30;
constexpr int kWidePowers = 78;  // 10^77 is the largest power below 2^256

struct WidePow10Table {
    uint64_t p[kWidePowers][4];
};

constexpr WidePow10Table makeWidePow10Table()
{
    WidePow10Table t{};
    t.p[0][0] = 1;
    for (int i = 1; i < kWidePowers; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            const DecU128 v = static_cast<DecU128>(t.p[i - 1][j]) * 10 + carry;
            t.p[i][j] = static_cast<uint64_t>(v);
            carry = static_cast<uint64_t>(v >> 64);
        }
    }
    return t;
}

// 10^0 to 10^77 as 256-bit values.
constexpr WidePow10Table kWidePow10 = makeWidePow10Table();

// The constants that divide by 10^k without a divide instruction:
// - d, shift, recip: one step of long division, <hi, lo> by a one-limb
//   divisor, with a precomputed reciprocal (a multiplication and a
//   correction);
// - m, mShift: floor(n / 10^k) = (n * m) >> mShift for every n below 2^112
//   (a stored magnitude), with m = floor(2^mShift / 10^k) + 1 and mShift =
//   112 + the bit length of 10^k: the product is exact and needs no
//   correction.
struct Pow10Divisor {
    uint64_t d;  // 10^k shifted left until its top bit is set
    int shift;
    uint64_t recip;  // floor((2^128 - 1) / d) - 2^64
    DecU128 m;
    int mShift;
};

struct Pow10Divisors {
    Pow10Divisor by[20];  // 10^1 to 10^19 (entry 0 unused)
};

constexpr Pow10Divisors makePow10Divisors()
{
    Pow10Divisors t{};
    uint64_t p = 1;
    for (int k = 1; k < 20; ++k) {
        p *= 10;
        Pow10Divisor& c = t.by[k];
        c.shift = std::countl_zero(p);
        c.d = p << c.shift;
        c.recip = static_cast<uint64_t>(~DecU128{0} / c.d - (DecU128{1} << 64));
        c.mShift = 112 + 64 - c.shift;
        // 2^mShift / p, limb by limb from the top (2^mShift has three limbs).
        uint64_t num[3] = {};
        num[c.mShift / 64] = uint64_t{1} << (c.mShift % 64);
        DecU128 q = 0;
        DecU128 rem = 0;
        for (int i = 2; i >= 0; --i) {
            const DecU128 cur = (rem << 64) | num[i];
            q = (q << 64) | (cur / p);
            rem = cur % p;
        }
        c.m = q + 1;
    }
    return t;
}

constexpr Pow10Divisors kDivisors = makePow10Divisors();

// <hi, lo> / d for a normalised d and hi < d: answers the quotient, and the
// remainder in rem.
inline uint64_t divStep(uint64_t hi, uint64_t lo, const Pow10Divisor& c, uint64_t& rem)
{
    DecU128 q = static_cast<DecU128>(c.recip) * hi;
    q += (static_cast<DecU128>(hi) << 64) | lo;
    uint64_t q1 = static_cast<uint64_t>(q >> 64) + 1;
    const uint64_t q0 = static_cast<uint64_t>(q);
    uint64_t r = lo - q1 * c.d;
    if (r > q0) {
        --q1;
        r += c.d;
    }
    if (r >= c.d) [[unlikely]] {
        ++q1;
        r -= c.d;
    }
    rem = r;
    return q1;
}

inline int usedLimbs(const uint64_t* a)
{
    int n = 4;
    while (n > 0 && a[n - 1] == 0)
        --n;
    return n;
}

// a /= 10^k (k 1 to 19) over the used limbs, answering the remainder.
uint64_t divLimbsPow10(uint64_t* a, int k)
{
    const Pow10Divisor& c = kDivisors.by[k];
    const int n = usedLimbs(a);
    if (n == 0)
        return 0;
    const int sh = c.shift;
    uint64_t r = sh ? a[n - 1] >> (64 - sh) : 0;
    for (int i = n - 1; i >= 0; --i) {
        uint64_t lo = a[i] << sh;
        if (sh && i > 0)
            lo |= a[i - 1] >> (64 - sh);
        a[i] = divStep(r, lo, c, r);
    }
    return r >> sh;
}

inline int wideDigitCount(const uint64_t* a)
{
    const int n = usedLimbs(a);
    if (n == 0)
        return 0;
    const int bits = 64 * (n - 1) + (64 - std::countl_zero(a[n - 1]));
    // 2^(bits-1) <= m < 2^bits: the digit count is that of one of the two
    // bounds.  log10(2) in 32-bit fixed point is exact enough for 256 bits.
    constexpr uint64_t kLog10Of2 = 1292913986;
    const int low = static_cast<int>((bits - 1) * kLog10Of2 >> 32) + 1;
    const int high = static_cast<int>(bits * kLog10Of2 >> 32) + 1;
    if (low == high || low >= kWidePowers)
        return low;
    // m >= 10^low?
    const uint64_t* p = kWidePow10.p[low];
    for (int i = 3; i >= 0; --i)
        if (a[i] != p[i])
            return a[i] > p[i] ? high : low;
    return high;
}

// The value divided by 10^k (k at least 1), rounded half up; the caller
// knows the quotient fits in 128 bits.
DecU128 divPow10Rounded(const uint64_t* value, int k)
{
    uint64_t a[4];
    std::memcpy(a, value, sizeof a);
    while (k > 19) {
        divLimbsPow10(a, 19);
        k -= 19;
    }
    // The last remainder holds the highest dropped digits: they alone decide.
    const uint64_t rem = divLimbsPow10(a, k);
    DecU128 q = (static_cast<DecU128>(a[1]) << 64) | a[0];
    if (rem >= kWidePow10.p[k][0] / 2)
        ++q;
    return q;
}

inline DecU128 pow10U128(int k)
{
    return (static_cast<DecU128>(kWidePow10.p[k][1]) << 64) | kWidePow10.p[k][0];
}

constexpr DecU128 inverseMod2to128(DecU128 a)
{
    DecU128 x = a;  // correct to 3 bits for an odd a; each step doubles them
    for (int i = 0; i < 6; ++i)
        x *= 2 - a * x;
    return x;
}

struct ZeroStripStep {
    int k;
    DecU128 inverse5k;  // 5^-k modulo 2^128
    DecU128 limit;      // the largest multiple of 5^k divided by 5^k
};

constexpr ZeroStripStep makeStep(int k)
{
    DecU128 p = 1;
    for (int i = 0; i < k; ++i)
        p *= 5;
    return {k, inverseMod2to128(p), ~DecU128{0} / p};
}

// 10^16, 10^8, 10^4, 10^2, 10^1: up to 31 zeros in five tests.
constexpr ZeroStripStep kStripSteps[5] = {
    makeStep(16), makeStep(8), makeStep(4), makeStep(2), makeStep(1)};

// Whether m ends in a zero digit: even, and divisible by 5, which the sum of
// its two limbs tells since 2^64 = 1 (mod 5).
inline bool endsInZero(DecU128 m)
{
    const uint64_t lo = static_cast<uint64_t>(m);
    const uint64_t hi = static_cast<uint64_t>(m >> 64);
    return !(lo & 1) && (lo % 5 + hi % 5) % 5 == 0;
}

// Removes trailing zero digits, at most `scale` of them, and lowers the
// scale by their count.  m is divisible by 10^k when its low k bits are
// zero and m / 2^k times 5^-k (mod 2^128) is no larger than 2^128 / 5^k;
// that product is then the quotient.
void stripTrailingZeros(DecU128& m, int& scale)
{
    for (const ZeroStripStep& step : kStripSteps) {
        if (step.k > scale)
            continue;
        const uint64_t lo = static_cast<uint64_t>(m);
        const int twos = lo ? std::countr_zero(lo) : 64;
        if (twos < step.k)
            continue;
        const DecU128 q = (m >> step.k) * step.inverse5k;
        if (q > step.limit)
            continue;
        m = q;
        scale -= step.k;
    }
}

// Writes all 16 bytes at once: magnitude, flags and scale.
inline void writeRecord(ShDecimal* out, DecU128 m, unsigned flags, int scale)
{
    const uint64_t lo = static_cast<uint64_t>(m);
    const uint64_t hi = static_cast<uint64_t>(m >> 64) | static_cast<uint64_t>(flags) << 48 |
        static_cast<uint64_t>(scale) << 56;
    std::memcpy(out, &lo, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(out) + 8, &hi, 8);
}

// The full 256-bit product.
inline void wideMultiply(uint64_t* out, DecU128 a, DecU128 b)
{
    const uint64_t a0 = static_cast<uint64_t>(a), a1 = static_cast<uint64_t>(a >> 64);
    const uint64_t b0 = static_cast<uint64_t>(b), b1 = static_cast<uint64_t>(b >> 64);
    const DecU128 p00 = static_cast<DecU128>(a0) * b0;
    const DecU128 p01 = static_cast<DecU128>(a0) * b1;
    const DecU128 p10 = static_cast<DecU128>(a1) * b0;
    const DecU128 p11 = static_cast<DecU128>(a1) * b1;
    const DecU128 mid = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
    const DecU128 high = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    out[0] = static_cast<uint64_t>(p00);
    out[1] = static_cast<uint64_t>(mid);
    out[2] = static_cast<uint64_t>(high);
    out[3] = static_cast<uint64_t>(high >> 64);
}

// n / 10^k (k 1 to 19) for n below 2^112, answering the remainder.
DecU128 divideStoredByPow10(DecU128 n, int k, uint64_t& rem)
{
    const Pow10Divisor& c = kDivisors.by[k];
    uint64_t p[4];
    wideMultiply(p, n, c.m);
    const int word = c.mShift / 64;
    const int bits = c.mShift % 64;
    // The shift lies between 116 and 176: the quotient starts in limb 1 or 2.
    uint64_t lo = p[word] >> bits;
    uint64_t hi = p[word + 1] >> bits;
    if (bits) {
        lo |= p[word + 1] << (64 - bits);
        if (word == 1)
            hi |= p[3] << (64 - bits);
    }
    const DecU128 q = (static_cast<DecU128>(hi) << 64) | lo;
    rem = static_cast<uint64_t>(n) - static_cast<uint64_t>(q) * kWidePow10.p[k][0];
    return q;
}

// out = m x 10^k for k from 0 to 31.
void wideScale(uint64_t* out, DecU128 m, int k)
{
    if (k == 0) {
        out[0] = static_cast<uint64_t>(m);
        out[1] = static_cast<uint64_t>(m >> 64);
        out[2] = out[3] = 0;
        return;
    }
    wideMultiply(out, m, pow10U128(k));
}

// a += b (the sum fits).
void wideAdd(uint64_t* a, const uint64_t* b)
{
    unsigned char carry = 0;
    for (int i = 0; i < 4; ++i) {
        const DecU128 s = static_cast<DecU128>(a[i]) + b[i] + carry;
        a[i] = static_cast<uint64_t>(s);
        carry = static_cast<unsigned char>(s >> 64);
    }
}

// a -= b (b not larger).
void wideSub(uint64_t* a, const uint64_t* b)
{
    uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const DecU128 d = static_cast<DecU128>(a[i]) - b[i] - borrow;
        a[i] = static_cast<uint64_t>(d);
        borrow = static_cast<uint64_t>(d >> 64) & 1;
    }
}

// 1, 0 or -1.
int wideCompare(const uint64_t* a, const uint64_t* b)
{
    for (int i = 3; i >= 0; --i)
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    return 0;
}

// The number of fraction digits to round away so that at most 30
// significant digits stay; -1 when out is already written: zero, underflow
// (the first digit lies beyond 30 fraction places) or overflow (more than
// 30 integer digits).  Trailing zeros are stripped after rounding: dropping
// them first would drop the same digits in total and round the same way.
inline int digitsToDrop(const DecWide& v, ShDecimal* out)
{
    const int digits = wideDigitCount(v.l);
    const int scale = v.scale;
    if (digits == 0) {
        writeRecord(out, 0, 0, 0);
        return -1;
    }
    if (scale - digits >= kMaxDigits) {
        writeRecord(out, 0, SHDEC_UNDERFLOW, 0);
        return -1;
    }
    if (digits - scale > kMaxDigits) {
        writeRecord(out, 0, SHDEC_NULL, 0);
        return -1;
    }
    if (scale <= 0)
        return 0;
    if (scale < digits)
        return digits > kMaxDigits ? std::min(scale, digits - kMaxDigits) : 0;
    return scale > kMaxDigits ? scale - kMaxDigits : 0;
}

// Writes a value of at most 31 digits that needs no more rounding, with its
// trailing fraction zeros stripped.
inline void finish(DecU128 m, int scale, unsigned sign, ShDecimal* out)
{
    if (scale > 0 && endsInZero(m))
        stripTrailingZeros(m, scale);
    // Rounding up thirty nines gives a 31st integer digit.  Below 10^31, only
    // an integer can have too many.
    if (scale == 0 && m >= pow10U128(kMaxDigits)) {
        writeRecord(out, 0, SHDEC_NULL, 0);
        return;
    }
    writeRecord(out, m, sign & 1, scale);
}

// Brings the value back into out: trailing fraction zeros stripped, at most
// 30 significant digits (rounded half up), overflow and underflow flagged.
void store(const DecWide& v, ShDecimal* out)
{
    const int drop = digitsToDrop(v, out);
    if (drop < 0)
        return;
    if (drop == 0)  // at most 30 digits
        finish((static_cast<DecU128>(v.l[1]) << 64) | v.l[0], v.scale, v.sign, out);
    else
        finish(divPow10Rounded(v.l, drop), v.scale - drop, v.sign, out);
}

}  // namespace

void decWideAdd(ShDecimal* out, const ShDecimal& a, const ShDecimal& b)
{
    // x has the smaller scale and is brought to the scale of y.
    const bool aFirst = (a.scale & 0x1F) <= (b.scale & 0x1F);
    const ShDecimal& xr = aFirst ? a : b;
    const ShDecimal& yr = aFirst ? b : a;
    const int shift = (yr.scale & 0x1F) - (xr.scale & 0x1F);
    const DecU128 x = loadMagnitude(xr);
    const DecU128 y = loadMagnitude(yr);
    DecWide v{};
    wideScale(v.l, x, shift);
    const uint64_t yl[4] = {static_cast<uint64_t>(y), static_cast<uint64_t>(y >> 64), 0, 0};
    v.scale = yr.scale & 0x1F;
    const unsigned xSign = xr.flags & SHDEC_NEGATIVE;
    const unsigned ySign = yr.flags & SHDEC_NEGATIVE;
    // How the sum is formed: x + y, x - y or y - x.
    enum { Sum, XMinusY, YMinusX } form = Sum;
    v.sign = xSign;
    if (xSign == ySign) {
        wideAdd(v.l, yl);
    } else if (wideCompare(v.l, yl) >= 0) {
        wideSub(v.l, yl);
        form = XMinusY;
    } else {
        uint64_t d[4];
        std::memcpy(d, yl, sizeof d);
        wideSub(d, v.l);
        std::memcpy(v.l, d, sizeof d);
        v.sign = ySign;
        form = YMinusX;
    }
    const int drop = digitsToDrop(v, out);
    if (drop < 0)
        return;
    if (drop == 0) {
        finish((static_cast<DecU128>(v.l[1]) << 64) | v.l[0], v.scale, v.sign, out);
        return;
    }
    if (drop > shift || drop > 19) {
        finish(divPow10Rounded(v.l, drop), v.scale - drop, v.sign, out);
        return;
    }
    // x 10^shift is a multiple of 10^drop: only y needs dividing, and on
    // two limbs instead of the four of the sum.
    uint64_t ry;
    const DecU128 qy = divideStoredByPow10(y, drop, ry);
    const DecU128 qx = x * pow10U128(shift - drop);
    const uint64_t unit = kWidePow10.p[drop][0];
    DecU128 q;
    uint64_t rem = ry;
    if (form == Sum) {
        q = qx + qy;
    } else if (form == YMinusX) {
        q = qy - qx;
    } else if (ry == 0) {
        q = qx - qy;
    } else {  // borrow one unit from the quotient
        q = qx - qy - 1;
        rem = unit - ry;
    }
    if (rem >= unit / 2)
        ++q;
    finish(q, v.scale - drop, v.sign, out);
}

void decWideMultiply(ShDecimal* out, const ShDecimal& a, const ShDecimal& b)
{
    DecWide x{};
    wideMultiply(x.l, loadMagnitude(a), loadMagnitude(b));
    x.scale = (a.scale & 0x1F) + (b.scale & 0x1F);
    x.sign = (a.flags ^ b.flags) & SHDEC_NEGATIVE;
    store(x, out);
}
