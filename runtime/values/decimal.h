#pragma once
// ShDecimal: the exact decimal number of decimal columns, expressions, edit
// masks, report files and data blobs.  A 112-bit magnitude, a flags byte and
// a scale byte (0 to 30 fraction digits); results keep at most 30 significant
// digits, rounded half up.  The 16 bytes are a stored format: they are copied
// byte for byte into row data and report files.

#include <cstdint>

#include "platform/base/types.h"

struct ShDecimal {
    uint16_t magnitude[7];  // word 0 least significant
    uint8_t flags;          // SHDEC_*
    uint8_t scale;          // fraction digits; readers use the low 5 bits
};
static_assert(sizeof(ShDecimal) == 16);

inline constexpr uint8_t SHDEC_NEGATIVE = 1;
inline constexpr uint8_t SHDEC_NULL = 2;  // also the overflow result
inline constexpr uint8_t SHDEC_UNDERFLOW = 4;
inline constexpr uint8_t SHDEC_DIVBYZERO = 8;
inline constexpr uint8_t SHDEC_INDETERMINATE = 16;

// The decimal record of report files up to file version 104.
struct ShLegacyDecimal {
    uint16_t flags;         // bit 0 negative
    int16_t scale;          // 0 to 28
    uint16_t magnitude[5];  // least significant first
    uint16_t unused;
};
static_assert(sizeof(ShLegacyDecimal) == 16);

// Room for the longest text of shDecToAscii with its terminator.
inline constexpr int SHDEC_TEXT_SIZE = 37;

// Every function returns its output pointer, or null without writing anything
// when a pointer argument is null.  An output may be the same record as an input.
VX_EXPORT ShDecimal* shAbsDec(ShDecimal* out, const ShDecimal* a);
VX_EXPORT ShDecimal* shNegateDec(ShDecimal* out, const ShDecimal* a);
VX_EXPORT ShDecimal* shAddDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b);
VX_EXPORT ShDecimal* shSubDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b);
VX_EXPORT ShDecimal* shMultDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b);
VX_EXPORT ShDecimal* shDivDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b);
VX_EXPORT ShDecimal* shModDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b);
VX_EXPORT ShDecimal* shExpDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b);
VX_EXPORT ShDecimal* shRoundDec(ShDecimal* out, const ShDecimal* a, int16_t n);
VX_EXPORT ShDecimal* shTruncDec(ShDecimal* out, const ShDecimal* a, int16_t n);
VX_EXPORT int16_t shCompareDec(const ShDecimal* a, const ShDecimal* b);
VX_EXPORT ShDecimal* shMaxDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b);
VX_EXPORT ShDecimal* shMinDec(ShDecimal* out, const ShDecimal* a, const ShDecimal* b);
VX_EXPORT void shSetDecFractions(ShDecimal* a, int16_t n);
VX_EXPORT BOOL shSetDecNegative(ShDecimal* a, BOOL flag);

VX_EXPORT ShDecimal* shIntToDec(ShDecimal* out, int16_t value);
VX_EXPORT ShDecimal* shUintToDec(ShDecimal* out, uint16_t value);
VX_EXPORT ShDecimal* shLongToDec(ShDecimal* out, int32_t value);
VX_EXPORT ShDecimal* shUlongToDec(ShDecimal* out, uint32_t value);
VX_EXPORT ShDecimal* shLonglongToDec(ShDecimal* out, const int64_t* value);
VX_EXPORT ShDecimal* shFloatToDec(ShDecimal* out, const float* value);
VX_EXPORT ShDecimal* shDoubleToDec(ShDecimal* out, const double* value);
// Out-of-range values convert to 0 (see decToInt64Checked for a checked form).
VX_EXPORT int16_t* shDecToInt(int16_t* out, const ShDecimal* a);
VX_EXPORT uint16_t* shDecToUint(uint16_t* out, const ShDecimal* a);
VX_EXPORT int32_t* shDecToLong(int32_t* out, const ShDecimal* a);
VX_EXPORT uint32_t* shDecToUlong(uint32_t* out, const ShDecimal* a);
VX_EXPORT int64_t* shDecToLonglong(int64_t* out, const ShDecimal* a);
VX_EXPORT float* shDecToFloat(float* out, const ShDecimal* a);
VX_EXPORT double* shDecToDouble(double* out, const ShDecimal* a);

// `buffer` holds SHDEC_TEXT_SIZE characters.
VX_EXPORT WCHAR* shDecToAscii(WCHAR* buffer, const ShDecimal* a);
// Null (and out zero) when the text is not a number.
VX_EXPORT ShDecimal* shAsciiToDec(ShDecimal* out, const WCHAR* text);
VX_EXPORT ShDecimal* shAsciiToDecRnd(ShDecimal* out, const WCHAR* text, int16_t n);
// `buffer` holds (SHDEC_TEXT_SIZE + 1) / 2 bytes.
VX_EXPORT void shDecToBCD(uint8_t* buffer, int32_t* count, const ShDecimal* a);
VX_EXPORT ShDecimal* shBCDToDec(const uint8_t* bytes, int32_t count, ShDecimal* out);

void shSetDecNull(ShDecimal* a, BOOL flag);
WCHAR* shLegacyDecToAscii(WCHAR* buffer, const ShLegacyDecimal* old);
const ShDecimal* shDecMaxValue();
ShDecimal* shByteToDec(ShDecimal* out, uint8_t value);
uint8_t* shDecToByte(uint8_t* out, const ShDecimal* a);

// Checked integer conversions for the system's own callers: false (and out
// untouched) when the value, rounded half up to an integer, does not fit.
bool decToInt64Checked(const ShDecimal& a, int64_t& out);
bool decToInt32Checked(const ShDecimal& a, int32_t& out);
