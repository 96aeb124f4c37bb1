#pragma once
// The decimal side of the number formatter (not part of its interface).

#include "runtime/format/value_formatter.h"

namespace vx::format {

// -1, 0 or 1: the sign of the ShDecimal at `value`.
int decimalSign(const void* value);

// Fills the digit record from the ShDecimal at `value` (copied; the caller's
// value is never changed): multiplied by 100 for `percent`, rounded half up
// to `fraction` digits or, when `ownScale`, to its own scale.
void decimalDigits(fmtDigitRecord& r, const void* value, int fraction, bool ownScale, bool percent);

}  // namespace vx::format
