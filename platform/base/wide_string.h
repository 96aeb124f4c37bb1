#pragma once
// Wide-string helpers over UTF-16 (char16_t).  The Win32 string calls keep
// their names; the run-time library's wide-string functions keep theirs too,
// for char16_t text, in the namespace crt (outside the global namespace so
// that they never join the C library's wchar_t functions of the same name).
//
// Case mapping follows Unicode's simple mappings for every UTF-16 unit and
// does not depend on the process locale.  The run-time comparisons without
// case (_wcsicmp, _wcsnicmp) fold only A-Z to lower case, as the run-time
// library does in its default locale: characters between 'Z' and 'a' ("[",
// "\\", "]", "^", "_", "`") therefore sort before every letter.

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

// --- Win32 string calls -----------------------------------------------------

int lstrlenW(LPCWSTR text);  // 0 for null
LPWSTR lstrcpyW(LPWSTR target, LPCWSTR source);
// Copies at most max - 1 units and always terminates (max >= 1).
LPWSTR lstrcpynW(LPWSTR target, LPCWSTR source, int max);
LPWSTR lstrcatW(LPWSTR target, LPCWSTR source);
// Locale-aware comparisons (wide_collation.cpp): -1, 0 or 1.
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);

// Case mapping in place of a terminated text; returns the text.  A "pointer"
// whose upper bits are zero carries one character in its low word and the
// mapped character comes back the same way, as the Win32 call does.
LPWSTR CharUpperW(LPWSTR text);
LPWSTR CharLowerW(LPWSTR text);
// The single-character forms.
WCHAR CharUpperW(WCHAR ch);
WCHAR CharLowerW(WCHAR ch);
// Maps the first count units; returns count.
DWORD CharUpperBuffW(LPWSTR text, DWORD count);
DWORD CharLowerBuffW(LPWSTR text, DWORD count);

BOOL IsCharAlphaW(WCHAR ch);
BOOL IsCharAlphaNumericW(WCHAR ch);
BOOL IsCharUpperW(WCHAR ch);
BOOL IsCharLowerW(WCHAR ch);

// --- Run-time library wide-string functions for char16_t --------------------

namespace crt {

size_t wcslen(const char16_t* text);
int wcscmp(const char16_t* a, const char16_t* b);
int wcsncmp(const char16_t* a, const char16_t* b, size_t count);
char16_t* wcscpy(char16_t* target, const char16_t* source);
// Copies at most count units; pads with NULs; no terminator when the source
// is not shorter than count.
char16_t* wcsncpy(char16_t* target, const char16_t* source, size_t count);
char16_t* wcscat(char16_t* target, const char16_t* source);
const char16_t* wcschr(const char16_t* text, char16_t ch);
char16_t* wcschr(char16_t* text, char16_t ch);
const char16_t* wcsrchr(const char16_t* text, char16_t ch);
char16_t* wcsrchr(char16_t* text, char16_t ch);
const char16_t* wcsstr(const char16_t* text, const char16_t* find);
char16_t* wcsstr(char16_t* text, const char16_t* find);
int _wcsicmp(const char16_t* a, const char16_t* b);
int _wcsnicmp(const char16_t* a, const char16_t* b, size_t count);

// Number readers with the run-time library's rules and its 32-bit long:
// leading white space, an optional sign, for base 0 or 16 an optional "0x",
// for base 0 a leading 0 meaning octal.  Out of range: LONG_MAX / LONG_MIN
// (ULONG_MAX for wcstoul) and errno ERANGE.  wcstoul negates a value given
// with a minus sign.  The end pointer (may be null) is the text itself when
// no digits were read.
int32_t wcstol(const char16_t* text, char16_t** end, int base);
uint32_t wcstoul(const char16_t* text, char16_t** end, int base);
// Decimal and exponent forms, "inf", "nan" and hexadecimal forms as the C
// library reads them; the decimal point is always ".".  errno ERANGE when
// the value is out of range.
double wcstod(const char16_t* text, char16_t** end);
int32_t _wtol(const char16_t* text);
int32_t _wtoi(const char16_t* text);

}  // namespace crt
