#pragma once
// Profile (ini) files: WIN.INI and private ini files.
//
// WIN.INI is a real file: $VX_WININI when set, else win.ini in the
// configuration directory.  A private ini file named without a directory is
// found in the configuration directory (the platform's Windows directory); a
// null file name means WIN.INI.  Files are read as UTF-8 (UTF-16 with a byte
// order mark, and code page 1252 when they are no valid UTF-8) and written
// back in their encoding, atomically.  WIN.INI's section [intl] answers the
// user locale's settings for keys the file does not hold.

#include "platform/base/types.h"

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
    LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
DWORD GetPrivateProfileSectionW(
    LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName);
BOOL WritePrivateProfileStringW(
    LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName);

DWORD GetProfileStringW(
    LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString, DWORD nSize);
UINT GetProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault);
BOOL WriteProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString);
