#pragma once
// ShDecWork: the wide value in which every decimal operation is carried out.
// 224 bits hold the exact product of two magnitudes and any magnitude
// multiplied by 10^31.  Never stored.

#include <cstdint>
#include <cstring>

#include "runtime/values/decimal.h"

struct ShDecWork {
    uint32_t w[7];  // word 0 least significant
    int16_t scale;
    uint16_t sign;  // 0 or 1
};

inline constexpr int DEC_WORDS = 7;

// 10^0 to 10^9 for the 32-bit multiplications and divisions.
inline constexpr uint32_t kDecPow10[10] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

inline bool decMagIsZero(const ShDecimal& a)
{
    uint64_t lo, hi;  // the 112 magnitude bits in two loads
    std::memcpy(&lo, &a, 8);
    std::memcpy(&hi, reinterpret_cast<const unsigned char*>(&a) + 8, 8);
    return (lo | (hi & 0xFFFFFFFFFFFFu)) == 0;
}
ShDecWork decLoad(const ShDecimal& a);
bool decIsZero(const ShDecWork& v);

// Multi-word primitives on DEC_WORDS words.
int decCompareMag(const uint32_t* a, const uint32_t* b);
void decAddMag(uint32_t* a, const uint32_t* b);  // a += b
void decSubMag(uint32_t* a, const uint32_t* b);  // a -= b, b not larger
uint32_t decMulSmall(uint32_t* a, uint32_t m);   // a *= m, answers the carry out
uint32_t decDivSmall(uint32_t* a, uint32_t d);   // a /= d, answers the remainder
uint32_t decDivSmallPow10(uint32_t* a, int k);   // a /= 10^k (k 0 to 9), answers the remainder
void decAddSmall(uint32_t* a, uint32_t v);
void decMulMag(uint32_t* out, const uint32_t* a, const uint32_t* b);  // kept to 224 bits
void decLongDiv(const uint32_t* a, const uint32_t* b, uint32_t* q, uint32_t* r);

int decDigitCount(const ShDecWork& v);  // 0 for zero; at most 61
void decMulPow10(ShDecWork& v, int k);  // magnitude only
void decDivPow10(ShDecWork& v, int k, bool round);
void decNormalize(ShDecWork& v, int limit);
void decStore(ShDecWork& v, ShDecimal* out, bool exact);
// v = v / divisor (neither zero), rounded once to the digits decStore keeps.
void decDivide(ShDecWork& v, const ShDecWork& divisor);
// out = a rounded (or cut) to n fraction digits.
void decRescale(const ShDecimal* a, ShDecimal* out, int n, bool round);
