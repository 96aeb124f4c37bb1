#pragma once
// Small conversions of the text-file routines.

#include <cstdint>

#include "platform/base/types.h"

// Swaps the two bytes of every unit of a terminated text in place, except
// the marks U+FEFF and U+FFFE; 0, or -1 for a null or empty text.
int osSwapTextBytes(WCHAR* text);
// Converts exactly count bytes of the process code page (NULs included, each
// giving a NUL); a null target only counts.  The units, or -1.
int32_t osMbsToWcsKeepNul(WCHAR* target, const char* bytes, int32_t count);
// Converts exactly count units into the process code page, NULs included; a
// null target only counts.  The bytes, or -1.
int32_t osWcsToMbsKeepNul(char* target, const WCHAR* text, int32_t count);
// Moves the file pointer by the 64-bit distance of the two halves with the
// method (FILE_BEGIN, FILE_CURRENT, FILE_END); the new position, or -1.
int64_t osSeekFile64(HANDLE file, uint32_t low, int32_t high, DWORD method);
