#include "runtime/values/dec_work.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace {

constexpr int kMaxDigits = 30;
constexpr int kPowers = 61;

struct Pow10Table {
    uint32_t p[kPowers][DEC_WORDS];
};

constexpr Pow10Table makePow10Table()
{
    Pow10Table t{};
    t.p[0][0] = 1;
    for (int i = 1; i < kPowers; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < DEC_WORDS; ++j) {
            const uint64_t v = static_cast<uint64_t>(t.p[i - 1][j]) * 10 + carry;
            t.p[i][j] = static_cast<uint32_t>(v);
            carry = v >> 32;
        }
    }
    return t;
}

// 10^0 to 10^60 as 224-bit values.
constexpr Pow10Table kPow10Wide = makePow10Table();

inline int usedWords(const uint32_t* a)
{
    int n = DEC_WORDS;
    while (n > 0 && a[n - 1] == 0)
        --n;
    return n;
}

// a /= d over the used words, answering the remainder.  With a constant
// divisor (std::integral_constant) the compiler multiplies instead of divides.
template <typename Divisor>
inline uint32_t divideWords(uint32_t* a, Divisor d)
{
    uint64_t rem = 0;
    for (int i = usedWords(a) - 1; i >= 0; --i) {
        const uint64_t cur = (rem << 32) | a[i];
        a[i] = static_cast<uint32_t>(cur / d);
        rem = cur % d;
    }
    return static_cast<uint32_t>(rem);
}

template <uint32_t D>
uint32_t divConst(uint32_t* a)
{
    return divideWords(a, std::integral_constant<uint64_t, D>{});
}

struct WordMods {
    uint64_t m[DEC_WORDS];
};

constexpr WordMods makeWordMods()
{
    WordMods t{};
    t.m[0] = 1;
    for (int i = 1; i < DEC_WORDS; ++i)
        t.m[i] = (t.m[i - 1] << 32) % 1000000000;
    return t;
}

// 2^(32 i) modulo 10^9 for each word.
constexpr WordMods kWordMod1e9 = makeWordMods();

// The magnitude modulo 10^9 (its last nine digits) without a division chain.
inline uint32_t lastNineDigits(const uint32_t* a)
{
    uint64_t sum = a[0];
    for (int i = 1; i < DEC_WORDS; ++i)
        if (a[i])
            sum += a[i] * kWordMod1e9.m[i] % 1000000000;
    return static_cast<uint32_t>(sum % 1000000000);
}

// The number of digits to drop so that at most `limit` significant digits
// stay, taking only fraction digits (an integer part keeps all its digits).
inline int digitsToDrop(int scale, int digits, int limit)
{
    if (scale <= 0)
        return 0;
    if (scale < digits)
        return digits > limit ? std::min(scale, digits - limit) : 0;
    return scale > limit ? scale - limit : 0;
}

// Whether the magnitude ends in 0: even, and divisible by 5, which its
// word sum tells since 2^32 = 1 (mod 5).
inline bool endsInZero(const uint32_t* a)
{
    if (a[0] & 1)
        return false;
    uint64_t sum = 0;
    for (int i = 0; i < DEC_WORDS; ++i)
        sum += a[i];
    return sum % 5 == 0;
}

void stripTrailingZeros(ShDecWork& v)
{
    while (v.scale > 0 && endsInZero(v.w)) {
        uint32_t low = lastNineDigits(v.w);
        if (low == 0 && v.scale >= 9) {
            decDivSmallPow10(v.w, 9);
            v.scale = static_cast<int16_t>(v.scale - 9);
            continue;
        }
        int zeros = 9;
        if (low != 0)
            for (zeros = 0; low % 10 == 0; low /= 10)
                ++zeros;
        zeros = std::min<int>(zeros, v.scale);
        if (zeros > 0) {
            decDivSmallPow10(v.w, zeros);
            v.scale = static_cast<int16_t>(v.scale - zeros);
        }
        return;
    }
}

}  // namespace

uint32_t decDivSmallPow10(uint32_t* a, int k)
{
    switch (k) {
    case 1:
        return divConst<10>(a);
    case 2:
        return divConst<100>(a);
    case 3:
        return divConst<1000>(a);
    case 4:
        return divConst<10000>(a);
    case 5:
        return divConst<100000>(a);
    case 6:
        return divConst<1000000>(a);
    case 7:
        return divConst<10000000>(a);
    case 8:
        return divConst<100000000>(a);
    case 9:
        return divConst<1000000000>(a);
    default:
        return 0;
    }
}

ShDecWork decLoad(const ShDecimal& a)
{
    const uint16_t* m = a.magnitude;
    ShDecWork v;
    v.w[0] = m[0] | (static_cast<uint32_t>(m[1]) << 16);
    v.w[1] = m[2] | (static_cast<uint32_t>(m[3]) << 16);
    v.w[2] = m[4] | (static_cast<uint32_t>(m[5]) << 16);
    v.w[3] = m[6];
    v.w[4] = v.w[5] = v.w[6] = 0;
    v.scale = static_cast<int16_t>(a.scale & 0x1F);
    v.sign = a.flags & SHDEC_NEGATIVE;
    return v;
}

bool decIsZero(const ShDecWork& v) { return usedWords(v.w) == 0; }

int decCompareMag(const uint32_t* a, const uint32_t* b)
{
    for (int i = DEC_WORDS - 1; i >= 0; --i)
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    return 0;
}

void decAddMag(uint32_t* a, const uint32_t* b)
{
    const int n = std::min(DEC_WORDS, std::max(usedWords(a), usedWords(b)) + 1);
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        const uint64_t v = static_cast<uint64_t>(a[i]) + b[i] + carry;
        a[i] = static_cast<uint32_t>(v);
        carry = v >> 32;
    }
}

void decSubMag(uint32_t* a, const uint32_t* b)
{
    const int n = usedWords(a);  // b is not larger
    uint64_t borrow = 0;
    for (int i = 0; i < n; ++i) {
        const uint64_t v = static_cast<uint64_t>(a[i]) - b[i] - borrow;
        a[i] = static_cast<uint32_t>(v);
        borrow = (v >> 32) & 1;
    }
}

uint32_t decMulSmall(uint32_t* a, uint32_t m)
{
    const int n = usedWords(a);
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        const uint64_t v = static_cast<uint64_t>(a[i]) * m + carry;
        a[i] = static_cast<uint32_t>(v);
        carry = v >> 32;
    }
    if (n < DEC_WORDS) {
        a[n] = static_cast<uint32_t>(carry);
        return 0;
    }
    return static_cast<uint32_t>(carry);
}

uint32_t decDivSmall(uint32_t* a, uint32_t d) { return divideWords(a, uint64_t{d}); }

void decAddSmall(uint32_t* a, uint32_t v)
{
    uint64_t carry = v;
    for (int i = 0; i < DEC_WORDS && carry; ++i) {
        const uint64_t s = static_cast<uint64_t>(a[i]) + carry;
        a[i] = static_cast<uint32_t>(s);
        carry = s >> 32;
    }
}

void decMulMag(uint32_t* out, const uint32_t* a, const uint32_t* b)
{
    const int na = usedWords(a);
    const int nb = usedWords(b);
    if (na <= 4 && nb <= 4) {
        // Two stored magnitudes (112 bits each): a fixed 4 x 4 product.
        uint32_t t[8] = {};
        for (int i = 0; i < 4; ++i) {
            uint64_t carry = 0;
            for (int j = 0; j < 4; ++j) {
                const uint64_t v = static_cast<uint64_t>(a[i]) * b[j] + t[i + j] + carry;
                t[i + j] = static_cast<uint32_t>(v);
                carry = v >> 32;
            }
            t[i + 4] = static_cast<uint32_t>(carry);
        }
        std::memcpy(out, t, DEC_WORDS * sizeof(uint32_t));
        return;
    }
    uint32_t t[DEC_WORDS] = {};
    for (int i = 0; i < na; ++i) {
        uint64_t carry = 0;
        int j = 0;
        for (; j < nb && i + j < DEC_WORDS; ++j) {
            const uint64_t v = static_cast<uint64_t>(a[i]) * b[j] + t[i + j] + carry;
            t[i + j] = static_cast<uint32_t>(v);
            carry = v >> 32;
        }
        if (i + j < DEC_WORDS)
            t[i + j] = static_cast<uint32_t>(carry);
    }
    std::memcpy(out, t, sizeof t);
}

// Long division on 32-bit digits: the divisor is shifted until its top bit
// is set, each quotient digit is estimated from the top two words of the
// partial remainder and corrected downwards.
void decLongDiv(const uint32_t* a, const uint32_t* b, uint32_t* q, uint32_t* r)
{
    const int n = usedWords(b);
    const int m = usedWords(a);
    uint32_t quotient[DEC_WORDS] = {};
    uint32_t remainder[DEC_WORDS] = {};
    if (n == 0) {
        std::memcpy(q, quotient, sizeof quotient);
        std::memcpy(r, remainder, sizeof remainder);
        return;
    }
    if (m < n) {
        std::memcpy(remainder, a, sizeof remainder);
    } else if (n == 1) {
        std::memcpy(quotient, a, sizeof quotient);
        remainder[0] = decDivSmall(quotient, b[0]);
    } else {
        const int shift = std::countl_zero(b[n - 1]);
        uint32_t bn[DEC_WORDS] = {};
        uint32_t an[DEC_WORDS + 1] = {};
        for (int i = n - 1; i > 0; --i)
            bn[i] = (b[i] << shift) | (shift ? b[i - 1] >> (32 - shift) : 0);
        bn[0] = b[0] << shift;
        an[m] = shift ? a[m - 1] >> (32 - shift) : 0;
        for (int i = m - 1; i > 0; --i)
            an[i] = (a[i] << shift) | (shift ? a[i - 1] >> (32 - shift) : 0);
        an[0] = a[0] << shift;

        constexpr uint64_t base = 1ULL << 32;
        for (int j = m - n; j >= 0; --j) {
            const uint64_t num = (static_cast<uint64_t>(an[j + n]) << 32) | an[j + n - 1];
            uint64_t qhat = num / bn[n - 1];
            uint64_t rhat = num % bn[n - 1];
            while (qhat >= base || qhat * bn[n - 2] > ((rhat << 32) | an[j + n - 2])) {
                --qhat;
                rhat += bn[n - 1];
                if (rhat >= base)
                    break;
            }
            int64_t borrow = 0;
            for (int i = 0; i < n; ++i) {
                const uint64_t p = qhat * bn[i];
                const int64_t t = static_cast<int64_t>(an[i + j]) - borrow -
                    static_cast<int64_t>(p & 0xFFFFFFFFu);
                an[i + j] = static_cast<uint32_t>(t);
                borrow = static_cast<int64_t>(p >> 32) - (t >> 32);
            }
            const int64_t t = static_cast<int64_t>(an[j + n]) - borrow;
            an[j + n] = static_cast<uint32_t>(t);
            quotient[j] = static_cast<uint32_t>(qhat);
            if (t < 0) {  // the estimate was one too large: add the divisor back
                --quotient[j];
                uint64_t carry = 0;
                for (int i = 0; i < n; ++i) {
                    const uint64_t s = static_cast<uint64_t>(an[i + j]) + bn[i] + carry;
                    an[i + j] = static_cast<uint32_t>(s);
                    carry = s >> 32;
                }
                an[j + n] += static_cast<uint32_t>(carry);
            }
        }
        for (int i = 0; i < n - 1; ++i)
            remainder[i] = (an[i] >> shift) | (shift ? an[i + 1] << (32 - shift) : 0);
        remainder[n - 1] = an[n - 1] >> shift;
    }
    std::memcpy(q, quotient, sizeof quotient);
    std::memcpy(r, remainder, sizeof remainder);
}

int decDigitCount(const ShDecWork& v)
{
    const int n = usedWords(v.w);
    if (n == 0)
        return 0;
    const int bits = 32 * (n - 1) + (32 - std::countl_zero(v.w[n - 1]));
    // 2^(bits-1) <= m < 2^bits: the digit count is that of one of the two
    // bounds.  log10(2) in 32-bit fixed point is exact enough for 224 bits.
    constexpr uint64_t kLog10Of2 = 1292913986;
    const int low = static_cast<int>((bits - 1) * kLog10Of2 >> 32) + 1;
    const int high = static_cast<int>(bits * kLog10Of2 >> 32) + 1;
    if (low >= kPowers)
        return kPowers;
    if (low == high)
        return low;
    // m >= 10^low? Compared from the top word of the two.
    const uint32_t* p = kPow10Wide.p[low];
    for (int i = DEC_WORDS - 1; i >= n; --i)
        if (p[i])
            return low;
    for (int i = n - 1; i >= 0; --i)
        if (v.w[i] != p[i])
            return v.w[i] > p[i] ? std::min(high, kPowers) : low;
    return std::min(high, kPowers);
}

void decMulPow10(ShDecWork& v, int k)
{
    if (k < 0) {
        std::memset(v.w, 0, sizeof v.w);
        return;
    }
    while (k > 9) {
        decMulSmall(v.w, kDecPow10[9]);
        k -= 9;
    }
    if (k > 0)
        decMulSmall(v.w, kDecPow10[k]);
}

void decDivPow10(ShDecWork& v, int k, bool round)
{
    if (k < 0) {
        std::memset(v.w, 0, sizeof v.w);
        return;
    }
    if (k == 0)
        return;
    while (k > 9) {
        decDivSmallPow10(v.w, 9);
        k -= 9;
    }
    const uint32_t rem = decDivSmallPow10(v.w, k);
    // Only the last remainder holds the highest dropped digits; the lower
    // ones cannot change a half-up decision on a power of ten.
    if (round && 2ULL * rem >= kDecPow10[k])
        decAddSmall(v.w, 1);
}

void decNormalize(ShDecWork& v, int limit)
{
    for (int pass = 0; pass < 2; ++pass) {
        if (decIsZero(v)) {
            v.scale = 0;
            v.sign = 0;
            return;
        }
        if (v.scale <= 0)
            return;
        stripTrailingZeros(v);
        if (pass == 1 || limit <= 0)
            return;
        const int drop = digitsToDrop(v.scale, decDigitCount(v), limit);
        if (drop == 0)
            return;
        decDivPow10(v, drop, true);
        v.scale = static_cast<int16_t>(v.scale - drop);
    }
}

void decStore(ShDecWork& v, ShDecimal* out, bool exact)
{
    if (!exact) {
        // decNormalize (0), the range checks, then decNormalize (30), with
        // the digit count taken once unless rounding changed it.
        std::memset(out, 0, sizeof *out);
        if (decIsZero(v))
            return;
        if (v.scale > 0)
            stripTrailingZeros(v);
        int digits = decDigitCount(v);
        if (v.scale < 0) {  // an integer with trailing zeros beyond its digits
            if (digits - v.scale > kMaxDigits) {
                out->flags = SHDEC_NULL;
                return;
            }
            decMulPow10(v, -v.scale);
            digits -= v.scale;
            v.scale = 0;
        }
        if (v.scale - digits >= kMaxDigits) {
            out->flags = SHDEC_UNDERFLOW;
            return;
        }
        if (digits - v.scale > kMaxDigits) {
            out->flags = SHDEC_NULL;
            return;
        }
        const int drop = digitsToDrop(v.scale, digits, kMaxDigits);
        if (drop > 0) {
            decDivPow10(v, drop, true);
            v.scale = static_cast<int16_t>(v.scale - drop);
            stripTrailingZeros(v);
            // Rounding up thirty nines gives one more integer digit.
            if (decDigitCount(v) - v.scale > kMaxDigits) {
                out->flags = SHDEC_NULL;
                return;
            }
        }
    }
    uint16_t* m = out->magnitude;
    m[0] = static_cast<uint16_t>(v.w[0]);
    m[1] = static_cast<uint16_t>(v.w[0] >> 16);
    m[2] = static_cast<uint16_t>(v.w[1]);
    m[3] = static_cast<uint16_t>(v.w[1] >> 16);
    m[4] = static_cast<uint16_t>(v.w[2]);
    m[5] = static_cast<uint16_t>(v.w[2] >> 16);
    m[6] = static_cast<uint16_t>(v.w[3]);
    const bool nonZero = (v.w[0] | v.w[1] | v.w[2] | (v.w[3] & 0xFFFF)) != 0;
    if (v.scale >= 0 && v.scale <= kMaxDigits)
        out->scale = static_cast<uint8_t>(v.scale);
    // The other flag bits stay as the caller's record had them.
    out->flags = static_cast<uint8_t>((out->flags & ~SHDEC_NEGATIVE) | (nonZero ? v.sign & 1 : 0));
}

void decDivide(ShDecWork& v, const ShDecWork& divisor)
{
    const int da = decDigitCount(v);
    const int db = decDigitCount(divisor);
    // Scale the dividend so that the integer quotient has 30 or 31 digits.
    const int k = std::max(0, db - da + kMaxDigits);
    decMulPow10(v, k);

    uint32_t q[DEC_WORDS];
    bool halfOrMore;
    if (usedWords(divisor.w) <= 1) {
        std::memcpy(q, v.w, sizeof q);
        const uint32_t rem = decDivSmall(q, divisor.w[0]);
        halfOrMore = 2ULL * rem >= divisor.w[0];
    } else {
        uint32_t r[DEC_WORDS];
        decLongDiv(v.w, divisor.w, q, r);
        const bool topBit = (r[DEC_WORDS - 1] >> 31) != 0;
        decAddMag(r, r);
        halfOrMore = topBit || decCompareMag(r, divisor.w) >= 0;
    }
    std::memcpy(v.w, q, sizeof q);
    v.scale = static_cast<int16_t>(v.scale - divisor.scale + k);
    v.sign = static_cast<uint16_t>((v.sign ^ divisor.sign) & 1);

    // Round once, at the digit that decStore keeps last: when it drops
    // digits of the quotient those decide alone (the remainder is below one
    // unit of the last of them); otherwise the remainder decides.
    const int digits = decDigitCount(v);
    if (v.scale - digits >= kMaxDigits)
        return;  // nothing within 30 fraction places: decStore reports the underflow
    const int drop = digitsToDrop(v.scale, digits, kMaxDigits);
    if (drop > 0) {
        decDivPow10(v, drop, true);
        v.scale = static_cast<int16_t>(v.scale - drop);
    } else if (halfOrMore) {
        decAddSmall(v.w, 1);
    }
}

void decRescale(const ShDecimal* a, ShDecimal* out, int n, bool round)
{
    const ShDecimal src = *a;
    const int s = src.scale & 0x1F;
    n = std::min(n, kMaxDigits);  // no more fraction digits can be recorded
    if (n == s) {
        *out = src;
        return;
    }
    if (decMagIsZero(src)) {
        *out = src;
        shSetDecFractions(out, static_cast<int16_t>(n));
        return;
    }
    ShDecWork v = decLoad(src);
    if (n < s) {
        decDivPow10(v, s - n, round);
        if (n < 0) {  // to a multiple of 10^-n, kept as an integer
            decMulPow10(v, -n);
            if (decDigitCount(v) > kMaxDigits) {
                *out = src;
                return;
            }
        }
        v.scale = static_cast<int16_t>(std::max(n, 0));
        decStore(v, out, true);
        return;
    }
    decMulPow10(v, n - s);
    if (decDigitCount(v) > kMaxDigits) {
        *out = src;
        return;
    }
    v.scale = static_cast<int16_t>(n);
    decStore(v, out, true);
}
