#pragma once
// Settings in the product's ini file and in the shared ini file that the
// product ini names (section "vx", key "sharedIni").

#include "platform/base/types.h"

UINT shGetProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue);
DWORD shGetProfileString(
    LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR out, DWORD size);
// Writes into the product ini that exists (see shGetIniPath's check).
BOOL shWriteProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value);

// Without a shared ini file: the default; the default cut to size - 1
// characters (its length is answered); 0.
UINT shGetSharedProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue);
DWORD shGetSharedProfileString(
    LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR out, DWORD size);
BOOL shWriteSharedProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value);
