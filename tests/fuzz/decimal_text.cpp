// Decimal text and packed BCD read from outside bytes.  A number read from
// text and written back reads again as the same decimal, and so does its
// packed form.

#include <cstring>

#include "runtime/values/decimal.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

bool same(const ShDecimal& a, const ShDecimal& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string text = fuzz::terminatedText(data, size);
    ShDecimal first;
    if (shAsciiToDec(&first, text.c_str()) && first.flags == (first.flags & SHDEC_NEGATIVE)) {
        WCHAR written[SHDEC_TEXT_SIZE];
        ShDecimal again;
        if (!shAsciiToDec(&again, shDecToAscii(written, &first)) || !same(first, again))
            __builtin_trap();
        uint8_t packed[40];
        int32_t count = 0;
        shDecToBCD(packed, &count, &first);
        if (count < 0 || count > 35 || !shBCDToDec(packed, count, &again) || !same(first, again))
            __builtin_trap();
        ShDecimal rounded;
        shAsciiToDecRnd(&rounded, text.c_str(), static_cast<int16_t>(size % 32));
    }
    ShDecimal bcd;
    shBCDToDec(data, static_cast<int32_t>(size), &bcd);
    return 0;
}
