// Dates and times read from outside text, as a date-time, a date or a time
// (the first byte picks which).  A text that reads well gives a value whose
// fields are in range.  "-" and "/" separate alike: the text read with every
// "-" made a "/" answers the same (the short way for "yyyy-mm-dd" forms
// against the token loop).

#include <algorithm>

#include "runtime/values/date_time.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int kind = DT_KIND_DATETIME + data[0] % 3;
    const std::u16string text = fuzz::terminatedText(data + 1, size - 1);
    ShDateTime value{};
    const int result = dtParse(&value, text.c_str(), kind);
    std::u16string slashed = text;
    std::replace(slashed.begin(), slashed.end(), u'-', u'/');
    ShDateTime other{};
    if (dtParse(&other, slashed.c_str(), kind) != result ||
        (result == DT_OK &&
            (value.year != other.year || value.month != other.month || value.day != other.day ||
                value.hour != other.hour || value.minute != other.minute ||
                value.second != other.second || value.microseconds != other.microseconds)))
        __builtin_trap();
    if (result != DT_OK)
        return 0;
    const bool dateOk = value.year == DT_NO_DATE ||
        (value.month <= 11 && value.day >= 1 &&
            value.day <= dtDaysInMonth(value.year + 1900, value.month + 1));
    const bool timeOk = value.hour == DT_NO_TIME ||
        (value.hour <= 23 && value.minute <= 59 && value.second <= 59 &&
            value.microseconds <= 999999);
    if (!dateOk || !timeOk)
        __builtin_trap();
    return 0;
}
