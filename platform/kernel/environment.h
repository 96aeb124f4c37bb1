#pragma once
// Environment variables of the process.

#include "platform/base/types.h"

// Copies the value and its terminator when `size` characters hold both and
// answers the length without the terminator; otherwise answers the size
// needed including the terminator and leaves the buffer alone.  An unset
// variable answers 0 with ERROR_ENVVAR_NOT_FOUND.  The wide forms count
// UTF-16 units.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);

// Sets the variable, or removes it when value is null.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
