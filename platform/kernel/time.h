#pragma once
// System time, local time, file times and tick counts.  A file time counts
// 100-nanosecond intervals since 1 January 1601 (UTC, or local for a local
// file time); local time follows the process's time zone (TZ).

#include <ctime>

#include "platform/base/types.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;      // 1 to 12
    WORD wDayOfWeek;  // 0 (Sunday) to 6
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);

// Milliseconds since an arbitrary start; the 32-bit count wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// FALSE with ERROR_INVALID_PARAMETER for a field out of range (year 1601 to
// 30827, a day the month does not have, ...); the day of the week is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
// FALSE with ERROR_INVALID_PARAMETER for a file time of 2^63 or more.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime);

// The file time of a POSIX time (times before 1601 give 0).
FILETIME fileTimeFromTimespec(const timespec& time);
