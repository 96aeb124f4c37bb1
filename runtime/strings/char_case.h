#pragma once
// Single characters: case mapping and comparison by the system's rules.

#include "platform/base/types.h"

WCHAR osCharLower(WCHAR c);
WCHAR osCharUpper(WCHAR c);

// The two characters compared as one-character texts, with or without
// regard to case: negative, 0 or positive.
int osCharCompare(WCHAR a, WCHAR b);
int osCharCompareNoCase(WCHAR a, WCHAR b);
