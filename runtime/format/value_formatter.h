#pragma once
// Formatters that turn one value into display text through a compiled
// format.  Each takes (out, room, format, value, kind): at most `room`
// characters are written before the terminator (out holds room + 1 units);
// the result is the colour value that the chosen section names, 0 when none.
// A null format gives an empty text (the string formatter copies the value).

#include <cstdint>

#include "runtime/format/compiled_format.h"

struct ShDecimal;
struct ShDateTime;

// The forms of value the number engine accepts.
enum : int {
    FMT_FORM_DECIMAL = 1,
    FMT_FORM_DOUBLE = 2,
    FMT_FORM_FLOAT = 4,
    FMT_FORM_LONGLONG = 8,
};

// The digits of a value prepared for a section.
struct fmtDigitRecord {
    WCHAR sign;        // '-' or ' '
    int32_t position;  // digits before the decimal point; negative: zeros after it
    int32_t source;    // 1 decimal, 2 double or 64-bit integer, 4 float
    char digits[72];   // significant digits without trailing zeros, "0" for zero
};

int32_t fmtFormatNumber(
    WCHAR* out, int room, const CompiledFormat* format, const void* value, int form, int kind);
int32_t fmtFormatDouble(WCHAR* out, int room, const CompiledFormat* format, double value, int kind);
int32_t fmtFormatLonglong(
    WCHAR* out, int room, const CompiledFormat* format, int64_t value, int kind);
int32_t fmtFormatFloat(
    WCHAR* out, int room, const CompiledFormat* format, const float* value, int kind);
int32_t fmtFormatDecimal(
    WCHAR* out, int room, const CompiledFormat* format, const ShDecimal* value, int kind);
int32_t fmtFormatString(
    WCHAR* out, int room, const CompiledFormat* format, const WCHAR* value, int kind);

int32_t fmtFormatDateTime(
    WCHAR* out, int room, const CompiledFormat* format, const ShDateTime* value, int kind);

// Copies the long name of weekday `index` (0 = Sunday) to out: 1, or 0 for
// an index outside 0 to 6 or a null out.
int dtDayName(int index, WCHAR* out);
