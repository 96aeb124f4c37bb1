#pragma once
// Character classes of UTF-16 text (CT_CTYPE1), from the Unicode tables of
// the C library.

#include "platform/base/types.h"

inline constexpr DWORD CT_CTYPE1 = 0x0001;
inline constexpr DWORD CT_CTYPE2 = 0x0002;
inline constexpr DWORD CT_CTYPE3 = 0x0004;

inline constexpr WORD C1_UPPER = 0x0001;
inline constexpr WORD C1_LOWER = 0x0002;
inline constexpr WORD C1_DIGIT = 0x0004;
inline constexpr WORD C1_SPACE = 0x0008;
inline constexpr WORD C1_PUNCT = 0x0010;
inline constexpr WORD C1_CNTRL = 0x0020;
inline constexpr WORD C1_BLANK = 0x0040;
inline constexpr WORD C1_XDIGIT = 0x0080;
inline constexpr WORD C1_ALPHA = 0x0100;
inline constexpr WORD C1_DEFINED = 0x0200;

using LPWORD = WORD*;

// Writes the CT_CTYPE1 class bits of each of the cchSrc units (-1: up to and
// with the terminator) into lpCharType.  Other information types answer
// FALSE with the last error 1004.
BOOL GetStringTypeW(DWORD dwInfoType, LPCWSTR lpSrcStr, int cchSrc, LPWORD lpCharType);
