#pragma once
// Reading numbers from UTF-16 text, and single hexadecimal digits.

#include <cstdint>

#include "platform/base/types.h"

// The run-time library's readers with its 32-bit long (see crt::wcstol).
int32_t osWcstol(const WCHAR* text, WCHAR** end, int base);
uint32_t osWcstoul(const WCHAR* text, WCHAR** end, int base);
double osWcstod(const WCHAR* text, WCHAR** end);
double osWcstodNoEnd(const WCHAR* text);
int32_t osWcstolDec(const WCHAR* text);

// Skips white space, then reads decimal digits; no sign.  Stops at the first
// other character; 0 when no digit follows.  A value beyond 32 bits gives
// 0xFFFFFFFF.
uint32_t osParseUInt(const WCHAR* text);

// The digit of a value 0 to 15 ("0" to "9", "A" to "F"); higher bits are ignored.
WCHAR osHexDigit(uint32_t value);
// The value of a hexadecimal digit of either case; -1 for any other character.
int osHexValue(WCHAR c);
