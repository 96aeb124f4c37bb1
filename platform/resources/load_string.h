#pragma once
// String resources.  A module's strings are its compiled string table
// (resources/strings/<module>/), found through the instance's resource
// module (resource_module.h); a null or unknown handle searches every table.

#include "platform/base/types.h"

// Copies string `uID` into the buffer, cut to cchBufferMax - 1 characters
// and terminated, and answers the characters copied.  With cchBufferMax 0
// the buffer receives a pointer to the read-only string and the answer is its
// length.  An unknown string answers 0 (last error 1814).
int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
