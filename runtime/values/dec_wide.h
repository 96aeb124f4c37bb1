#pragma once
// Addition and multiplication of stored decimals on a 256-bit magnitude of
// four 64-bit limbs.  Two stored magnitudes (112 bits each) fit in two limbs;
// their product, and a magnitude brought to a scale up to 31 digits larger,
// fit in four.  The result is brought back as every arithmetic result is:
// trailing fraction zeros stripped, at most 30 significant digits (rounded
// half up), overflow and underflow flagged.

#include "runtime/values/decimal.h"

// out = a + b; neither magnitude is zero.
void decWideAdd(ShDecimal* out, const ShDecimal& a, const ShDecimal& b);
// out = a x b; neither magnitude is zero.
void decWideMultiply(ShDecimal* out, const ShDecimal& a, const ShDecimal& b);
