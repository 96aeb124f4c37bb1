#pragma once
// The compiled form of a display format: a zero-terminated string of 16-bit
// units in a buffer that the caller owns.  It is a sequence of sections; each
// starts with a section marker and ends with its language's section end.
// Inside a section, units below 32 are opcodes (some followed by parameter
// units); every other unit is a literal character copied to the output.

#include "platform/base/types.h"

using CompiledFormat = WCHAR;  // a compiled format is passed as `const CompiledFormat*`

// Section markers.
enum : WCHAR {
    FMT_SECTION_POSITIVE = 27,  // numbers only
    FMT_SECTION_NEGATIVE = 28,  // numbers only
    FMT_SECTION_VALUE = 29,     // zero section of numbers; value section of dates and strings
    FMT_SECTION_NULL = 30,      // the section of a null value (format kind 1)
    FMT_SECTION_LAST = 31,      // the last possible section (format kind 2)
};

// Format kinds passed to the formatters.
enum : int {
    FMT_KIND_VALUE = 0,
    FMT_KIND_NULL = 1,
    FMT_KIND_LAST = 2,
};

// Number sections: marker, kind unit, count unit, body, FMT_NUM_END.
enum : WCHAR {
    FMT_NUM_EXP_SIGN = 2,     // "E+": sign always written
    FMT_NUM_EXP_NEG = 3,      // "E-": sign written only when negative
    FMT_NUM_INT_GROUPED = 5,  // z, h
    FMT_NUM_INT = 6,          // z, h
    FMT_NUM_FRACTION = 7,     // z, h
    FMT_NUM_POINT = 9,
    FMT_NUM_COLOR = 10,  // decimal digits, then FMT_NUM_COLOR_END
    FMT_NUM_COLOR_END = 11,
    FMT_NUM_ENGLISH = 12,
    FMT_NUM_GENERAL = 13,
    FMT_NUM_KIND_TEXT = 14,  // kind: text picture
    FMT_NUM_KIND_PERCENT = 15,
    FMT_NUM_KIND_SCIENTIFIC = 16,
    FMT_NUM_KIND_PLAIN = 17,
    FMT_NUM_END = 18,
    FMT_NUM_MANT_GROUPED = 19,   // z, h
    FMT_NUM_MANT = 20,           // z, h
    FMT_NUM_MANT_FRACTION = 21,  // z, h
    FMT_NUM_EXP_DIGITS = 22,     // z, h
    FMT_NUM_PICTURE_RUN = 23,    // z, h: z + h - 2 digit positions of a text picture
};

// The number of parameter units after a number body opcode.
inline int fmtNumberParameterCount(WCHAR unit)
{
    switch (unit) {
    case FMT_NUM_INT_GROUPED:
    case FMT_NUM_INT:
    case FMT_NUM_FRACTION:
    case FMT_NUM_MANT_GROUPED:
    case FMT_NUM_MANT:
    case FMT_NUM_MANT_FRACTION:
    case FMT_NUM_EXP_DIGITS:
    case FMT_NUM_PICTURE_RUN:
        return 2;
    default:
        return 0;
    }
}

// Date-time sections: marker, body, FMT_DT_END.
enum : WCHAR {
    FMT_DT_MONTH = 1,
    FMT_DT_MONTH2 = 2,
    FMT_DT_MONTH_ABBR = 3,
    FMT_DT_MONTH_NAME = 4,
    FMT_DT_DAY = 5,
    FMT_DT_DAY2 = 6,
    FMT_DT_DAY_ABBR = 7,
    FMT_DT_DAY_NAME = 8,
    FMT_DT_YEAR2 = 9,
    FMT_DT_YEAR4 = 10,
    FMT_DT_HOUR24 = 11,
    FMT_DT_HOUR24_2 = 12,
    FMT_DT_HOUR12 = 13,
    FMT_DT_HOUR12_2 = 14,
    FMT_DT_MINUTE = 15,
    FMT_DT_MINUTE2 = 16,
    FMT_DT_SECOND = 17,
    FMT_DT_SECOND2 = 18,
    FMT_DT_AMPM = 19,
    FMT_DT_AMPM_LOWER = 20,
    FMT_DT_AP = 21,
    FMT_DT_AP_LOWER = 22,
    FMT_DT_COLOR = 23,
    FMT_DT_COLOR_END = 24,  // decimal digits between
    FMT_DT_CURRENT = 25,
    FMT_DT_FRACTION = 26,  // followed by the digit count 1 to 6
    FMT_DT_END = 28,
};

// String sections: marker, body, FMT_STR_END.
enum : WCHAR {
    FMT_STR_CHAR = 1,
    FMT_STR_GENERAL = 2,
    FMT_STR_COLOR = 3,
    FMT_STR_COLOR_END = 4,  // decimal digits between
    FMT_STR_END = 5,
};

// Compiler results.
enum : int {
    FMT_OK = 0,
    FMT_ERR_TOO_LARGE = 1,
    FMT_ERR_COLOR = 2,
    FMT_ERR_SECTIONS = 3,
    FMT_ERR_BAD_CHAR = 4,
    FMT_ERR_KEYWORD = 5,
    FMT_ERR_PERIODS = 6,
    FMT_ERR_END = 7,
    FMT_ERR_MONTH = 9,
    FMT_ERR_DAY = 10,
    FMT_ERR_YEAR = 11,
    FMT_ERR_HOUR = 12,
    FMT_ERR_SECONDS = 13,
    FMT_ERR_MINUTES = 14,
    FMT_ERR_AMPM = 15,
    FMT_ERR_FRACTION = 16,
};
