#pragma once
// Listing the entries of a directory that match a wildcard pattern.
//
// The last component of the pattern may hold "*" (any run of characters)
// and "?" (one character); "*.*" matches every name.  Names match without
// regard to case, as on the platform the engine was written for; a pattern
// without wildcards finds the exact name first.  The entries "." and ".."
// are listed like any other.  The entries are read when the search starts.

#include "platform/base/types.h"

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// No match: INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND
// when the directory does not exist).
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
// No further entry: FALSE with ERROR_NO_MORE_FILES.
BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE search);

// True when the name matches the wildcard pattern (without regard to case).
bool wildcardMatch(const char16_t* pattern, const char16_t* name);
