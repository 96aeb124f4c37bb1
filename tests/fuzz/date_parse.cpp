// Dates and times read from outside text, as a date-time, a date or a time,
// in one of the three date orders (the first byte picks both).  A text that
// reads well gives a value whose fields are in range.  The text read after a
// blank answers the same: the short way for texts of fixed widths
// ("yyyy-mm-dd", "mm/dd/yyyy", ...) against the token loop, which skips
// blanks.

#include <string>

#include "runtime/values/date_time.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int kind = DT_KIND_DATETIME + data[0] % 3;
    const int order = data[0] / 3 % 3;
    const std::u16string text = fuzz::terminatedText(data + 1, size - 1);
    ShDateTime value{};
    const int result = dtParseInOrder(&value, text.c_str(), kind, order);
    const std::u16string looped = u" " + text;
    ShDateTime other{};
    if (dtParseInOrder(&other, looped.c_str(), kind, order) != result ||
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
