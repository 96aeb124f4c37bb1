#pragma once
// DecWide: a 256-bit magnitude on four 64-bit limbs, in which addition and
// multiplication are carried out.  Two stored magnitudes (112 bits each) fit
// in two limbs; their product, and a magnitude brought to a scale up to 31
// digits larger, fit in four.  Never stored.

#include <cstdint>
#include <cstring>

#include "runtime/values/decimal.h"

__extension__ typedef unsigned __int128 DecU128;  // GCC and Clang both have it

struct DecWide {
    uint64_t l[4];  // limb 0 least significant
    int scale;      // 0 to 62
    unsigned sign;  // 0 or 1
};

// The 112-bit magnitude of a stored decimal (words 0 to 6, least
// significant first, in the machine's little-endian order).
inline DecU128 decLoadMag(const ShDecimal& a)
{
    uint64_t lo, hi;
    std::memcpy(&lo, &a, 8);
    std::memcpy(&hi, reinterpret_cast<const unsigned char*>(&a) + 8, 8);  // with flags and scale
    return (static_cast<DecU128>(hi & 0xFFFFFFFFFFFFu) << 64) | lo;
}
// out = m x 10^k for k from 0 to 31.
void decWideScale(uint64_t* out, DecU128 m, int k);
// The full 256-bit product.
void decWideMul(uint64_t* out, DecU128 a, DecU128 b);
// Four-limb magnitudes: a += b (the sum fits), a -= b (b not larger), and
// comparison (1, 0 or -1).
void wideAdd(uint64_t* a, const uint64_t* b);
void wideSub(uint64_t* a, const uint64_t* b);
int wideCompare(const uint64_t* a, const uint64_t* b);
// Brings the value back into out as decStore does for an arithmetic result:
// trailing fraction zeros stripped, at most 30 significant digits (rounded
// half up), overflow and underflow flagged.
void decWideStore(const DecWide& v, ShDecimal* out);
