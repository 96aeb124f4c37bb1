/*
 * Reads and writes settings through the system's private-profile calls, in two ini files. The
 * plain functions take their file from shGetIniPath; the shared ones first read the second file's
 * path out of the product ini. That lookup is repeated on each shared call and its result is not
 * kept here.
 */
#include "runtime/startup/product_profile.h"

#include "platform/settings/profile.h"
#include "runtime/startup/ini_path.h"

namespace {

// The shared ini file's path, or false when the product ini names none.
bool sharedIni(WCHAR (&path)[MAX_PATH])
{
    // The count leaves out the terminator, so a missing key and an empty value both give 0 and
    // mean that there is no shared file.
    return shGetProfileString(u"vx", u"sharedIni", u"", path, MAX_PATH) > 0;
}

}  // namespace

UINT shGetProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue)
{
    WCHAR ini[MAX_PATH];
    return GetPrivateProfileIntW(section, key, defaultValue, shGetIniPath(ini, MAX_PATH, false));
}

DWORD shGetProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR out, DWORD size)
{
    WCHAR ini[MAX_PATH];
    return GetPrivateProfileStringW(
        section, key, defaultValue, out, size, shGetIniPath(ini, MAX_PATH, false));
}

BOOL shWriteProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value)
{
    WCHAR ini[MAX_PATH];
    return WritePrivateProfileStringW(section, key, value, shGetIniPath(ini, MAX_PATH, true));
}

UINT shGetSharedProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue)
{
    WCHAR ini[MAX_PATH];
    if (!sharedIni(ini))
        return static_cast<UINT>(defaultValue);
    return GetPrivateProfileIntW(section, key, defaultValue, ini);
}

DWORD shGetSharedProfileString(
    LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR out, DWORD size)
{
    WCHAR ini[MAX_PATH];
    if (sharedIni(ini))
        return GetPrivateProfileStringW(section, key, defaultValue, out, size, ini);
    // Tested first because size - 1 would wrap to a huge number for size 0.
    if (!out || size == 0)
        return 0;
    DWORD n = 0;
    // Does by hand what the profile call does with a default: "abcdef" with size 4 stores "abc"
    // and answers 3. A null default gives the empty text and 0.
    for (; defaultValue && defaultValue[n] && n < size - 1; ++n)
        out[n] = defaultValue[n];
    out[n] = 0;
    return n;
}

BOOL shWriteSharedProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value)
{
    WCHAR ini[MAX_PATH];
    if (!sharedIni(ini))
        return FALSE;
    return WritePrivateProfileStringW(section, key, value, ini);
}
