#pragma once
// Code pages: conversion between the multibyte code pages and UTF-16 and what
// the system tells about a code page.  The ANSI code page of the process is
// 1252, the OEM code page 437.  Supported: 437, 850, 874, 932, 936, 949, 950,
// 1250 to 1258, 10000, 20127, 28591 and 65001 (UTF-8).

#include "platform/base/types.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_MACCP = 2;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF7 = 65000;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;
inline constexpr DWORD MB_COMPOSITE = 0x00000002;
inline constexpr DWORD MB_USEGLYPHCHARS = 0x00000004;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;

inline constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
inline constexpr DWORD WC_DISCARDNS = 0x00000010;
inline constexpr DWORD WC_SEPCHARS = 0x00000020;
inline constexpr DWORD WC_DEFAULTCHAR = 0x00000040;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

inline constexpr int MAX_LEADBYTES = 12;
inline constexpr int MAX_DEFAULTCHAR = 2;

struct CPINFO {
    UINT MaxCharSize;
    BYTE DefaultChar[MAX_DEFAULTCHAR];
    BYTE LeadByte[MAX_LEADBYTES];
};
using LPCPINFO = CPINFO*;

// Converts `cbMultiByte` bytes (-1: up to and with the terminating NUL) into
// UTF-16.  Answers the units written, or with cchWideChar 0 the units needed;
// 0 on failure with the last error 87 (bad argument or code page), 1004 (bad
// flags), 122 (output too small) or 1113 (MB_ERR_INVALID_CHARS and a byte
// sequence that is invalid or cut off, such as a lone lead byte at the end).
// Without MB_ERR_INVALID_CHARS an invalid sequence gives the code page's
// default character (U+FFFD for UTF-8).
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
    LPWSTR lpWideCharStr, int cchWideChar);

// Converts `cchWideChar` units (-1: up to and with the terminating NUL) into
// the code page.  A character the code page lacks becomes lpDefaultChar's
// character (else the code page's default, "?") and sets *lpUsedDefaultChar;
// there is no best-fit mapping, as if WC_NO_BEST_FIT_CHARS were always given.
// For UTF-8 lpDefaultChar and lpUsedDefaultChar must be null, and a lone
// surrogate gives U+FFFD, or fails with 1113 under WC_ERR_INVALID_CHARS.
// Answers as MultiByteToWideChar, in bytes.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
    LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar);

UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT CodePage);
BOOL GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo);
// Whether the byte is a lead byte of a double-byte character in the ANSI code
// page (never, for 1252) or in the given code page.
BOOL IsDBCSLeadByte(BYTE TestChar);
BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);
