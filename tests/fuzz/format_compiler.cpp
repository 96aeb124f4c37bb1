// The number, date-time and string format compilers, and the formatters run
// over what they compile.  The first byte picks the compiler; the rest is
// the format text.

#include "runtime/format/format_compiler.h"

#include "runtime/format/value_formatter.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The room told to the formatters. The output buffer has one unit more, so a terminator at index
// 200 is still inside it.
constexpr int kRoom = 200;

void checkTerminated(const WCHAR* out)
{
    // Covers all 201 units and stops at the first NUL, so a missing terminator traps instead of
    // being read past.
    for (int i = 0; i <= kRoom; ++i)
        if (out[i] == 0)
            return;
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // A first byte of 7 gives 1, the date-time compiler.
    const int which = data[0] % 3;
    const std::u16string format = fuzz::terminatedText(data + 1, size - 1);
    // The same format is compiled into a tight buffer and a roomy one.
    for (int capacity : {16, 1024}) {
        std::u16string compiled(static_cast<size_t>(capacity), u'\0');
        WCHAR* c = compiled.data();
        const int rc = which == 0 ? fmtCompileNumber(c, format.c_str(), capacity)
            : which == 1          ? fmtCompileDateTime(c, format.c_str(), capacity)
                                  : fmtCompileString(c, format.c_str(), capacity);
        WCHAR message[512];
        // The message is made for every code, 0 included, so it comes before the test of rc.
        fmtErrorText(message, rc);
        // Moves on to the next capacity: a format refused at 16 units is still tried at 1024.
        if (rc != 0)
            continue;
        WCHAR out[kRoom + 1];
        for (int kind : {FMT_KIND_VALUE, FMT_KIND_NULL, FMT_KIND_LAST}) {
            if (which == 0) {
                // Written out in full, 1e300 has 301 digits before the point, more than the 200
                // units of room.
                for (double v : {0.0, -1.5, 1234.5678, 1e300, -1e-300}) {
                    fmtFormatDouble(out, kRoom, c, v, kind);
                    checkTerminated(out);
                }
                // The magnitude of INT64_MIN does not fit a signed 64-bit integer.
                fmtFormatLonglong(out, kRoom, c, INT64_MIN, kind);
                checkTerminated(out);
                const float f = 3.25f;
                fmtFormatFloat(out, kRoom, c, &f, kind);
                checkTerminated(out);
                ShDecimal d;
                // Thirty digits, more than a 64-bit integer holds; formatted only when the parse
                // succeeds.
                if (shAsciiToDec(&d, u"-123456789012345678901234.567891")) {
                    fmtFormatDecimal(out, kRoom, c, &d, kind);
                    checkTerminated(out);
                }
            } else if (which == 1) {
                ShDateTime t{};
                dtSet(&t, 2024, 2, 29, 23, 59, 58, 999999);
                fmtFormatDateTime(out, kRoom, c, &t, kind);
                checkTerminated(out);
                ShDateTime dateOnly{};
                dtSet(&dateOnly, 1, 1, 1, 0, 0, 0, 0);
                // The marker leaves a date without a time, so time parts of the format meet a
                // value that has none.
                dateOnly.hour = DT_NO_TIME;
                fmtFormatDateTime(out, kRoom, c, &dateOnly, kind);
                checkTerminated(out);
            } else {
                // An empty value, one of three characters and one far longer than a short format
                // provides for.
                for (const char16_t* v : {u"", u"abc", u"(555) 123-4567 and a long tail of text"}) {
                    fmtFormatString(out, kRoom, c, v, kind);
                    checkTerminated(out);
                }
            }
        }
    }
    return 0;
}
